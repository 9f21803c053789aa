/*
 * Binds one global shortcut through the desktop portal over D-Bus without blocking. Registering
 * first asks whether the portal has the interface, then creates a session, then binds the shortcut
 * in it; each step starts from the answer to the one before. The steps share one State, which the
 * D-Bus callbacks hold weakly, so an answer that arrives after the object is gone is ignored.
 * Unregistering raises a generation count, which makes answers to earlier requests stale.
 */
#include "host/plugins/portal_global_shortcuts.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
// Sent when binding and compared in incoming signals, so both sides must use this same id.
constexpr const char* kShortcutId = "start-stop";

}  // namespace

// Modifiers come out in the order of the table below, not as typed: "<Shift><Control>a" gives
// "CTRL+SHIFT+a".
std::string portal_trigger_for(const std::string& accelerator) {
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
  if (key == 0) return {};
  std::string trigger;
  const std::pair<GdkModifierType, const char*> names[] = {{GDK_CONTROL_MASK, "CTRL"},
                                                           {GDK_MOD1_MASK, "ALT"},
                                                           {GDK_SHIFT_MASK, "SHIFT"},
                                                           {GDK_SUPER_MASK, "LOGO"}};
  for (const auto& [mask, name] : names) {
    if ((modifiers & mask) != 0) trigger += std::string(name) + "+";
  }
  return trigger + gdk_keyval_name(gdk_keyval_to_lower(key));
}

// Held through a shared_ptr so that callbacks can lock it: a handler may destroy the owning
// object, and the state still lasts until that callback returns.
struct PortalGlobalShortcuts::State {
  GDBusConnection* bus = nullptr;
  // This connection's unique name as request paths spell it (":1.42" is "1_42").
  std::string sender;
  // Number of the last token given out; counting up keeps each request's object path distinct from
  // the earlier ones.
  unsigned tokens = 0;
  // Bumped by every unregistering: answers to older requests are dropped.
  std::uint64_t generation = 0;

  std::function<void()> onPress;
  std::string description;
  std::string trigger;
  // Object path of the portal session, empty while there is none.
  std::string session;
  // True from the CreateSession call until its answer, so that a second registration in between
  // does not create a second session.
  bool creating = false;
  std::string binding;
  std::function<void()> bindingListener;

  // Ids of the signal subscriptions; zero means not subscribed.
  guint pendingResponse = 0;
  guint activated = 0;
  guint changed = 0;

  // Whether the portal offers the interface, once it said; who waits for it.
  std::optional<bool> offered;
  bool asking = false;
  std::vector<std::function<void(bool)>> waitingForOffer;
  GCancellable* cancellable = g_cancellable_new();

  // The bus goes last, because unsubscribing still needs it. A cancelled offer question still
  // reaches its callback later, which then finds the weak pointer expired.
  ~State() {
    g_cancellable_cancel(cancellable);
    g_clear_object(&cancellable);
    unsubscribe(pendingResponse);
    unsubscribe(activated);
    unsubscribe(changed);
    g_clear_object(&bus);
  }

  // Zeroes the caller's id, so calling it again for the same subscription does nothing.
  void unsubscribe(guint& id) {
    if (id != 0 && bus != nullptr) g_dbus_connection_signal_unsubscribe(bus, id);
    id = 0;
  }

  std::string nextToken() { return "vimo" + std::to_string(++tokens); }

  // The listener hears only of real changes, and is called through a copy because it may replace
  // itself while running.
  void setBinding(std::string value) {
    if (value == binding) return;
    binding = std::move(value);
    if (auto listener = bindingListener) listener();
  }
};

