/*
 * Runs machine_identifier over id files written to a temporary directory, so the host's own id
 * plays no part. One test fixes the shape of the result and what it depends on: the file's content
 * and the application name. The other fixes the order in which the listed sources are tried and
 * the error when none gives an id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "plugins/machine_uid/machine_identifier.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::machine_uid {
namespace {

TEST(MachineIdentifier, IsAKeyedHashStablePerMachineAndApplication) {
    testing::TempDirectory dir;
    auto id_file = dir.path() / "machine-id";
    // The unnamed stream closes at the end of this statement, so the id is on disk before the next
    // line reads it.
    std::ofstream(id_file) << "3d1219c7c4c5404aaa1f6d2a48adfda4\n";
    auto first = machine_identifier("com.brennic.Talvero", {id_file});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_TRUE(std::all_of(first->begin(), first->end(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }));
    EXPECT_NE(*first, "3d1219c7c4c5404aaa1f6d2a48adfda4");
    // A 32-digit result has room for half of the raw id, so inequality alone would not show that
    // none of it leaks through.
    EXPECT_EQ(first->find("3d1219c7c4c5404a"), std::string::npos);
    EXPECT_EQ(machine_identifier("com.brennic.Talvero", {id_file}).value(), *first);
    EXPECT_NE(machine_identifier("org.other.App", {id_file}).value(), *first);

    // Read anew at every call: a machine whose id changed (a cloned image re-initialised) gets a new one.
    std::ofstream(id_file) << "0123456789abcdef0123456789abcdef\n";
    EXPECT_NE(machine_identifier("com.brennic.Talvero", {id_file}).value(), *first);
}

TEST(MachineIdentifier, FallsBackToTheNextSourceAndFailsWithoutAny) {
    testing::TempDirectory dir;
    std::ofstream(dir.path() / "empty") << "";
    std::ofstream(dir.path() / "dbus") << "0123456789abcdef0123456789abcdef\n";
    // A file that cannot be opened and one that is empty are both passed over; the third supplies
    // the id.
    EXPECT_TRUE(machine_identifier("a", {dir.path() / "missing", dir.path() / "empty", dir.path() / "dbus"}));
    auto none = machine_identifier("a", {dir.path() / "missing", dir.path() / "empty"});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "Machine identifier unavailable");
}

}  // namespace
}  // namespace talvero::plugins::machine_uid
