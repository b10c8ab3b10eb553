#include "framework/download_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace talvero::framework {
namespace {

namespace fs = std::filesystem;

// Sequential numbers are cheap to try; past this many copies something else is wrong.
constexpr int max_numbered_copies = 10000;

enum class Placed { placed, taken, failed };

// Renames without replacing. Filesystems without that kind of rename get a hard link, which fails just
// the same when the name is taken, and the written name is then dropped.
Placed place_without_replacing(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Placed::placed;
    if (errno == EEXIST) return Placed::taken;
    if (errno != EINVAL && errno != ENOSYS) return Placed::failed;
    if (link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? Placed::taken : Placed::failed;
    unlink(from.c_str());
    return Placed::placed;
}

}  // namespace

std::string download_file_name(std::string_view suggested) {
    const auto slash = suggested.find_last_of('/');
    const auto name = slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return "download";
    return std::string(name);
}

std::string numbered_file_name(std::string_view name, int number) {
    const auto dot = name.find_last_of('.');
    const auto stem_end = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    return std::string(name.substr(0, stem_end)) + " (" + std::to_string(number) + ")" +
           std::string(name.substr(stem_end));
}

Result<fs::path> keep_download(const fs::path& written, const fs::path& folder, std::string_view name) {
    for (int number = 0; number <= max_numbered_copies; ++number) {
        auto target = folder / (number == 0 ? std::string(name) : numbered_file_name(name, number));
        switch (place_without_replacing(written, target)) {
            case Placed::placed:
                return target;
            case Placed::taken:
                continue;
            case Placed::failed:
                return error("Failed to save the download as " + target.string() + ": " +
                             std::strerror(errno));
        }
    }
    return error("Failed to save the download: every name for " + std::string(name) + " is taken");
}

}  // namespace talvero::framework
