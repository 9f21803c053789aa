#pragma once

#include <gtkmm/flowbox.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/components/message_action.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/data_management/presentation/data_management_controller.h"

namespace vimo {

// The four data buttons, wrapping onto further rows when narrow. Each shows
// its outcome through `showMessage` (nothing when cancelled): a file written
// says where it went and offers to open its folder (`openFolder`); after a
// restore the message offers to restart now.
class DataActions final : public View {
 public:
  using ShowMessage = std::function<void(const std::string&, std::optional<MessageAction>)>;
  DataActions(std::shared_ptr<DataManagementController> controller, const AppLocalizations& texts,
              ShowMessage showMessage, std::function<void()> restart,
              std::function<void(const std::string&)> openFolder = {});
  Gtk::Widget& widget() override { return _buttons; }

  // The message of an outcome; empty for a cancelled dialog.
  static std::string messageOf(DataOpResult result, const AppLocalizations& texts);

 private:
  Gtk::FlowBox _buttons;
  // Gone with the panel: a question asked later has no window to sit on.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vimo
