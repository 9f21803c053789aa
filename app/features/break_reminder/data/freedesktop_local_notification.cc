/*
 * Shows desktop notifications over the session bus, passes on the answer to a question and asks
 * whether the desktop wants quiet. Both show methods go through notify, which connects on first
 * use and sends the last known id along, so that a new notification replaces the previous one. The
 * reply's id is kept in State and in a file, where a later run of the program can pick it up.
 * Signal and reply callbacks reach State through weak pointers, so those arriving after the object
 * is gone change nothing.
 */
#include "app/features/break_reminder/data/freedesktop_local_notification.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace vimo {

namespace {
// The program's icon in the desktop's icon theme, named after its application id.
constexpr const char* kThemedIcon = "app.vimovimo.VimoVimo";
constexpr const char* kGnomeNotificationsSchema = "org.gnome.desktop.notifications";
// A property read is a local question: a server slower than this is treated
// as not inhibiting, and the reminder goes out.
constexpr int kPropertyTimeoutMs = 1000;

// Looks up schema and key first because GSettings aborts the program when asked for either one
// that isn't installed. Returns null in that case; otherwise the caller owns the result.
GSettings* gnomeNotificationSettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return nullptr;
  GSettingsSchema* schema =
      g_settings_schema_source_lookup(source, kGnomeNotificationsSchema, TRUE);
  if (schema == nullptr) return nullptr;
  const bool hasKey = g_settings_schema_has_key(schema, "show-banners");
  g_settings_schema_unref(schema);
  return hasKey ? g_settings_new(kGnomeNotificationsSchema) : nullptr;
}
}  // namespace

// Held by a shared_ptr so that callbacks can test whether it still exists.
struct FreedesktopLocalNotification::State {
  std::string applicationName;
  std::filesystem::path idFile;
  GDBusConnection* bus = nullptr;
  guint closedSubscription = 0;
  guint actionSubscription = 0;
  // The id the next notification replaces; 0 asks the server for a new one.
  std::uint32_t replacesId = 0;
  // The question on screen, and what its answer goes to.
  std::uint32_t questionId = 0;
  // Empty when no answer is awaited, which is also how a second answer is turned away.
  std::function<void(const std::string&)> chosen;
  // GNOME's notification settings, where the schema is installed.
  GSettings* gnomeNotifications = nullptr;

  ~State() {
    if (gnomeNotifications != nullptr) g_object_unref(gnomeNotifications);
    // Unsubscribing needs the connection, so its reference is dropped last. Both the bus and the
    // ids stay unset if initialize never succeeded.
    if (bus != nullptr) {
      if (closedSubscription != 0) g_dbus_connection_signal_unsubscribe(bus, closedSubscription);
      if (actionSubscription != 0) g_dbus_connection_signal_unsubscribe(bus, actionSubscription);
      g_object_unref(bus);
    }
  }

  // Memory is updated before the file, and file errors are ignored: a failed write only costs the
  // next run its chance to replace this notification. An id of 0 deletes the file.
  void remember(std::uint32_t id) {
    replacesId = id;
    if (idFile.empty()) return;
    std::error_code error;
    if (id == 0) {
      std::filesystem::remove(idFile, error);
      return;
    }
    std::filesystem::create_directories(idFile.parent_path(), error);
    std::ofstream(idFile, std::ios::trunc) << id;
  }

  void load() {
    if (idFile.empty()) return;
    std::ifstream in(idFile);
    std::uint32_t id = 0;
    // A missing or unreadable number leaves replacesId as it was.
    if (in >> id) replacesId = id;
  }
};

namespace {

using WeakState = std::weak_ptr<FreedesktopLocalNotification::State>;

// Frees the heap copy of the weak pointer given to each subscription; GLib calls it once the
// subscription is gone.
void freeWeak(gpointer data) { delete static_cast<WeakState*>(data); }

}  // namespace

FreedesktopLocalNotification::FreedesktopLocalNotification(std::string applicationName,
                                                           std::filesystem::path rememberedIdFile)
    : _state(std::make_shared<State>()) {
  _state->applicationName = std::move(applicationName);
  _state->idFile = std::move(rememberedIdFile);
}

FreedesktopLocalNotification::~FreedesktopLocalNotification() = default;

std::filesystem::path FreedesktopLocalNotification::defaultRememberedIdFile() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An empty path turns remembering off, as remember and load both return early on it.
  if (runtime == nullptr || *runtime == '\0') return {};
  return std::filesystem::path(runtime) / "vimo-vimo" / "notification-id";
}

std::uint32_t FreedesktopLocalNotification::rememberedId() const { return _state->replacesId; }

