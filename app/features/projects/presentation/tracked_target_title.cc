/*
 * Keeps one label in step with what is being tracked. The constructor sets the first text, then
 * subscribes to the tracking state and to the board's projects and tasks; each change leads to the
 * same _show(), which ignores the value it is handed and reads everything afresh.
 */
#include "app/features/projects/presentation/tracked_target_title.h"

#include "app/features/projects/domain/target_name.h"

namespace vimo {

TrackedTargetTitle::TrackedTargetTitle(std::shared_ptr<ProjectBoardController> board,
                                       const AppLocalizations& texts)
    : _board(std::move(board)), _texts(texts) {
  _label.get_style_context()->add_class("headline-medium");
  _label.set_ellipsize(Pango::ELLIPSIZE_END);
  _label.set_max_width_chars(1);  // as wide as the card gives, no wider
  _label.set_hexpand(true);
  _show();
  auto& tracking = _board->tracking();
  _subscriptions.push_back(tracking.status().subscribe([this](TrackingStatus) { _show(); }));
  _subscriptions.push_back(
      tracking.currentProjectId().subscribe([this](std::optional<std::int64_t>) { _show(); }));
  _subscriptions.push_back(
      tracking.currentTaskId().subscribe([this](std::optional<std::int64_t>) { _show(); }));
  _subscriptions.push_back(_board->projects().subscribe([this](const auto&) { _show(); }));
  _subscriptions.push_back(_board->tasksByProject().subscribe([this](const auto&) { _show(); }));
}

void TrackedTargetTitle::_show() {
  const auto& tracking = _board->tracking();
  std::string text = _texts.cardTitle();
  if (tracking.status().get() != TrackingStatus::stopped) {
    // A paused session still shows its target, since only the stopped state falls back to the
    // card's title. Without a name to show, the no-project text stands in.
    text = targetName(_board->projects().get(), _board->tasksByProject().get(),
                      tracking.currentProjectId().get(), tracking.currentTaskId().get())
               .value_or(_texts.noProject());
  }
  // Only when it changes: a new text lays the card out again.
  if (_label.get_text() == text) return;
  _label.set_text(text);
  // The card's own title gets an empty tooltip.
  _label.set_tooltip_text(text == _texts.cardTitle() ? "" : text);
}

}  // namespace vimo
