/*
 * Decides whether a path lies within the scopes and gives back its resolved form. check_path first
 * refuses paths of the wrong form, then resolves links, splits the result into components and
 * holds these against the scopes' patterns. A pattern is compiled into parts of the same shape,
 * root first, so the two lists can be matched part by part. Every refusal carries the same
 * message, so a caller cannot tell the reason from it.
 */
#include "framework/path_scope.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/glob.hpp"

namespace talvero::framework {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view app_data_variable = "$APPDATA";

// The root "/" followed by each name, with empty and "." components left out.
std::vector<std::string> components(const fs::path& path) {
    std::vector<std::string> parts;
    for (const auto& part : path) {
        if (part.empty() || part == ".") continue;
        parts.push_back(part.string());
    }
    return parts;
}

enum class PartKind { literal, glob, any_depth };

struct PatternPart {
    PartKind kind;
    std::string text;
};

// No value for a pattern that can match nothing: relative, an unknown variable, or a `..` component.
std::optional<std::vector<PatternPart>> compile(std::string_view pattern,
                                                const std::optional<fs::path>& app_data) {
    std::vector<PatternPart> parts;
    // The variable counts only as a whole first component: `$APPDATAX/a` falls through to the
    // refusal of relative patterns.
    if (pattern.starts_with(app_data_variable) &&
        (pattern.size() == app_data_variable.size() || pattern[app_data_variable.size()] == '/')) {
        if (!app_data) return std::nullopt;
        // The directory's own name is taken as it is, even where it holds a star.
        for (auto& part : components(*app_data)) parts.push_back({PartKind::literal, std::move(part)});
        pattern.remove_prefix(app_data_variable.size());
    } else if (pattern.starts_with('/')) {
        parts.push_back({PartKind::literal, "/"});
    } else {
        return std::nullopt;
    }
    // relative_path drops the leading slash, since the root is already among the parts.
    for (auto& part : components(fs::path(std::string(pattern)).relative_path())) {
        if (part == "..") return std::nullopt;
        const auto kind = part == "**"                          ? PartKind::any_depth
                          : part.find('*') != std::string::npos ? PartKind::glob
                                                                : PartKind::literal;
        parts.push_back({kind, std::move(part)});
    }
    return parts;
}

bool matches(std::span<const PatternPart> pattern, std::span<const std::string> path) {
    if (pattern.empty()) return path.empty();
    const PatternPart& first = pattern.front();
    if (first.kind == PartKind::any_depth) {
        for (std::size_t skipped = 0; skipped <= path.size(); ++skipped) {
            if (matches(pattern.subspan(1), path.subspan(skipped))) return true;
        }
        return false;
    }
    if (path.empty()) return false;
    const bool part_matches =
        first.kind == PartKind::literal ? first.text == path.front() : glob_match(first.text, path.front());
    return part_matches && matches(pattern.subspan(1), path.subspan(1));
}

bool matches_any(const std::vector<Json>& values, const std::optional<fs::path>& app_data,
                 const std::vector<std::string>& path) {
    return std::any_of(values.begin(), values.end(), [&](const Json& value) {
        if (!value.is_object()) return false;
        const auto pattern = value.find("path");
        if (pattern == value.end() || !pattern->is_string()) return false;
        const auto compiled = compile(pattern->get_ref<const std::string&>(), app_data);
        return compiled && matches(*compiled, path);
    });
}

// Resolves the links of the longest part of the path that exists; the rest is appended as written.
std::optional<fs::path> resolve(const fs::path& path) {
    std::error_code failure;
    fs::path existing = path.root_path();
    auto part = path.begin();
    for (++part; part != path.end(); ++part) {
        if (part->empty() || *part == ".") continue;
        // symlink_status does not follow the link, so a link to nowhere counts as existing and
        // makes canonical fail below, instead of being appended like a plain missing name.
        const auto status = fs::symlink_status(existing / *part, failure);
        // Tested before the error code, which may be set for a missing file too.
        if (status.type() == fs::file_type::not_found) break;
        if (failure) return std::nullopt;
        existing /= *part;
    }
    fs::path resolved = fs::canonical(existing, failure);
    if (failure) return std::nullopt;
    // With `/data/link` leading to `/srv` and `new.txt` missing there, `/data/link/new.txt`
    // becomes `/srv/new.txt`.
    for (; part != path.end(); ++part) {
        if (!part->empty() && *part != ".") resolved /= *part;
    }
    return resolved;
}

}  // namespace

Result<fs::path> check_path(const CommandScopes& scopes, const fs::path& app_data_dir,
                            std::string_view path) {
    const auto forbidden = [path] { return error("forbidden path: " + std::string(path)); };
    // A NUL would end the path early for the system while the check saw all of it.
    if (path.find('\0') != std::string_view::npos) return forbidden();
    const fs::path requested{std::string(path)};
    if (!requested.is_absolute()) return forbidden();
    // Refused before resolving: a `..` in the missing part would otherwise be appended as it
    // stands.
    if (std::any_of(requested.begin(), requested.end(), [](const fs::path& part) { return part == ".."; })) {
        return forbidden();
    }
    const auto resolved = resolve(requested);
    if (!resolved) return forbidden();
    // Resolved like the path itself, or a data directory behind a link would not match its own
    // files. A relative or unresolvable one gives no value, and patterns with the variable then
    // match nothing.
    const auto app_data = app_data_dir.is_absolute() ? resolve(app_data_dir) : std::nullopt;

    const auto parts = components(*resolved);
    bool allowed = matches_any(scopes.global.allow, app_data, parts);
    bool denied = matches_any(scopes.global.deny, app_data, parts);
    for (const Scope& scope : scopes.command) {
        allowed = allowed || matches_any(scope.allow, app_data, parts);
        denied = denied || matches_any(scope.deny, app_data, parts);
    }
    // Without a matching allow pattern the path is refused, so empty scopes permit nothing.
    if (!allowed || denied) return forbidden();
    return *resolved;
}

}  // namespace talvero::framework
