#include "app/features/history/presentation/session_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/core/components/dialog_form.h"
#include "app/features/history/presentation/session_form.h"
#include "app/features/history/presentation/target_fields.h"
#include "app/features/time_tracking/presentation/words_text.h"

namespace vimo {
namespace {

// The widgets of one dialog, owned by it and deleted with it.
struct Form {
  Gtk::Dialog dialog;
  Gtk::Grid grid;
  Gtk::Label startLabel, endLabel, projectLabel, taskLabel, noteLabel;
  Gtk::Entry startDate, startTime, endDate, endTime, note;
  // The note field as it was filled: left as it is, the words stay as they are.
  std::string shownWords;
  TargetFields target;
  Gtk::Label problem;
  // What the time fields were filled with: kept to the microsecond while the
  // person leaves a field as it was.
  LocalDateTime shownStart, shownEnd;
  bool busy = false;

  Form(const std::string& title, bool modal) : dialog(title, modal) {}
};

}  // namespace

async::Task<void> showSessionDialog(
    Gtk::Window* parent, const AppLocalizations& texts, SessionDialogSetup setup,
    std::function<async::Task<std::optional<std::string>>(SessionDraft)> submit) {
  async::TaskCompletionSource<void> done;
  // Owned by the response handler, which deletes it once the dialog is done.
  auto* form = new Form(setup.title, true);
  auto& dialog = form->dialog;
  if (parent != nullptr) dialog.set_transient_for(*parent);
  form->shownStart = setup.initial.start;
  form->shownEnd = setup.initial.end;

  auto& grid = form->grid;
  layOutFormGrid(grid);
  labelField(form->startLabel, texts.startLabel(), form->startDate);
  labelField(form->endLabel, texts.endLabel(), form->endDate);
  labelField(form->projectLabel, texts.projectLabel(), form->target.project);
  labelField(form->taskLabel, texts.taskLabel(), form->target.task);
  labelField(form->noteLabel, texts.noteLabel(), form->note);
  form->shownWords = typedWords(setup.initial.words.value_or(SessionWords{}));
  form->note.set_text(form->shownWords);
  form->note.set_placeholder_text(texts.noteHint());
  form->note.get_accessible()->set_name(texts.noteLabel());
  form->note.get_accessible()->set_description(texts.noteHint());
  form->note.set_activates_default(true);
  for (auto* entry : {&form->startDate, &form->endDate}) {
    entry->set_placeholder_text(texts.dateHint());
    entry->set_width_chars(11);
  }
  for (auto* entry : {&form->startTime, &form->endTime}) {
    entry->set_placeholder_text(texts.timeHint());
    entry->set_width_chars(6);
  }
  form->startDate.set_text(dateField(setup.initial.start));
  form->startTime.set_text(timeField(setup.initial.start));
  form->endDate.set_text(dateField(setup.initial.end));
  form->endTime.set_text(timeField(setup.initial.end));
  // Each field is named for screen readers by its row and what it holds.
  form->startDate.get_accessible()->set_name(texts.startLabel() + " " + texts.dateHint());
  form->startTime.get_accessible()->set_name(texts.startLabel() + " " + texts.timeHint());
  form->endDate.get_accessible()->set_name(texts.endLabel() + " " + texts.dateHint());
  form->endTime.get_accessible()->set_name(texts.endLabel() + " " + texts.timeHint());
  form->target.project.get_accessible()->set_name(texts.projectLabel());
  form->target.task.get_accessible()->set_name(texts.taskLabel());

  form->target.offer(texts.noProject(), texts.noTask(), setup.projects, setup.tasks,
                     setup.initial.projectId, setup.initial.taskId);

  grid.attach(form->startLabel, 0, 0);
  grid.attach(form->startDate, 1, 0);
  grid.attach(form->startTime, 2, 0);
  grid.attach(form->endLabel, 0, 1);
  grid.attach(form->endDate, 1, 1);
  grid.attach(form->endTime, 2, 1);
  grid.attach(form->projectLabel, 0, 2);
  grid.attach(form->target.project, 1, 2, 2, 1);
  grid.attach(form->taskLabel, 0, 3);
  grid.attach(form->target.task, 1, 3, 2, 1);
  grid.attach(form->noteLabel, 0, 4);
  grid.attach(form->note, 1, 4, 2, 1);
  // Wrapped within the width the fields give the dialog: a wider natural
  // width would widen the dialog the moment a refusal appears.
  styleProblemLine(form->problem, 16);
  form->problem.set_hexpand(true);
  grid.attach(form->problem, 0, 5, 3, 1);
  // A refusal is about the times it was given: once one changes, it may no
  // longer hold, and Save says again if it does.
  for (auto* field :
       {&form->startDate, &form->startTime, &form->endDate, &form->endTime, &form->note})
    field->signal_changed().connect([form] { form->problem.hide(); });
  dialog.get_content_area()->pack_start(grid, true, true);
  addCancelAndConfirm(dialog, texts.cancel(), texts.save());
  for (auto* entry : {&form->startDate, &form->startTime, &form->endDate, &form->endTime}) {
    entry->set_activates_default(true);
  }

  const auto badInput = texts.badDateOrTime();
  const auto failed = texts.dataError();
  auto finish = [form, done] {
    form->dialog.hide();
    Glib::signal_idle().connect_once([form] { delete form; });
    done.setValue();
  };
  dialog.signal_response().connect([form, submit, badInput, failed, finish](int response) {
    if (response != Gtk::RESPONSE_OK) {
      if (!form->busy) finish();
      return;
    }
    if (form->busy) return;
    const auto start =
        fieldsInstant(form->startDate.get_text(), form->startTime.get_text(), form->shownStart);
    const auto end =
        fieldsInstant(form->endDate.get_text(), form->endTime.get_text(), form->shownEnd);
    if (!start || !end) {
      form->problem.set_text(badInput);
      form->problem.show();
      return;
    }
    SessionDraft draft{*start, *end, form->target.projectId(), form->target.taskId()};
    // Untouched, the note and tags stay exactly as stored.
    if (const std::string typed = form->note.get_text(); typed != form->shownWords)
      draft.words = readTyped(typed);
    form->busy = true;
    auto result = submit(draft);
    result.onDone([form, result, finish, failed] {
      form->busy = false;
      std::optional<std::string> refusal;
      try {
        refusal = result.result();
      } catch (const std::exception& e) {
        // The store failed (the disk, the file): nothing was changed.
        g_printerr("vimo: a session could not be stored: %s\n", e.what());
        refusal = failed;
      }
      if (!refusal) {
        finish();
        return;
      }
      form->problem.set_text(*refusal);
      form->problem.show();
    });
  });
  dialog.show_all();
  form->problem.hide();
  form->startTime.grab_focus();
  return done.task();
}

}  // namespace vimo
