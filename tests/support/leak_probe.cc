// Leaks one string through GLib on purpose: the sanitizer build's leak check
// must report it despite the suppressions of the libraries' own allocations.
#include <glib.h>

namespace {
char* volatile kept = nullptr;
}

int main() {
  kept = g_strdup("a string our code forgot to free");
  kept = nullptr;
  return 0;
}
