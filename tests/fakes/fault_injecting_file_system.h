#pragma once

#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/core/platform/file_system.h"

namespace vimo::testing {

// The real disk, with one chosen operation made to fail: a write stops after
// half its bytes (a full disk, or a crash in the middle), any other
// operation fails before doing anything. Records every operation in order,
// and the thread it ran on. With a gate, every sync waits for it to open.
class FaultInjectingFileSystem final : public FileSystem {
 public:
  enum class Step { none, createFolders, writeAll, sync, rename, syncFolder };

  void createFolders(const std::filesystem::path& folder) override {
    record(Step::createFolders, "createFolders " + folder.filename().string());
    _disk.createFolders(folder);
  }
  void writeAll(const std::filesystem::path& file, const std::string& contents) override {
    if (failAt == Step::writeAll) {
      log.push_back("writeAll " + file.filename().string() + " (half)");
      threads.push_back(std::this_thread::get_id());
      _disk.writeAll(file, contents.substr(0, contents.size() / 2));
      throw std::runtime_error("injected: disk full while writing " + file.string());
    }
    record(Step::writeAll, "writeAll " + file.filename().string());
    _disk.writeAll(file, contents);
  }
  void sync(const std::filesystem::path& file) override {
    record(Step::sync, "sync " + file.filename().string());
    // A disk slow to confirm: the sync returns when the test lets it.
    if (syncGate.valid()) syncGate.wait();
    _disk.sync(file);
  }
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    record(Step::rename, "rename " + from.filename().string() + " " + to.filename().string());
    _disk.rename(from, to);
  }
  void syncFolder(const std::filesystem::path& folder) override {
    record(Step::syncFolder, "syncFolder " + folder.filename().string());
    _disk.syncFolder(folder);
  }
  void remove(const std::filesystem::path& file) noexcept override {
    log.push_back("remove " + file.filename().string());
    threads.push_back(std::this_thread::get_id());
    _disk.remove(file);
  }

  std::optional<std::string> readAll(const std::filesystem::path& file) override {
    return _disk.readAll(file);
  }

  Step failAt = Step::none;
  std::shared_future<void> syncGate;
  std::vector<std::string> log;
  std::vector<std::thread::id> threads;

 private:
  void record(Step step, std::string entry) {
    log.push_back(std::move(entry));
    threads.push_back(std::this_thread::get_id());
    if (step == failAt) throw std::runtime_error("injected: " + log.back() + " failed");
  }

  DiskFileSystem _disk;
};

}  // namespace vimo::testing
