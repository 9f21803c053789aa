#pragma once

#include <SQLiteCpp/Database.h>

namespace vimo::db {

// vimo_fold(text): the text case-folded as GLib folds it (beyond ASCII:
// "Été" and "été" fold alike), for searches that compare without regard to
// case in the database rather than after reading every row out.
// vimo_contains(text, needle): whether `text` holds `needle` (folded by
// vimo_fold already) without regard to case; plain ASCII text is compared
// as it is read, with nothing copied, so a search over years of sessions
// stays fast.
inline constexpr const char* kFoldFunction = "vimo_fold";
void addFoldFunction(SQLite::Database& connection);

}  // namespace vimo::db
