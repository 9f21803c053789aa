#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vimo::di {

// Controllers implement these hooks; the container runs onInit when it creates
// them and onClose when it disposes of them.
class Lifecycle {
 public:
  virtual ~Lifecycle() = default;
  virtual void onInit() {}
  virtual void onClose() {}
};

class NotRegistered : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using RouteId = int;
inline constexpr RouteId kRootRoute = 0;

// One shared instance per registered type. Eager instances live as long as the
// container; lazy ones are built at their first lookup, and those first looked up
// while a pushed screen is current are disposed when that screen closes.
class Container {
 public:
  Container() = default;
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  template <class T>
  void putEager(std::shared_ptr<T> instance) {
    auto& entry = add(typeid(T), typeid(T).name());
    entry.instance = instance;
    entry.lifecycle = lifecycleOf(instance.get());
    if (entry.lifecycle != nullptr) entry.lifecycle->onInit();
    // Counted as made once its onInit is through: whatever that looked up was
    // made first and is disposed after it.
    _creationOrder.push_back(typeid(T));
  }

  template <class T>
  void putLazy(std::function<std::shared_ptr<T>()> builder) {
    auto& entry = add(typeid(T), typeid(T).name());
    entry.lazy = true;
    entry.builder = [builder = std::move(builder)]() -> Built {
      auto instance = builder();
      return {instance, lifecycleOf(instance.get())};
    };
  }

  template <class T>
  std::shared_ptr<T> find() {
    return std::static_pointer_cast<T>(findErased(typeid(T), typeid(T).name()));
  }

  template <class T>
  [[nodiscard]] bool isRegistered() const {
    return _entries.contains(typeid(T));
  }

  // The navigator reports screens as they are pushed and popped.
  RouteId pushRoute();
  void popRoute(RouteId route);
  [[nodiscard]] RouteId currentRoute() const {
    return _routes.empty() ? kRootRoute : _routes.back();
  }

 private:
  struct Built {
    std::shared_ptr<void> instance;
    Lifecycle* lifecycle;
  };
  struct Entry {
    std::shared_ptr<void> instance;
    Lifecycle* lifecycle = nullptr;
    bool lazy = false;
    std::function<Built()> builder;
    RouteId owner = kRootRoute;
  };

  template <class T>
  static Lifecycle* lifecycleOf(T* instance) {
    if constexpr (std::is_base_of_v<Lifecycle, T>) {
      return instance;
    } else {
      return nullptr;
    }
  }

  Entry& add(std::type_index type, const char* name);
  std::shared_ptr<void> findErased(std::type_index type, const char* name);
  void dispose(Entry& entry);

  std::unordered_map<std::type_index, Entry> _entries;
  std::vector<std::type_index> _creationOrder;
  std::vector<RouteId> _routes;
  RouteId _nextRoute = kRootRoute + 1;
};

}  // namespace vimo::di
