#pragma once

#include <gtk/gtk.h>

#include "vimo/platform/file_dialogs.h"

// Save and open dialogs through GtkFileChooserNative (portal-aware), modal to
// the main window.
class GtkFileDialogs final : public vimo::platform::FileDialogs {
 public:
  explicit GtkFileDialogs(GtkWindow* parent) : _parent(parent) {}

  void saveLocation(const std::string& suggestedName,
                    std::function<void(std::optional<std::string>)> onAnswer) override;
  void openFile(std::function<void(std::optional<std::string>)> onAnswer) override;

 private:
  void run(GtkFileChooserNative* dialog, std::function<void(std::optional<std::string>)> onAnswer);
  GtkWindow* _parent;
};
