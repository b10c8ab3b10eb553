#pragma once

#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"

namespace talvero::plugins::path {

// The base directories a page may ask for, by the numbers the page-side client sends.
enum class BaseDirectory { app_data = 14 };

// The path plugin ("path"): resolve_directory {directory} answers the absolute path of a base directory.
// The application data directory is the one the pages use (for their documents); it is answered whether it
// exists yet or not.
class PathPlugin final : public framework::Plugin {
public:
    std::string_view name() const override { return "path"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void resolve_directory(framework::PluginCall& call);

    std::optional<framework::AppHandle> app_;
};

}  // namespace talvero::plugins::path
