#include "framework/single_instance.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::framework {
namespace {

using namespace std::chrono_literals;

std::optional<SingleInstance> claimed(const std::filesystem::path& folder) {
    auto claim = SingleInstance::claim(folder);
    if (!claim) {
        ADD_FAILURE() << claim.error();
        return std::nullopt;
    }
    return std::move(*claim);
}

// Waits until a later start has connected to the holder.
bool request_waiting(const SingleInstance& holder) {
    pollfd readable{holder.socket_fd(), POLLIN, 0};
    return ::poll(&readable, 1, 10000) == 1;
}

std::string no_answer(const std::filesystem::path& folder, const std::string& milliseconds) {
    return "The program holding " + (folder / "instance.lock").string() + " gave no answer within " +
           milliseconds + " ms; it may have stopped responding: end it, then start again";
}

// A later start that the holder answers: it hands over and does not run.
void expect_handed_over(SingleInstance& holder, const std::filesystem::path& folder) {
    auto later = std::async(std::launch::async, [&] { return claim_or_hand_over(folder, 10s); });
    ASSERT_TRUE(request_waiting(holder));
    EXPECT_TRUE(holder.take_request());
    auto outcome = later.get();
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_FALSE(*outcome);
}

// A socket file as a holder that was killed leaves it: bound, then never closed by its owner's exit code.
void leave_socket_file(const std::filesystem::path& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(socket);
}

TEST(SingleInstance, TheFirstClaimOfAFolderHoldsItAndOtherFoldersStayFree) {
    testing::TempDirectory home;
    const auto folder = home.path() / "config" / "app";
    auto first = claimed(folder);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);

    auto again = SingleInstance::claim(folder);
    ASSERT_TRUE(again) << again.error();
    EXPECT_FALSE(*again);
    EXPECT_TRUE(claimed(home.path() / "elsewhere"));

    first.reset();
    EXPECT_TRUE(claimed(folder));
}

TEST(SingleInstance, ALaterStartIsAnsweredByTheHolderAndDoesNotRun) {
    testing::TempDirectory home;
    auto holder = claimed(home.path());
    ASSERT_TRUE(holder);
    expect_handed_over(*holder, home.path());
    EXPECT_FALSE(holder->take_request());  // nothing else waits
}

TEST(SingleInstance, AHolderThatNeverAnswersFailsTheLaterStartAfterItsPatience) {
    testing::TempDirectory home;
    auto holder = claimed(home.path());
    ASSERT_TRUE(holder);
    auto outcome = claim_or_hand_over(home.path(), 200ms);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), no_answer(home.path(), "200"));
}

TEST(SingleInstance, StartsBeyondAHungHoldersBacklogEachEndWithinTheirPatience) {
    testing::TempDirectory home;
    auto holder = claimed(home.path());
    ASSERT_TRUE(holder);
    // Every start leaves its connection in the backlog, which the holder never takes from.
    auto starts = std::async(std::launch::async, [&] {
        std::vector<std::string> outcomes;
        for (int start = 0; start < 20; ++start) {
            auto outcome = claim_or_hand_over(home.path(), 100ms);
            outcomes.push_back(outcome ? "ran or handed over" : outcome.error());
        }
        return outcomes;
    });
    const bool ended = starts.wait_for(60s) == std::future_status::ready;
    // Closing the socket frees a start stuck connecting, so that a failure here ends too.
    holder.reset();
    ASSERT_TRUE(ended) << "a start still waits to connect";
    const auto outcomes = starts.get();
    for (std::size_t start = 0; start < outcomes.size(); ++start) {
        EXPECT_EQ(outcomes[start], no_answer(home.path(), "100")) << "start " << start + 1;
    }
}

