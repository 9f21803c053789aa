/*
 * Runs each data operation as a coroutine that asks for a path, hands the work to the backup or
 * export service and turns what happens into a DataOpResult. The dialogs answer through callbacks,
 * which are wrapped into tasks that can be awaited. Alongside the result, the controller remembers
 * where a file was written or the replaced data was kept, for the panel to read afterwards. A
 * restore depends on its order: check, ask, store the open session, keep a copy, replace; a
 * failure at one step stops those after it.
 */
#include "app/features/data_management/presentation/data_management_controller.h"

#include <cstdio>
#include <stdexcept>

namespace vimo {

async::Task<std::optional<std::string>> DataManagementController::_saveLocation(
    std::string title, std::string suggestedName) {
  // The callback holds its own copy of `answer`, and setting its value resumes the wait below. No
  // path means the dialog was cancelled.
  async::TaskCompletionSource<std::optional<std::string>> answer;
  if (!_dialogs) throw std::runtime_error("no file dialogs on this desktop");
  _dialogs->saveLocation(title, suggestedName,
                         [answer](std::optional<std::string> path) { answer.setValue(path); });
  co_return co_await answer.task();
}

async::Task<std::optional<std::string>> DataManagementController::_openFile(
    std::string title, std::vector<platform::FileFilter> filters) {
  async::TaskCompletionSource<std::optional<std::string>> answer;
  if (!_dialogs) throw std::runtime_error("no file dialogs on this desktop");
  _dialogs->openFile(title, filters,
                     [answer](std::optional<std::string> path) { answer.setValue(path); });
  co_return co_await answer.task();
}

std::string DataManagementController::copyName() const {
  // Without a clock the name is built from the epoch, so it repeats, and a new copy takes the
  // place of an earlier one of that name.
  const auto now = _clock ? _clock->now() : LocalDateTime::fromMillisecondsSinceEpoch(0);
  char name[64];
  std::snprintf(name, sizeof name, "before-restore-%04d-%02d-%02d-%02d%02d%02d.sqlite", now.year(),
                now.month(), now.day(), now.hour(), now.minute(), now.second());
  return name;
}

async::Task<DataOpResult> DataManagementController::backup() {
  try {
    _lastWritten.reset();
    const auto path = co_await _saveLocation(_titles.backup, _titles.backupFile + ".sqlite");
    if (!path) co_return DataOpResult::cancelled;
    co_await _backups->backupTo(*path);
    // Set only after the copy is complete, so a cancelled or failed backup leaves no path behind.
    _lastWritten = *path;
    co_return DataOpResult::success;
  } catch (...) {
    co_return DataOpResult::error;
  }
}

async::Task<DataOpResult> DataManagementController::restore() {
  try {
    _kept.reset();
    const auto path = co_await _openFile(
        _titles.restore, {{_titles.backupsFilter, {"*.sqlite", "*.sqlite3", "*.db", "*.backup"}},
                          {_titles.allFiles, {"*"}}});
    if (!path) co_return DataOpResult::cancelled;
    // Checked before the question, so nobody is asked about a file that cannot be restored.
    // `restoreFrom` checks again, as the file may change while the question is open.
    co_await _backups->verifyRestorable(*path);
    if (_confirmRestore) {
      RestoreQuestion question;
      try {
        question.replaced = co_await _backups->currentCounts();
      } catch (const std::exception&) {
        // Asked all the same, without the figures.
      }
      question.backupMadeAt = co_await _backups->writtenAtSeconds(*path);
      if (!co_await _confirmRestore(question)) co_return DataOpResult::cancelled;
    }
    // This must come before the copy is made, so that the open session is stored in time to be
    // part of it.
    if (_hooks.beforeReplace) co_await _hooks.beforeReplace();
    // The data it replaces is kept first: a restore of the wrong file, or of
    // an old one, must never be the end of the history it replaced. No copy,
    // no restore.
    _kept = (co_await _backups->keepCopyBeforeRestore(copyName())).string();
    co_await _backups->restoreFrom(*path);
    if (_hooks.afterReplace) _hooks.afterReplace();
    co_return DataOpResult::restartNeeded;
  } catch (const db::NewerDatabaseError&) {
    co_return DataOpResult::newerVersion;
  } catch (const NotABackupError&) {
    // A damaged file that does have the SQLite header arrives as a plain runtime_error instead,
    // and ends in the general error below.
    co_return DataOpResult::notABackup;
  } catch (...) {
    co_return DataOpResult::error;
  }
}

async::Task<DataOpResult> DataManagementController::_saveText(
    std::function<async::Task<std::string>()> producer, std::string title,
    std::string suggestedName) {
  try {
    _lastWritten.reset();
    const auto path = co_await _saveLocation(title, suggestedName);
    if (!path) co_return DataOpResult::cancelled;  // nothing read
    // The text is produced in full before the save begins, so a failed read leaves the chosen file
    // as it was.
    co_await _backups->saveExport(*path, co_await producer());
    _lastWritten = *path;
    co_return DataOpResult::success;
  } catch (...) {
    co_return DataOpResult::error;
  }
}

async::Task<DataOpResult> DataManagementController::exportJson() {
  // The producer shares ownership of the export service, so it does not depend on `this` while the
  // dialog is open.
  auto exports = _exports;
  return _saveText([exports] { return exports->exportJson(); }, _titles.exportJson,
                   _titles.exportFile + ".json");
}

async::Task<DataOpResult> DataManagementController::exportCsv() {
  auto exports = _exports;
  return _saveText([exports] { return exports->exportCsv(); }, _titles.exportCsv,
                   _titles.exportFile + ".csv");
}

}  // namespace vimo
