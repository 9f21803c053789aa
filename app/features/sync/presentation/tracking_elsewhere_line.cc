/*
 * Builds a centred, wrapping label that takes its text from the current sync status, then again
 * whenever the status reports a change, and shows only while that text is not empty.
 */
#include "app/features/sync/presentation/tracking_elsewhere_line.h"

#include <gtkmm/label.h>

#include "app/features/sync/presentation/sync_status_text.h"

namespace vimo {

std::unique_ptr<View> trackingElsewhereLine(const SyncService& sync,
                                            const AppLocalizations& texts) {
  auto line = std::make_unique<WidgetView<Gtk::Label>>();
  auto* label = &line->view;
  label->get_style_context()->add_class("body-medium");
  label->set_line_wrap(true);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  // Otherwise show_all() on a parent would reveal the label while it is empty.
  label->set_no_show_all(true);
  auto show = [label, &texts](const SyncStatus& status) {
    const auto text = trackingElsewhereText(status, texts);
    label->set_text(text);
    label->set_visible(!text.empty());
  };
  show(sync.status().get());
  line->subscriptions.push_back(sync.status().subscribe(show));
  return line;
}

}  // namespace vimo
