/*
 * Builds a modal form for a project and a task and returns a task that is completed from the
 * form's response handler. The function returns while the dialog is still open, so the form lives
 * on the heap and the handler holds its own copies of choose and done. Every response closes the
 * dialog, but only OK calls choose.
 */
#include "app/features/history/presentation/target_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/dialog.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include "app/core/components/dialog_form.h"
#include "app/features/history/presentation/target_fields.h"

namespace vimo {
namespace {

// The widgets of one dialog, owned by it and deleted with it.
struct Form {
  Gtk::Dialog dialog;
  Gtk::Grid grid;
  Gtk::Label projectLabel, taskLabel;
  TargetFields target;

  explicit Form(const std::string& title) : dialog(title, true) {}
};

}  // namespace

async::Task<void> showTargetDialog(Gtk::Window* parent, const AppLocalizations& texts,
                                   std::vector<Project> projects, std::vector<Task> tasks,
                                   TargetChoice initial,
                                   std::function<async::Task<void>(TargetChoice)> choose) {
  async::TaskCompletionSource<void> done;
  auto* form = new Form(texts.switchTargetTitle());
  if (parent != nullptr) form->dialog.set_transient_for(*parent);
  layOutFormGrid(form->grid);
  labelField(form->projectLabel, texts.projectLabel(), form->target.project);
  labelField(form->taskLabel, texts.taskLabel(), form->target.task);
  form->target.offer(texts.noProject(), texts.noTask(), projects, std::move(tasks),
                     initial.projectId, initial.taskId);
  form->target.project.set_hexpand(true);
  form->grid.attach(form->projectLabel, 0, 0);
  form->grid.attach(form->target.project, 1, 0);
  form->grid.attach(form->taskLabel, 0, 1);
  form->grid.attach(form->target.task, 1, 1);
  form->dialog.get_content_area()->pack_start(form->grid, true, true);
  addCancelAndConfirm(form->dialog, texts.cancel(), texts.switchTarget());
  form->dialog.set_default_size(360, -1);
  form->dialog.signal_response().connect([form, choose, done](int response) {
    // Read while the form still exists: choice holds plain ids, so it does not depend on the
    // widgets deleted below.
    const TargetChoice choice{form->target.projectId(), form->target.taskId()};
    form->dialog.hide();
    // Deleted later, from the main loop: this handler runs inside a signal of the dialog that form
    // owns, and deleting it here would destroy the dialog in the middle of its own emission.
    Glib::signal_idle().connect_once([form] { delete form; });
    if (response != Gtk::RESPONSE_OK) {
      done.setValue();
      return;
    }
    done.completeWith(choose(choice));
  });
  form->dialog.show_all();
  form->target.project.grab_focus();
  return done.task();
}

}  // namespace vimo
