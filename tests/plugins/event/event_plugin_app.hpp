#pragma once

#include <memory>
#include <vector>

#include "framework/event_plugin.hpp"
#include "plugins/plugin_app.hpp"

namespace talvero::testing {

// The plugin list of an app that has the event plugin alone.
inline std::vector<std::unique_ptr<framework::Plugin>> event_plugin() {
    std::vector<std::unique_ptr<framework::Plugin>> list;
    list.push_back(std::make_unique<framework::EventPlugin>());
    return list;
}

}  // namespace talvero::testing
