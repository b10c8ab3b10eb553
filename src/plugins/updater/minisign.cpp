/*
 * Reads minisign public keys and checks minisign signature files with libsodium. Both formats are
 * split into lines, and their Base64 lines are decoded to blobs of a fixed size before any offset
 * into them is used. A signature file passes only if two signatures hold: one over the data or its
 * hash, and one that ties the trusted comment to the first. The comment is handed back only after
 * both, so a caller can rely on its text.
 */
#include "plugins/updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/base64.hpp"

namespace talvero::plugins::updater {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// The legacy kind signs the bytes themselves; the pre-hashed kind signs their BLAKE2b-512 hash.
constexpr std::string_view kAlgorithm = "Ed";
constexpr std::string_view kHashedAlgorithm = "ED";
// Both blobs start with a 2-byte algorithm and an 8-byte key id: 2 + 8 + 32 = 42 bytes for a key,
// 2 + 8 + 64 = 74 for a signature.
constexpr std::size_t kKeyBlobSize = 2 + 8 + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureBlobSize = 2 + 8 + crypto_sign_BYTES;

// The file's lines without their line ends; a final line end makes no extra line.
std::vector<std::string_view> lines_of(std::string_view text) {
    // The views point into the text, which must outlive them. For example "a\r\nb\n" gives "a" and
    // "b", while an empty line in the middle is kept and counts towards the callers' exact line
    // counts.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

Result<std::vector<std::uint8_t>> decode_blob(std::string_view text, std::size_t size,
                                              std::string_view what) {
    auto bytes = base64_decode(text);
    if (!bytes) return error(std::string(what) + " is not Base64: " + bytes.error());
    // The exact size is what lets callers read at fixed offsets without further bounds checks.
    if (bytes->size() != size) return error(std::string(what) + " has the wrong length");
    return bytes;
}

bool sodium_ready() {
    // sodium_init answers 0 the first time, 1 if already initialised and -1 on failure. The static
    // runs it once, even with several threads, and a failure is remembered.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool signature_verifies(const std::uint8_t* signature, std::string_view message,
                        const MinisignPublicKey& key) {
    return crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.key.data()) == 0;
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view configured) {
    auto file = base64_decode(configured);
    if (!file) return error("Invalid update public key: " + file.error());
    // A named string, because the lines and the key line decoded below are views into it.
    const std::string text(file->begin(), file->end());
    const auto lines = lines_of(text);
    if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
        return error("Invalid update public key: not a minisign public-key file");
    }
    auto blob = decode_blob(lines[1], kKeyBlobSize, "the key line");
    if (!blob) return error("Invalid update public key: " + blob.error());
    // Keys carry "Ed" for both kinds of signature; "ED" occurs only in signatures and is refused
    // here.
    if (!std::equal(kAlgorithm.begin(), kAlgorithm.end(), blob->begin())) {
        return error("Invalid update public key: not an Ed25519 key");
    }
    MinisignPublicKey key;
    std::copy_n(blob->begin() + 2, key.key_id.size(), key.key_id.begin());
    // The key starts at offset 10, after the algorithm and the id, and fills the remaining 32
    // bytes.
    std::copy_n(blob->begin() + 10, key.key.size(), key.key.begin());
    return key;
}

Result<std::string> verify_minisign(const MinisignPublicKey& key, std::string_view signature_file,
                                    std::string_view data) {
    if (!sodium_ready()) return error("the signature library could not start");
    const auto lines = lines_of(signature_file);
    if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
        !lines[2].starts_with(kTrustedPrefix)) {
        return error("not a minisign signature file");
    }
    auto blob = decode_blob(lines[1], kSignatureBlobSize, "the signature line");
    if (!blob) return error(blob.error());
    auto global = decode_blob(lines[3], crypto_sign_BYTES, "the global signature");
    if (!global) return error(global.error());

    const std::string_view algorithm(reinterpret_cast<const char*>(blob->data()), 2);
    if (algorithm != kAlgorithm && algorithm != kHashedAlgorithm) return error("unknown signature algorithm");
    // Compared first to give a wrong key its own message. A matching id proves nothing by itself;
    // the signature checks below decide.
    if (!std::equal(key.key_id.begin(), key.key_id.end(), blob->begin() + 2)) {
        return error("signed with a different key than the configured one");
    }
    const std::uint8_t* signature = blob->data() + 10;
    std::string_view message = data;
    // Declared outside the branch because `message` may point into it until the first check is
    // done.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    if (algorithm == kHashedAlgorithm) {
        crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                           data.size(), nullptr, 0);
        message = {reinterpret_cast<const char*>(hash.data()), hash.size()};
    }
    if (!signature_verifies(signature, message, key))
        return error("the signature does not match the package");

    const std::string_view trusted_comment = lines[2].substr(kTrustedPrefix.size());
    // The global signature covers the 64 raw signature bytes followed by the comment without its
    // prefix: for "version:0.2.0" that is 64 + 13 = 77 bytes. A comment taken from another
    // signature therefore fails here.
    std::string signed_comment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
    signed_comment.append(trusted_comment);
    if (!signature_verifies(global->data(), signed_comment, key)) {
        return error("the trusted comment's signature does not match");
    }
    return std::string(trusted_comment);
}

}  // namespace talvero::plugins::updater
