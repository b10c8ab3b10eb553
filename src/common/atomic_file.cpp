/*
 * Replaces files by writing a temporary sibling and renaming it, and creates directory chains. The
 * order in write_file_atomically carries the guarantee: content, mode and time are set and synced
 * before the rename makes them visible. Failures up to the rename remove the temporary file and
 * leave the old one untouched.
 */
#include "common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/file_descriptor.hpp"

namespace talvero {

namespace {

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// What futimens takes to set the modification time and leave the access time.
std::array<timespec, 2> modification_time(std::filesystem::file_time_type time) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::file_clock::to_sys(time).time_since_epoch());
    // Floor keeps the nanoseconds non-negative for times before 1970, as timespec needs: -1.5 s
    // becomes -2 s plus 500000000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
    return {timespec{0, UTIME_OMIT}, timespec{static_cast<time_t>(seconds.count()),
                                              static_cast<long>((since_epoch - seconds).count())}};
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view text, unsigned mode,
                                   std::optional<std::filesystem::file_time_type> modified) {
    // The temporary file sits in the target's own directory because rename cannot cross
    // filesystems.
    std::string name_pattern = ".";
    name_pattern.append(path.filename().string()).append(".XXXXXX");
    std::string pattern = (path.parent_path() / name_pattern).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates the file 0600; the mode is only ever narrowed from there.
    FileDescriptor file(::mkstemp(name.data()));
    if (file.get() < 0) return error(system_error("cannot create " + pattern));
    std::string temporary(name.data());
    auto fail = [&temporary](const std::string& what) {
        // The message is built first, since unlink may overwrite errno.
        Error failure{system_error(what)};
        ::unlink(temporary.c_str());
        return failure;
    };
    if (::fchmod(file.get(), mode) != 0) return fail("cannot set the mode of " + temporary);
    std::size_t written = 0;
    while (written < text.size()) {
        // write may take fewer bytes than asked, so each round continues from the count so far.
        ssize_t n = ::write(file.get(), text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot write " + temporary);
        written += static_cast<std::size_t>(n);
    }
    // Comes after the last write, which would otherwise set the modification time to now.
    if (modified && ::futimens(file.get(), modification_time(*modified).data()) != 0) {
        return fail("cannot set the time of " + temporary);
    }
    if (::fsync(file.get()) != 0) return fail("cannot sync " + temporary);
    // release() gives up ownership before the close, so the destructor does not close the same
    // descriptor again.
    if (::close(file.release()) != 0) return fail("cannot close " + temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace " + path.string());
    // The rename itself is only durable once the directory entry is on disk.
    FileDescriptor directory(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Failing to open or sync the directory is not reported, as the new content is already in
    // place.
    if (directory.get() >= 0) ::fsync(directory.get());
    return {};
}

// Builds the path one component at a time: a/b/c tries a, then a/b, then a/b/c. An empty path
// succeeds without doing anything.
Result<void> create_private_directories(const std::filesystem::path& directory) {
    std::filesystem::path built;
    for (const auto& part : directory) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat info {};
            // EEXIST is also given for a plain file, so the type is checked; stat follows links,
            // so a link to a directory passes.
            if (::stat(built.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
            errno = ENOTDIR;
        }
        return error(system_error("cannot create " + built.string()));
    }
    return {};
}

}  // namespace talvero
