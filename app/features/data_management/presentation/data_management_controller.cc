#include "app/features/data_management/presentation/data_management_controller.h"

#include <stdexcept>

namespace vimo {

async::Task<std::optional<std::string>> DataManagementController::_saveLocation(
    std::string title, std::string suggestedName) {
  async::TaskCompletionSource<std::optional<std::string>> answer;
  if (!_dialogs) throw std::runtime_error("no file dialogs on this desktop");
  _dialogs->saveLocation(title, suggestedName,
                         [answer](std::optional<std::string> path) { answer.setValue(path); });
  co_return co_await answer.task();
}

async::Task<std::optional<std::string>> DataManagementController::_openFile(std::string title) {
  async::TaskCompletionSource<std::optional<std::string>> answer;
  if (!_dialogs) throw std::runtime_error("no file dialogs on this desktop");
  _dialogs->openFile(title, [answer](std::optional<std::string> path) { answer.setValue(path); });
  co_return co_await answer.task();
}

async::Task<DataOpResult> DataManagementController::backup() {
  try {
    _lastWritten.reset();
    const auto path = co_await _saveLocation(_titles.backup, _titles.backupFile + ".sqlite");
    if (!path) co_return DataOpResult::cancelled;
    co_await _backups->backupTo(*path);
    _lastWritten = *path;
    co_return DataOpResult::success;
  } catch (...) {
    co_return DataOpResult::error;
  }
}

async::Task<DataOpResult> DataManagementController::restore() {
  try {
    const auto path = co_await _openFile(_titles.restore);
    if (!path) co_return DataOpResult::cancelled;
    co_await _backups->verifyRestorable(*path);
    if (_hooks.beforeReplace) co_await _hooks.beforeReplace();
    co_await _backups->restoreFrom(*path);
    if (_hooks.afterReplace) _hooks.afterReplace();
    co_return DataOpResult::restartNeeded;
  } catch (const db::NewerDatabaseError&) {
    co_return DataOpResult::newerVersion;
  } catch (const NotABackupError&) {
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
    co_await _backups->saveExport(*path, co_await producer());
    _lastWritten = *path;
    co_return DataOpResult::success;
  } catch (...) {
    co_return DataOpResult::error;
  }
}

async::Task<DataOpResult> DataManagementController::exportJson() {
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
