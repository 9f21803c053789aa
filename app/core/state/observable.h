#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <utility>

namespace vimo {

// Ends a subscription when it goes out of scope.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(sigc::connection connection)
      : _cancel([connection]() mutable { connection.disconnect(); }) {}
  explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
  ~Subscription() { cancel(); }
  Subscription(Subscription&& other) noexcept : _cancel(std::exchange(other._cancel, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      _cancel = std::exchange(other._cancel, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void cancel() {
    if (_cancel) std::exchange(_cancel, {})();
  }

 private:
  std::function<void()> _cancel;
};

// A value that tells its observers when it changes, and only then.
template <class T>
class Observable {
 public:
  explicit Observable(T initial = T{}) : _value(std::move(initial)) {}

  [[nodiscard]] const T& get() const { return _value; }

  void set(T value) {
    if (value == _value) return;
    _value = std::move(value);
    _changed.emit(_value);
  }

  // Observing changes nothing a reader could see, so a screen given only
  // read access (a const reference) may still follow the value.
  [[nodiscard]] Subscription subscribe(std::function<void(const T&)> observer) const {
    return Subscription(_changed.connect(std::move(observer)));
  }

 private:
  T _value;
  mutable sigc::signal<void(const T&)> _changed;
};

}  // namespace vimo
