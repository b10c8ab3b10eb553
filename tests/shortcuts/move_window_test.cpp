/*
 * Exercises the repeated moves of the overlay: a start adds a stop flag under its direction to a
 * shared record and moves the window once per period until a stop raises that flag. The tests run
 * inside a ShortcutApp and judge the moves by the main window's position, the record's entries and
 * the printed error lines. Since the steps happen on another thread, they wait for a position to
 * be reached or to settle, and they bound the number of steps instead of expecting an exact one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shortcut_app.hpp"
#include "shortcuts/move_window.hpp"

namespace talvero::shortcuts::testing {
namespace {

using framework::AppHandle;
using framework::PhysicalPosition;

// Reads the record of running repeats and waits for the window to come to rest.
class MoveWindow : public ::testing::Test {
protected:
    // Counts the directions that have an entry in the record, not the threads still finishing a
    // last pass.
    static std::size_t running(const AppHandle& app) {
        return app.state<MoveWindowState>().repeats.lock().guard()->size();
    }
    // Throws when the direction has no entry. The flag is returned by value, so a test can still
    // read it after a stop has removed the entry.
    static StopFlag flag_of(const AppHandle& app, const std::string& direction) {
        return app.state<MoveWindowState>().repeats.lock().guard()->at(direction);
    }
    // Waits until what `read` reads of the overlay's position has not changed for a few periods.
    template <class Read>
    auto settled(Read read) {
        auto last = read(shortcut_app.main_position());
        // Four equal readings in a row are needed, and any change starts the count again. After
        // 36, 48 the count is 0, and four more readings of 48 end the wait. One equal pair would
        // not do, since a reading may fall between two steps.
        for (int quiet = 0; quiet < 4;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kMovePeriodMs));
            auto now = read(shortcut_app.main_position());
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
        return last;
    }
    // Waits for both axes. With another direction still running this would not return; settled()
    // with a single axis serves there.
    PhysicalPosition settled_position() {
        return settled([](PhysicalPosition at) { return at; });
    }

    ShortcutApp shortcut_app;
};

TEST_F(MoveWindow, AHeldDirectionStepsTwelvePixelsAPeriodUntilItStops) {
    shortcut_app.run([&](const AppHandle& app) {
        // The clock is read before the start and again after the stop, so the measured time covers
        // the whole run and the limit on steps is never too small.
        const auto started = std::chrono::steady_clock::now();
        start_move_window(app, "right");
        ASSERT_TRUE(eventually([&] { return shortcut_app.main_position().x >= 5 * kMoveStep; }));
        stop_move_window(app, "right");
        const auto stopped = std::chrono::steady_clock::now();
        const PhysicalPosition end = settled_position();
        EXPECT_EQ(end.y, 0);
        // Each step is a whole kMoveStep, so a remainder would mean a partial move.
        EXPECT_EQ(end.x % kMoveStep, 0);
        // One step at the start and at most one per period after it, plus the one a stop may let through.
        const auto periods =
            std::chrono::duration_cast<std::chrono::milliseconds>(stopped - started).count() / kMovePeriodMs;
        // The division drops the unfinished period. With 4 whole periods, 4 + 2 = 6 steps are
        // allowed.
        EXPECT_LE(end.x / kMoveStep, static_cast<std::int32_t>(periods) + 2);
        EXPECT_EQ(running(app), 0u);
    });
}

TEST_F(MoveWindow, TwoHeldDirectionsMoveDiagonallyAndEachStopsAlone) {
    shortcut_app.run([&](const AppHandle& app) {
        start_move_window(app, "up");
        start_move_window(app, "left");
        ASSERT_TRUE(eventually([&] {
            const PhysicalPosition at = shortcut_app.main_position();
            return at.x <= -3 * kMoveStep && at.y <= -3 * kMoveStep;
        }));
        stop_move_window(app, "left");
        // Only x is awaited, because the window keeps moving up.
        const std::int32_t x = settled([](PhysicalPosition at) { return at.x; });
        const std::int32_t y = shortcut_app.main_position().y;
        // Up means a smaller y. Three more steps after the stop of "left" show that the other
        // repeat goes on, and x must not have changed meanwhile.
        ASSERT_TRUE(eventually([&] { return shortcut_app.main_position().y <= y - 3 * kMoveStep; }));
        EXPECT_EQ(shortcut_app.main_position().x, x);
        stop_move_window(app, "up");
        const PhysicalPosition end = settled_position();
        // Also valid for negative positions: -36 % 12 is 0 in C++.
        EXPECT_EQ(end.x % kMoveStep, 0);
        EXPECT_EQ(end.y % kMoveStep, 0);
    });
}

TEST_F(MoveWindow, AnotherPressOfARunningDirectionStartsNoSecondRepeat) {
    shortcut_app.run([&](const AppHandle& app) {
        start_move_window(app, "down");
        // Kept from the first press. An equal flag after the second press shows that the running
        // repeat was neither replaced nor doubled.
        const StopFlag first = flag_of(app, "down");
        start_move_window(app, "down");
        EXPECT_EQ(running(app), 1u);
        EXPECT_EQ(flag_of(app, "down"), first);
        stop_move_window(app, "down");
        EXPECT_TRUE(first->load());
        // Stopping what does not run changes nothing.
        stop_move_window(app, "down");
        stop_move_window(app, "up");
        EXPECT_EQ(running(app), 0u);
    });
}

TEST_F(MoveWindow, AStopBeforeTheFirstPassMeansNoStepAndAStopAtOnceAtMostOne) {
    shortcut_app.run([&](const AppHandle& app) {
        // The loop is called directly on this thread with its flag already raised, so it has to
        // return without a step. The default stop token can never request a stop, which leaves the
        // flag as the only thing that ends it.
        const std::atomic<bool> stopped = true;
        move_window_loop(app, "left", stopped, framework::TaskScope(std::stop_token()));
        EXPECT_EQ(shortcut_app.main_position(), (PhysicalPosition{0, 0}));

        start_move_window(app, "left");
        stop_move_window(app, "left");
        // The first step may or may not come before the stop, so both 0 and -12 pass.
        EXPECT_GE(settled_position().x, -kMoveStep);
    });
}

TEST_F(MoveWindow, StopAllEndsEveryRepeat) {
    shortcut_app.run([&](const AppHandle& app) {
        start_move_window(app, "up");
        start_move_window(app, "right");
        // Both flags are taken before the stop, which empties the record.
        const StopFlag up = flag_of(app, "up");
        const StopFlag right = flag_of(app, "right");
        stop_all_move_windows(app);
        EXPECT_EQ(running(app), 0u);
        EXPECT_TRUE(up->load());
        EXPECT_TRUE(right->load());
        // A press after the stop starts afresh.
        start_move_window(app, "up");
        // The old flag is still held here, so its address cannot be reused and a different pointer
        // has to be a new flag.
        EXPECT_NE(flag_of(app, "up"), up);
        stop_all_move_windows(app);
    });
}

TEST_F(MoveWindow, APoisonedRecordIsUsedSilently) {
    shortcut_app.run([&](const AppHandle& app) {
        try {
            // Held in a named variable so that the exception destroys it while unwinding, which
            // leaves the record poisoned. A temporary would be released before the throw.
            auto held = app.state<MoveWindowState>().repeats.lock().guard();
            throw std::runtime_error("a holder failed");
        } catch (const std::runtime_error&) {
        }
        // Starting, counting and stopping all have to work on the poisoned record without printing
        // a line about it.
        auto lines = error_lines_of([&] {
            start_move_window(app, "up");
            EXPECT_EQ(running(app), 1u);
            stop_all_move_windows(app);
        });
        EXPECT_TRUE(lines.empty());
    });
}

// Calls the single step directly, with no repeat running. Direction names are case-sensitive, and
// a failed or invalid step leaves the window at 100, 100.
TEST_F(MoveWindow, OneStepPerDirectionAndItsFailureTexts) {
    struct StepCase {
        const char* direction;
        std::vector<std::string> failing;
        PhysicalPosition expected;
        std::vector<std::string> lines;
    };
    const std::vector<StepCase> cases = {
        {"up", {}, {100, 88}, {}},
        {"down", {}, {100, 112}, {}},
        {"left", {}, {88, 100}, {}},
        {"right", {}, {112, 100}, {}},
        {"Up", {}, {100, 100}, {"Invalid direction: Up"}},
        {"", {}, {100, 100}, {"Invalid direction: "}},
        // The position is read before the direction is looked at.
        {"sideways", {"outer_position"}, {100, 100}, {"Failed to get window position: boom"}},
        {"up", {"set_position"}, {100, 100}, {"Failed to set window position: boom"}},
    };
    shortcut_app.run([&](const AppHandle& app) {
        framework::Window main = *app.window("main");
        for (const StepCase& each : cases) {
            SCOPED_TRACE(std::string("direction '") + each.direction + "'");
            // Comes before the failures are switched on, because one case makes set_position
            // itself fail.
            ASSERT_TRUE(main.set_position(PhysicalPosition{100, 100}));
            for (const std::string& operation : each.failing) shortcut_app.windows->fail(operation, "boom");
            auto lines = error_lines_of([&] { handle_move_window(app, each.direction); });
            // Failures are lifted before the next case, which has to place the window again.
            for (const std::string& operation : each.failing) shortcut_app.windows->recover(operation);
            EXPECT_EQ(lines, each.lines);
            EXPECT_EQ(shortcut_app.main_position(), each.expected);
        }
    });
}

// The app runs with the dashboard window alone. A missing overlay does not end the repeat: each
// pass prints the line again, and at least two are expected.
TEST_F(MoveWindow, WithoutTheOverlayEveryPassSaysSo) {
    shortcut_app.run(
        [&](const AppHandle& app) {
            auto lines = error_lines_of([&] {
                start_move_window(app, "up");
                std::this_thread::sleep_for(50ms);
                stop_move_window(app, "up");
                // Still inside the capture, so that a pass under way at the stop prints its line
                // here and not into a later test.
                std::this_thread::sleep_for(2 * std::chrono::milliseconds(kMovePeriodMs));
            });
            ASSERT_GE(lines.size(), 2u);
            for (const std::string& line : lines) EXPECT_EQ(line, "Main window not found");
        },
        {"dashboard"});
}

}  // namespace
}  // namespace talvero::shortcuts::testing
