/*
 * Checks how permission manifests and a capability are turned into the tables that decide which
 * commands a window may call. A shared set of manifests is resolved against a different list of
 * permissions in each test. The results are compared as allowed grants, denied grants, scopes per
 * command and scopes per plugin; one test hands the tables on to the authority that answers the
 * actual checks, and the last one covers the error texts.
 */
#include "framework/permission_tables.hpp"

#include <gtest/gtest.h>

#include "common/json_read.hpp"
#include "framework/runtime_authority.hpp"

namespace talvero::framework {
namespace {

// A parse failure is recorded with EXPECT and an empty manifest is returned, since GoogleTest's
// ASSERT macros cannot be used in a function that returns a value.
PermissionManifest manifest(const char* json) {
    auto read = parse_record<PermissionManifest>(json);
    EXPECT_TRUE(read.ok()) << read.error();
    return read.ok() ? *read : PermissionManifest{};
}

// The windows and the flag given here come back in the grants, which is why the expected grants
// repeat `dashboard`, `main` and true.
Capability capability(Json permissions) {
    return Capability{"test", {"dashboard", "main"}, true, permissions.get<std::vector<Json>>()};
}

// A framework group reached through a namespace of sets, a scoped plugin and one with a scope-only member.
std::vector<PermissionManifest> fixture() {
    // No manifest spells out `allow-title` or `allow-fetch-cancel`: such permissions follow from
    // the `commands` list, with underscores turned into hyphens. Only permissions with a scope or
    // a denial are written out under `permissions`.
    return {
        manifest(R"({"name": "core", "default": ["core:window:default", "core:app:default"]})"),
        manifest(R"({"name": "core:window", "commands": ["title", "set_size", "start_dragging"],
                     "default": ["allow-title"]})"),
        manifest(R"({"name": "core:app", "commands": ["version"], "default": ["allow-version"]})"),
        manifest(R"({"name": "http", "commands": ["fetch", "fetch_cancel", "fetch_read_body"],
                     "default": ["allow-fetch", "allow-fetch-cancel", "allow-fetch-read-body"]})"),
        manifest(R"({"name": "opener", "commands": ["open_url", "open_path"],
                     "permissions": [{"identifier": "allow-default-urls",
                                      "scope": {"allow": [{"url": "mailto:*"}, {"url": "https://*"}]}},
                                     {"identifier": "allow-open-url-scoped", "commands": {"allow": ["open_url"]},
                                      "scope": {"allow": [{"url": "tel:*"}]}},
                                     {"identifier": "deny-open-path-everywhere",
                                      "commands": {"deny": ["open_path"]}}],
                     "sets": [{"identifier": "everything", "permissions": ["default", "allow-open-path"]}],
                     "default": ["allow-open-url", "allow-default-urls"]})"),
    };
}

TEST(PermissionTablesTest, SetsExpandAcrossNamespacesIntoFullCommandNames) {
    // `core:default` leads to the defaults of `core:window` and `core:app`, which give `title` and
    // `version`; `start_dragging` is added by name. `set_size` is known to the manifest but not
    // reached, so it must be absent.
    auto tables = resolve_permissions(
        fixture(), capability(Json::array({"core:default", "core:window:allow-start-dragging"})));
    ASSERT_TRUE(tables.ok()) << tables.error();
    std::vector<std::string> names;
    for (const auto& [name, grants] : tables->allowed) {
        names.push_back(name);
        // The empty last field means that no scope key was given, as none of these permissions
        // carries a scope.
        EXPECT_EQ(grants, (std::vector<Grant>{Grant{true, {"dashboard", "main"}, std::nullopt}})) << name;
    }
    // The `core:` part falls away in the full command name: `core:window` with `title` becomes
    // `plugin:window|title`.
    EXPECT_EQ(names, (std::vector<std::string>{"plugin:app|version", "plugin:window|start_dragging",
                                               "plugin:window|title"}));
    EXPECT_TRUE(tables->denied.empty());
    EXPECT_TRUE(tables->command_scopes.empty());
    EXPECT_TRUE(tables->global_scopes.empty());
}

