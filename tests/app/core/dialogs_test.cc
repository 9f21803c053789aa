/*
 * Opens the program's real dialogs under GTK and checks focus, default button, margins and width
 * as a user would meet them. Each test starts a dialog, keeps the task it returns, finds the
 * window by title with openDialog(), acts on it, and then runs that task to its end so that no
 * dialog is left for the next test. Without a display the tests are skipped.
 */
#include <gtest/gtest.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>

#include "app/core/async/run_until_complete.h"
#include "app/core/components/single_field_dialog.h"
#include "app/core/theme/app_theme.h"
#include "app/features/history/presentation/session_dialog.h"
#include "tests/support/temp_home.h"
#include "tests/support/texts.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

// Drains the main loop first, so that a dialog just asked for has been shown, then searches GTK's
// own list of toplevels. Returns nullptr when no visible dialog has that exact title, so callers
// assert on the result before using it.
Gtk::Dialog* openDialog(const std::string& title) {
  async::drainMainLoop();
  for (auto* window : Gtk::Window::list_toplevels()) {
    if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window);
        dialog && dialog->get_visible() && dialog->get_title() == title)
      return dialog;
  }
  return nullptr;
}

class DialogsTest : public ::testing::Test {
 protected:
  // A skip raised in SetUp() keeps the test body from running, so the tests themselves need not
  // check for a display.
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  }
};

TEST_F(DialogsTest, TheFieldIsNamedAboveItAndEnterConfirms) {
  std::vector<std::string> added;
  auto done = showSingleFieldDialog(nullptr, {"Add task", "Task name", "Add", "Cancel"},
                                    [&added](std::string name) -> async::Task<void> {
                                      added.push_back(std::move(name));
                                      co_return;
                                    });
  auto* dialog = openDialog("Add task");
  ASSERT_NE(dialog, nullptr);
  // GTK hides a placeholder while the field has the focus, which it has at
  // once: the name must stand as a label.
  auto* name = testing::widgetWithText(*dialog, "Task name");
  ASSERT_NE(dialog->get_focus(), nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_NE(dynamic_cast<Gtk::Label*>(name), nullptr);
  // The label must also point at the focused field, which ties the two together for mnemonics and
  // assistive tools.
  EXPECT_EQ(dynamic_cast<Gtk::Label*>(name)->get_mnemonic_widget(), dialog->get_focus());
  auto* add = dialog->get_widget_for_response(Gtk::RESPONSE_OK);
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->has_default());
  EXPECT_TRUE(add->get_style_context()->has_class("suggested-action"));
  auto* entry = dynamic_cast<Gtk::Entry*>(dialog->get_focus());
  ASSERT_NE(entry, nullptr);
  entry->set_text("Review");
  // Emits the signal that pressing Enter in the field would; nothing here clicks the Add button.
  entry->activate();
  async::runUntilComplete(done);
  EXPECT_EQ(added, std::vector<std::string>{"Review"});
}

// Under the program's theme, the buttons keep the content's margin from the
// dialog's edge: the confirming one ends where the field ends, 12–18 px in.
TEST_F(DialogsTest, TheButtonsKeepTheContentsMarginFromTheEdge) {
  AppTheme::apply(Gdk::Screen::get_default());
  auto done = showSingleFieldDialog(nullptr, {"New task", "Task name", "Add", "Cancel"},
                                    [](std::string) -> async::Task<void> { co_return; });
  auto* dialog = openDialog("New task");
  ASSERT_NE(dialog, nullptr);
  // Positions and sizes mean nothing until GTK has laid the dialog out, so the loop turns before
  // they are measured.
  async::pumpMainLoop(20);
  auto* add = dialog->get_widget_for_response(Gtk::RESPONSE_OK);
  auto* field = dynamic_cast<Gtk::Entry*>(dialog->get_focus());
  ASSERT_NE(add, nullptr);
  ASSERT_NE(field, nullptr);
  int addX = 0;
  int addY = 0;
  int fieldX = 0;
  int fieldY = 0;
  ASSERT_TRUE(add->translate_coordinates(*dialog, 0, 0, addX, addY));
  ASSERT_TRUE(field->translate_coordinates(*dialog, 0, 0, fieldX, fieldY));
  const int width = dialog->get_allocated_width();
  const int height = dialog->get_allocated_height();
  // Right gap against left gap: in a dialog 400 px wide, a button 75 px wide at x = 310 leaves 15,
  // so the field must start at 15.
  EXPECT_EQ(width - (addX + add->get_allocated_width()), fieldX)
      << "the buttons as far from the right edge as the field from the left";
  EXPECT_GE(fieldX, 12);
  EXPECT_LE(fieldX, 18);
  EXPECT_GE(height - (addY + add->get_allocated_height()), 12) << "from the bottom edge";
  EXPECT_LE(height - (addY + add->get_allocated_height()), 18);
  dialog->response(Gtk::RESPONSE_CANCEL);
  async::runUntilComplete(done);
}

TEST_F(DialogsTest, TheSessionDialogKeepsItsWidthWhenItExplainsARefusal) {
  for (const auto& texts : {englishTexts(), frenchTexts()}) {
    SessionDialogSetup setup;
    setup.title = texts.addSession();
    setup.initial = {LocalDateTime::local(2026, 12, 14, 17, 0),
                     LocalDateTime::local(2026, 12, 14, 18, 0), std::nullopt, std::nullopt};
    // Counted to prove that the confirmation reached the callback; otherwise an unchanged width
    // could just mean that nothing had happened.
    int refusals = 0;
    auto done = showSessionDialog(
        nullptr, texts, setup, [&](SessionDraft) -> async::Task<std::optional<std::string>> {
          ++refusals;
          co_return texts.overlapsSession("16:30 – 17:45", texts.noProject());
        });
    auto* dialog = openDialog(setup.title);
    ASSERT_NE(dialog, nullptr);
    const int before = dialog->get_allocated_width();
    // The callback answers with a text, which is a refusal, so the dialog must stay open and show
    // it. That answer comes from a coroutine, hence the loop turns before the checks.
    dialog->response(Gtk::RESPONSE_OK);
    async::drainMainLoop();
    async::drainMainLoop();
    EXPECT_EQ(refusals, 1);
    EXPECT_NE(
        testing::widgetWithText(*dialog, texts.overlapsSession("16:30 – 17:45", texts.noProject())),
        nullptr);
    EXPECT_EQ(dialog->get_allocated_width(), before) << texts.localeName();
    dialog->response(Gtk::RESPONSE_CANCEL);
    // The callback holds refusals and texts by reference and both end with this turn of the loop,
    // so the dialog's task has to finish first.
    async::runUntilComplete(done);
  }
}

}  // namespace
}  // namespace vimo
