#include "app/core/di/container.h"

#include <algorithm>

namespace vimo::di {

Container::~Container() {
  // Closing hooks stop timers and subscriptions; run them newest first so a
  // controller never outlives what it was built from.
  for (auto it = _creationOrder.rbegin(); it != _creationOrder.rend(); ++it) {
    auto found = _entries.find(*it);
    if (found != _entries.end() && found->second.instance) dispose(found->second);
  }
}

Container::Entry& Container::add(std::type_index type, const char* name) {
  auto [it, inserted] = _entries.try_emplace(type);
  if (!inserted) throw std::logic_error(std::string("registered twice: ") + name);
  return it->second;
}

std::shared_ptr<void> Container::findErased(std::type_index type, const char* name) {
  auto it = _entries.find(type);
  if (it == _entries.end()) throw NotRegistered(std::string("not registered: ") + name);
  auto& entry = it->second;
  if (!entry.instance && entry.lazy) {
    auto built = entry.builder();
    // The builder may itself have looked up other types, so find the entry again.
    auto& fresh = _entries.at(type);
    fresh.instance = std::move(built.instance);
    fresh.lifecycle = built.lifecycle;
    fresh.owner = currentRoute();
    if (fresh.lifecycle != nullptr) fresh.lifecycle->onInit();
    // Made once its onInit is through; anything that looked up meanwhile came
    // first, so disposal, newest first, closes this one before them.
    std::erase(_creationOrder, type);
    _creationOrder.push_back(type);
    return _entries.at(type).instance;
  }
  return entry.instance;
}

void Container::dispose(Entry& entry) {
  auto instance = std::move(entry.instance);
  entry.instance.reset();
  if (entry.lifecycle != nullptr) entry.lifecycle->onClose();
  entry.lifecycle = nullptr;
}

RouteId Container::pushRoute() {
  _routes.push_back(_nextRoute++);
  return _routes.back();
}

void Container::popRoute(RouteId route) {
  std::erase(_routes, route);
  // Newest first, as at the end, never in the hash map's order.
  const auto order = _creationOrder;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto found = _entries.find(*it);
    if (found == _entries.end()) continue;
    auto& entry = found->second;
    if (entry.lazy && entry.instance && entry.owner == route) dispose(entry);
  }
}

}  // namespace vimo::di
