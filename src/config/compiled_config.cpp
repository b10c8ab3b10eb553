/*
 * Turns the configuration text into a CompiledConfig in a fixed order: the record parser fills the
 * struct, the checks refuse what cannot be honoured, and the build's values are written in last.
 * The first check that fails ends the read, so a caller gets either a completed configuration or
 * one error. The helpers judge single settings and change nothing.
 */
#include "config/compiled_config.hpp"

#include <algorithm>
#include <set>

#include "common/json_read.hpp"

namespace talvero::config {
namespace {

// One path component made of the characters of a reverse domain name.
bool valid_identifier(std::string_view identifier) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-';
    };
    // "." and ".." consist of allowed characters but name existing directories, so they are
    // refused by hand; "/" already fails the character test.
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           std::all_of(identifier.begin(), identifier.end(), allowed);
}

// "http://host[:port]/path": a host, and a port of digits when there is one.
bool valid_dev_url(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!url.starts_with(scheme)) continue;
        auto authority = url.substr(scheme.size());
        authority = authority.substr(0, authority.find('/'));
        const auto colon = authority.rfind(':');
        const auto host = authority.substr(0, colon);
        if (host.empty()) return false;
        if (colon == std::string_view::npos) return true;
        const auto port = authority.substr(colon + 1);
        // The length and digit tests come first so that std::stoul cannot throw: it sees at most
        // 99999, and "65536" then fails the range test.
        return !port.empty() && port.size() <= 5 &&
               std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
               std::stoul(std::string(port)) <= 65535;
    }
    return false;
}

Result<void> check_security(const AppSettings& app) {
    const SecuritySettings& security = app.security;
    if (security.csp || security.dev_csp) {
        return error(
            "app.security: the framework serves no content security policy; `csp` and `dev_csp` must be "
            "null");
    }
    if (security.freeze_prototype) return error("app.security: `freeze_prototype` is not supported");
    if (security.asset_protocol) return error("app.security: `asset_protocol` is not supported");
    if (security.pattern != "direct") return error("app.security: `pattern` must be \"direct\"");
    if (app.with_global_api) return error("app: `with_global_api` is not supported");
    return {};
}

}  // namespace

Result<CompiledConfig> read_compiled_config(std::string_view text, const BuildSettings& build) {
    auto config = parse_record<CompiledConfig>(text);
    if (!config) return config;
    if (!valid_identifier(config->identifier)) {
        return error("`identifier` cannot name a directory: " + config->identifier);
    }
    if (!valid_dev_url(config->build.dev_url))
        return error("build.dev_url is no http(s) URL: " + config->build.dev_url);
    // The views point into config->app.windows, which must not change while the set is in use.
    std::set<std::string_view> labels;
    for (const auto& window : config->app.windows) {
        if (!labels.insert(window.label).second)
            return error("two windows are labelled `" + window.label + "`");
    }
    if (auto secure = check_security(config->app); !secure) return error(secure.error());
    if (!config->plugins.is_object()) return error("`plugins` must be an object");

    config->version = std::string(build.version);
    // A reference, so the writes below land in config->plugins. A null entry becomes an empty
    // object.
    Json& updater = config->plugins["updater"];
    if (updater.is_null()) updater = Json::object();
    if (!updater.is_object()) return error("plugins.updater must be an object");
    // Replaces any endpoints the file gave. An empty setting yields an empty list, not a list
    // holding an empty string.
    updater["endpoints"] =
        build.update_endpoint.empty() ? Json::array() : Json::array({build.update_endpoint});
    updater["pubkey"] = build.update_pubkey;
    return config;
}

}  // namespace talvero::config