TEST(PermissionTablesTest, ScopedPermissionsGetCommandScopeKeysInTheOrderReached) {
    // A capability entry can be an object that names a permission and brings its own scope,
    // instead of a plain string.
    const Json http_scope = {{"identifier", "http:default"},
                             {"allow", {{{"url", "http://**"}}, {{"url", "https://**"}}}}};
    auto tables =
        resolve_permissions(fixture(), capability(Json::array({"opener:allow-open-url-scoped", http_scope})));
    ASSERT_TRUE(tables.ok()) << tables.error();
    const auto key_of = [&](const char* name) { return tables->allowed.at(name).at(0).scope_key; };
    // Keys count up from 1 in the order in which scoped commands are reached. The opener entry
    // stands first and takes 1; the three commands behind `http:default` follow as 2, 3 and 4 in
    // the order of its default list.
    EXPECT_EQ(key_of("plugin:opener|open_url"), 1u);
    EXPECT_EQ(key_of("plugin:http|fetch"), 2u);
    EXPECT_EQ(key_of("plugin:http|fetch_cancel"), 3u);
    EXPECT_EQ(key_of("plugin:http|fetch_read_body"), 4u);
    ASSERT_EQ(tables->command_scopes.size(), 4u);
    EXPECT_EQ(tables->command_scopes.at(1).allow, std::vector<Json>{Json({{"url", "tel:*"}})});
    // The scope stated once on `http:default` is repeated under the key of each of the three
    // commands it reaches.
    for (std::uint64_t key = 2; key <= 4; ++key) {
        EXPECT_EQ(tables->command_scopes.at(key).allow,
                  (std::vector<Json>{{{"url", "http://**"}}, {{"url", "https://**"}}}));
        EXPECT_TRUE(tables->command_scopes.at(key).deny.empty());
    }
}

TEST(PermissionTablesTest, ScopeOnlyPermissionsFillTheirPluginsGlobalScope) {
    auto tables = resolve_permissions(fixture(), capability(Json::array({"opener:default"})));
    ASSERT_TRUE(tables.ok()) << tables.error();
    // `allow-default-urls` names no command, so it adds no grant here; its two URLs go to the
    // plugin's global scope instead, and `open_url` is granted without a key.
    EXPECT_EQ(tables->allowed.size(), 1u);
    EXPECT_FALSE(tables->allowed.at("plugin:opener|open_url").at(0).scope_key);
    EXPECT_EQ(tables->global_scopes.at("opener").allow,
              (std::vector<Json>{{{"url", "mailto:*"}}, {{"url", "https://*"}}}));
}

TEST(PermissionTablesTest, ReachingAPermissionTwiceGrantsItOnce) {
    auto tables =
        resolve_permissions(fixture(), capability(Json::array({"opener:default", "opener:everything"})));
    ASSERT_TRUE(tables.ok()) << tables.error();
    EXPECT_EQ(tables->allowed.at("plugin:opener|open_url").size(), 1u);
    EXPECT_EQ(tables->global_scopes.at("opener").allow.size(), 2u);
    EXPECT_EQ(tables->allowed.count("plugin:opener|open_path"), 1u);
}

TEST(PermissionTablesTest, DeniedGrantsOverrideAllowedOnes) {
    auto tables = resolve_permissions(
        fixture(), capability(Json::array({"opener:everything", "opener:deny-open-path-everywhere"})));
    ASSERT_TRUE(tables.ok()) << tables.error();
    // The tables are moved into the authority, so they must not be read after this point.
    RuntimeAuthority authority(std::move(*tables));
    EXPECT_TRUE(authority.check("plugin:opener|open_url", "main", true));
    // `everything` allows `open_path` and the second permission denies it; the denial decides,
    // while `open_url` is untouched.
    EXPECT_FALSE(authority.check("plugin:opener|open_path", "main", true));
}

TEST(PermissionTablesTest, FaultyTablesFailWithTheReason) {
    auto manifests = fixture();
    // The cases differ in where the lookup fails: no such namespace, no such permission in a known
    // one, no namespace in the name, a command the window manifest does not list, and an entry
    // that is neither a string nor an object.
    const struct {
        Json permissions;
        std::string message;
    } cases[] = {
        {Json::array({"sql:default"}), "unknown permission `sql:default`"},
        {Json::array({"opener:allow-open-everything"}), "unknown permission `opener:allow-open-everything`"},
        {Json::array({"opener"}), "permission `opener` names no namespace"},
        {Json::array({"core:window:allow-close"}), "unknown permission `core:window:allow-close`"},
        {Json::array({42}), "capability `test`: invalid type: integer `42`, expected an object or an array"},
    };
    for (const auto& c : cases) {
        auto tables = resolve_permissions(manifests, capability(c.permissions));
        ASSERT_FALSE(tables.ok()) << c.message;
        EXPECT_EQ(tables.error(), c.message);
    }

    // Set `a` holds `b` and `b` holds `a`; without a check, expanding either would never end. The
    // message names `a`, the set the capability asked for.
    manifests.push_back(manifest(R"({"name": "loop", "sets": [{"identifier": "a", "permissions": ["b"]},
                                                           {"identifier": "b", "permissions": ["a"]}]})"));
    auto looping = resolve_permissions(manifests, capability(Json::array({"loop:a"})));
    ASSERT_FALSE(looping.ok());
    EXPECT_EQ(looping.error(), "permission set `loop:a` contains itself");

    manifests.push_back(manifest(R"({"name": "http"})"));
    // The capability asks for nothing, so the failure comes from the manifest list itself: the
    // name `http` is already taken by a manifest of the fixture.
    auto twice = resolve_permissions(manifests, capability(Json::array()));
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error(), "permission manifest `http` is given twice");
}

}  // namespace
}  // namespace talvero::framework
