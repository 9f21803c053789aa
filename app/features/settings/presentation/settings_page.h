#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/core/components/screen_top_bar.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/settings/presentation/settings_controller.h"

namespace vimo {

// Every preference on one screen; each row follows its value by itself.
class SettingsPage final : public View {
 public:
  // `dataActions` builds the data panel below the "Data" heading, `syncPanel`
  // the sync rows below the "Sync" heading (none: no such heading).
  SettingsPage(std::shared_ptr<SettingsController> controller, const AppLocalizations& texts,
               std::function<void()> onBack,
               std::function<std::unique_ptr<View>(const AppLocalizations&)> dataActions = {},
               std::vector<std::pair<std::string, std::string>> languageNames = {{"en", "English"}},
               std::function<std::unique_ptr<View>(const AppLocalizations&)> syncPanel = {});
  ~SettingsPage() override { _pendingDetails.disconnect(); }
  SettingsPage(const SettingsPage&) = delete;
  SettingsPage& operator=(const SettingsPage&) = delete;
  Gtk::Widget& widget() override { return _root; }

 private:
  void showReminderDetails();
  // The same, once the handler that changed them has returned: a control of
  // the details must not be taken away while its own signal runs.
  void showReminderDetailsSoon();
  // How a break is shown, and the rules of the break screen.
  void showBreakRules();
  // A section's heading, in capitals, under the rows so far.
  void addHeading(const std::string& text);

  std::shared_ptr<SettingsController> _controller;
  const AppLocalizations& _texts;
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL};
  ScreenTopBar _top;
  Gtk::ScrolledWindow _scroller;
  Gtk::Box _rows{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box _reminderDetails{Gtk::ORIENTATION_VERTICAL, 8};
  std::vector<std::unique_ptr<Gtk::Widget>> _owned;
  std::vector<std::unique_ptr<View>> _controls;
  std::vector<std::unique_ptr<Gtk::Widget>> _details;
  std::vector<std::unique_ptr<View>> _detailControls;
  std::vector<Subscription> _subscriptions;
  bool _shownStrict = false;
  sigc::connection _pendingDetails;
};

}  // namespace vimo
