#pragma once

namespace vimo {

// Controllers implement these hooks. Whoever owns a controller runs onInit
// once it is built and onClose before letting it go: the application graph
// for the controllers that live as long as the program, a screen for those
// that live as long as it is open (see app/main/app_graph.h).
class Lifecycle {
 public:
  virtual ~Lifecycle() = default;
  virtual void onInit() {}
  virtual void onClose() {}
};

}  // namespace vimo
