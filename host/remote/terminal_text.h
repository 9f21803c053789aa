#pragma once

#include <string>
#include <string_view>

// What the command line prints reaches the terminal in a form it can show.
//
// GLib's own printing converts UTF-8 to the C library's character set and
// writes "?" for every character it cannot convert: under LANG=C, and under a
// locale the C library does not have (a French desktop without fr_FR
// generated), the program's quotes and the person's names came out as
// question marks. Now a terminal whose locale names UTF-8 (or whose C library
// says UTF-8) gets the text as it is; any other gets the program's own
// typography as plain ASCII (quotes, apostrophes, guillemets with their
// spaces, the ellipsis, dashes and non-breaking spaces), while the other
// characters, the person's names among them, stay UTF-8: every terminal of
// today shows them, and no character is ever lost to a "?".

// Whether the terminal takes UTF-8: the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty names a UTF-8 codeset ("fr_FR.UTF-8",
// "C.utf8"), or the C library's character set is UTF-8.
bool terminalTakesUtf8(const char* lcAll, const char* lcCtype, const char* lang,
                       std::string_view libraryCharset);

// `text` (UTF-8) as it should be written to such a terminal.
std::string forTerminal(std::string_view text, bool takesUtf8);

// Makes GLib's print and printerr (the forwarded answers of the running
// instance included) write through forTerminal instead of converting.
void printForTheTerminal();
