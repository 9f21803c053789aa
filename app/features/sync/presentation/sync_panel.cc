/*
 * Builds the settings rows for sync and ties them to the SyncService. A chosen folder, the stop
 * button and an edited name all go through _configure; an accepted change comes back through the
 * setup subscription, which redraws the rows, while a refusal shows a message and restores the
 * stored name. The status line is redrawn when the setup or the status changes, and by a timer.
 */
#include "app/features/sync/presentation/sync_panel.h"

#include <filesystem>

#include "app/core/components/settings_tile.h"
#include "app/features/sync/presentation/sync_status_text.h"

namespace vimo {

// The texts are copied, but the clock is kept by reference and must outlive the panel.
SyncPanel::SyncPanel(std::shared_ptr<SyncService> sync, const AppLocalizations& texts,
                     std::shared_ptr<platform::FileDialogs> dialogs, const Clock& clock,
                     TimerFactory& timers, ShowMessage showMessage)
    : _sync(std::move(sync)),
      _texts(std::make_shared<const AppLocalizations>(texts)),
      _dialogs(std::move(dialogs)),
      _clock(clock),
      _showMessage(std::move(showMessage)) {
  _folder.get_style_context()->add_class("primary-dark");
  _folder.set_tooltip_text(_texts->chooseSyncFolder());
  _folder.signal_clicked().connect([this] {
    if (!_dialogs) return;
    _dialogs->chooseFolder(_texts->chooseSyncFolder(),
                           [this, alive = _alive](std::optional<std::string> path) {
                             // The callback holds its own copy of the flag, so it can be read
                             // after the panel is gone; it must be tested before anything of the
                             // panel is touched.
                             if (*alive && path) _configure(*path, std::nullopt);
                           });
  });
  // An icon, named by its tooltip: the words would not fit beside the
  // folder's name in every language.
  _stop = std::make_unique<IconButton>(Icon::stop, _texts->stopSyncing(), 14);
  // Keeps a show_all() on a parent from revealing the button while sync is off; _showSetup alone
  // decides.
  _stop->widget().set_no_show_all(true);
  _stop->signal_clicked().connect([this] { _configure(std::string(), std::nullopt); });
  _folderControls.pack_start(_folder, false, false);
  _folderControls.pack_start(_stop->widget(), false, false);

  _name.set_width_chars(16);
  _name.set_max_length(static_cast<int>(kLongestDeviceName));
  // Taken when the person presses Enter or leaves the field.
  _name.signal_activate().connect([this] { _configure(std::nullopt, _name.get_text()); });
  // After Enter the stored name already matches, so leaving the field does not configure it twice.
  _name.signal_focus_out_event().connect([this](GdkEventFocus*) {
    if (_name.get_text() != _sync->setup().get().deviceName)
      _configure(std::nullopt, _name.get_text());
    return false;
  });

  _rows.push_back(settingsTile(_texts->syncFolderLabel(), _folderControls));
  _rows.push_back(settingsTile(_texts->thisDevice(), _name));
  for (auto& row : _rows) _box.pack_start(*row, false, false);
  _status.set_xalign(0);
  _status.set_line_wrap(true);
  _status.get_style_context()->add_class("body-medium");
  _box.pack_start(_status, false, false);

  _showSetup(_sync->setup().get());
  _showStatus();
  _subscriptions.push_back(_sync->setup().subscribe([this](const SyncSetup& setup) {
    _showSetup(setup);
    _showStatus();
  }));
  _subscriptions.push_back(_sync->status().subscribe([this](const SyncStatus&) { _showStatus(); }));
  _refresh = timers.periodic(std::chrono::seconds(30), [this] { _showStatus(); });
}

SyncPanel::~SyncPanel() { *_alive = false; }

void SyncPanel::_showSetup(const SyncSetup& setup) {
  // The folder's own name on the button; its whole path in the tooltip.
  const auto shown =
      setup.on() ? std::filesystem::path(setup.folder).filename().string() : _texts->noSyncFolder();
  // "/home/me/Notes" shows as "Notes"; a path ending in a slash has an empty filename and is shown
  // whole.
  _folder.set_label(shown.empty() ? setup.folder : shown);
  _folder.set_tooltip_text(setup.on() ? setup.folder : _texts->chooseSyncFolder());
  if (auto accessible = _folder.get_accessible())
    accessible->set_name(_texts->syncFolderLabel() + ": " + (setup.on() ? setup.folder : shown));
  _stop->widget().set_visible(setup.on());
  // A setup change from elsewhere must not overwrite a name being typed.
  if (!_name.has_focus()) _name.set_text(setup.deviceName);
}

void SyncPanel::_showStatus() {
  _status.set_text(
      syncStatusText(_sync->setup().get(), _sync->status().get(), _clock.now(), *_texts));
}

void SyncPanel::_configure(std::optional<std::string> folder, std::optional<std::string> name) {
  // Copied before the move below, since the refusal text still needs the folder.
  const auto given = folder.value_or("");
  if (auto why = _sync->configure(std::move(folder), std::move(name))) {
    _showMessage(syncRefusalText(*why, given, *_texts), std::nullopt);
    _name.set_text(_sync->setup().get().deviceName);
  }
}

}  // namespace vimo
