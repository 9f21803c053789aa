// The save and open dialogs as a person sees them: titled after the action in
// the interface language, and small enough for a 1280x800 screen.
#include <gtest/gtest.h>

#include <string>

#include "app/core/async/run_until_complete.h"
#include "host/plugins/gtk_file_dialogs.h"

namespace {

// Walks GTK's own list of toplevels and returns the last mapped window with this title, or null. A
// dialog that exists but is not on screen yet does not count, so callers ask again while the loop
// turns.
GtkWindow* shownWindowTitled(const std::string& title) {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    auto* window = GTK_WINDOW(w->data);
    if (gtk_widget_get_mapped(GTK_WIDGET(window)) &&
        g_strcmp0(gtk_window_get_title(window), title.c_str()) == 0) {
      found = window;
    }
  }
  // Frees the list's cells only; the windows belong to GTK, so `found` stays usable.
  g_list_free(windows);
  return found;
}

TEST(FileDialogsTest, ANameTypedWithoutExtensionGetsTheFilesOwn) {
  struct Case {
    const char* typed;
    const char* saved;
  };
  // Only a dot inside the last path component counts as an extension: the one in the folder "v1.2"
  // and the one that opens ".hidden" do not, so both names gain ".csv", while "december.txt" keeps
  // what was typed.
  for (const auto& c : {Case{"/home/a/december", "/home/a/december.csv"},
                        Case{"/home/a/december.txt", "/home/a/december.txt"},
                        Case{"/home/a/v1.2/report", "/home/a/v1.2/report.csv"},
                        Case{"/home/a/.hidden", "/home/a/.hidden.csv"}}) {
    EXPECT_EQ(GtkFileDialogs::withExtension(c.typed, "vimo-vimo-report.csv"), c.saved) << c.typed;
  }
  // A suggested name without an extension has none to lend, so the typed path comes back
  // unchanged.
  EXPECT_EQ(GtkFileDialogs::withExtension("/home/a/x", "noextension"), "/home/a/x");
}

TEST(FileDialogsTest, TitledAfterTheActionAndSizedForASmallScreen) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_show(parent);
  GtkFileDialogs dialogs(GTK_WINDOW(parent));
  struct Case {
    const char* title;
    bool save;
  };
  for (const auto& c : {Case{"Sauvegarder", true}, Case{"Restaurer", false}}) {
    // The outer optional tells whether the dialog answered at all, the inner one whether it gave a
    // path; a cancel is an answer holding no path.
    std::optional<std::optional<std::string>> answer;
    auto onAnswer = [&](std::optional<std::string> path) { answer = path; };
    if (c.save) {
      dialogs.saveLocation(c.title, "vimo-vimo-backup.sqlite", onAnswer);
    } else {
      dialogs.openFile(c.title, {{"Backups", {"*.sqlite"}}, {"All files", {"*"}}}, onAnswer);
    }
    GtkWindow* dialog = nullptr;
    // The dialog appears while the main loop turns: up to 200 turns of 10 ms, about 2 s, and the
    // loop ends as soon as it is mapped.
    for (int i = 0; i < 200 && dialog == nullptr; ++i) {
      vimo::async::pumpMainLoop(1, 10'000);
      dialog = shownWindowTitled(c.title);
    }
    ASSERT_NE(dialog, nullptr) << c.title;
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    // The documents folder may be unset or name a folder that does not exist; the home folder is
    // expected in both cases.
    const std::string expected = documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR)
                                     ? documents
                                     : g_get_home_dir();
    EXPECT_EQ(folder != nullptr ? std::string(folder) : std::string(), expected)
        << c.title << ": starts where a person keeps files";
    // The chooser hands over a newly allocated string, or null, which is why the check above tests
    // it before building a std::string.
    g_free(folder);
    if (!c.save) {
      GtkFileFilter* shown = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog));
      ASSERT_NE(shown, nullptr) << "the backups are offered first";
      EXPECT_STREQ(gtk_file_filter_get_name(shown), "Backups");
    }
    // Gives the dialog some 200 ms to be laid out, so that the size read next is the settled one.
    vimo::async::pumpMainLoop(20, 10'000);
    int width = 0;
    int height = 0;
    gtk_window_get_size(dialog, &width, &height);
    EXPECT_LE(width, 1280) << c.title;
    EXPECT_LE(height, 800 - 64) << c.title << ": room for a panel";
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    vimo::async::pumpMainLoop(10);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::nullopt) << "cancelled";
  }
  gtk_widget_destroy(parent);
}

}  // namespace
