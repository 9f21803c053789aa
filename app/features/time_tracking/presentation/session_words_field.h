#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>

#include <memory>
#include <vector>

#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// Under the status while a session runs: one line saying what it is for,
// "#word" making a tag, shown as a chip that a click (or Backspace in the
// empty field) takes away. Enter or leaving the field keeps what was typed:
// the session's checkpoint holds it from then on, never a write per key.
class SessionWordsField final : public View {
 public:
  SessionWordsField(std::shared_ptr<TrackingController> tracking, const AppLocalizations& texts);
  Gtk::Widget& widget() override { return _root; }
  // Keeps what the field holds now, as Enter does.
  void keep();

 private:
  void _show(const SessionWords& words);
  void _showStatus(TrackingStatus status);
  void _keep(SessionWords words);

  std::shared_ptr<TrackingController> _tracking;
  const AppLocalizations& _texts;
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Entry _entry;
  Gtk::FlowBox _chips;
  std::vector<std::unique_ptr<Gtk::Button>> _chipButtons;
  Gtk::Label _problem;
  std::vector<Subscription> _subscriptions;
  // Gone with the field: an answer arriving later touches nothing.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vimo
