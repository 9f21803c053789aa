#include "app/features/data_management/presentation/data_actions.h"

#include <gtkmm/button.h>

#include <filesystem>

namespace vimo {

std::string DataActions::messageOf(DataOpResult result, const AppLocalizations& texts) {
  switch (result) {
    case DataOpResult::success:
      return texts.dataDone();
    case DataOpResult::restartNeeded:
      return texts.dataRestored();
    case DataOpResult::error:
      return texts.dataError();
    case DataOpResult::newerVersion:
      return texts.newerData();
    case DataOpResult::notABackup:
      return texts.notABackup();
    case DataOpResult::cancelled:
      break;
  }
  return {};
}

DataActions::DataActions(std::shared_ptr<DataManagementController> controller,
                         const AppLocalizations& texts, ShowMessage showMessage,
                         std::function<void()> restart,
                         std::function<void(const std::string&)> openFolder) {
  controller->setDialogTitles({texts.exportCsvLabel(), texts.exportJsonLabel(), texts.backupLabel(),
                               texts.restoreLabel(), texts.backupFileStem(),
                               texts.exportFileStem()});
  _buttons.set_selection_mode(Gtk::SELECTION_NONE);
  _buttons.set_column_spacing(8);
  _buttons.set_row_spacing(8);
  _buttons.set_max_children_per_line(4);
  using Operation = async::Task<DataOpResult> (DataManagementController::*)();
  const std::vector<std::pair<std::string, Operation>> buttons = {
      {texts.exportCsvLabel(), &DataManagementController::exportCsv},
      {texts.exportJsonLabel(), &DataManagementController::exportJson},
      {texts.backupLabel(), &DataManagementController::backup},
      {texts.restoreLabel(), &DataManagementController::restore}};
  // Messages use the texts of the language the panel was built in.
  auto own = std::make_shared<const AppLocalizations>(texts);
  for (const auto& [label, operation] : buttons) {
    auto* button = Gtk::manage(new Gtk::Button(label));
    button->get_style_context()->add_class("primary-dark");
    button->signal_clicked().connect([controller, operation = operation, showMessage, restart,
                                      openFolder, own] {
      auto task = ((*controller).*operation)();
      task.onDone([task, controller, showMessage, restart, openFolder, own] {
        const auto result = task.result();
        auto message = messageOf(result, *own);
        if (message.empty()) return;
        std::optional<MessageAction> action;
        if (result == DataOpResult::restartNeeded && restart) {
          action = MessageAction{own->restartNow(), restart};
        }
        if (const auto& written = controller->lastWritten();
            result == DataOpResult::success && written) {
          message = own->savedTo(*written);
          if (openFolder) {
            const auto folder = std::filesystem::absolute(*written).parent_path().string();
            action = MessageAction{own->openFolder(), [openFolder, folder] { openFolder(folder); },
                                   std::chrono::seconds(8)};
          }
        }
        showMessage(message, std::move(action));
      });
    });
    _buttons.add(*button);
  }
}

}  // namespace vimo
