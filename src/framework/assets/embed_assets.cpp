// Build step: embeds every file of a web build folder into the program as a generated AssetTable.
//
//   talvero_embed_assets SOURCE_DIR OUTPUT_STEM NAMESPACE::FUNCTION
//
// writes OUTPUT_STEM.hpp (declares `const AssetTable& FUNCTION()`), OUTPUT_STEM.cpp (the entry table and the
// script hash list) and OUTPUT_STEM.br (every file Brotli-compressed, one after another, pulled into the
// object file with .incbin so that megabytes of assets never pass through the C++ parser).
#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/assets/content_type.hpp"

namespace fs = std::filesystem;
using talvero::framework::known_content_type;

namespace {

struct SourceFile {
    std::string key;
    fs::path path;
    std::string content_type;
    std::string compressed;
    std::string script_hash;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) throw std::runtime_error("cannot read " + path.string());
    return std::move(bytes).str();
}

void write_file(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string brotli_compress(std::string_view plain) {
    std::string compressed(BrotliEncoderMaxCompressedSize(plain.size()), '\0');
    std::size_t size = compressed.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                               reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                               reinterpret_cast<std::uint8_t*>(compressed.data()))) {
        throw std::runtime_error("Brotli compression failed");
    }
    compressed.resize(size);
    return compressed;
}

// A CSP hash source: 'sha256-<padded standard Base64 of the digest>', 53 characters, of the script with
// every CR LF and lone CR turned into LF, the way browsers normalise script text before hashing.
std::string script_hash_source(std::string_view script) {
    std::string normalised;
    normalised.reserve(script.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '\r') {
            normalised.push_back(script[i]);
        } else {
            normalised.push_back('\n');
            if (i + 1 < script.size() && script[i + 1] == '\n') ++i;
        }
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(normalised.data()), normalised.size());
    char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(base64) + "'";
}

std::string cpp_string_literal(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::vector<SourceFile> collect(const fs::path& root) {
    std::vector<SourceFile> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (!item.is_regular_file()) continue;
        const auto relative = item.path().lexically_relative(root).generic_string();
        files.push_back({"/" + relative, item.path(), {}, {}, {}});
    }
    std::ranges::sort(files, {}, &SourceFile::key);
    return files;
}

// Compresses on a few threads: Brotli at its best quality is the slow part of the build. Returns one message
// per file that cannot be embedded.
std::vector<std::string> compress_all(std::vector<SourceFile>& files) {
    std::atomic<std::size_t> next{0};
    std::vector<std::string> failures(files.size());
    auto work = [&] {
        for (std::size_t i; (i = next++) < files.size();) {
            auto& file = files[i];
            try {
                const auto plain = read_file(file.path);
                const auto type = known_content_type(file.key, plain);
                if (!type) {
                    failures[i] =
                        file.path.string() +
                        ": no content type for this kind of file; add a correct row to the table in "
                        "src/framework/assets/content_type.cpp";
                    continue;
                }
                file.content_type = *type;
                if (file.key.ends_with(".js")) file.script_hash = script_hash_source(plain);
                file.compressed = brotli_compress(plain);
            } catch (const std::exception& failure) {
                failures[i] = failure.what();
            }
        }
    };
    const auto thread_count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::jthread> threads;
    for (unsigned i = 1; i < thread_count; ++i) threads.emplace_back(work);
    work();
    threads.clear();
    std::erase(failures, std::string{});
    return failures;
}

std::string header_text(std::string_view name_space, std::string_view function) {
    std::ostringstream out;
    out << "// Generated by talvero_embed_assets: do not edit.\n#pragma once\n\n"
        << "#include \"framework/assets/asset_table.hpp\"\n\n"
        << "namespace " << name_space << " {\n\nconst talvero::framework::AssetTable& " << function
        << "();\n\n}\n";
    return out.str();
}

std::string source_text(const std::vector<SourceFile>& files, const fs::path& header, const fs::path& blob,
                        std::string_view name_space, std::string_view function) {
    std::string symbol = "talvero_assets_" + std::string(name_space) + "_" + std::string(function);
    std::ranges::replace(symbol, ':', '_');
    const auto incbin = ".section .rodata\n.balign 16\n.globl " + symbol + "\n.hidden " + symbol + "\n" +
                        symbol + ":\n.incbin " + cpp_string_literal(blob.string()) + "\n.previous\n";
    std::ostringstream out;
    out << "// Generated by talvero_embed_assets: do not edit.\n#include "
        << cpp_string_literal(header.filename().string()) << "\n\n#include <string_view>\n\n"
        << "asm(" << cpp_string_literal(incbin) << ");\n"
        << "extern \"C\" const unsigned char " << symbol << "[];\n\n"
        << "namespace " << name_space << " {\nnamespace {\n\nusing namespace std::string_view_literals;\n\n"
        << "constexpr talvero::framework::AssetEntry entries[] = {\n";
    std::size_t offset = 0;
    for (const auto& file : files) {
        out << "    {" << cpp_string_literal(file.key) << "sv, " << offset << ", " << file.compressed.size()
            << ", " << cpp_string_literal(file.content_type) << "sv},\n";
        offset += file.compressed.size();
    }
    out << "};\n\nconstexpr std::string_view script_hashes[] = {\n";
    std::size_t script_count = 0;
    for (const auto& file : files) {
        if (file.script_hash.empty()) continue;
        out << "    " << cpp_string_literal(file.script_hash) << "sv,\n";
        ++script_count;
    }
    if (script_count == 0) out << "    \"\"sv,\n";
    out << "};\n\n}  // namespace\n\nconst talvero::framework::AssetTable& " << function << "() {\n"
        << "    static constexpr talvero::framework::AssetTable table{" << symbol << ", entries, "
        << "std::span(script_hashes).first(" << script_count << ")};\n    return table;\n}\n\n}\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: talvero_embed_assets SOURCE_DIR OUTPUT_STEM NAMESPACE::FUNCTION\n";
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path stem = argv[2];
    const std::string qualified = argv[3];
    const auto split = qualified.rfind("::");
    if (split == std::string::npos) {
        std::cerr << "talvero_embed_assets: the function name needs a namespace: " << qualified << "\n";
        return 2;
    }
    try {
        if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
        if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a directory");
        auto files = collect(root);
        const auto failures = compress_all(files);
        for (const auto& failure : failures) std::cerr << "talvero_embed_assets: " << failure << "\n";
        if (!failures.empty()) return 1;
        std::string blob;
        for (const auto& file : files) blob += file.compressed;
        const auto header = fs::path(stem).concat(".hpp");
        const auto blob_path = fs::absolute(fs::path(stem).concat(".br"));
        write_file(blob_path, blob);
        write_file(header, header_text(qualified.substr(0, split), qualified.substr(split + 2)));
        write_file(
            fs::path(stem).concat(".cpp"),
            source_text(files, header, blob_path, qualified.substr(0, split), qualified.substr(split + 2)));
    } catch (const std::exception& failure) {
        std::cerr << "talvero_embed_assets: " << failure.what() << "\n";
        return 1;
    }
}
