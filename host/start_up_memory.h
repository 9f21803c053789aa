#pragma once

#include <gtk/gtk.h>

// Start-up frees much of what it allocates (theme parsing, the first layouts,
// the first database reads), but the freed pages sit between live blocks, so
// the allocator keeps them. The program then runs for days, so they are handed
// back once, a few seconds after `window` first draws (docs/measuring.md).
void return_freed_start_up_memory_once_settled(GtkWidget* window);
