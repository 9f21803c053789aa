#include "app/core/components/single_field_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/core/components/dialog_form.h"

namespace vimo {

async::Task<void> showSingleFieldDialog(Gtk::Window* parent, SingleFieldDialogTexts texts,
                                        std::function<async::Task<void>(std::string)> action,
                                        SingleFieldOptions options) {
  async::TaskCompletionSource<void> done;
  // Owned by the response handler, which runs once and deletes it.
  auto* dialog = new Gtk::Dialog(texts.title, true);
  if (parent != nullptr) dialog->set_transient_for(*parent);
  dialog->set_default_size(320, -1);
  // The field's name stays in sight above it: GTK hides a placeholder as
  // soon as the field has the focus, which it has from the start.
  auto* fieldName = Gtk::manage(new Gtk::Label(texts.hint));
  auto* entry = Gtk::manage(new Gtk::Entry());
  fieldName->set_xalign(0);
  fieldName->set_mnemonic_widget(*entry);
  entry->set_placeholder_text(texts.hint);
  entry->set_text(options.initial);
  // Said under the field, where the eye is; it goes as the text changes.
  auto* problem = Gtk::manage(new Gtk::Label());
  styleProblemLine(*problem, 40);
  problem->set_no_show_all(true);
  entry->signal_changed().connect([problem] { problem->hide(); });
  // Enter submits, whether or not the window manager gave the dialog focus.
  entry->signal_activate().connect([dialog] { dialog->response(Gtk::RESPONSE_OK); });
  auto* field = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  field->set_margin_start(16);
  field->set_margin_end(16);
  field->set_margin_top(12);
  field->set_margin_bottom(12);
  field->pack_start(*fieldName, false, false);
  field->pack_start(*entry, false, false);
  field->pack_start(*problem, false, false);
  dialog->get_content_area()->pack_start(*field, true, true);
  dialog->add_button(texts.cancel, Gtk::RESPONSE_CANCEL);
  auto* confirm = dialog->add_button(texts.confirm, Gtk::RESPONSE_OK);
  // Looks like what Enter does.
  confirm->get_style_context()->add_class("suggested-action");
  dialog->set_default_response(Gtk::RESPONSE_OK);
  dialog->signal_response().connect(
      [dialog, entry, problem, action, done, refusal = options.refusal](int response) {
        const std::string text = entry->get_text();
        if (response == Gtk::RESPONSE_OK && refusal) {
          if (const auto why = refusal(text)) {
            problem->set_text(*why);
            problem->show();
            entry->grab_focus();
            return;
          }
        }
        dialog->hide();
        Glib::signal_idle().connect_once([dialog] { delete dialog; });
        if (response != Gtk::RESPONSE_OK) {
          done.setValue();
          return;
        }
        done.completeWith(action(text));
      });
  dialog->show_all();
  entry->grab_focus();
  return done.task();
}

}  // namespace vimo
