#include "framework/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "common/atomic_file.hpp"
#include "common/log.hpp"

namespace talvero::framework {
namespace {

using Clock = std::chrono::steady_clock;

// What the holder writes back once it has taken a later start's request over.
constexpr std::string_view kAnswer = "forward\n";

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// An address for the socket in `folder`. sun_path holds 107 characters; a longer folder is reached through
// this process's own descriptor of it, which the address keeps open while it is used.
struct SocketAddress {
    sockaddr_un address{};
    FileDescriptor folder;

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
    static socklen_t size() { return sizeof(sockaddr_un); }
};

Result<SocketAddress> socket_address(const std::filesystem::path& folder) {
    SocketAddress result;
    result.address.sun_family = AF_UNIX;
    std::string path = (folder / SingleInstance::kSocketName).string();
    if (path.size() >= sizeof(result.address.sun_path)) {
        result.folder = FileDescriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (result.folder.get() < 0) return error(system_error("Failed to open " + folder.string()));
        path = "/proc/self/fd/" + std::to_string(result.folder.get()) + "/" +
               std::string(SingleInstance::kSocketName);
    }
    path.copy(result.address.sun_path, path.size());
    return result;
}

// A new socket, which does not block, and the address of the one in `folder`: a connect() that blocks waits
// for as long as the holder's backlog is full.
struct FolderSocket {
    SocketAddress address;
    FileDescriptor socket;
    std::string path;
};

Result<FolderSocket> open_folder_socket(const std::filesystem::path& folder) {
    auto address = socket_address(folder);
    if (!address) return error(address.error());
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return error(system_error("Failed to open a socket"));
    return FolderSocket{std::move(*address), std::move(socket),
                        (folder / SingleInstance::kSocketName).string()};
}

bool peer_is_this_user(int socket) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// A socket file left by a holder that ended goes; anything else of that name is not ours to delete.
Result<void> clear_socket_path(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return {};
        return error(system_error("Failed to look at " + path.string()));
    }
    if (!S_ISSOCK(info.st_mode)) return error(path.string() + " is in the way: it is not a socket");
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return error(system_error("Failed to remove the old " + path.string()));
    }
    return {};
}

enum class Asked { came_forward, no_answer, not_listening };

// Connects to the holder's socket and waits until `deadline` for its answer. Not listening when nothing is
// bound there (the holder is still starting, has just ended, or runs without a socket); no answer when the
// holder closes without answering, or its backlog is full (it takes no requests).
Result<Asked> ask_holder(const std::filesystem::path& folder, Clock::time_point deadline) {
    auto opened = open_folder_socket(folder);
    if (!opened) return error(opened.error());
    const int socket = opened->socket.get();
    if (::connect(socket, opened->address.get(), SocketAddress::size()) != 0) {
        if (errno == ENOENT || errno == ECONNREFUSED) return Asked::not_listening;
        if (errno == EAGAIN) return Asked::no_answer;
        return error(system_error("Failed to reach the running program through " + opened->path));
    }
    if (!peer_is_this_user(socket)) {
        return error("The program listening on " + opened->path + " belongs to another user");
    }
    std::string answer;
    while (answer.size() < kAnswer.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{socket, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Asked::no_answer;
        char chunk[16];
        const ssize_t got = ::read(socket, chunk, sizeof(chunk));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return Asked::no_answer;
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    return answer.starts_with(kAnswer) ? Asked::came_forward : Asked::no_answer;
}

// Listens on the socket in `folder`, whose name only the lock's holder touches.
Result<FileDescriptor> listen_in(const std::filesystem::path& folder) {
    if (auto cleared = clear_socket_path(folder / SingleInstance::kSocketName); !cleared) {
        return error(cleared.error());
    }
    auto opened = open_folder_socket(folder);
    if (!opened) return error(opened.error());
    if (::bind(opened->socket.get(), opened->address.get(), SocketAddress::size()) != 0) {
        return error(system_error("Failed to create " + opened->path));
    }
    if (::listen(opened->socket.get(), 16) != 0) {
        return error(system_error("Failed to listen on " + opened->path));
    }
    return std::move(opened->socket);
}

// The lock file holds why its holder has no socket, or nothing: a later start that finds no socket then
// knows at once that waiting brings no answer. A holder's note replaces the one an ended holder left.
void leave_note(int lock, std::string_view why) {
    if (::ftruncate(lock, 0) != 0 || why.empty()) return;
    (void)::pwrite(lock, why.data(), why.size(), 0);
}

std::string read_note(const std::filesystem::path& folder) {
    FileDescriptor lock(
        ::open((folder / SingleInstance::kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (lock.get() < 0) return {};
    char text[512];
    const ssize_t got = ::read(lock.get(), text, sizeof(text));
    return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
}

}  // namespace

Result<std::optional<SingleInstance>> SingleInstance::claim(const std::filesystem::path& folder) {
    if (auto created = create_private_directories(folder); !created) return error(created.error());
    const std::filesystem::path lock_path = folder / kLockName;
    FileDescriptor lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) return error(system_error("Failed to open " + lock_path.string()));
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return std::optional<SingleInstance>();
        return error(system_error("Failed to lock " + lock_path.string()));
    }
    // Some file systems (CIFS, vboxsf) hold no sockets; the lock alone still keeps one program per folder.
    auto socket = listen_in(folder);
    leave_note(lock.get(), socket ? std::string_view() : std::string_view(socket.error()));
    if (!socket) {
        log_line("Running without the socket that later starts ask to bring this program forward: " +
                 socket.error() + ". A later start ends with a message instead.");
        return std::optional<SingleInstance>(SingleInstance(std::move(lock), FileDescriptor()));
    }
    return std::optional<SingleInstance>(SingleInstance(std::move(lock), std::move(*socket)));
}

bool SingleInstance::take_request() {
    FileDescriptor caller(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (caller.get() < 0 || !peer_is_this_user(caller.get())) return false;
    // A caller that has gone meanwhile misses the answer; coming forward does no harm then either.
    (void)::send(caller.get(), kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
    return true;
}

Result<std::optional<SingleInstance>> claim_or_hand_over(const std::filesystem::path& folder,
                                                         std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    for (;;) {
        auto claimed = SingleInstance::claim(folder);
        if (!claimed || *claimed) return claimed;
        auto asked = ask_holder(folder, deadline);
        if (!asked) return error(asked.error());
        if (*asked == Asked::came_forward) return std::optional<SingleInstance>();
        if (*asked == Asked::not_listening) {
            if (const std::string why = read_note(folder); !why.empty()) {
                return error("The program already running for " + folder.string() +
                             " cannot be asked to come forward, as it has no socket (" + why +
                             "); switch to its window instead");
            }
        }
        if (Clock::now() >= deadline) {
            return error("The program holding " + (folder / SingleInstance::kLockName).string() +
                         " gave no answer within " + std::to_string(patience.count()) +
                         " ms; it may have stopped responding: end it, then start again");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

}  // namespace talvero::framework
