/*
 * Checks the pieces that keep secrets and identity in files: atomic writing, private directories,
 * a secret store kept by name, and the machine identifier. Each test works in its own temporary
 * directory and looks at file contents, permission bits or returned values. The umask and
 * environment variables changed here belong to the whole process, so these tests must not run
 * beside others in one process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "api/atomic_file.hpp"
#include "api/file_secret_store.hpp"
#include "api/machine_identifier.hpp"
#include "support/temp_directory.hpp"

namespace talvero::api {
namespace {

// The mask removes the file type bits, leaving a value that compares directly with 0600 or 0700.
// If stat fails, the expectation records it and the zeroed struct gives 0.
unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// A file that cannot be opened reads as an empty text, without a failure of its own.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AtomicFile, CreatesTheFilePrivateAndReplacesItWithoutLeavingTemporaries) {
    testing::TempDirectory dir;
    auto file = dir.path() / "secure_storage.json";
    ::umask(0);  // a permissive umask must not widen the file
    ASSERT_TRUE(write_file_atomically(file, "first"));
    ::umask(022);
    // With the umask at 0 nothing was masked away, so 0600 must come from the writer itself.
    EXPECT_EQ(mode_of(file), 0600u);
    ASSERT_TRUE(write_file_atomically(file, "second"));
    EXPECT_EQ(read_text(file), "second");
    // One entry after two writes means that no temporary file was left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, PrivateDirectoriesAreCreatedWithTheirParents) {
    testing::TempDirectory dir;
    auto nested = dir.path() / "share" / "com.brennic.Talvero";
    ASSERT_TRUE(create_private_directories(nested));
    EXPECT_EQ(mode_of(nested), 0700u);
    // The parent is made by the same call and has to be just as private, not left with default
    // permissions.
    EXPECT_EQ(mode_of(nested.parent_path()), 0700u);
    EXPECT_TRUE(create_private_directories(nested));  // existing is fine
    std::ofstream(dir.path() / "plain") << "x";
    // "plain" is a regular file, so no directory can be created beneath it.
    EXPECT_FALSE(create_private_directories(dir.path() / "plain" / "sub"));
}

TEST(FileSecretStore, KeepsSecretsByNameInAPrivateFile) {
    testing::TempDirectory dir;
    FileSecretStore store(dir.path() / "secrets.json");
    // There are two layers: value() unwraps a successful read, and the nullopt inside says the
    // secret is not there. A missing file is therefore no error.
    EXPECT_EQ(store.get("license_key").value(), std::nullopt);
    ASSERT_TRUE(store.set("license_key", "LK-1"));
    ASSERT_TRUE(store.set("instance_id", "inst"));
    EXPECT_EQ(store.get("license_key").value(), "LK-1");
    EXPECT_EQ(mode_of(dir.path() / "secrets.json"), 0600u);
    ASSERT_TRUE(store.remove("license_key"));
    EXPECT_EQ(store.get("license_key").value(), std::nullopt);
    // A second store on the same path has to read from disk, which shows that the secret was saved
    // and that removing the other one left it alone.
    EXPECT_EQ(FileSecretStore(dir.path() / "secrets.json").get("instance_id").value(), "inst");
}

TEST(FileSecretStore, ADamagedFileIsAnErrorNotAnEmptyStore) {
    testing::TempDirectory dir;
    std::ofstream(dir.path() / "secrets.json") << "{not json";
    FileSecretStore store(dir.path() / "secrets.json");
    EXPECT_FALSE(store.get("license_key"));
    // Writing has to fail too: starting over from an empty store would wipe whatever the damaged
    // file still holds.
    EXPECT_FALSE(store.set("license_key", "x"));
    EXPECT_EQ(read_text(dir.path() / "secrets.json"), "{not json");
}

TEST(OpenSecretStore, FallsBackToAPrivateFileWhenNoSecretServiceAnswers) {
    testing::TempDirectory dir;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    ::testing::internal::CaptureStderr();
    // With no bus address set and a runtime directory that holds no bus socket, the secret service
    // cannot be reached, so the store falls back to secrets.json in the given directory.
    auto store = open_secret_store("com.brennic.Talvero", dir.path());
    std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1);
    ASSERT_TRUE(store->set("license_key", "LK"));
    EXPECT_EQ(mode_of(dir.path() / "secrets.json"), 0600u);
    EXPECT_EQ(warning.find("LK"), std::string::npos);
}

TEST(MachineIdentifier, IsAKeyedHashStablePerMachineAndApplication) {
    testing::TempDirectory dir;
    auto id_file = dir.path() / "machine-id";
    std::ofstream(id_file) << "3d1219c7c4c5404aaa1f6d2a48adfda4\n";
    auto first = machine_identifier("com.brennic.Talvero", {id_file});
    ASSERT_TRUE(first);
    // 64 characters is the length of a 256-bit hash in hexadecimal.
    EXPECT_EQ(first->size(), 64u);
    // The first half of the raw identifier is enough to show that it was not passed through.
    EXPECT_EQ(first->find("3d1219c7c4c5404a"), std::string::npos);
    EXPECT_EQ(machine_identifier("com.brennic.Talvero", {id_file}).value(), *first);
    // The application name goes into the hash, so two applications on one machine cannot be
    // matched by their identifiers.
    EXPECT_NE(machine_identifier("org.other.App", {id_file}).value(), *first);
}

TEST(MachineIdentifier, FallsBackToTheNextSourceAndFailsWithoutAny) {
    testing::TempDirectory dir;
    std::ofstream(dir.path() / "empty") << "";
    std::ofstream(dir.path() / "dbus") << "0123456789abcdef0123456789abcdef\n";
    // Sources are tried in the order given: the missing file and the empty one are passed over,
    // and the third is used.
    EXPECT_TRUE(machine_identifier("a", {dir.path() / "missing", dir.path() / "empty", dir.path() / "dbus"}));
    auto none = machine_identifier("a", {dir.path() / "missing", dir.path() / "empty"});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "Machine identifier unavailable");
}

}  // namespace
}  // namespace talvero::api
