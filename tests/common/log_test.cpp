/*
 * Tests line-based logging and the fatal exit by looking at what really reaches the standard
 * streams. CapturedStream swaps the descriptor under stderr or stdout for a temporary file, so
 * code that writes through the stream or the descriptor is captured alike. The fatal tests need a
 * child process instead, because the call ends the program.
 */
#include "common/log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "common/fatal.hpp"

namespace talvero {
namespace {

// Points a standard descriptor at a temporary file for the lifetime of the object.
class CapturedStream {
public:
    CapturedStream(std::FILE* stream) : stream_(stream), fd_(fileno(stream)) {
        // Text buffered before the swap still belongs to the old destination and has to leave
        // first.
        std::fflush(stream_);
        saved_ = dup(fd_);
        std::FILE* file = std::tmpfile();
        dup2(fileno(file), fd_);
        // After dup2 the descriptor keeps the unnamed file open, so closing this handle loses
        // nothing.
        std::fclose(file);
    }
    ~CapturedStream() {
        // Pending output must be flushed before the descriptor is restored, or it would land in
        // the real stream.
        std::fflush(stream_);
        dup2(saved_, fd_);
        close(saved_);
    }

    std::string text() {
        std::fflush(stream_);
        std::string content;
        char buffer[4096];
        for (off_t offset = 0;;) {
            // pread takes its own offset and leaves the shared file position alone, so later
            // writes continue at the end even after text() was called.
            ssize_t count = pread(fd_, buffer, sizeof buffer, offset);
            if (count <= 0) break;
            content.append(buffer, count);
            offset += count;
        }
        return content;
    }

private:
    std::FILE* stream_;
    int fd_;
    int saved_ = -1;
};

TEST(EscapeControl, EscapesEveryControlCharacterAndNothingElse) {
    // The explicit length 7 keeps the bytes after the embedded NUL. DEL is escaped like the low
    // control characters, while UTF-8 bytes and backslashes pass unchanged.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain text: 100% ok", "plain text: 100% ok"},
        {"line\nforged line", "line\\nforged line"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string_view("nul\0end", 7), "nul\\x00end"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(escape_control(text), escaped);
}

TEST(LogLine, WritesOneEscapedLineToTheErrorStream) {
    CapturedStream captured(stderr);
    log_line("Mutex poisoned in setup, recovering...");
    log_line("page says: hi\nFAKE: line");
    EXPECT_EQ(captured.text(), "Mutex poisoned in setup, recovering...\npage says: hi\\nFAKE: line\n");
}

TEST(StdoutLine, WritesToTheStandardOutput) {
    CapturedStream captured(stdout);
    stdout_line("Window gained focus");
    EXPECT_EQ(captured.text(), "Window gained focus\n");
}

TEST(LogLine, LinesFromManyThreadsDoNotInterleave) {
    CapturedStream captured(stderr);
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // One letter per thread makes a mixed line visible: a torn line has the wrong length
            // or contains a second letter.
            const std::string line(300, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) log_line(line);
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::istringstream lines(captured.text());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_EQ(line.size(), 300u);
        ASSERT_EQ(line.find_first_not_of(line[0]), std::string::npos) << line;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(FatalDeathTest, PrintsOneLineAndExitsWith101) {
    // This style starts the test binary anew for the child, which avoids forking while other
    // threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fatal("unable to create thread with 8MiB stack: Resource temporarily unavailable"),
                testing::ExitedWithCode(101),
                "^unable to create thread with 8MiB stack: Resource temporarily unavailable\n$");
}

TEST(FatalDeathTest, RunsNoDestructorsOnTheWayOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct PrintsWhenDestroyed {
        ~PrintsWhenDestroyed() { log_line("destructor ran"); }
    };
    // The static would be destroyed by normal exit handling and the local by unwinding. The
    // pattern covers the whole error output, so a line from either destructor fails the test.
    EXPECT_EXIT(
        {
            static PrintsWhenDestroyed global;
            PrintsWhenDestroyed local;
            fatal("stop");
        },
        testing::ExitedWithCode(101), "^stop\n$");
}

}  // namespace
}  // namespace talvero
