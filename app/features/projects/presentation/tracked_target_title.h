#pragma once

#include <gtkmm/label.h>

#include <memory>
#include <vector>

#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/projects/presentation/project_board_controller.h"

namespace vimo {

// The main card's title: what runs while a session tracks ("Client website /
// Checkout page", "No project"), the program's name while nothing does. A
// name too long for the card is cut, and said whole by its tooltip.
class TrackedTargetTitle final : public View {
 public:
  TrackedTargetTitle(std::shared_ptr<ProjectBoardController> board, const AppLocalizations& texts);
  Gtk::Widget& widget() override { return _label; }

 private:
  void _show();

  std::shared_ptr<ProjectBoardController> _board;
  const AppLocalizations& _texts;
  Gtk::Label _label;
  std::vector<Subscription> _subscriptions;
};

}  // namespace vimo
