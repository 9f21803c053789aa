#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

// An icon file decoded at `size` x `size` pixels; null when it cannot be read.
// A PNG goes straight to the PNG loader: left to guess, gdk-pixbuf sniffs the
// file through the shared MIME database and keeps that mapped for good.
GdkPixbuf* loadIcon(const std::string& path, int size, GError** error);
