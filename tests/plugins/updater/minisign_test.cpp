// The minisign check on its own: both signature kinds, and each way a signature file can fail to vouch for
// the bytes.
#include "plugins/updater/minisign.hpp"

#include <gtest/gtest.h>

#include <string>

#include "plugins/updater/minisign_signer.hpp"

namespace talvero::plugins::updater {
namespace {

using testing::MinisignSigner;

const std::string kPackage = "#!/bin/sh\necho new\n";

MinisignPublicKey key_of(const MinisignSigner& signer) {
    auto key = parse_minisign_public_key(signer.configured_public_key());
    EXPECT_TRUE(key.ok()) << key.error();
    return *key;
}

TEST(MinisignTest, VerifiesBothSignatureKindsOverTheExactBytes) {
    MinisignSigner signer;
    for (bool prehashed : {true, false}) {
        const std::string signature = signer.sign(kPackage, prehashed);
        EXPECT_TRUE(verify_minisign(key_of(signer), signature, kPackage).ok()) << prehashed;
        auto changed = verify_minisign(key_of(signer), signature, kPackage + " ");
        ASSERT_FALSE(changed.ok()) << prehashed;
        EXPECT_EQ(changed.error(), "the signature does not match the package");
    }
}

TEST(MinisignTest, RefusesAnotherKeyAForgedTrustedCommentAndMalformedFiles) {
    MinisignSigner signer;
    MinisignSigner other;
    std::string forged = signer.sign(kPackage);
    forged.replace(forged.find("file:talvero"), 12, "file:another");
    const struct {
        const char* name;
        std::string signature;
        const char* failure;
    } cases[] = {
        {"another key", other.sign(kPackage), "signed with a different key than the configured one"},
        {"forged trusted comment", forged, "the trusted comment's signature does not match"},
        {"no signature file", "not a signature", "not a minisign signature file"},
        {"truncated", signer.sign(kPackage).substr(0, 80), "not a minisign signature file"},
    };
    for (const auto& c : cases) {
        auto verified = verify_minisign(key_of(signer), c.signature, kPackage);
        ASSERT_FALSE(verified.ok()) << c.name;
        EXPECT_EQ(verified.error(), c.failure) << c.name;
    }
}

TEST(MinisignTest, RefusesAConfiguredKeyThatIsNoPublicKeyFile) {
    for (const std::string& configured :
         {std::string("not base64!"), MinisignSigner::encode("untrusted comment: x\n"),
          MinisignSigner::encode("untrusted comment: x\n" + MinisignSigner::encode("short") + "\n")}) {
        auto key = parse_minisign_public_key(configured);
        ASSERT_FALSE(key.ok()) << configured;
        EXPECT_TRUE(key.error().starts_with("Invalid update public key: ")) << key.error();
    }
}

}  // namespace
}  // namespace talvero::plugins::updater
