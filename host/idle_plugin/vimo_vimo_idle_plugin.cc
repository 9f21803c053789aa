#include "host/idle_plugin/vimo_vimo_idle_plugin.h"

// The channels arrive with the idle detection work; until then the application
// finds nobody answering, which it treats as zero idle seconds.
extern "C" void vimo_vimo_idle_plugin_register(vimo::engine::BinaryMessenger* /*messenger*/) {}
