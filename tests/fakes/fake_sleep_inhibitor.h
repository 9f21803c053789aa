#pragma once

#include "app/core/platform/sleep_inhibitor.h"

namespace vimo::testing {

// Records whether the lock is held and how often it was taken.
class FakeSleepInhibitor final : public SleepInhibitor {
 public:
  void hold() override {
    if (!held) ++holds;
    held = true;
  }
  void release() override { held = false; }

  bool held = false;
  int holds = 0;
};

}  // namespace vimo::testing