namespace {

using State = PortalGlobalShortcuts::State;
using WeakState = std::weak_ptr<State>;

// What a Response handler needs: the state, and the generation it was asked in.
struct PendingRequest {
  WeakState state;
  std::uint64_t generation;
  void (*onResponse)(const std::shared_ptr<State>&, guint32 code, GVariant* results);
};

void free_pending(gpointer data) { delete static_cast<PendingRequest*>(data); }

// Any successful reply counts as an offer; the version in it is not read. An error or a timeout
// counts as no, and that answer is remembered as well.
void on_offer_answered(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<WeakState> weak(static_cast<WeakState*>(data));
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  auto state = weak->lock();
  if (!state) return;
  state->asking = false;
  state->offered = reply != nullptr;
  // An answer may ask again or let the object go: the list is taken first.
  auto waiting = std::move(state->waitingForOffer);
  state->waitingForOffer.clear();
  for (auto& answer : waiting) {
    // From the main loop, nobody above to catch: a registration that cannot
    // be had (another program holds the keys) leaves the shortcut unbound.
    try {
      answer(*state->offered);
    } catch (const std::exception& error) {
      g_printerr("vimo: the global shortcut could not be registered: %s\n", error.what());
    }
  }
}
void free_weak(gpointer data) { delete static_cast<WeakState*>(data); }

void warn(const char* what, const GError* error) {
  g_printerr("vimo: the desktop portal %s: %s\n", what, error != nullptr ? error->message : "");
}

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                 GVariant* parameters, gpointer data) {
  const auto& pending = *static_cast<PendingRequest*>(data);
  auto state = pending.state.lock();
  // For example, a request made in generation 2 is dropped here once unregisterAll has raised the
  // count to 3.
  if (!state || pending.generation != state->generation) return;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
  guint32 code = 0;
  g_autoptr(GVariant) results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &code, &results);
  // One answer per request: the subscription goes before the handler, which
  // may make the next request.
  state->unsubscribe(state->pendingResponse);
  pending.onResponse(state, code, results);
}

// Settles only failed calls. Clearing `creating` lets a later registration try for a session
// again.
void on_call_done(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingRequest> pending(static_cast<PendingRequest*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) return;  // the answer comes as the Response signal
  auto state = pending->state.lock();
  if (!state || pending->generation != state->generation) return;
  state->unsubscribe(state->pendingResponse);
  state->creating = false;
  warn("refused the global shortcut", error);
}

// Calls `method` on the portal with `parameters` whose options carry
// `token`; its Response goes to `onResponse`.
void request(const std::shared_ptr<State>& state, const char* method, GVariant* parameters,
             const std::string& token,
             void (*onResponse)(const std::shared_ptr<State>&, guint32, GVariant*)) {
  // With sender "1_42" and token "vimo3" this is
  // "/org/freedesktop/portal/desktop/request/1_42/vimo3". The token must be the handle_token in
  // the options, or the answer arrives on another path.
  const std::string path = std::string(kPortalPath) + "/request/" + state->sender + "/" + token;
  // Only one request is listened to at a time: a newer one replaces the subscription of the one
  // before.
  state->unsubscribe(state->pendingResponse);
  state->pendingResponse = g_dbus_connection_signal_subscribe(
      state->bus, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_response,
      new PendingRequest{state, state->generation, onResponse}, free_pending);
  // The call gets a PendingRequest of its own, since on_call_done frees its copy and the
  // subscription frees the other independently.
  g_dbus_connection_call(state->bus, kPortal, kPortalPath, kShortcutsInterface, method, parameters,
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_call_done,
                         new PendingRequest{state, state->generation, onResponse});
}

// The binding named in a list of shortcuts, as the desktop describes it.
void read_binding(State& state, GVariant* shortcuts) {
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const gchar* id = nullptr;
  GVariant* properties = nullptr;
  // The id is borrowed from the list, while the properties are a new reference on each round and
  // are released at its end.
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
    const gchar* trigger = nullptr;
    if (g_strcmp0(id, kShortcutId) == 0 &&
        g_variant_lookup(properties, "trigger_description", "&s", &trigger)) {
      // The text belongs to the properties, so setBinding's own string copy is what outlives the
      // unref below.
      state.setBinding(trigger);
    }
    g_variant_unref(properties);
  }
}

