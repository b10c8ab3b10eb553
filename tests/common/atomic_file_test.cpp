/*
 * Runs atomic writes and private directory creation against a real temporary directory, then
 * checks contents, permission bits and what is left on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "common/atomic_file.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero {
namespace {

using testing::mode_of;
using testing::read_text;

TEST(AtomicFile, CreatesTheFilePrivateAndReplacesItWithoutLeavingTemporaries) {
    testing::TempDirectory dir;
    auto file = dir.path() / "secure_storage.json";
    ::umask(0);  // a permissive umask must not widen the file
    ASSERT_TRUE(write_file_atomically(file, "first"));
    ::umask(022);
    // With the umask at 0 nothing is masked off, so 0600 has to come from the writer itself.
    EXPECT_EQ(mode_of(file), 0600u);
    ASSERT_TRUE(write_file_atomically(file, "second"));
    EXPECT_EQ(read_text(file), "second");
    // One entry after two writes shows that no temporary file stayed beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, PrivateDirectoriesAreCreatedWithTheirParents) {
    testing::TempDirectory dir;
    auto nested = dir.path() / "share" / "com.brennic.Talvero";
    ASSERT_TRUE(create_private_directories(nested));
    EXPECT_EQ(mode_of(nested), 0700u);
    EXPECT_EQ(mode_of(nested.parent_path()), 0700u);
    EXPECT_TRUE(create_private_directories(nested));  // existing is fine
    // A regular file stands where a parent directory is needed, so creation has to report failure.
    std::ofstream(dir.path() / "plain") << "x";
    EXPECT_FALSE(create_private_directories(dir.path() / "plain" / "sub"));
}

}  // namespace
}  // namespace talvero
