// The X11 shortcut facility on a real X server (run inside scripts/test-env), with real key presses from
// xdotool: first on its own, then under the whole application moving a real GTK window.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/builder.hpp"
#include "framework/gtk/gtk_platform.hpp"
#include "shortcut_app.hpp"
#include "shortcuts/global_shortcut_plugin.hpp"
#include "shortcuts/move_window.hpp"
#include "shortcuts/registered_shortcuts.hpp"
#include "shortcuts/update_shortcuts.hpp"
#include "shortcuts/x11/x11_shortcut_facility.hpp"
#include "support/temp_directory.hpp"

// Last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace talvero::shortcuts::testing {
namespace {

using namespace std::chrono_literals;
using framework::AppHandle;
using framework::PhysicalPosition;

struct KeyReport {
    Accelerator shortcut;
    KeyState state;
    bool operator==(const KeyReport&) const = default;
};

// Presses keys as a person would, through the X server's test extension.
void xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// Another program on the desktop that holds a key combination.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr), &XCloseDisplay) {}

    // Whether the server granted the grab.
    bool grab(const char* key, unsigned int modifiers) {
        KeyCode code = XKeysymToKeycode(display_.get(), XStringToKeysym(key));
        refused_ = false;
        XErrorHandler previous = XSetErrorHandler(&OtherClient::note_refusal);
        XGrabKey(display_.get(), code, modifiers, DefaultRootWindow(display_.get()), False, GrabModeAsync,
                 GrabModeAsync);
        XSync(display_.get(), False);
        XSetErrorHandler(previous);
        return !refused_;
    }

private:
    static int note_refusal(Display*, XErrorEvent* error) {
        refused_ = error->error_code == BadAccess;
        return 0;
    }

    static inline bool refused_ = false;
    std::unique_ptr<Display, decltype(&XCloseDisplay)> display_;
};

// The facility alone, its events read by turning the default GLib main context here, as the application's
// event loop does.
class X11Facility : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = x11::open_shortcut_facility();
        ASSERT_TRUE(opened) << opened.error();
        facility = std::move(*opened);
        facility->on_key([this](const Accelerator& shortcut, KeyState state) {
            reports.push_back({shortcut, state});
        });
    }

    // Turns the loop until `count` reports have come, then a little longer to catch any extra ones.
    std::vector<KeyReport> take_reports(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (reports.size() < count && std::chrono::steady_clock::now() < deadline) turn_loop();
        return take_reports_within(150ms);
    }
    // What comes within the time: for keys that must not be reported.
    std::vector<KeyReport> take_reports_within(std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) turn_loop();
        return std::exchange(reports, {});
    }

    static void turn_loop() {
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(1ms);
    }

    static std::vector<KeyReport> press_and_release(const char* accelerator) {
        return {{parsed(accelerator), KeyState::pressed}, {parsed(accelerator), KeyState::released}};
    }

    std::shared_ptr<ShortcutFacility> facility;
    std::vector<KeyReport> reports;
};

TEST_F(X11Facility, AChordGivesOnePressAndOneReleaseWhateverTheLockKeys) {
    ASSERT_TRUE(facility->register_shortcut(parsed("ctrl+backslash")));
    for (const char* locks : {"", "Num_Lock", "Caps_Lock", "Num_Lock Caps_Lock"}) {
        SCOPED_TRACE(std::string("locks on: ") + locks);
        if (*locks) xdotool(std::string("key ") + locks);
        xdotool("key ctrl+backslash");
        EXPECT_EQ(take_reports(2), press_and_release("ctrl+backslash"));
        if (*locks) xdotool(std::string("key ") + locks);
    }
    // Other combinations of the key, and keys nobody registered, are not reported.
    xdotool("key ctrl+shift+backslash backslash ctrl+a");
    EXPECT_TRUE(take_reports_within(300ms).empty());
    ASSERT_TRUE(facility->unregister_shortcut(parsed("ctrl+\\")));
    xdotool("key ctrl+backslash");
    EXPECT_TRUE(take_reports_within(300ms).empty());
}

TEST_F(X11Facility, AHeldShortcutIsReleasedByItsKeyAlsoWhenTheModifierWentFirst) {
    ASSERT_TRUE(facility->register_shortcut(parsed("ctrl+left")));
    ASSERT_TRUE(facility->register_shortcut(parsed("ctrl+up")));
    // Held past the auto-repeat delay: the repeats are not new presses.
    xdotool("keydown ctrl keydown Left sleep 0.9 keyup Left keyup ctrl");
    EXPECT_EQ(take_reports(2), press_and_release("ctrl+left"));
    xdotool("keydown ctrl keydown Left sleep 0.9 keyup ctrl sleep 0.2 keyup Left");
    EXPECT_EQ(take_reports(2), press_and_release("ctrl+left"));
    // Two held directions, each pressed and released on its own. The second key's release reaches no grab
    // once the first key has ended it, so the loop must be turning while the keys are held.
    std::jthread keys([] {
        xdotool("keydown ctrl keydown Left keydown Up sleep 0.2 keyup Left sleep 0.2 keyup Up keyup ctrl");
    });
    const auto both = take_reports(4);
    keys.join();
    EXPECT_EQ(both, (std::vector<KeyReport>{{parsed("ctrl+left"), KeyState::pressed},
                                            {parsed("ctrl+up"), KeyState::pressed},
                                            {parsed("ctrl+left"), KeyState::released},
                                            {parsed("ctrl+up"), KeyState::released}}));
}

