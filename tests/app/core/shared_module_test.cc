/*
 * Loads the dates module through SharedModule, looks up one real and one missing function, and
 * checks that a failure names the library and, for a missing function, the symbol.
 */
#include "app/core/platform/shared_module.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "modules/dates/date_format_module.h"

namespace vimo {
namespace {

// Empty when nothing was thrown, so the comparisons below fail then too.
std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

TEST(SharedModuleTest, FindsABundleModuleAndNamesWhatIsMissing) {
  const SharedModule dates(VIMO_DATES_LIBRARY);
  EXPECT_NE(dates.function<VimoDatesFormat>(VIMO_DATES_FORMAT_SYMBOL), nullptr);
  EXPECT_EQ(failureOf([&] { dates.function<VimoDatesFormat>("no_such_function"); }),
            "libvimo_dates.so has no no_such_function");
  EXPECT_EQ(failureOf([] {
              SharedModule("libvimo_absent.so");
            }).rfind("libvimo_absent.so cannot be loaded: ", 0),
            0u);
}

}  // namespace
}  // namespace vimo
