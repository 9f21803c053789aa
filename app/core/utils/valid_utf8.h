#pragma once

#include <string>

namespace vimo {

// Text as it may come back from the database or a file: a restored backup or
// a hand-edited file can hold bytes that are not UTF-8, and GTK, D-Bus and
// JSON abort or throw on them. Invalid sequences become U+FFFD; valid text is
// returned unchanged (and not copied).
std::string validUtf8(std::string text);

}  // namespace vimo
