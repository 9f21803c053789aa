/*
 * Feeds windowKeyCommand a table of key values and modifier masks and compares the command it
 * returns. The lock bits must make no difference, while an added Shift turns either shortcut into
 * no command.
 */
#include "app/core/components/window_keys.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

TEST(WindowKeysTest, EscapeGoesBackAndCtrlSpaceStartsOrStopsWhateverLocksAreOn) {
  struct Case {
    guint keyval;
    guint modifiers;
    WindowKeyCommand expected;
  };
  for (const auto& c : {
           Case{GDK_KEY_Escape, 0, WindowKeyCommand::back},
           Case{GDK_KEY_Escape, GDK_LOCK_MASK | GDK_MOD2_MASK, WindowKeyCommand::back},
           Case{GDK_KEY_Escape, GDK_SHIFT_MASK, WindowKeyCommand::none},
           Case{GDK_KEY_space, GDK_CONTROL_MASK, WindowKeyCommand::toggleTracking},
           Case{GDK_KEY_space, GDK_CONTROL_MASK | GDK_MOD2_MASK, WindowKeyCommand::toggleTracking},
           Case{GDK_KEY_space, 0, WindowKeyCommand::none},  // Space presses the focused button
           Case{GDK_KEY_space, GDK_CONTROL_MASK | GDK_SHIFT_MASK, WindowKeyCommand::none},
           Case{GDK_KEY_a, GDK_CONTROL_MASK, WindowKeyCommand::none},
       }) {
    // A failing row does not stop the loop, so the printed key value and mask are needed to tell
    // which row it was.
    EXPECT_EQ(windowKeyCommand(c.keyval, c.modifiers), c.expected)
        << c.keyval << " with " << c.modifiers;
  }
}

}  // namespace
}  // namespace vimo
