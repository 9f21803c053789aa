#pragma once

#include <string>

namespace vimo {

// A library of the bundle opened at run time, for weight that most runs never
// need at start-up (ICU, GStreamer). It is found by name through the search
// path of the code that opens it: the bundle's lib/ folder. Once opened it
// stays loaded for the run (RTLD_NODELETE), so opening it again only finds
// it, and each open is matched by a close.
class SharedModule {
 public:
  // Throws std::runtime_error naming the library and the loader's reason.
  explicit SharedModule(const std::string& library);
  ~SharedModule();
  SharedModule(const SharedModule&) = delete;
  SharedModule& operator=(const SharedModule&) = delete;

  // The exported C function `name`, as `Function`; throws when it is missing.
  template <typename Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(address(name));
  }

 private:
  void* address(const char* name) const;

  std::string _library;
  void* _handle;
};

}  // namespace vimo
