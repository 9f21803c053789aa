#pragma once

#include <gtk/gtk.h>

#include "protocol/platform/file_dialogs.h"

// Save and open dialogs, modal to the main window: the desktop portal's own
// where GTK would use it (a sandbox, or GTK_USE_PORTAL=1), otherwise GTK's
// file chooser at a size that fits a 1280x800 screen. (GTK's native wrapper
// offers no size, and its fallback opened at 1096x822.)
class GtkFileDialogs final : public vimo::platform::FileDialogs {
 public:
  explicit GtkFileDialogs(GtkWindow* parent) : _parent(parent) {}

  static constexpr int kWidth = 800;
  static constexpr int kHeight = 560;

  void saveLocation(const std::string& title, const std::string& suggestedName,
                    std::function<void(std::optional<std::string>)> onAnswer) override;
  void openFile(const std::string& title, const std::vector<vimo::platform::FileFilter>& filters,
                std::function<void(std::optional<std::string>)> onAnswer) override;
  void chooseFolder(const std::string& title,
                    std::function<void(std::optional<std::string>)> onAnswer) override;

  // `path` as saved: with the suggested name's extension when the person
  // typed a name without any ("report" saved as a CSV is "report.csv").
  static std::string withExtension(const std::string& path, const std::string& suggestedName);

 private:
  // In the documents folder, where a person looks for what they saved.
  static void startInDocuments(GObject* chooser);
  // A file chooser that answers through the "response" signal: a
  // GtkFileChooserNative or a GtkFileChooserDialog.
  GObject* makeChooser(const std::string& title, GtkFileChooserAction action) const;
  static void run(GObject* chooser, std::function<void(std::optional<std::string>)> onAnswer);
  GtkWindow* _parent;
};
