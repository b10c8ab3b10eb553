/*
 * Compares the generated asset table with the fixture folder it was made from, then checks the
 * hash sources listed for its scripts.
 */
#include "framework/assets/asset_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture_assets.hpp"

namespace talvero::framework {
namespace {

namespace fs = std::filesystem;

TEST(AssetTable, HoldsEveryFileOfTheFolderUnchangedUnderItsCaseSensitiveKey) {
    const auto& table = test::fixture_assets();
    std::vector<std::string> keys;
    for (const auto& item : fs::recursive_directory_iterator(FIXTURE_DIR)) {
        if (!item.is_regular_file()) continue;
        // Keys are the path below the folder with forward slashes and one leading slash, as in
        // "/assets/app-X1.js".
        const auto key = "/" + item.path().lexically_relative(FIXTURE_DIR).generic_string();
        keys.push_back(key);
        std::ifstream in(item.path(), std::ios::binary);
        std::ostringstream plain;
        plain << in.rdbuf();
        const auto bytes = table.lookup(key);
        ASSERT_TRUE(bytes) << key;
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), plain.str()) << key;
    }
    // Each file was found above, so an equal count also rules out entries that have no file.
    EXPECT_EQ(table.entries().size(), keys.size());
    EXPECT_TRUE(std::ranges::is_sorted(table.entries(), {}, &AssetEntry::key));
    EXPECT_EQ(table.lookup("/assets/APP-X1.js"), std::nullopt);
    EXPECT_EQ(table.lookup("assets/app-X1.js"), std::nullopt);
}

TEST(AssetTable, HasOneHashSourcePerScriptHashedWithNormalisedLineEnds) {
    const auto& table = test::fixture_assets();
    // A name ending in ".mjs" does not end in ".js", so modules are left out of this count.
    const auto scripts = std::ranges::count_if(
        table.entries(), [](const AssetEntry& entry) { return entry.key.ends_with(".js"); });
    ASSERT_EQ(static_cast<std::ptrdiff_t>(table.script_hashes().size()), scripts);
    for (const auto hash : table.script_hashes()) {
        // The 53 characters are 8 for the opening quote and "sha256-", 44 for the Base64 form of a
        // 32-byte digest, and 1 for the closing quote. 32 bytes leave one "=" of padding, hence
        // the ending checked next.
        EXPECT_EQ(hash.size(), 53u);
        EXPECT_TRUE(hash.starts_with("'sha256-") && hash.ends_with("='")) << hash;
    }
    // app-X1.js holds a CR LF and a lone CR; this is the digest of its text with plain LF line ends.
    EXPECT_EQ(table.script_hashes()[0], "'sha256-0waOC2P+7B40XMpEkX3L3SDI+iIFfW9xSnreep9YvT0='");
}

}  // namespace
}  // namespace talvero::framework
