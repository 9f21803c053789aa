/*
 * Exercises the lock on the data folder: a second attempt within the same process must fail
 * without throwing, while a path that is a regular file must throw.
 */
#include "app/core/platform/data_folder_lock.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_home.h"

namespace vimo {
namespace {

TEST(DataFolderLockTest, OneHolderAtATimeAndFreeAgainWhenItGoes) {
  testing::TempHome home;
  const auto folder = home.dataHome() / "app.vimovimo.VimoVimo";  // not there yet: made
  auto first = DataFolderLock::tryAcquire(folder);
  ASSERT_TRUE(first);
  EXPECT_FALSE(DataFolderLock::tryAcquire(folder)) << "a second instance is refused";
  first.reset();
  EXPECT_TRUE(DataFolderLock::tryAcquire(folder)) << "free once the holder ends";
}

TEST(DataFolderLockTest, AFolderThatCannotHoldTheLockIsAnError) {
  testing::TempHome home;
  const auto file = home.root() / "not-a-folder";
  // The temporary stream closes at the end of the statement, so the file is there before the lock
  // is tried.
  std::ofstream(file) << "x";
  EXPECT_THROW(DataFolderLock::tryAcquire(file), std::runtime_error);
}

}  // namespace
}  // namespace vimo
