/*
 * Gives tests a private environment and small file helpers. The guards change process-wide
 * variables in their constructors and put them back in their destructors, so guards on the same
 * variable must end in reverse order of creation. The temporary home builds on them, pointing
 * several variables into one new directory.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace vimo::testing {

// Sets an environment variable for the life of the guard, restoring it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
    // Copied before the change below, since `setenv` may invalidate the pointer `getenv` returned.
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (_old) {
      setenv(_name, _old->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Not a copy: the caller's string must outlive the guard, as a literal does.
  const char* _name;
  std::optional<std::string> _old;
};

// Runs the test in a time zone, e.g. "Europe/Paris".
class ScopedTimeZone {
 public:
  // `_env` is set before the body runs, so `tzset` reads the new zone.
  explicit ScopedTimeZone(const char* zone) : _env("TZ", std::string(zone)) { tzset(); }
  ~ScopedTimeZone() { tzset(); }

 private:
  ScopedEnv _env;
};

// A fresh temporary HOME with its XDG folders inside, removed afterwards.
class TempHome {
 public:
  TempHome()
      : _root(makeRoot()),
        _home("HOME", _root.string()),
        _data("XDG_DATA_HOME", (_root / "data").string()),
        _config("XDG_CONFIG_HOME", (_root / "config").string()) {}
  ~TempHome() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(_root, error);
  }

  [[nodiscard]] const std::filesystem::path& root() const { return _root; }
  [[nodiscard]] std::filesystem::path dataHome() const { return _root / "data"; }

 private:
  static std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vimo-test-XXXXXX").string();
    // `mkdtemp` replaces the X's in place, so `pattern` then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }

  // Must stay first: the guards below are initialised from it.
  std::filesystem::path _root;
  ScopedEnv _home;
  ScopedEnv _data;
  ScopedEnv _config;
};

inline std::string readFile(const std::filesystem::path& path) {
  // A file that can't be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline bool gtkAvailable() { return std::getenv("VIMO_TEST_GTK") != nullptr; }

}  // namespace vimo::testing
