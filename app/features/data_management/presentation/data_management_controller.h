#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifecycle.h"
#include "app/core/time/clock.h"
#include "app/features/data_management/data/backup_service.h"
#include "app/features/data_management/data/data_export_service.h"
#include "protocol/platform/file_dialogs.h"

namespace vimo {

// newerVersion: the file was written by a newer version of the program.
enum class DataOpResult { success, cancelled, restartNeeded, error, newerVersion, notABackup };

// Backup, restore and the two exports, each behind a system file dialog. No
// operation ever fails: every error becomes DataOpResult::error.
class DataManagementController : public Lifecycle {
 public:
  // What a restore does to the rest of the program: the open session is
  // stored before the file is replaced (`beforeReplace`), and no session
  // starts on the replaced file until the restart (`afterReplace`).
  struct RestoreHooks {
    std::function<async::Task<void>()> beforeReplace;
    std::function<void()> afterReplace;
  };

  // What the person is asked before a restore: what it replaces, and when
  // the backup was made (seconds since the epoch; none when unknown).
  struct RestoreQuestion {
    // None when the live data cannot be read (restored already, awaiting
    // the restart).
    std::optional<DataCounts> replaced;
    std::optional<std::int64_t> backupMadeAt;
  };
  // True: go on. Without one, a restore goes on unasked.
  using ConfirmRestore = std::function<async::Task<bool>(RestoreQuestion)>;
  void setRestoreQuestion(ConfirmRestore confirm) { _confirmRestore = std::move(confirm); }

  DataManagementController(std::shared_ptr<DataExportService> exports,
                           std::shared_ptr<BackupService> backups,
                           std::shared_ptr<platform::FileDialogs> dialogs, RestoreHooks hooks = {},
                           const Clock* clock = nullptr)
      : _exports(std::move(exports)),
        _backups(std::move(backups)),
        _dialogs(std::move(dialogs)),
        _hooks(std::move(hooks)),
        _clock(clock) {}

  // The dialogs' titles, in the language on screen; the data panel sets them
  // at every build.
  struct DialogTitles {
    std::string exportCsv = "Export CSV";
    std::string exportJson = "Export JSON";
    std::string backup = "Backup";
    std::string restore = "Restore";
    // The names files are offered under, without their extension.
    std::string backupFile = "vimo-vimo-backup";
    std::string exportFile = "vimo-vimo-export";
    // The open dialog's first kind of file when restoring, then any file.
    std::string backupsFilter = "Vimo-vimo backups";
    std::string allFiles = "All files";
  };
  void setDialogTitles(DialogTitles titles) { _titles = std::move(titles); }

  async::Task<DataOpResult> backup();
  async::Task<DataOpResult> restore();
  async::Task<DataOpResult> exportJson();
  async::Task<DataOpResult> exportCsv();
  // Where the last backup or export went, once written; cleared as the next
  // one starts.
  [[nodiscard]] const std::optional<std::string>& lastWritten() const { return _lastWritten; }
  // Where the last restore kept the data it replaced.
  [[nodiscard]] const std::optional<std::string>& keptBeforeRestore() const { return _kept; }

 private:
  async::Task<std::optional<std::string>> _saveLocation(std::string title,
                                                        std::string suggestedName);
  async::Task<std::optional<std::string>> _openFile(std::string title,
                                                    std::vector<platform::FileFilter> filters);
  // "before-restore-2027-01-04-165230.sqlite", by the clock.
  [[nodiscard]] std::string copyName() const;
  async::Task<DataOpResult> _saveText(std::function<async::Task<std::string>()> producer,
                                      std::string title, std::string suggestedName);

  std::shared_ptr<DataExportService> _exports;
  std::shared_ptr<BackupService> _backups;
  std::shared_ptr<platform::FileDialogs> _dialogs;
  RestoreHooks _hooks;
  DialogTitles _titles;
  std::optional<std::string> _lastWritten;
  std::optional<std::string> _kept;
  ConfirmRestore _confirmRestore;
  const Clock* _clock = nullptr;
};

}  // namespace vimo
