/*
 * Loads a shared library and looks up symbols in it, turning a failed load or lookup into an
 * exception.
 */
#include "app/core/platform/shared_module.h"

#include <dlfcn.h>

#include <stdexcept>

namespace vimo {

SharedModule::SharedModule(const std::string& library)
    : _library(library), _handle(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
  if (_handle == nullptr) throw std::runtime_error(_library + " cannot be loaded: " + dlerror());
}

// RTLD_NODELETE keeps the library mapped after this, so addresses already handed out stay valid.
SharedModule::~SharedModule() { dlclose(_handle); }

void* SharedModule::address(const char* name) const {
  void* found = dlsym(_handle, name);
  if (found == nullptr) throw std::runtime_error(_library + " has no " + name);
  return found;
}

}  // namespace vimo