// A refusal leaves the session open, so the next registration can bind in it without creating
// another.
void on_bound(const std::shared_ptr<State>& state, guint32 code, GVariant* results) {
  if (code != 0) {
    g_printerr("vimo: the global shortcut was not confirmed on the desktop\n");
    return;
  }
  g_autoptr(GVariant) shortcuts = g_variant_lookup_value(results, "shortcuts", nullptr);
  if (shortcuts != nullptr && g_variant_is_of_type(shortcuts, G_VARIANT_TYPE("a(sa{sv})"))) {
    read_binding(*state, shortcuts);
  }
}

void on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                  GVariant* parameters, gpointer data) {
  auto state = static_cast<WeakState*>(data)->lock();
  if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
  const gchar* session = nullptr;
  const gchar* id = nullptr;
  g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
  // Signals for another session or another id are ignored, as is a press that comes when no
  // handler is set.
  if (state->session != session || g_strcmp0(id, kShortcutId) != 0 || !state->onPress) return;
  auto press = state->onPress;  // the handler may unregister, which clears onPress
  press();
}

// Keeps the shown binding current when the desktop reports that the shortcuts of this session have
// changed.
void on_shortcuts_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data) {
  auto state = static_cast<WeakState*>(data)->lock();
  if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa(sa{sv}))"))) return;
  const gchar* session = nullptr;
  g_autoptr(GVariant) shortcuts = nullptr;
  g_variant_get(parameters, "(&o@a(sa{sv}))", &session, &shortcuts);
  if (state->session == session) read_binding(*state, shortcuts);
}

// Reads the description and trigger from the state at the time of the call, so the latest
// registration is the one bound. Needs a session.
void bind_shortcut(const std::shared_ptr<State>& state) {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "description",
                        g_variant_new_string(state->description.c_str()));
  // A shortcut GTK could not parse is still bound, only without a preferred trigger.
  if (!state->trigger.empty()) {
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                          g_variant_new_string(state->trigger.c_str()));
  }
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  g_variant_builder_add(&shortcuts, "(sa{sv})", kShortcutId, &properties);
  // The same token goes into the options and to request(), which builds the answer's path from it.
  const auto token = state->nextToken();
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  request(state, "BindShortcuts",
          g_variant_new("(oa(sa{sv})sa{sv})", state->session.c_str(), &shortcuts, "", &options),
          token, on_bound);
}

void on_session_created(const std::shared_ptr<State>& state, guint32 code, GVariant* results) {
  // Cleared before the outcome is looked at, so that a failed creation does not block later
  // attempts.
  state->creating = false;
  const gchar* session = nullptr;
  if (code != 0 || !g_variant_lookup(results, "session_handle", "&s", &session)) {
    g_printerr("vimo: the desktop portal gave no shortcut session\n");
    return;
  }
  // Copied, because the looked-up string lives only as long as the results.
  state->session = session;
  // From the portal only; the session (an object path, which arg0 matching
  // does not compare) is checked on arrival.
  state->activated = g_dbus_connection_signal_subscribe(
      state->bus, kPortal, kShortcutsInterface, "Activated", kPortalPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_activated, new WeakState(state), free_weak);
  state->changed = g_dbus_connection_signal_subscribe(
      state->bus, kPortal, kShortcutsInterface, "ShortcutsChanged", kPortalPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_shortcuts_changed, new WeakState(state), free_weak);
  // Bound after both subscriptions are in place, so an early press or change is not missed. A
  // registration made while the session was being created is picked up here.
  bind_shortcut(state);
}

}  // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(GDBusConnection* bus)
    : _state(std::make_shared<State>()) {
  // Without a bus the object still works: askOffered answers false and nothing gets registered.
  if (bus == nullptr) return;
  _state->bus = G_DBUS_CONNECTION(g_object_ref(bus));
  std::string sender = g_dbus_connection_get_unique_name(bus) != nullptr
                           ? g_dbus_connection_get_unique_name(bus)
                           : "";
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (auto& c : sender) {
    if (c == '.') c = '_';
  }
  _state->sender = sender;
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
  // Nobody is told of a binding, or of an offer, that goes with the object itself.
  _state->bindingListener = nullptr;
  // Waiting registrations hold a raw `this`, so they must not be left to run after the object is
  // gone.
  _state->waitingForOffer.clear();
  unregisterAll();
}

