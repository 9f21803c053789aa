/*
 * Builds the four data buttons and turns the outcome of each into a message. A click starts one
 * controller operation; when it is done, its result picks the text, and the paths the controller
 * remembers add where a file went and an action to offer. The restore question travels the other
 * way: the controller calls back into a dialog set up here. Operations can outlast the panel, so
 * their callbacks hold shared or copied state, and the one raw pointer to the panel's widget is
 * guarded by a weak pointer.
 */
#include "app/features/data_management/presentation/data_actions.h"

#include <gtkmm/button.h>

#include <filesystem>

#include "app/core/components/choice_dialog.h"
#include "app/core/components/window_of.h"
#include "app/core/l10n/date_formatter.h"

namespace vimo {
namespace {

// The arguments are taken by value because the coroutine waits for an answer: references could be
// gone by the time it resumes.
async::Task<bool> askToReplace(Gtk::Window* parent, AppLocalizations texts,
                               DataManagementController::RestoreQuestion question) {
  std::string madeOn;
  // The time comes in seconds and the date is built from milliseconds. When it is unknown,
  // `madeOn` stays empty and the question is still asked.
  if (question.backupMadeAt) {
    madeOn = DateFormatter::pattern(
        LocalDateTime::fromMillisecondsSinceEpoch(*question.backupMadeAt * 1000), "d MMMM y",
        texts.localeName());
  }
  const auto asked =
      question.replaced
          ? texts.restoreQuestion(texts.sessionsCount(question.replaced->sessions),
                                  texts.projectsCount(question.replaced->projects), madeOn)
          : texts.restoreQuestionWithoutFigures(madeOn);
  const auto chosen = co_await askChoice(parent, texts.restoreQuestionTitle(), asked,
                                         texts.cancel(), {{texts.replace(), 1, true}});
  // The replace choice carries the value 1; any other answer counts as a no, so the restore goes
  // on only when it was picked.
  co_return chosen == 1;
}

}  // namespace

std::string DataActions::messageOf(DataOpResult result, const AppLocalizations& texts) {
  // There is no default case, so a compiler can warn when a new outcome has no text. The empty
  // string for a cancelled dialog is what tells the click handler to show nothing.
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
  // The titles are matched to the fields of DialogTitles by position. All are strings, so two in
  // the wrong order would still compile and show the wrong words.
  controller->setDialogTitles({texts.exportCsvLabel(), texts.exportJsonLabel(), texts.backupLabel(),
                               texts.restoreLabel(), texts.backupFileStem(), texts.exportFileStem(),
                               texts.backupsFilter(), texts.allFiles()});
  // Asked in the language the panel was built in, over the window it is in.
  controller->setRestoreQuestion(
      [texts = AppLocalizations(texts), buttons = &_buttons,
       alive = std::weak_ptr<bool>(_alive)](DataManagementController::RestoreQuestion question) {
        // The controller may outlive this panel, and `buttons` then points at nothing. The check
        // has to come before the pointer is used, and is made when the question is asked, since
        // the panel can go while the file dialog is open.
        Gtk::Window* parent = alive.expired() ? nullptr : windowOf(*buttons);
        return askToReplace(parent, texts, question);
      });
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
    // Managed, so the button box it is added to deletes it.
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
        if (result == DataOpResult::restartNeeded) {
          // The path of the kept copy is added to the message, so the person can find the data
          // that was replaced.
          if (const auto& kept = controller->keptBeforeRestore())
            message += " " + own->keptBeforeRestore(*kept);
          if (restart) action = MessageAction{own->restartNow(), restart};
        }
        // The result is tested as well as the path, because a restore does not clear the last
        // written path: one left by an earlier backup would otherwise replace the restore's
        // message.
        if (const auto& written = controller->lastWritten();
            result == DataOpResult::success && written) {
          message = own->savedTo(*written);
          if (openFolder) {
            // Made absolute first, since a bare file name such as "a.csv" has an empty parent
            // path.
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
