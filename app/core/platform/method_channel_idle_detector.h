#pragma once

#include <memory>

#include "app/core/platform/idle_detector.h"
#include "vimo/engine/binary_messenger.h"

namespace vimo {

// The application's side of the host's idle and power plugin.
class MethodChannelIdleDetector final : public IdleDetector {
 public:
  explicit MethodChannelIdleDetector(engine::BinaryMessenger& messenger);
  ~MethodChannelIdleDetector() override;

  // Null and negative replies read as 0.0; channel failures propagate.
  async::Task<double> idleSeconds() override;
  // One stream for every caller; the host is asked to listen once, when the
  // stream is first built, and the subscription lasts for the run.
  PowerEventStream& powerEvents() override;

 private:
  class Stream;
  engine::BinaryMessenger& _messenger;
  std::unique_ptr<Stream> _stream;
};

}  // namespace vimo
