/*
 * Reads files whole, in chunks, until read reports the end. read_whole_file builds on
 * read_file_if_present and only turns absence into an error.
 */
#include "common/file_text.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace talvero {

namespace {

Error system_error(const std::filesystem::path& path) {
    return error(path.string() + ": " + std::strerror(errno));
}

}  // namespace

Result<std::optional<std::string>> read_file_if_present(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as absent; a permission failure, for example, is still an error.
        if (errno == ENOENT) return std::optional<std::string>();
        return system_error(path);
    }
    std::string content;
    char buffer[64 * 1024];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Built before the close, which may change errno.
            Error failure = system_error(path);
            ::close(fd);
            return failure;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return std::optional<std::string>(std::move(content));
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    auto content = read_file_if_present(path);
    if (!content) return error(content.error());
    if (!*content) {
        // errno may have changed since the open, so it is set again to give the usual text for a
        // missing file.
        errno = ENOENT;
        return system_error(path);
    }
    return std::move(**content);
}

}  // namespace talvero
