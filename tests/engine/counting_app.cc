// A stand-in application library: its entry point only counts its runs.
#include "vimo/engine/engine_host.h"

namespace {
int runs = 0;
}

extern "C" __attribute__((visibility("default"))) int counting_app_runs() { return runs; }

extern "C" __attribute__((visibility("default"))) void vimo_app_entry_point(
    vimo::engine::EngineHost*) {
  ++runs;
}