TEST(SingleInstance, AHolderThatEndsWhileAskedLeavesTheFolderToTheLaterStart) {
    testing::TempDirectory home;
    auto holder = claimed(home.path());
    ASSERT_TRUE(holder);
    auto later = std::async(std::launch::async, [&] { return claim_or_hand_over(home.path(), 10s); });
    ASSERT_TRUE(request_waiting(*holder));
    holder.reset();
    auto outcome = later.get();
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_TRUE(*outcome);
}

TEST(SingleInstance, AHolderKilledOutrightStopsNoLaterStart) {
    testing::TempDirectory home;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        auto claim = SingleInstance::claim(home.path());
        const char held = claim && *claim ? 'y' : 'n';
        (void)::write(ready[1], &held, 1);
        for (;;) ::pause();
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // Its socket file is still there; the next holder replaces it and answers on its own.
    ASSERT_TRUE(std::filesystem::is_socket(home.path() / "instance.socket"));
    auto outcome = claim_or_hand_over(home.path(), 10s);
    ASSERT_TRUE(outcome) << outcome.error();
    ASSERT_TRUE(*outcome);
    expect_handed_over(**outcome, home.path());
}

TEST(SingleInstance, ReplacesAStaleSocketFile) {
    testing::TempDirectory home;
    leave_socket_file(home.path() / "instance.socket");
    EXPECT_TRUE(claimed(home.path()));
    EXPECT_TRUE(std::filesystem::is_socket(home.path() / "instance.socket"));
}

// Where no socket can be made (a file system that binds none, such as CIFS, or a file in the way as here),
// the lock alone decides, and a later start ends at once with why rather than waiting for an answer.
TEST(SingleInstance, AFolderWithoutASocketStillRunsOneProgramAndALaterStartSaysWhy) {
    testing::TempDirectory home;
    const auto in_the_way = home.path() / "instance.socket";
    testing::write_text(in_the_way, "notes");
    ::testing::internal::CaptureStderr();
    auto holder = claimed(home.path());
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->socket_fd(), -1);
    EXPECT_FALSE(holder->take_request());
    const std::string why = in_the_way.string() + " is in the way: it is not a socket";
    EXPECT_NE(log.find(why), std::string::npos) << log;
    EXPECT_EQ(testing::read_text(in_the_way), "notes");

    auto later = claim_or_hand_over(home.path(), 60s);
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error(), "The program already running for " + home.path().string() +
                                 " cannot be asked to come forward, as it has no socket (" + why +
                                 "); switch to its window instead");

    // Once the folder can hold the socket again, the next holder answers as usual.
    holder.reset();
    std::filesystem::remove(in_the_way);
    auto next = claimed(home.path());
    ASSERT_TRUE(next);
    expect_handed_over(*next, home.path());
    EXPECT_EQ(testing::read_text(home.path() / "instance.lock"), "");
}

TEST(SingleInstance, WorksInAFolderWhosePathIsTooLongForASocketAddress) {
    testing::TempDirectory home;
    const auto folder = home.path() / std::string(120, 'f');
    auto holder = claimed(folder);
    ASSERT_TRUE(holder);
    expect_handed_over(*holder, folder);
    EXPECT_TRUE(std::filesystem::is_socket(folder / "instance.socket"));
}

TEST(SingleInstance, AnotherUsersConnectionIsClosedUnanswered) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    testing::TempDirectory home;
    auto holder = claimed(home.path());
    ASSERT_TRUE(holder);
    // Opened up as a careless set-up might leave them: only the peer check stands in the way.
    std::filesystem::permissions(home.path(), std::filesystem::perms::all);
    std::filesystem::permissions(home.path() / "instance.socket", std::filesystem::perms::all);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        (home.path() / "instance.socket").string().copy(address.sun_path, sizeof(address.sun_path) - 1);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) ::_exit(2);
        char answer[16];
        ::_exit(::read(socket, answer, sizeof(answer)) == 0 ? 0 : 1);
    }
    ASSERT_TRUE(request_waiting(*holder));
    EXPECT_FALSE(holder->take_request());
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: could not connect, 3: could not change user";
}

}  // namespace
}  // namespace talvero::framework
