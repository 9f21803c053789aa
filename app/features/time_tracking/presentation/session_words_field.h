#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/entrycompletion.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/liststore.h>

#include <memory>
#include <vector>

#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/history/domain/session_history_repository.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// Under the status while a session runs: one line saying what it is for,
// "#word" making a tag, shown as a chip that a click (or Backspace in the
// empty field) takes away. Enter or leaving the field keeps what was typed:
// the session's checkpoint holds it from then on, never a write per key.
class SessionWordsField final : public View {
 public:
  // What earlier sessions were for that holds the text typed, the latest
  // first, with their targets: proposed as the person types.
  using Earlier =
      std::function<async::Task<std::vector<SessionHistoryRepository::EarlierWords>>(std::string)>;
  static constexpr std::size_t kProposals = 8;

  SessionWordsField(std::shared_ptr<TrackingController> tracking, const AppLocalizations& texts,
                    Earlier earlier = {});
  Gtk::Widget& widget() override { return _root; }
  // Keeps what the field holds now, as Enter does.
  void keep();

 private:
  void _show(const SessionWords& words);
  void _showStatus(TrackingStatus status);
  void _keep(SessionWords words);
  void _propose(const std::string& typed);
  // One proposal taken: its words, and its target from the session's start.
  void _take(std::size_t index);

  std::shared_ptr<TrackingController> _tracking;
  const AppLocalizations& _texts;
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Entry _entry;
  Gtk::FlowBox _chips;
  std::vector<std::unique_ptr<Gtk::Button>> _chipButtons;
  Gtk::Label _problem;
  Earlier _earlier;
  struct ProposalColumns : Gtk::TreeModel::ColumnRecord {
    Gtk::TreeModelColumn<Glib::ustring> shown;
    Gtk::TreeModelColumn<int> index;
    ProposalColumns() {
      add(shown);
      add(index);
    }
  } _columns;
  Glib::RefPtr<Gtk::ListStore> _proposalRows;
  Glib::RefPtr<Gtk::EntryCompletion> _completion;
  std::vector<SessionHistoryRepository::EarlierWords> _proposals;
  std::uint64_t _asked = 0;
  bool _taking = false;
  std::vector<Subscription> _subscriptions;
  // Gone with the field: an answer arriving later touches nothing.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vimo
