#include "app/core/l10n/date_formatter.h"

#include <dlfcn.h>

#include <array>
#include <stdexcept>
#include <string>

#include "modules/dates/date_format_module.h"

namespace vimo {
namespace {

// ICU weighs more than a megabyte once loaded, and only the statistics screen
// formats dates: its module is opened at the first date, from the folder of
// the library that asks (the bundle's lib/). RTLD_NODELETE keeps it loaded
// once opened, so each later call only finds it again and every open is
// matched by a close.
class DatesModule {
 public:
  DatesModule() : _handle(dlopen(VIMO_DATES_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (_handle == nullptr) throw std::runtime_error(std::string("dates are unavailable: ") + dlerror());
    _format = reinterpret_cast<VimoDatesFormat>(dlsym(_handle, VIMO_DATES_FORMAT_SYMBOL));
    if (_format == nullptr) {
      const std::string reason = dlerror();
      dlclose(_handle);
      throw std::runtime_error("dates are unavailable: " + reason);
    }
  }
  ~DatesModule() { dlclose(_handle); }
  DatesModule(const DatesModule&) = delete;
  DatesModule& operator=(const DatesModule&) = delete;

  VimoDatesFormat format() const { return _format; }

 private:
  void* _handle;
  VimoDatesFormat _format = nullptr;
};

std::string format(LocalDateTime when, const std::string& pattern, bool isSkeleton, const std::string& locale) {
  std::array<char, 256> out{};
  const DatesModule module;
  if (module.format()(when.millisecondsSinceEpoch(), pattern.c_str(), isSkeleton ? 1 : 0, locale.c_str(),
                       out.data(), out.size()) != 0) {
    throw std::runtime_error(out.data());
  }
  return out.data();
}

}  // namespace

std::string DateFormatter::skeleton(LocalDateTime when, const std::string& skeleton, const std::string& locale) {
  return format(when, skeleton, true, locale);
}

std::string DateFormatter::pattern(LocalDateTime when, const std::string& pattern, const std::string& locale) {
  return format(when, pattern, false, locale);
}

}  // namespace vimo