// Connects to the session bus, waiting until that is done, and throws if there is none. It runs on
// the first notification or quiet check if nobody called it before.
void FreedesktopLocalNotification::initialize() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::string message = error != nullptr ? error->message : "no session bus";
    g_clear_error(&error);
    throw std::runtime_error("notifications: " + message);
  }
  _state->bus = bus;
  _state->gnomeNotifications = gnomeNotificationSettings();
  // Read before the first notification is sent, so that one can replace what an earlier run left
  // on screen.
  _state->load();
  // A closed notification frees the slot: the next one is a new notification.
  _state->closedSubscription = g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.Notifications", "org.freedesktop.Notifications", "NotificationClosed",
      "/org/freedesktop/Notifications", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer data) {
        auto state = static_cast<WeakState*>(data)->lock();
        // The type is checked first because g_variant_get requires a value that matches its
        // format.
        if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // The ids are compared separately, so a late signal for an older notification has no
        // effect: if 7 closes while the slot holds 9, both stay as they are.
        if (id == state->replacesId) state->remember(0);
        if (id == state->questionId) state->chosen = nullptr;
      },
      new WeakState(_state), freeWeak);
  // A question's button is answered once. Clicking any other notification or
  // its "Open" action deliberately does nothing. The bus delivers only what
  // the notification server itself sends: the sender is part of the match.
  _state->actionSubscription = g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.Notifications", "org.freedesktop.Notifications", "ActionInvoked",
      "/org/freedesktop/Notifications", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer data) {
        auto state = static_cast<WeakState*>(data)->lock();
        if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
        guint32 id = 0;
        const gchar* action = nullptr;
        // With "&s" the text is borrowed from parameters: it isn't freed here and lasts only as
        // long as they do.
        g_variant_get(parameters, "(u&s)", &id, &action);
        // The test for 0 matters because questionId is 0 while no question is on screen.
        if (id == 0 || id != state->questionId || !state->chosen) return;
        // Moved out before the call: the callback may show another notification, and notify clears
        // state->chosen, which would otherwise destroy the function while it runs.
        auto chosen = std::exchange(state->chosen, nullptr);
        chosen(action);
      },
      new WeakState(_state), freeWeak);
  // Set last, so after a failed connection the next call tries again.
  _initialized = true;
}

async::Task<void> FreedesktopLocalNotification::showNotification(std::string title,
                                                                 std::string body) {
  return notify(std::move(title), std::move(body), {{"default", "Open"}}, nullptr);
}

async::Task<void> FreedesktopLocalNotification::showQuestion(
    std::string title, std::string body, std::vector<Choice> choices,
    std::function<void(const std::string&)> chosen) {
  return notify(std::move(title), std::move(body), std::move(choices), std::move(chosen));
}

// Asks two sources in turn: GNOME's banner switch, which answers at once, then the notification
// server's Inhibited property. Whatever can't be found out counts as false.
async::Task<bool> FreedesktopLocalNotification::doNotDisturb() {
  if (!_initialized) {
    try {
      initialize();
    } catch (const std::exception&) {
      return async::completedTask(false);  // no bus: nothing to be quiet for
    }
  }
  if (_state->gnomeNotifications != nullptr &&
      !g_settings_get_boolean(_state->gnomeNotifications, "show-banners")) {
    return async::completedTask(true);
  }
  async::TaskCompletionSource<bool> answer;
  // NO_AUTO_START keeps a mere question from launching a notification server.
  g_dbus_connection_call(
      _state->bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.freedesktop.Notifications", "Inhibited"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kPropertyTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes over the copy allocated for this call, so it is freed whether or not a reply came.
        std::unique_ptr<async::TaskCompletionSource<bool>> answer(
            static_cast<async::TaskCompletionSource<bool>*>(data));
        // No error is collected: a timeout, an absent server and an unknown property all give a
        // null reply and end as not inhibited.
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        bool inhibited = false;
        if (reply != nullptr) {
          GVariant* value = nullptr;
          g_variant_get(reply, "(v)", &value);
          // The property arrives wrapped in a variant that may hold any type, so it is read only
          // if it is a boolean.
          inhibited =
              g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
          g_variant_unref(value);
          g_variant_unref(reply);
        }
        answer->setValue(inhibited);
      },
      new async::TaskCompletionSource<bool>(answer));
  return answer.task();
}

// Sends one notification and finishes the task when the server answers. Failures, including a
// missing bus, arrive through the task and not as an exception from this call.
async::Task<void> FreedesktopLocalNotification::notify(
    std::string title, std::string body, std::vector<Choice> choices,
    std::function<void(const std::string&)> chosen) {
  async::TaskCompletionSource<void> done;
  if (!_initialized) {
    try {
      initialize();
    } catch (...) {
      done.setException(std::current_exception());
      return done.task();
    }
  }
  // The slot's next notification replaces an unanswered question.
  _state->questionId = 0;
  // The new id is known only from the reply, so until then no answer is accepted and a late click
  // on the old question is ignored.
  _state->chosen = nullptr;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // The protocol wants one flat list of id and label in turn, so a single choice becomes
  // "default", "Open". The id is what ActionInvoked later reports.
  for (const auto& choice : choices) {
    g_variant_builder_add(&actions, "s", choice.id.c_str());
    g_variant_builder_add(&actions, "s", choice.label.c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("device"));
  // The launcher entry names the application for the desktop's notification
  // settings and history.
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kThemedIcon));

  // What the reply needs, kept on the heap until it comes. The state is weak but done is held
  // outright, so the task still finishes if the object has been destroyed meanwhile.
  struct Call {
    WeakState state;
    async::TaskCompletionSource<void> done;
    std::function<void(const std::string&)> chosen;
  };
  // The -1 among the arguments leaves the display time to the server; the later one selects the
  // default timeout for the call itself. g_variant_new consumes both builders, so they need no
  // clearing.
  g_dbus_connection_call(
      _state->bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", _state->applicationName.c_str(), _state->replacesId,
                    kThemedIcon, title.c_str(), body.c_str(), &actions, &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply == nullptr) {
          // Copied before the error that owns the text is freed.
          const std::string message = error->message;
          g_error_free(error);
          call->done.setException(
              std::make_exception_ptr(std::runtime_error("notification not shown: " + message)));
          return;
        }
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        if (auto state = call->state.lock()) {
          state->remember(id);
          // A plain notification has no callback, so questionId stays 0 and clicks on it match
          // nothing.
          if (call->chosen) {
            state->questionId = id;
            state->chosen = std::move(call->chosen);
          }
        }
        // Comes after the state is updated, so whoever awaits the task finds the new id and
        // question in place.
        call->done.setValue();
      },
      new Call{_state, done, std::move(chosen)});
  return done.task();
}

}  // namespace vimo