// A known answer is given before this returns; otherwise it is given later, when the reply
// arrives.
void PortalGlobalShortcuts::askOffered(std::function<void(bool)> answer) {
  State& state = *_state;
  if (state.bus == nullptr) state.offered = false;
  if (state.offered) {
    answer(*state.offered);
    return;
  }
  // Callers that ask while the question is open join the list, and one reply answers them all.
  state.waitingForOffer.push_back(std::move(answer));
  if (state.asking) return;
  state.asking = true;
  // The portal may be started for this question; it answers within a second
  // or two when it runs at all.
  g_dbus_connection_call(state.bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kShortcutsInterface, "version"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 3000, state.cancellable,
                         on_offer_answered, new WeakState(_state));
}

// Safe to repeat, and also used by the destructor. What the portal said about its offer is kept,
// so the next registration does not ask again.
void PortalGlobalShortcuts::unregisterAll() {
  State& state = *_state;
  ++state.generation;
  state.onPress = nullptr;
  state.creating = false;
  // Tells the listener the binding is gone; by now the press handler is already cleared.
  state.setBinding({});
  state.unsubscribe(state.pendingResponse);
  state.unsubscribe(state.activated);
  state.unsubscribe(state.changed);
  if (!state.session.empty() && state.bus != nullptr) {
    // Closing the session lets the desktop drop the binding.
    g_dbus_connection_call(state.bus, kPortal, state.session.c_str(),
                           "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
  state.session.clear();
}

// Holds one shortcut at a time: a further call replaces the handler, description and trigger of
// the one before.
void PortalGlobalShortcuts::registerHotkey(const std::string& accelerator,
                                           const std::string& description,
                                           std::function<void()> onPress) {
  if (!_state->offered) {
    // Registered once the portal has said it offers shortcuts; an
    // unregistering meanwhile cancels it.
    const auto generation = _state->generation;
    // The answer is stored before the waiting callers are told, so the inner registerHotkey call
    // finds it set and goes past this block.
    askOffered([this, generation, accelerator, description,
                onPress = std::move(onPress)](bool offered) mutable {
      if (offered && generation == _state->generation) {
        registerHotkey(accelerator, description, std::move(onPress));
      }
    });
    return;
  }
  // Without the interface the call does nothing and throws nothing; askCanGrab is how a caller
  // finds out.
  if (!*_state->offered) return;
  State& state = *_state;
  // Stored before the session is looked at, because a session still being created binds whatever
  // is here when it arrives.
  state.onPress = std::move(onPress);
  state.description = description;
  state.trigger = portal_trigger_for(accelerator);
  if (!state.session.empty()) {
    bind_shortcut(_state);
    return;
  }
  if (state.creating) return;  // bound once the session is there
  state.creating = true;
  // Taken first, since nextToken raises the counter that the session token also uses: the first
  // request gets "vimo1" and "vimo_session1".
  const auto token = state.nextToken();
  const auto sessionToken = "vimo_session" + std::to_string(state.tokens);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token",
                        g_variant_new_string(sessionToken.c_str()));
  request(_state, "CreateSession", g_variant_new("(a{sv})", &options), token, on_session_created);
}

// Empty until the desktop has described the binding, and again after unregistering.
std::string PortalGlobalShortcuts::desktopBinding() const { return _state->binding; }

// The listener is not called for the binding already in place, only when it next changes.
void PortalGlobalShortcuts::setBindingListener(std::function<void()> listener) {
  _state->bindingListener = std::move(listener);
}
