// The minisign check on its own: both signature kinds, each way a signature file can fail to vouch for
// the bytes, and the fields of the trusted comment that bind a package to its release.
#include "plugins/updater/minisign.hpp"

#include <gtest/gtest.h>

#include <string>

#include "plugins/updater/minisign_signer.hpp"
#include "plugins/updater/release_comment.hpp"

namespace talvero::plugins::updater {
namespace {

using testing::MinisignSigner;

// The bytes that the signing tests below sign and verify. They need only be the same on both
// sides, so nothing ever runs them.
const std::string kPackage = "#!/bin/sh\necho new\n";

// Goes through the configured text form, so each caller also exercises parse_minisign_public_key.
// The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
// returns a value.
MinisignPublicKey key_of(const MinisignSigner& signer) {
    auto key = parse_minisign_public_key(signer.configured_public_key());
    EXPECT_TRUE(key.ok()) << key.error();
    return *key;
}

// verify_minisign is not told the kind, so it has to tell the "ED" and "Ed" signature lines apart
// by itself.
TEST(MinisignTest, VerifiesBothSignatureKindsOverTheExactBytes) {
    MinisignSigner signer;
    for (bool prehashed : {true, false}) {
        const std::string signature = signer.sign(kPackage, prehashed);
        auto verified = verify_minisign(key_of(signer), signature, kPackage);
        ASSERT_TRUE(verified.ok()) << prehashed;
        EXPECT_EQ(*verified, "timestamp:1765965600\tfile:talvero") << prehashed;
        // One added space changes the package while the signature file stays as signed. The
        // trusted comment's own signature still holds, since it covers the signature and the
        // comment but not the package.
        auto changed = verify_minisign(key_of(signer), signature, kPackage + " ");
        ASSERT_FALSE(changed.ok()) << prehashed;
        EXPECT_EQ(changed.error(), "the signature does not match the package");
    }
}

TEST(MinisignTest, RefusesAnotherKeyAForgedTrustedCommentAndMalformedFiles) {
    MinisignSigner signer;
    MinisignSigner other;
    std::string forged = signer.sign(kPackage);
    // Both texts are 12 characters long, so only the comment's wording changes. The package
    // signature stays valid, and the failure has to come from the second signature, made over the
    // first signature's bytes followed by the comment.
    forged.replace(forged.find("file:talvero"), 12, "file:another");
    // The truncated case keeps 80 characters: the 53 of the first line, its newline and 26 of the
    // 100 Base64 characters that hold the 74-byte signature record. The trusted comment and its
    // signature are gone altogether.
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

// No signature is involved here; the comment is plain text. Fields may come in either order but
// are split at tabs, so a space in place of the tab makes the file field part of the version. A
// version given twice is refused even when both agree.
TEST(MinisignTest, TheTrustedCommentMustNameTheReleaseAndThePackage) {
    const struct {
        const char* comment;
        const char* failure;  // empty when accepted
    } cases[] = {
        {"version:1.2.3\tfile:talvero-linux-x86_64", ""},
        {"timestamp:1\tfile:talvero-linux-x86_64\tversion:1.2.3", ""},
        {"version:1.2.4\tfile:talvero-linux-x86_64", "the signature is for version 1.2.4, not 1.2.3"},
        {"version:1.2.3-beta\tfile:talvero-linux-x86_64",
         "the signature is for version 1.2.3-beta, not 1.2.3"},
        {"timestamp:1\tfile:talvero-linux-x86_64",
         "the signature names no single version (\"version:X.Y.Z\")"},
        {"version:1.2.3\tversion:1.2.3\tfile:talvero-linux-x86_64",
         "the signature names no single version (\"version:X.Y.Z\")"},
        {"version:1.2.3 file:talvero-linux-x86_64",
         "the signature is for version 1.2.3 file:talvero-linux-x86_64, not 1.2.3"},
        {"version:1.2.3", "the signature names no single file (\"file:NAME\")"},
        {"version:1.2.3\tfile:talvero", "the signature is for the file talvero, not talvero-linux-x86_64"},
    };
    for (const auto& c : cases) {
        auto checked = check_release_comment(c.comment, "1.2.3", "talvero-linux-x86_64");
        EXPECT_EQ(checked.ok() ? "" : checked.error(), c.failure) << c.comment;
    }
}

// The three keys fail at successive depths: text that is not Base64, a file with a comment but no
// key line, and a key line that decodes to 5 bytes where the signer writes 42 (2 + 8 + 32).
TEST(MinisignTest, RefusesAConfiguredKeyThatIsNoPublicKeyFile) {
    for (const std::string& configured :
         {std::string("not base64!"), MinisignSigner::encode("untrusted comment: x\n"),
          MinisignSigner::encode("untrusted comment: x\n" + MinisignSigner::encode("short") + "\n")}) {
        auto key = parse_minisign_public_key(configured);
        ASSERT_FALSE(key.ok()) << configured;
        // Only the prefix is fixed; the detail after it may differ between the three cases.
        EXPECT_TRUE(key.error().starts_with("Invalid update public key: ")) << key.error();
    }
}

}  // namespace
}  // namespace talvero::plugins::updater
