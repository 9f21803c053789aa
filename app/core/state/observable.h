#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <utility>

namespace vimo {

// Ends a subscription when it goes out of scope.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(sigc::connection connection) : _connection(connection) {}
  ~Subscription() { _connection.disconnect(); }
  Subscription(Subscription&& other) noexcept : _connection(std::exchange(other._connection, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      _connection.disconnect();
      _connection = std::exchange(other._connection, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

 private:
  sigc::connection _connection;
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

  [[nodiscard]] Subscription subscribe(std::function<void(const T&)> observer) {
    return Subscription(_changed.connect(std::move(observer)));
  }

 private:
  T _value;
  sigc::signal<void(const T&)> _changed;
};

}  // namespace vimo
