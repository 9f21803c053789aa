/*
 * Lets a person type, complete and keep the words of the open session. Enter, leaving the field, a
 * chip's click, Backspace and a chosen proposal all end in _keep, which checks the words and hands
 * them to the tracking controller. The controller holds the kept words; its words subscription
 * calls _show, which redraws the entry and the chips from them. Typing also asks for earlier
 * words, and both kinds of answer arrive later, so their callbacks first check that the field
 * still exists.
 */
#include "app/features/time_tracking/presentation/session_words_field.h"

#include <gdk/gdkkeysyms.h>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/dialog_form.h"
#include "app/features/time_tracking/presentation/words_text.h"

namespace vimo {

SessionWordsField::SessionWordsField(std::shared_ptr<TrackingController> tracking,
                                     const AppLocalizations& texts, Earlier earlier)
    : _tracking(std::move(tracking)), _texts(texts), _earlier(std::move(earlier)) {
  _root.get_style_context()->add_class("session-words");
  _entry.set_placeholder_text(texts.whatAreYouWorkingOn());
  _entry.get_accessible()->set_name(texts.whatAreYouWorkingOn());
  _entry.get_accessible()->set_description(texts.noteHint());
  // With 500 characters allowed in a note the entry takes 700, which leaves room for tags typed
  // beside it; wordsProblem then judges the note without them.
  _entry.set_max_length(static_cast<int>(kMaxNoteCharacters) + 200);
  _entry.signal_activate().connect([this] { keep(); });
  _entry.signal_focus_out_event().connect(
      [this](GdkEventFocus*) {
        keep();
        // Returning false lets the entry's own focus handling run as well.
        return false;
      },
      false);
  _entry.signal_changed().connect([this] {
    _problem.hide();
    // Only a change in the focused entry asks for proposals, and none made while _take is at work
    // does.
    if (_entry.is_focus() && !_taking) _propose(_entry.get_text());
  });
  if (_earlier) {
    // GTK's own completion: Down, Up, Enter and Escape, and rows screen
    // readers read; the matching is the database's, so every row is shown.
    _proposalRows = Gtk::ListStore::create(_columns);
    _completion = Gtk::EntryCompletion::create();
    _completion->set_model(_proposalRows);
    _completion->set_text_column(_columns.shown);
    _completion->set_minimum_key_length(1);
    _completion->set_match_func(
        [](const Glib::ustring&, const Gtk::TreeModel::const_iterator&) { return true; });
    _completion->signal_match_selected().connect(
        [this](const Gtk::TreeModel::iterator& row) {
          _take(static_cast<std::size_t>((*row)[_columns.index]));
          // True tells GTK the choice is dealt with; otherwise it would put the row's whole text,
          // project and task included, into the entry.
          return true;
        },
        false);
    _entry.set_completion(_completion);
  }
  // Backspace in an empty field takes the last tag away, as in a mail's
  // address field.
  _entry.signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        // The handler runs before the entry's own, and false passes the key on, so Backspace
        // deletes text as usual while there is some.
        if (event->keyval != GDK_KEY_BackSpace || !_entry.get_text().empty()) return false;
        auto words = _tracking->words().get();
        if (words.tags.empty()) return false;
        words.tags.pop_back();
        _keep(std::move(words));
        return true;
      },
      false);
  _chips.set_selection_mode(Gtk::SELECTION_NONE);
  _chips.set_homogeneous(false);
  _chips.set_max_children_per_line(8);
  _chips.set_column_spacing(6);
  _chips.set_row_spacing(6);
  // Keeps show_all at the end of the constructor from showing an empty chip row; _show decides
  // whether it is visible.
  _chips.set_no_show_all(true);
  styleProblemLine(_problem, 40);
  _problem.set_no_show_all(true);
  _root.pack_start(_entry, false, false);
  _root.pack_start(_chips, false, false);
  _root.pack_start(_problem, false, false);
  _subscriptions.push_back(
      _tracking->words().subscribe([this](const SessionWords& words) { _show(words); }));
  _subscriptions.push_back(
      _tracking->status().subscribe([this](TrackingStatus status) { _showStatus(status); }));
  _root.show_all();
  _show(_tracking->words().get());
  _showStatus(_tracking->status().get());
}

void SessionWordsField::_showStatus(TrackingStatus status) {
  // Its room is kept while stopped: the card keeps its size from Start to
  // Stop, and the board under it does not jump.
  const bool open = status != TrackingStatus::stopped;
  // Zero opacity hides the field but leaves it its place and its input, so it must also stop
  // taking keys and focus.
  _entry.set_sensitive(open);
  _entry.set_can_focus(open);
  _root.set_opacity(open ? 1.0 : 0.0);
  if (!open) _problem.hide();
}

