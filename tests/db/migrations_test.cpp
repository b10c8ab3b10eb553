/*
 * Guards the program's list of database migrations, the script texts it carries and the checksum
 * function. Version and description together form a script's file name, so renaming or renumbering
 * an entry means renaming its file as well.
 */
#include "db/migrations.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db/migration_checksum.hpp"

namespace talvero::db {
namespace {

TEST(Migrations, ListsTheThirteenVersionsInOrder) {
    const char* descriptions[] = {
        "create_system_prompts_table",
        "create_chat_history_tables",
        "create_business_info_table",
        "create_integrations_table",
        "create_products_table",
        "create_call_sessions_table",
        "create_playbook_tables",
        "create_memories_table",
        "create_rag_sources_table",
        "promote_rag_links_table",
        "add_product_id_to_conversations",
        "add_ai_employee_conversation",
        "get_analytics_conversation_metrics",
    };
    auto list = migrations();
    // Must stop the test on a mismatch, since the loop uses the list's index to read
    // `descriptions`.
    ASSERT_EQ(list.size(), std::size(descriptions));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Versions start at 1 and have no gaps: index 0 is version 1 and index 12 is version 13.
        EXPECT_EQ(list[i].version, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(list[i].description, descriptions[i]);
        EXPECT_EQ(list[i].kind, MigrationKind::up);
    }
}

// The web tests load the files themselves, and the recorded checksums are taken over the embedded texts:
// both must be the files byte for byte (semicolons, quotes, backslashes and all).
TEST(Migrations, EmbedsEachScriptExactlyAsItsFile) {
    for (const Migration& migration : migrations()) {
        char prefix[8];
        // Pads the version to four digits, so version 1 looks for
        // `0001_create_system_prompts_table.sql`.
        std::snprintf(prefix, sizeof prefix, "%04lld_", static_cast<long long>(migration.version));
        std::filesystem::path file = std::filesystem::path(TALVERO_MIGRATIONS_DIR) /
                                     (prefix + std::string(migration.description) + ".sql");
        // Binary mode keeps line endings as they are on disk, which a byte for byte comparison
        // needs.
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_EQ(migration.sql, content.str()) << file;
    }
}

TEST(MigrationChecksum, IsTheSha256OfTheText) {
    // A well-known SHA-256 example; the result is expected as 64 lowercase hex digits.
    EXPECT_EQ(migration_checksum("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace talvero::db
