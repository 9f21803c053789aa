#include "app/core/components/single_field_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>

#include <memory>

namespace vimo {

async::Task<void> showSingleFieldDialog(Gtk::Window* parent, SingleFieldDialogTexts texts,
                                        std::function<async::Task<void>(std::string)> action) {
  async::TaskCompletionSource<void> done;
  // Owned by the response handler, which runs once and deletes it.
  auto* dialog = new Gtk::Dialog(texts.title, true);
  if (parent != nullptr) dialog->set_transient_for(*parent);
  dialog->set_default_size(320, -1);
  auto* entry = Gtk::manage(new Gtk::Entry());
  entry->set_placeholder_text(texts.hint);
  // Enter submits, whether or not the window manager gave the dialog focus.
  entry->signal_activate().connect([dialog] { dialog->response(Gtk::RESPONSE_OK); });
  entry->set_margin_start(16);
  entry->set_margin_end(16);
  entry->set_margin_top(12);
  entry->set_margin_bottom(12);
  dialog->get_content_area()->pack_start(*entry, true, true);
  dialog->add_button(texts.cancel, Gtk::RESPONSE_CANCEL);
  dialog->add_button(texts.confirm, Gtk::RESPONSE_OK);
  dialog->set_default_response(Gtk::RESPONSE_OK);
  dialog->signal_response().connect([dialog, entry, action, done](int response) {
    const std::string text = entry->get_text();
    dialog->hide();
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
    if (response != Gtk::RESPONSE_OK) {
      done.setValue();
      return;
    }
    auto result = action(text);
    result.onDone([result, done] {
      try {
        result.result();
        done.setValue();
      } catch (...) {
        done.setException(std::current_exception());
      }
    });
  });
  dialog->show_all();
  entry->grab_focus();
  return done.task();
}

}  // namespace vimo
