#pragma once

#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"

namespace talvero::plugins::fs {

// The file-access plugin ("fs") for the pages, confined to the plugin's path scope (the documents folder of
// the application data directory): read_text_file {path} answers the file's text (UTF-8, ill-formed bytes
// replaced, a leading byte-order mark dropped); mkdir {path, options?: {recursive?}} creates a folder;
// write_file {path, data (Base64)} creates a new file with the bytes and fails when the name is taken. Paths
// may be file URLs. `..` and symbolic links are resolved before the scope check, so neither leads out of the
// scope.
class FsPlugin final : public framework::Plugin {
public:
    std::string_view name() const override { return "fs"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void read_text_file(framework::PluginCall& call);
    void mkdir(framework::PluginCall& call);
    void write_file(framework::PluginCall& call);

    std::optional<framework::AppHandle> app_;
};

}  // namespace talvero::plugins::fs
