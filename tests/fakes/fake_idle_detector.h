/*
 * Stands in for idle detection and power events under test control. An idle query picks its answer
 * from the public fields at the moment of the call, so a test sets them beforehand. Power events
 * travel from emit to the handlers passed to listen, and the counters show how often the
 * application asked or subscribed.
 */
#pragma once

#include <sigc++/sigc++.h>

#include <vector>

#include "app/core/platform/idle_detector.h"

namespace vimo::testing {

class FakePowerEventStream final : public PowerEventStream {
 public:
  Subscription listen(std::function<void(PowerEvent)> onEvent,
                      std::function<void(const std::string&)> onError) override {
    ++listens;
    _errors.connect(std::move(onError));
    return Subscription(_events.connect(std::move(onEvent)));
  }
  void emit(PowerEvent event) { _events.emit(event); }
  void emitError(const std::string& message) { _errors.emit(message); }
  // Counts event handlers only, whereas `listens` counts the calls made so far.
  [[nodiscard]] std::size_t listeners() const { return _events.size(); }

  int listens = 0;

 private:
  sigc::signal<void(PowerEvent)> _events;
  sigc::signal<void(const std::string&)> _errors;
};

// Answers idle queries with `seconds`, fails them, or holds them open until the
// test answers.
class FakeIdleDetector final : public IdleDetector {
 public:
  async::Task<double> idleSeconds() override {
    ++queries;
    async::TaskCompletionSource<double> reply;
    // `hold` wins over `fail`: with both set, the query stays pending in `held`.
    if (hold) {
      held.push_back(reply);
    } else if (fail) {
      reply.setException(std::make_exception_ptr(std::runtime_error("no idle service")));
    } else {
      reply.setValue(seconds);
    }
    return reply.task();
  }
  PowerEventStream& powerEvents() override { return power; }

  double seconds = 0.0;
  bool fail = false;
  bool hold = false;
  int queries = 0;
  std::vector<async::TaskCompletionSource<double>> held;
  FakePowerEventStream power;
};

}  // namespace vimo::testing