void SessionWordsField::keep() {
  const auto current = _tracking->words().get();
  const std::string typed = _entry.get_text();
  // Typed tags are added to those already kept. With the note "Call" and the tag "client" kept,
  // typing "Call #Client" yields equal words, so nothing is sent and the entry goes back to
  // "Call".
  auto words = readTyped(typed, current.tags);
  if (words == current) {
    // Left as it was: nothing to keep, but the tags typed go to the chips.
    if (typed != current.note) _entry.set_text(current.note);
    return;
  }
  _keep(std::move(words));
}

void SessionWordsField::_keep(SessionWords words) {
  // Words that break a rule never reach the controller, and the typed text stays in the entry to
  // be corrected.
  if (const auto problem = wordsProblem(words)) {
    _problem.set_text(wordsProblemText(*problem, _texts));
    _problem.show();
    return;
  }
  auto answer = _tracking->setWords(std::move(words));
  // The callback holds its own copy of the answer to read the result from, and a weak pointer to
  // tell whether this field is still there.
  answer.onDone([this, answer, alive = std::weak_ptr<bool>(_alive)] {
    if (alive.expired()) return;
    try {
      if (const auto problem = answer.result()) {
        _problem.set_text(wordsProblemText(*problem, _texts));
        _problem.show();
      }
    } catch (const std::exception& e) {
      g_printerr("vimo: the session's note could not be kept: %s\n", e.what());
    }
  });
}

void SessionWordsField::_propose(const std::string& typed) {
  if (!_earlier) return;
  // Counted before the empty check, so clearing the field also makes a pending answer stale. If
  // "ca" is question 1 and "cal" question 2, a late answer to 1 is dropped because _asked is 2.
  const auto mine = ++_asked;
  if (oneLine(typed).empty()) {
    _proposalRows->clear();
    _proposals.clear();
    return;
  }
  auto answer = _earlier(typed);
  answer.onDone([this, answer, mine, alive = std::weak_ptr<bool>(_alive)] {
    if (alive.expired() || mine != _asked) return;
    try {
      _proposals = answer.result();
    } catch (const std::exception& e) {
      g_printerr("vimo: earlier notes could not be read: %s\n", e.what());
      return;
    }
    _proposalRows->clear();
    // Each row stores its position in _proposals, which _take uses to find the words and target
    // again; the list and the rows must therefore change together.
    for (std::size_t i = 0; i < _proposals.size() && i < kProposals; ++i) {
      const auto& proposal = _proposals[i];
      std::string shown = typedWords(proposal.words);
      // A task is named only along with its project: "Site" and "Design" add "  —  Site / Design"
      // to the words.
      if (!proposal.project.empty()) {
        shown += "  —  " + proposal.project;
        if (!proposal.task.empty()) shown += " / " + proposal.task;
      }
      auto row = *_proposalRows->append();
      row[_columns.shown] = shown;
      row[_columns.index] = static_cast<int>(i);
    }
    // The rows came after the keystroke that asked for them, so the completion is told to look at
    // them now.
    _completion->complete();
  });
}

void SessionWordsField::_take(std::size_t index) {
  if (index >= _proposals.size()) return;
  // A copy, since a later answer replaces _proposals.
  const auto proposal = _proposals[index];
  _taking = true;
  _keep(proposal.words);
  // The way people restart yesterday's work: its target too, from the start.
  if (proposal.projectId) {
    // The coroutine may outlive this call and the field. It takes the controller and ids as
    // parameters, which live in its own frame, whereas captures would go with the temporary
    // lambda.
    async::startWithoutWaiting(
        [](std::shared_ptr<TrackingController> tracking, std::optional<std::int64_t> project,
           std::optional<std::int64_t> task) -> async::Task<void> {
          co_await tracking->switchTarget(project, task);
        }(_tracking, proposal.projectId, proposal.taskId),
        "a proposal's target");
  }
  _taking = false;
}

void SessionWordsField::_show(const SessionWords& words) {
  // What is kept is what the field shows: the note, its tags moved to chips.
  if (_entry.get_text() != words.note) _entry.set_text(words.note);
  for (auto& chip : _chipButtons) _chips.remove(*chip);
  _chipButtons.clear();
  for (const auto& tag : words.tags) {
    auto chip = std::make_unique<Gtk::Button>("#" + tag + "  ×");
    chip->get_style_context()->add_class("tag-chip");
    chip->set_halign(Gtk::ALIGN_START);
    chip->get_accessible()->set_name(_texts.removeTag(tag));
    // The tag is captured by value because the button outlives this loop; the words are read at
    // the click, so tags added since are kept.
    chip->signal_clicked().connect([this, tag] {
      _keep({_tracking->words().get().note, withoutTag(_tracking->words().get().tags, tag)});
    });
    _chips.add(*chip);
    // The constructor's show_all does not reach chips made later, so each is shown by itself.
    chip->show();
    _chipButtons.push_back(std::move(chip));
  }
  _chips.set_visible(!words.tags.empty());
}

}  // namespace vimo