TEST_F(X11Facility, ACombinationAnotherProgramHoldsIsRefusedAndLeavesNoGrabBehind) {
    auto other = std::make_unique<OtherClient>();
    ASSERT_TRUE(other->grab("k", ControlMask | ShiftMask));
    Result<void> refused = facility->register_shortcut(parsed("ctrl+shift+k"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the key combination is taken by another application");
    // The lock variants granted before the refusal were given back.
    EXPECT_TRUE(other->grab("k", ControlMask | ShiftMask | LockMask));

    ASSERT_TRUE(facility->register_shortcut(parsed("super+k")));
    EXPECT_EQ(facility->register_shortcut(parsed("cmd+k")).error(),
              "the key combination is registered already");
    EXPECT_FALSE(other->grab("k", Mod4Mask));

    other.reset();
    ASSERT_TRUE(facility->register_shortcut(parsed("ctrl+shift+k")));
    xdotool("key ctrl+shift+k super+k");
    EXPECT_EQ(take_reports(4), (std::vector<KeyReport>{{parsed("ctrl+shift+k"), KeyState::pressed},
                                                       {parsed("ctrl+shift+k"), KeyState::released},
                                                       {parsed("super+k"), KeyState::pressed},
                                                       {parsed("super+k"), KeyState::released}}));
}

// The whole application on the GTK desktop: update_shortcuts grabs the keys, held arrows move the overlay.
TEST(X11Shortcuts, HeldArrowsMoveTheOverlayAndItsShortcutTogglesIt) {
    talvero::testing::TempDirectory data_dir;
    auto platform = framework::gtk::desktop_platform(data_dir.path());
    ASSERT_TRUE(platform) << platform.error();
    OtherClient other;
    ASSERT_TRUE(other.grab("s", ControlMask | ShiftMask));

    framework::Builder builder;
    builder.manage(std::make_shared<RegisteredShortcuts>()).manage(std::make_shared<MoveWindowState>());
    builder.setup([&](const AppHandle& app) -> Result<void> {
        const ActionWindows windows{[](const AppHandle&) -> Result<void> { return {}; },
                                    [](const AppHandle&) -> Result<void> { return {}; }};
        if (Result<void> installed = install_global_shortcuts(
                app, [] { return x11::open_shortcut_facility(); }, windows);
            !installed)
            return installed;
        app.runtime().spawn([app](framework::TaskScope&) {
            struct ExitAtEnd {
                AppHandle app;
                ~ExitAtEnd() { app.exit(0); }
            } exit_at_end{app};
            framework::Window main = *app.window("main");
            auto position = [&] { return main.outer_position().value(); };
            // Where the overlay comes to rest; a repeat that never stops fails the test instead of hanging
            // it.
            auto settled = [&] {
                const auto deadline = std::chrono::steady_clock::now() + 5s;
                PhysicalPosition last = position();
                for (int quiet = 0; quiet < 5;) {
                    if (std::chrono::steady_clock::now() > deadline) {
                        ADD_FAILURE() << "the overlay does not stop moving";
                        break;
                    }
                    std::this_thread::sleep_for(20ms);
                    PhysicalPosition now = position();
                    quiet = now == last ? quiet + 1 : 0;
                    last = now;
                }
                return last;
            };

            // The command runs in place on the main thread, as the router runs it.
            Result<void> updated = app.runtime().run_on_main([&] {
                return update_shortcuts(app, config_of({
                                                 {"toggle_window", bound("toggle_window", "ctrl+backslash")},
                                                 {"move_window", bound("move_window", "ctrl")},
                                                 {"screenshot", bound("screenshot", "ctrl+shift+s")},
                                             }));
            });
            EXPECT_EQ(
                updated.error(),
                "Some shortcuts could not be registered: screenshot (ctrl+shift+s) - the key combination is "
                "taken by another application");

            for (const char* keys : {"keydown ctrl keydown Left sleep 0.3 keyup Left keyup ctrl",
                                     "keydown ctrl keydown Left sleep 0.3 keyup ctrl sleep 0.1 keyup Left"}) {
                SCOPED_TRACE(keys);
                const PhysicalPosition start = settled();
                xdotool(keys);
                const PhysicalPosition end = settled();
                EXPECT_EQ(end.y, start.y);
                EXPECT_LE(end.x, start.x - 2 * kMoveStep);
                EXPECT_EQ((start.x - end.x) % kMoveStep, 0);
                EXPECT_TRUE(app.state<MoveWindowState>().repeats.lock().guard()->empty());
            }
            // Diagonally; the arrow let go last stops too, though no grab holds the keyboard for it by then.
            const PhysicalPosition start = settled();
            xdotool(
                "keydown ctrl keydown Left keydown Up sleep 0.3 keyup Left sleep 0.2 keyup Up keyup ctrl");
            const PhysicalPosition end = settled();
            EXPECT_LE(end.x, start.x - 2 * kMoveStep);
            EXPECT_LE(end.y, start.y - 2 * kMoveStep);
            EXPECT_EQ((start.x - end.x) % kMoveStep, 0);
            EXPECT_EQ((start.y - end.y) % kMoveStep, 0);
            EXPECT_TRUE(app.state<MoveWindowState>().repeats.lock().guard()->empty());

            ASSERT_TRUE(main.is_visible().value());
            xdotool("key ctrl+backslash");
            EXPECT_TRUE(eventually([&] { return !main.is_visible().value(); }));
        });
        return {};
    });

    framework::Context context;
    context.identifier = "com.talvero.shortcuts-desktop-test";
    context.product_name = "Talvero";
    framework::WindowConfig overlay;
    overlay.label = "main";
    overlay.width = 300;
    overlay.height = 60;
    overlay.x = 800;
    overlay.y = 300;
    overlay.decorations = false;
    overlay.focus = false;
    context.windows.push_back(overlay);
    const Result<int> ran = builder.run(std::move(context), std::move(*platform));
    ASSERT_TRUE(ran) << ran.error();
}

}  // namespace
}  // namespace talvero::shortcuts::testing
