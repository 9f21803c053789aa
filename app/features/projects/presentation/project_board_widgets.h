#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/components/icon_button.h"
#include "app/core/components/live_text.h"
#include "app/core/components/message_action.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/projects/presentation/project_board_controller.h"

namespace vimo {

// A transient message with, perhaps, an action (the message bar's).
using ShowMessage = std::function<void(const std::string&, std::optional<MessageAction>)>;

// The list of project cards, rebuilt whenever the projects or tasks are
// replaced; times and play buttons follow the tracking state by themselves.
class ProjectBoardList final : public View {
 public:
  // A deletion is offered for undoing through `showMessage`.
  ProjectBoardList(std::shared_ptr<ProjectBoardController> controller,
                   const AppLocalizations& texts, bool embedded, ShowMessage showMessage);
  Gtk::Widget& widget() override { return _root; }

 private:
  void rebuild();

  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL, 8};
  std::shared_ptr<ProjectBoardController> _controller;
  const AppLocalizations& _texts;
  bool _embedded;
  ShowMessage _showMessage;
  std::vector<std::unique_ptr<View>> _cards;
  std::unique_ptr<View> _archived;
  // A card's expanded flag stays with its project while this list lives.
  std::map<std::int64_t, bool> _expanded;
  std::vector<Subscription> _subscriptions;
};

// Opens the add-project dialog over the window holding `anchor`.
void openAddProjectDialog(Gtk::Widget& anchor, std::shared_ptr<ProjectBoardController> controller,
                          const AppLocalizations& texts);

}  // namespace vimo
