// The secret store with a GNOME Keyring on a private session bus: the Secret Service itself, and the
// clear-text file of earlier versions read until its secrets have moved into the keyring. (Without a
// keyring: without_keyring_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/json.hpp"
#include "plugins/keychain/keyring_secret_store.hpp"
#include "plugins/keychain/legacy_secret_file.hpp"
#include "plugins/keychain/secret_service_store.hpp"
#include "plugins/keychain/secret_store.hpp"
#include "plugins/keychain/session_keyring.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::keychain {
namespace {

using testing::read_text;
using testing::SessionKeyring;

// Tests share one keyring, and items are kept apart by this identifier and their name. A new test
// under it needs secret names of its own, or it finds what another test left.
constexpr const char* kIdentifier = "com.brennic.Talvero";

// Follows one file through its whole life: read, thinned out, deleted with its last secret, and
// finally replaced by text that does not parse.
TEST(LegacySecretFile, ReadsTheOldSecretsAndOnlyEverDropsThem) {
    testing::TempDirectory dir;
    const auto file = dir.path() / "secrets.json";
    testing::write_text(file, R"({"license_key":"LK-old","instance_id":"inst-old"})");
    // Far enough back that a rewrite which stamped the current time could not pass the comparison
    // below.
    const auto two_days_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(file, two_days_ago);
    LegacySecretFile legacy(file);
    EXPECT_EQ(legacy.get("license_key").value(), "LK-old");
    EXPECT_EQ(legacy.get("other").value(), std::nullopt);
    // A name that is not in the file does not make the removal fail; the names that are there
    // still go.
    ASSERT_TRUE(legacy.remove({"license_key", "never there"}));
    EXPECT_EQ(read_text(file), R"({"instance_id":"inst-old"})");
    // What is left is as old as it was.
    EXPECT_EQ(std::filesystem::last_write_time(file), two_days_ago);
    ASSERT_TRUE(legacy.remove({"instance_id"}));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A missing file reads as holding no secrets, which is a value and not an error.
    EXPECT_EQ(legacy.get("instance_id").value(), std::nullopt);

    // Unreadable content is an error for both calls, unlike a missing file, and the text has to
    // stay byte for byte, since a rewrite would destroy whatever could still be recovered from it.
    testing::write_text(file, "{not json");
    EXPECT_FALSE(legacy.get("license_key"));
    EXPECT_FALSE(legacy.remove({"license_key"}));
    EXPECT_EQ(read_text(file), "{not json");
}

// One secret is only in the file and the other is in both places, so a single opening covers the
// plain move and the conflict.
TEST(KeyringSecretStore, OldClearTextSecretsMoveIntoTheKeyringAndTheFileGoes) {
    SKIP_WITHOUT_SESSION_BUS_TOOLS();
    SessionKeyring& keyring = testing::shared_session(SessionKeyring::Keyring::running);
    ASSERT_TRUE(keyring.started()) << "gnome-keyring-daemon did not start on the private bus";
    const auto data_directory = keyring.data_home() / "migration" / kIdentifier;
    std::filesystem::create_directories(data_directory);
    // The file is written before the keyring item is saved. The item's time, in whole seconds, is
    // then in the same second or a later one, and the keyring's copy wins either way.
    testing::write_text(data_directory / "secrets.json",
                        R"({"license_key":"LK-old","instance_id":"inst-old"})");
    // Saved in the keyring since: newer than the file's copy.
    ASSERT_TRUE(connect_secret_service(kIdentifier)->set("instance_id", "inst-new"));

    auto store = open_secret_store(kIdentifier, data_directory);
    EXPECT_EQ(store->get("license_key").value(), "LK-old");
    EXPECT_EQ(store->get("instance_id").value(), "inst-new");
    EXPECT_FALSE(std::filesystem::exists(data_directory / "secrets.json"));
    // Asks the keyring through a connection of its own, so the value is shown to be stored there
    // and not merely handed on by the store that did the move.
    EXPECT_EQ(connect_secret_service(kIdentifier)->get("license_key").value(), "LK-old");
    // A later save goes to the keyring alone and must not bring the clear-text file back.
    ASSERT_TRUE(store->set("license_key", "LK-new"));
    EXPECT_EQ(store->get("license_key").value(), "LK-new");
    EXPECT_FALSE(std::filesystem::exists(data_directory / "secrets.json"));
}

// Each case stores different values for one name in the keyring and the file, sets their ages
// apart, then checks the value read, the keyring's own copy, the file's removal and the log line.
TEST(KeyringSecretStore, WhereKeyringAndFileDisagreeTheNewerStaysAndTheLogSaysWhich) {
    SKIP_WITHOUT_SESSION_BUS_TOOLS();
    SessionKeyring& keyring = testing::shared_session(SessionKeyring::Keyring::running);
    ASSERT_TRUE(keyring.started()) << "gnome-keyring-daemon did not start on the private bus";
    using std::chrono::milliseconds;
    const struct {
        const char* name;
        // The file's time against the keyring item's.
        milliseconds file_later_by;
        // Either "file" or "keyring"; the check below takes anything but "file" to mean the
        // keyring.
        const char* kept;
        const char* log;
    } cases[] = {
        {"rotated_in_file", milliseconds(60'000), "file",
         "the file's copy, the newer, replaced the keyring's"},
        {"rotated_in_keyring", milliseconds(-60'000), "keyring",
         "the keyring's copy, no older than the file, was kept"},
        // The keyring counts whole seconds; within the same second neither is the newer.
        {"same_second", milliseconds(900), "keyring", "the keyring's copy, no older than the file, was kept"},
    };
    for (const auto& c : cases) {
        const std::string in_keyring = std::string("sk-keyring-") + c.name;
        const std::string in_file = std::string("sk-file-") + c.name;
        auto service = connect_secret_service(kIdentifier);
        ASSERT_TRUE(service->set(c.name, in_keyring));
        // Fetched after the save because the file's time is set relative to the item's modified
        // time. The result has two layers: the lookup can fail, or succeed and find nothing, so
        // both are checked.
        auto item = service->item(c.name);
        ASSERT_TRUE(item && *item) << c.name;
        EXPECT_EQ((*item)->secret, in_keyring);
        const auto data_directory = keyring.data_home() / "disagreeing" / c.name;
        std::filesystem::create_directories(data_directory);
        const auto file = data_directory / "secrets.json";
        testing::write_text(file, Json{{c.name, in_file}}.dump());
        // The item's time is on the system clock and file times are on another, hence the
        // conversion. For an item saved at second 100, the cases put the file at 160, 40 and
        // 100.9; the last falls to 100 in whole seconds, a tie that the keyring wins.
        std::filesystem::last_write_time(
            file, std::chrono::file_clock::from_sys((*item)->modified + c.file_later_by));

        ::testing::internal::CaptureStderr();
        // Opening and reading both happen while stderr is captured, so the message is caught
        // whichever of them writes it. The capture ends before the checks, whose own output stays
        // visible.
        auto store = open_secret_store(kIdentifier, data_directory);
        auto read = store->get(c.name);
        const std::string log = ::testing::internal::GetCapturedStderr();

        const std::string expected = std::string(c.kept) == "file" ? in_file : in_keyring;
        EXPECT_EQ(read.value(), expected) << c.name;
        // The winner must also be in the keyring itself: when the file is newer, its copy has to
        // overwrite the item before the file goes.
        EXPECT_EQ(service->get(c.name).value(), expected) << c.name;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
        EXPECT_NE(log.find(std::string("The secret ") + c.name +
                           " differed between the keyring and the old secrets file; " + c.log),
                  std::string::npos)
            << log;
        // The log may name the secret but must hold neither value. Both values carry a prefix that
        // the name lacks, so the name in the message cannot match by accident.
        EXPECT_EQ(log.find(in_keyring), std::string::npos) << log;
        EXPECT_EQ(log.find(in_file), std::string::npos) << log;
    }
}

// The keyring, except that every lookup of one name fails, as with a locked keyring or a broken bus.
class LookupFailing final : public KeyringStore {
public:
    LookupFailing(std::unique_ptr<KeyringStore> keyring, std::string failing)
        : keyring_(std::move(keyring)), failing_(std::move(failing)) {}
    // Only this lookup, the one that also gives the modified time, fails for the chosen name; get,
    // set and remove pass through. It returns an error and not an empty item, because an empty
    // item means the keyring has no copy and the file's may move in.
    Result<std::optional<KeyringItem>> item(const std::string& name) override {
        if (name == failing_)
            return error("Secret Service lookup failed: Cannot get secret of a locked object");
        return keyring_->item(name);
    }
    Result<std::optional<std::string>> get(const std::string& name) override { return keyring_->get(name); }
    Result<void> set(const std::string& name, const std::string& secret) override {
        return keyring_->set(name, secret);
    }
    Result<void> remove(const std::string& name) override { return keyring_->remove(name); }

private:
    std::unique_ptr<KeyringStore> keyring_;
    std::string failing_;
};

// A session in which the program rewrites the old file and leaves the key in it, then one with a working
// keyring: the copy saved later stays, however recently the program itself rewrote the file.
TEST(KeyringSecretStore, RewritingTheOldFileMakesNoneOfItsSecretsNewer) {
    SKIP_WITHOUT_SESSION_BUS_TOOLS();
    SessionKeyring& keyring = testing::shared_session(SessionKeyring::Keyring::running);
    ASSERT_TRUE(keyring.started()) << "gnome-keyring-daemon did not start on the private bus";
    using std::chrono::hours;
    // The two ways the old file gets rewritten with the key still in it: a removal while there is
    // no keyring, and a move that succeeds for one secret but not for the other.
    enum class First { without_keyring_removes_another, keyring_lookup_fails };
    const struct {
        const char* name;
        First first;
        // The file's time against the keyring item's.
        hours file_later_by;
        // The keyring holds "NEW" and the file "OLD". With the file 24 hours older than the item,
        // a rewrite stamped with the current time would make "OLD" look newer and replace "NEW";
        // keeping the file's time prevents that. With the file 24 hours ahead, "OLD" must still
        // win.
        const char* kept;
    } cases[] = {
        {"removed_without_keyring", First::without_keyring_removes_another, hours(-24), "NEW"},
        {"lookup_failed", First::keyring_lookup_fails, hours(-24), "NEW"},
        // A file that an earlier version wrote after the keyring's save still wins after the rewrite.
        {"newer_file_removed_without_keyring", First::without_keyring_removes_another, hours(24), "OLD"},
        {"newer_file_lookup_failed", First::keyring_lookup_fails, hours(24), "OLD"},
    };
    for (const auto& c : cases) {
        // Names carry the case's name, since all cases write to the same keyring under the same
        // identifier.
        const std::string key = std::string("api_key.") + c.name;
        const std::string other = std::string("other.") + c.name;
        auto service = connect_secret_service(kIdentifier);
        ASSERT_TRUE(service->set(key, "NEW"));
        auto item = service->item(key);
        ASSERT_TRUE(item && *item) << c.name;
        const auto data_directory = keyring.data_home() / "rewritten" / c.name;
        std::filesystem::create_directories(data_directory);
        const auto file = data_directory / "secrets.json";
        testing::write_text(file, Json{{key, "OLD"}, {other, "X"}}.dump());
        std::filesystem::last_write_time(
            file, std::chrono::file_clock::from_sys((*item)->modified + c.file_later_by));
        // A rewrite in the keyring item's own second would tie with it, which the keyring's copy wins.
        while (std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) <=
               (*item)->modified)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));

        if (c.first == First::without_keyring_removes_another) {
            // The null pointer stands for a session without a keyring, so the removal can only
            // work on the file. It drops the other secret and leaves the key.
            KeyringSecretStore without_keyring([] { return std::unique_ptr<KeyringStore>(); }, file);
            ASSERT_TRUE(without_keyring.remove(other)) << c.name;
        } else {
            KeyringSecretStore failing(
                [&] { return std::make_unique<LookupFailing>(connect_secret_service(kIdentifier), key); },
                file);
            ::testing::internal::CaptureStderr();
            // Reading the other secret starts the move: that one leaves the file for the keyring,
            // while the key stays behind because its lookup fails.
            EXPECT_EQ(failing.get(other).value(), "X") << c.name;
            const std::string log = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(log.find("The secret " + key + " stays in the old secrets file for now: "),
                      std::string::npos)
                << log;
            EXPECT_EQ(log.find("OLD"), std::string::npos) << log;
            // With the lookup failed there is no time to compare, so the keyring's copy must not
            // be touched. This reads through the plain connection, not the failing wrapper.
            EXPECT_EQ(service->get(key).value(), "NEW") << c.name;
        }
        // Both ways must end with exactly this content. It is checked before the store below is
        // opened, as that one empties and deletes the file.
        EXPECT_EQ(read_text(file), (Json{{key, "OLD"}}.dump())) << c.name;

        // The later session with a working keyring, where the two copies are finally compared by
        // the time the file kept through its rewrite.
        auto store = open_secret_store(kIdentifier, data_directory);
        EXPECT_EQ(store->get(key).value(), std::string(c.kept)) << c.name;
        EXPECT_EQ(service->get(key).value(), std::string(c.kept)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
    }
}

// Works on the keyring directly, with no old file involved.
TEST(SecretServiceStore, KeepsSecretsInTheSessionKeyring) {
    SKIP_WITHOUT_SESSION_BUS_TOOLS();
    ASSERT_TRUE(testing::shared_session(SessionKeyring::Keyring::running).started())
        << "gnome-keyring-daemon did not start on the private bus";
    // An identifier of its own, because the first read expects no "license_key" and the migration
    // test leaves one under the shared identifier.
    auto store = connect_secret_service("com.brennic.Talvero.Store");
    ASSERT_NE(store, nullptr);
    // A name never saved gives an empty value, not an error.
    EXPECT_EQ(store->get("license_key").value(), std::nullopt);
    ASSERT_TRUE(store->set("license_key", "LK-\u00e9-1"));
    ASSERT_TRUE(store->set("license_key", "LK-2"));  // replaces, never a second item
    EXPECT_EQ(store->get("license_key").value(), "LK-2");
    // Items of another application with the same name stay apart.
    EXPECT_EQ(connect_secret_service("org.other.App")->get("license_key").value(), std::nullopt);
    ASSERT_TRUE(store->remove("license_key"));
    // One removal is enough even after two saves, as the second save replaced the first item.
    EXPECT_EQ(store->get("license_key").value(), std::nullopt);
    EXPECT_TRUE(store->remove("license_key"));  // removing what is gone is no error
}

}  // namespace
}  // namespace talvero::plugins::keychain
