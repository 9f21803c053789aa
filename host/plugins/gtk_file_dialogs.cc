#include "host/plugins/gtk_file_dialogs.h"

#include <glib/gi18n.h>

#include <cstdlib>

namespace {

using Answer = std::function<void(std::optional<std::string>)>;

// The cases in which GTK's own native wrapper would go to the portal.
bool portalWanted() {
  const char* use = std::getenv("GTK_USE_PORTAL");
  if (use != nullptr && use[0] == '1') return true;
  return g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) || std::getenv("SNAP") != nullptr;
}

// Where a person keeps files: the XDG documents folder, else home.
std::string startFolder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR)) return documents;
  return g_get_home_dir();
}

}  // namespace

std::string GtkFileDialogs::withExtension(const std::string& path,
                                          const std::string& suggestedName) {
  const auto dot = suggestedName.rfind('.');
  if (dot == std::string::npos || dot == 0) return path;
  const auto slash = path.rfind('/');
  const auto name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Any extension the person typed is theirs; none, and it gets the one
  // the file's kind has.
  const auto typed = name.rfind('.');
  if (typed != std::string::npos && typed != 0) return path;
  return path + suggestedName.substr(dot);
}

GObject* GtkFileDialogs::makeChooser(const std::string& title, GtkFileChooserAction action) const {
  if (portalWanted()) {
    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(title.c_str(), _parent, action, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    return G_OBJECT(native);
  }
  // GTK's own words for the buttons, in the desktop's language.
  const char* accept = action == GTK_FILE_CHOOSER_ACTION_SAVE ? g_dgettext("gtk30", "_Save")
                       : action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                           ? g_dgettext("gtk30", "_Select")
                           : g_dgettext("gtk30", "_Open");
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(title.c_str(), _parent, action, g_dgettext("gtk30", "_Cancel"),
                                  GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // The chooser sizes its window from the font and the last size it saved,
  // when it is realized and whenever its content asks; the program's size is
  // set once the window is on screen.
  g_signal_connect(dialog, "map", G_CALLBACK(+[](GtkWidget* window, gpointer) {
                     gtk_window_resize(GTK_WINDOW(window), kWidth, kHeight);
                   }),
                   nullptr);
  return G_OBJECT(g_object_ref_sink(dialog));
}

void GtkFileDialogs::startInDocuments(GObject* chooser) {
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), startFolder().c_str());
}

void GtkFileDialogs::run(GObject* chooser, Answer onAnswer) {
  // "response" has the same signature on a native chooser and a dialog.
  g_signal_connect_data(
      chooser, "response", G_CALLBACK(+[](GObject* source, gint response, gpointer data) {
        std::optional<std::string> path;
        if (response == GTK_RESPONSE_ACCEPT) {
          if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(source))) {
            path = file;
            g_free(file);
          }
        }
        if (GTK_IS_WIDGET(source)) gtk_widget_destroy(GTK_WIDGET(source));
        (*static_cast<Answer*>(data))(path);
        g_object_unref(source);
      }),
      new Answer(std::move(onAnswer)),
      [](gpointer data, GClosure*) { delete static_cast<Answer*>(data); }, G_CONNECT_DEFAULT);
  if (GTK_IS_NATIVE_DIALOG(chooser)) {
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  } else {
    gtk_widget_show(GTK_WIDGET(chooser));
  }
}

void GtkFileDialogs::saveLocation(const std::string& title, const std::string& suggestedName,
                                  Answer onAnswer) {
  GObject* chooser = makeChooser(title, GTK_FILE_CHOOSER_ACTION_SAVE);
  startInDocuments(chooser);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggestedName.c_str());
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  run(chooser, [onAnswer = std::move(onAnswer), suggestedName](std::optional<std::string> path) {
    onAnswer(path ? std::optional(withExtension(*path, suggestedName)) : std::nullopt);
  });
}

void GtkFileDialogs::openFile(const std::string& title,
                              const std::vector<vimo::platform::FileFilter>& filters,
                              Answer onAnswer) {
  GObject* chooser = makeChooser(title, GTK_FILE_CHOOSER_ACTION_OPEN);
  startInDocuments(chooser);
  for (const auto& kind : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, kind.name.c_str());
    for (const auto& pattern : kind.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
    // The chooser takes the floating reference.
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  }
  run(chooser, std::move(onAnswer));
}

void GtkFileDialogs::chooseFolder(const std::string& title, Answer onAnswer) {
  run(makeChooser(title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER), std::move(onAnswer));
}
