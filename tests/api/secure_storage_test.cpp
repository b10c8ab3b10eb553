/*
 * Checks storage that is split in two: the license key and instance id live in the secret store,
 * while secure_storage.json keeps the selected model and nulls in place of the secrets. The tests
 * save, get and remove through the public functions and then inspect both the file text and the
 * fake store. They also cover the move of secrets from an older file, damaged files and
 * overlapping saves. Each test has its own host, so no state carries over.
 */
#include "api/secure_storage.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "api/fake_api_host.hpp"

namespace talvero::api {
namespace {

class SecureStorageTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return host.data_directory / "secure_storage.json"; }
    std::string file_text() const {
        std::ifstream in(file());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Creates the directory first, because a test may write its file before any storage call has
    // made the directory.
    void write_file(const std::string& text) {
        std::filesystem::create_directories(host.data_directory);
        std::ofstream(file()) << text;
    }

    testing::FakeApiHost host;
};

constexpr const char* kModelJson =
    R"({"provider":"openai","name":"GPT","id":"m1","model":"gpt-4o","description":"d","modality":"text,image","isAvailable":true})";

TEST_F(SecureStorageTest, GetWithoutFileGivesNullsAndCreatesOnlyThePrivateDirectory) {
    auto result = secure_storage_get(host);
    ASSERT_TRUE(result) << result.error();
    // Having no file is an ordinary empty state, not an error.
    EXPECT_EQ(*result, StorageResult{});
    EXPECT_TRUE(std::filesystem::is_directory(host.data_directory));
    EXPECT_FALSE(std::filesystem::exists(file()));
    struct stat info {};
    ::stat(host.data_directory.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SecureStorageTest, SecretsGoToTheSecretStoreAndTheFileKeepsNulls) {
    ASSERT_TRUE(secure_storage_save(host, {{"license_key", "LK-SECRET"},
                                           {"instance_id", "INST-SECRET"},
                                           {"selected_Talvero_model", kModelJson}}));
    // The model is kept as a JSON text inside JSON. Json(kModelJson) wraps the text as a string
    // without parsing it, so dump() gives it quoted and escaped, as the file has it.
    EXPECT_EQ(file_text(),
              std::string(R"({"license_key":null,"instance_id":null,"selected_Talvero_model":)") +
                  Json(kModelJson).dump() + "}");
    struct stat info {};
    ::stat(file().c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(host.secret_store.all().at("license_key"), "LK-SECRET");

    auto stored = secure_storage_get(host);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->license_key, "LK-SECRET");
    EXPECT_EQ(stored->instance_id, "INST-SECRET");
    // Reading gives back the exact text that was saved; only get_stored_credentials below parses
    // it into a Model.
    EXPECT_EQ(stored->selected_Talvero_model, kModelJson);

    auto credentials = get_stored_credentials(host);
    ASSERT_TRUE(credentials) << credentials.error();
    EXPECT_EQ(credentials->license_key, "LK-SECRET");
    ASSERT_TRUE(credentials->selected_model);
    EXPECT_EQ(credentials->selected_model->model, "gpt-4o");

    ASSERT_TRUE(secure_storage_remove(host, {"license_key"}));
    EXPECT_EQ(host.secret_store.all().count("license_key"), 0u);
    EXPECT_EQ(secure_storage_get(host)->license_key, std::nullopt);
}

TEST_F(SecureStorageTest, AFileWithSecretsInTheClearIsMigratedOnFirstRead) {
    write_file(R"({"license_key":"OLD-KEY","instance_id":"OLD-INST","selected_Talvero_model":null})");
    auto stored = secure_storage_get(host);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored->license_key, "OLD-KEY");
    // The read itself rewrote the file: the secrets moved to the store, and their keys stay with
    // null.
    EXPECT_EQ(file_text(), R"({"license_key":null,"instance_id":null,"selected_Talvero_model":null})");
    EXPECT_EQ(host.secret_store.all(),
              (std::map<std::string, std::string>{{"instance_id", "OLD-INST"}, {"license_key", "OLD-KEY"}}));
    EXPECT_EQ(get_stored_credentials(host)->instance_id, "OLD-INST");
}

TEST_F(SecureStorageTest, MigrationWaitsWhenTheSecretStoreFails) {
    const std::string legacy =
        R"({"license_key":"OLD-KEY","instance_id":null,"selected_Talvero_model":null})";
    write_file(legacy);
    host.secret_store.failing = true;
    auto stored = secure_storage_get(host);
    ASSERT_TRUE(stored);
    // The caller still gets the key from the file although the store is failing.
    EXPECT_EQ(stored->license_key, "OLD-KEY");
    // The file must keep its secret until the store has taken it, or the key would be lost.
    EXPECT_EQ(file_text(), legacy);
}

TEST_F(SecureStorageTest, AnInvalidKeyAbortsTheWholeSaveOrRemove) {
    ASSERT_TRUE(secure_storage_save(host, {{"selected_Talvero_model", "first"}}));
    const std::string before = file_text();
    // The valid item comes first on purpose: an unchanged file then shows that the keys are
    // checked before anything is written.
    auto saved = secure_storage_save(host, {{"selected_Talvero_model", "second"}, {"licenseKey", "x"}});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "Invalid storage key: licenseKey");
    // The second key differs only in its first letter, so keys are compared with case.
    auto removed = secure_storage_remove(host, {"selected_Talvero_model", "Selected_Talvero_model"});
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), "Invalid storage key: Selected_Talvero_model");
    EXPECT_EQ(file_text(), before);
}

