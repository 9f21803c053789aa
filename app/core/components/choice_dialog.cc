/*
 * Builds a modal question on the heap and returns a pending task at once, without a nested main
 * loop. The response handler later completes that task through its copy of the completion source,
 * so a waiting coroutine resumes inside the handler.
 */
#include "app/core/components/choice_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/dialog.h>
#include <gtkmm/label.h>

namespace vimo {

async::Task<std::optional<int>> askChoice(Gtk::Window* parent, const std::string& title,
                                          const std::string& text, const std::string& cancel,
                                          std::vector<DialogChoice> choices) {
  async::TaskCompletionSource<std::optional<int>> done;
  // Owned by the response handler, which runs once and deletes it.
  auto* dialog = new Gtk::Dialog(title, true);
  if (parent != nullptr) dialog->set_transient_for(*parent);
  auto* question = Gtk::manage(new Gtk::Label(text));
  question->set_line_wrap(true);
  question->set_max_width_chars(44);
  question->set_xalign(0);
  question->set_margin_start(16);
  question->set_margin_end(16);
  question->set_margin_top(12);
  question->set_margin_bottom(12);
  dialog->get_content_area()->pack_start(*question, true, true);
  dialog->add_button(cancel, Gtk::RESPONSE_CANCEL);
  for (const auto& choice : choices) {
    auto* button = dialog->add_button(choice.label, choice.id);
    if (choice.destructive) button->get_style_context()->add_class("destructive-action");
  }
  dialog->set_default_response(Gtk::RESPONSE_CANCEL);
  dialog->signal_response().connect([dialog, done, choices](int response) {
    dialog->hide();
    // Deletion waits for an idle turn because the dialog is still emitting this signal, and
    // destroying it would also free the running lambda with its captures.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
    for (const auto& choice : choices) {
      if (choice.id == response) {
        done.setValue(choice.id);
        return;
      }
    }
    // Cancel (-6) and closing the window (-4) end here as long as no choice reuses those ids; a
    // choice with id -6 would be reported on Cancel.
    done.setValue(std::nullopt);
  });
  dialog->show_all();
  return done.task();
}

}  // namespace vimo
