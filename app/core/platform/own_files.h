#pragma once

#include <filesystem>

namespace vimo {

// Why the program must not write a file the person chose (a report, an
// export, a backup) at `file`: it is, or leads to, a file of `dataFolder`
// (the database, its journal, the settings: named directly, through "..", or
// through a hard link), or it is itself a symbolic link. Every such write
// renames a new file over the name given, so a link would be replaced by the
// new file while the person meant the file it leads to; a shell that
// resolved the link names that file and is obeyed. An empty `dataFolder`
// holds nothing to protect.
enum class OwnFileClash { none, programsFile, link };
OwnFileClash clashWithOwnFiles(const std::filesystem::path& file,
                               const std::filesystem::path& dataFolder);

}  // namespace vimo