TEST_F(SecureStorageTest, RemoveWithoutFileSucceedsUncheckedAndWritesNothing) {
    // Without a file there is nothing to remove, and the call succeeds before it looks at the
    // keys.
    ASSERT_TRUE(secure_storage_remove(host, {"not a key"}));
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SecureStorageTest, ADamagedFileFailsReadsAndRemovalsButASaveReplacesIt) {
    write_file("{not json");
    auto got = secure_storage_get(host);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().rfind("Failed to parse storage file: ", 0), 0u) << got.error();
    auto removed = secure_storage_remove(host, {"license_key"});
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().rfind("Failed to parse storage file: ", 0), 0u);
    // Neither failed call touched the file, so its contents can still be recovered by hand.
    EXPECT_EQ(file_text(), "{not json");

    // Plants a secret that the damaged file can no longer vouch for. The save below starts from an
    // empty state and has to clear it from the store as well, so the final read finds no license
    // key.
    ASSERT_TRUE(host.secret_store.set("license_key", "stale"));
    ASSERT_TRUE(secure_storage_save(host, {{"selected_Talvero_model", "m"}}));
    EXPECT_EQ(file_text(), R"({"license_key":null,"instance_id":null,"selected_Talvero_model":"m"})");
    EXPECT_EQ(secure_storage_get(host)->license_key, std::nullopt);
}

TEST_F(SecureStorageTest, ReadsStrictlyAndDropsUnlistedKeysAtTheNextWrite) {
    // A repeated key is refused instead of letting one value win.
    write_file(R"({"license_key":"a","license_key":"b"})");
    EXPECT_FALSE(secure_storage_get(host));
    // White space around the object and unknown keys are both accepted when reading.
    write_file(R"(  {"extra":1,"selected_Talvero_model":"m"}  )");
    EXPECT_EQ(secure_storage_get(host)->selected_Talvero_model, "m");
    // A save without items still rewrites the file, which drops "extra" and keeps the model.
    ASSERT_TRUE(secure_storage_save(host, {}));
    EXPECT_EQ(file_text(), R"({"license_key":null,"instance_id":null,"selected_Talvero_model":"m"})");
    write_file("{}");
    EXPECT_EQ(secure_storage_get(host).value(), StorageResult{});
}

TEST_F(SecureStorageTest, EmptyValuesAreStoredAsEmptyTextsAndLaterItemsWin) {
    // Items are applied in order, so the second wins. An empty text is a value of its own and does
    // not remove the key.
    ASSERT_TRUE(secure_storage_save(host, {{"selected_Talvero_model", "a"}, {"selected_Talvero_model", ""}}));
    EXPECT_EQ(secure_storage_get(host)->selected_Talvero_model, "");
}

TEST_F(SecureStorageTest, OverlappingSavesKeepEveryChange) {
    std::vector<std::thread> writers;
    // Twenty threads share three keys: 0, 3, 6 and so on write the license key, the next ones the
    // instance id, the rest the model. A save reads, changes and writes back, so without a lock
    // two of them could start from the same state and one would undo the other's key.
    for (int round = 0; round < 20; ++round) {
        writers.emplace_back([this, round] {
            std::string key = round % 3 == 0   ? "license_key"
                              : round % 3 == 1 ? "instance_id"
                                               : "selected_Talvero_model";
            ASSERT_TRUE(secure_storage_save(host, {{key, "v" + std::to_string(round)}}));
        });
    }
    for (auto& writer : writers) writer.join();
    auto stored = secure_storage_get(host);
    ASSERT_TRUE(stored);
    // Which round wins is up to the scheduler, so only the presence of each key is checked.
    EXPECT_TRUE(stored->license_key && stored->instance_id && stored->selected_Talvero_model);
}

TEST_F(SecureStorageTest, StoredCredentialsNeedAFileAKeyAndAnInstance) {
    // The steps add one requirement at a time: first there is no file, then a key without an
    // instance id, then both.
    EXPECT_FALSE(get_stored_credentials(host));
    ASSERT_TRUE(secure_storage_save(host, {{"license_key", "k"}}));
    auto missing_instance = get_stored_credentials(host);
    ASSERT_FALSE(missing_instance);
    EXPECT_EQ(missing_instance.error(),
              "No instance id found in storage. Please set up your license key first.");

    ASSERT_TRUE(secure_storage_save(host, {{"instance_id", "i"}, {"selected_Talvero_model", "{}"}}));
    auto credentials = get_stored_credentials(host);
    ASSERT_TRUE(credentials);
    EXPECT_FALSE(credentials->selected_model);  // "{}" is no complete Model
}

}  // namespace
}  // namespace talvero::api
