#include "host/plugins/gtk_file_dialogs.h"

namespace {
using Answer = std::function<void(std::optional<std::string>)>;
}

void GtkFileDialogs::run(GtkFileChooserNative* dialog, Answer onAnswer) {
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
        std::optional<std::string> path;
        if (response == GTK_RESPONSE_ACCEPT) {
          if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native))) {
            path = file;
            g_free(file);
          }
        }
        (*static_cast<Answer*>(data))(path);
        g_object_unref(native);
      }),
      new Answer(std::move(onAnswer)),
      [](gpointer data, GClosure*) { delete static_cast<Answer*>(data); }, G_CONNECT_DEFAULT);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkFileDialogs::saveLocation(const std::string& suggestedName, Answer onAnswer) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, _parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggestedName.c_str());
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  run(dialog, std::move(onAnswer));
}

void GtkFileDialogs::openFile(Answer onAnswer) {
  run(gtk_file_chooser_native_new(nullptr, _parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr),
      std::move(onAnswer));
}
