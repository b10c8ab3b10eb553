#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/file_descriptor.hpp"
#include "common/result.hpp"

namespace talvero::framework {

// One running program per folder. The program holding an exclusive lock on `<folder>/instance.lock` is the
// running one; the kernel lets the lock go when that program ends, however it ends, so a program that was
// killed stops no later start. The holder listens on the Unix socket `<folder>/instance.socket`, through
// which a later start asks it to come forward instead of running a second copy; where that socket cannot be
// made, the holder runs without it and the lock file says why. Both descriptors are closed on exec: a program
// that the running one starts never holds its claim.
class SingleInstance {
public:
    static constexpr std::string_view kLockName = "instance.lock";
    static constexpr std::string_view kSocketName = "instance.socket";

    // Takes the lock (creating the folder, mode 0700, when missing) and listens on the socket, replacing the
    // socket file that an ended holder left behind; any other file of that name is left alone, and the claim
    // then holds no socket, as where the file system cannot bind one (the log says why). No value when
    // another program holds the lock.
    static Result<std::optional<SingleInstance>> claim(const std::filesystem::path& folder);

    // The listening socket, which does not block: readable while a later start waits to be answered. -1 when
    // the claim holds none.
    int socket_fd() const { return socket_.get(); }

    // Takes one waiting start and answers it: true for a program of this user, which the caller then brings
    // forward; false when none was waiting, or for another user's, closed unanswered.
    bool take_request();

private:
    SingleInstance(FileDescriptor lock, FileDescriptor socket)
        : lock_(std::move(lock)), socket_(std::move(socket)) {}

    FileDescriptor lock_;
    FileDescriptor socket_;
};

// What a start does first. Answers the claim when this program is the one to run; no value once the running
// program of this user has answered that it comes forward in this one's place; an error when the folder
// cannot be claimed, or its holder belongs to another user, has no socket, or gives no answer within
// `patience` (connecting included). A holder that ends meanwhile leaves the folder to this program.
Result<std::optional<SingleInstance>> claim_or_hand_over(const std::filesystem::path& folder,
                                                         std::chrono::milliseconds patience);

}  // namespace talvero::framework
