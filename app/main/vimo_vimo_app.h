#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/revealer.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/components/message_action.h"
#include "app/core/components/navigator.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/state/observable.h"
#include "app/features/break_reminder/presentation/gtk_break_screen.h"
#include "app/main/app_graph.h"

namespace vimo {

// The root of everything the user sees: the theme, the language, the home
// screen and the navigator that pushes the other screens. It shows what the
// application graph holds, which outlives it; the screens it pushes own their
// own controllers, made by the graph for each visit.
class VimoVimoApp final : public View {
 public:
  static constexpr const char* kTitle = "Vimo-vimo";

  VimoVimoApp(AppGraph& graph, std::string languageCode);
  ~VimoVimoApp() override;
  Gtk::Widget& widget() override { return _root; }

  [[nodiscard]] const std::string& languageCode() const { return _languageCode; }
  [[nodiscard]] const AppLocalizations& texts() const { return *_texts; }
  // Switches the language at once: every screen is built again in it.
  void setLanguage(std::string languageCode);
  // Told after every language switch, once the screens are built again.
  [[nodiscard]] Subscription subscribeLanguage(std::function<void()> observer) {
    return Subscription(_languageChanged.connect(std::move(observer)));
  }
  Navigator& navigator() { return _navigator; }
  // A transient message at the bottom of the window, for 3 seconds; one
  // that offers an action stays until the action is taken.
  void showMessage(const std::string& text, std::optional<MessageAction> action = std::nullopt);

 private:
  void buildHome();
  void listenToWindowKeys();
  // The history screen, at `day` (today when absent).
  void openHistory(std::optional<LocalDateTime> day);
  // Each language the program speaks, by code, in its own name.
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> languageNames() const;
  // Pushes a screen and remembers how, so a language switch can rebuild it.
  void open(std::function<std::unique_ptr<View>()> build);
  void close();

  AppGraph& _graph;
  std::string _languageCode;
  Translations _translations;
  std::unique_ptr<AppLocalizations> _texts;
  sigc::signal<void()> _languageChanged;
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Stack _screens;
  Navigator _navigator{_screens};
  std::unique_ptr<View> _home;
  std::vector<std::function<std::unique_ptr<View>()>> _openScreens;
  sigc::connection _pendingLanguage;
  sigc::connection _pendingClose;
  Gtk::Revealer _messageBar;
  Gtk::Box _messageBox{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label _message;
  Gtk::Button _messageAction;
  std::function<void()> _runMessageAction;
  sigc::connection _messageTimeout;
  sigc::connection _windowKeys;
  // Breaks over every monitor, when chosen; handed to the reminders for the
  // life of this view.
  std::shared_ptr<GtkBreakScreen> _breakScreen;
};

}  // namespace vimo
