#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/components/icon_button.h"
#include "app/core/components/message_action.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/time/clock.h"
#include "app/features/sync/presentation/sync_service.h"
#include "protocol/platform/file_dialogs.h"

namespace vimo {

// The settings' sync rows: the folder (chosen with the system's dialog, or
// none), this device's name, and a line saying what was last received or
// why nothing can be. A refusal goes to the message bar.
class SyncPanel final : public View {
 public:
  using ShowMessage = std::function<void(const std::string&, std::optional<MessageAction>)>;
  SyncPanel(std::shared_ptr<SyncService> sync, const AppLocalizations& texts,
            std::shared_ptr<platform::FileDialogs> dialogs, const Clock& clock,
            TimerFactory& timers, ShowMessage showMessage);
  ~SyncPanel() override;
  SyncPanel(const SyncPanel&) = delete;
  SyncPanel& operator=(const SyncPanel&) = delete;
  Gtk::Widget& widget() override { return _box; }

 private:
  void _showSetup(const SyncSetup& setup);
  void _showStatus();
  void _configure(std::optional<std::string> folder, std::optional<std::string> name);

  std::shared_ptr<SyncService> _sync;
  std::shared_ptr<const AppLocalizations> _texts;
  std::shared_ptr<platform::FileDialogs> _dialogs;
  const Clock& _clock;
  ShowMessage _showMessage;
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box _folderControls{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Button _folder;
  std::unique_ptr<IconButton> _stop;
  Gtk::Entry _name;
  Gtk::Label _status;
  std::vector<std::unique_ptr<Gtk::Box>> _rows;
  std::vector<Subscription> _subscriptions;
  // "2 minutes ago" moves on while the screen is open.
  std::unique_ptr<Timer> _refresh;
  // Set while a folder dialog is open: its answer must not reach a panel gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vimo
