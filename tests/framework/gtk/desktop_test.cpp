// The GTK window system with real WebKit views under Xvfb (run inside scripts/test-env), serving a small test
// page from its own asset table.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "desktop_page.hpp"
#include "framework/assets/embedded_assets.hpp"
#include "framework/event_script.hpp"
#include "framework/gtk/gtk_platform.hpp"
#include "framework/gtk/x_window_image.hpp"
#include "framework/gtk/x_window_size.hpp"
#include "support/test_microphone.hpp"

namespace talvero::framework::gtk {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Compares JSON by value: the members of an object the page posts arrive in no particular order.
bool same_json(const Json& actual, std::string_view expected) {
    // A plain nlohmann::json keeps object members in a sorted map, so converting the actual value
    // first makes {"b":1,"a":2} equal to {"a":2,"b":1}. The order of array elements still counts.
    // Text in expected that is not valid JSON throws and so fails the test.
    return nlohmann::json(actual) == nlohmann::json::parse(expected);
}

// One entry of the host's record. A page's end is stored in the same shape, with the name
// "page-ended" and null arguments, so that one vector holds the order of both.
struct Dispatched {
    std::string name;
    Json args;
    std::string window;
};

// Plays the framework's dispatcher: records every call and answers the few commands the page uses.
class Host {
public:
    // The call is recorded before it is answered, so a test that has seen an outcome can rely on
    // the call being in the record. calls_ has no lock: it is written here and read by the tests
    // on the thread that pumps the GLib loop.
    void dispatch(CommandCall call) {
        // A call without arguments is stored with a null Json, so the record can be compared
        // without checking a pointer.
        calls_.push_back({call.name, call.args() ? *call.args() : Json(), call.window});
        if (call.name == "report" || call.name == "plugin:opener|open_url") {
            call.reply.resolve(nullptr);
        } else if (call.name == "echo") {
            call.reply.resolve(*call.args());
        } else if (call.name == "inplace") {
            // The answer is given before dispatch returns, which covers the path where a reply
            // comes while the call is still being handled.
            call.reply.resolve({{"ran", "in place"}, {"window", call.window}});
        } else if (call.name == "task" || call.name == "slow") {
            // "task" answers soon after dispatch has returned. "slow" takes 300 ms, which leaves a
            // test the time to destroy the calling window before the answer comes.
            const auto delay = call.name == "task" ? 20ms : 300ms;
            // The reply is copied into the thread because call ends with this function, well
            // before the sleep is over. The thread touches nothing else of the host, so it needs
            // no lock.
            tasks_.emplace_back([reply = call.reply, delay] {
                std::this_thread::sleep_for(delay);
                reply.resolve({{"ran", "task"}});
            });
        } else if (call.name == "fails") {
            call.reply.reject("Failed to do it: the cause");
        } else {
            // Tests compare this text word for word, as for capture_screenshot, which has no
            // branch above.
            call.reply.reject("Command " + call.name + " not found");
        }
    }

    // Kept among the calls, so that a test sees it in order with them.
    void page_ended(const std::string& label) { calls_.push_back({"page-ended", Json(), label}); }

    const std::vector<Dispatched>& calls() const { return calls_; }
    // Returns copies in order of arrival, so a result stays valid while the loop runs on and
    // calls_ grows. A "report" must carry an object with a "what" member, because looking up a key
    // in a const Json does not add a missing one.
    std::vector<Dispatched> reports(std::string_view what) const {
        std::vector<Dispatched> found;
        for (const auto& call : calls_) {
            if (call.name == "report" && call.args["what"] == what) found.push_back(call);
        }
        return found;
    }
    bool dispatched(std::string_view name) const {
        return std::ranges::any_of(calls_, [&](const auto& call) { return call.name == name; });
    }
    // Destroying a std::jthread joins it, so this blocks until the sleeping tasks have given their
    // replies, up to about 300 ms for a "slow" one that has just started.
    void finish_tasks() { tasks_.clear(); }

private:
    std::vector<Dispatched> calls_;
    std::vector<std::jthread> tasks_;
};

// The platform is built once for the suite, while GoogleTest makes a new fixture, and with it an
// empty Host, for each test. The static host_ joins the two: the callbacks attached once follow it
// to the host of the running test.
class Desktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's data.
        data_dir_ =
            new fs::path(fs::temp_directory_path() / ("talvero-desktop-test-" + std::to_string(getpid())));
        // The downloads folder comes from the XDG user directories, read when first asked for.
        const auto config = *data_dir_ / "config";
        fs::create_directories(config);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before anything reads it. The folder it names is not created here; the download test
        // makes it.
        std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << downloads().string() << "\"\n";
        // This has to come before the platform is built: GLib reads the user directories once and
        // keeps the answer, so a later change of the variable would leave downloads going to the
        // real folder.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        auto platform = desktop_platform(*data_dir_);
        ASSERT_TRUE(platform) << platform.error();
        platform_ = new Platform(std::move(*platform));
        // The lambdas capture nothing and read host_ when they are called. Capturing a Host here
        // would tie the platform to one test's object, which is gone by the next test.
        platform_->window_system->attach({[](CommandCall call) { host_->dispatch(std::move(call)); },
                                          std::make_shared<EmbeddedAssets>(test::desktop_page()),
                                          [](const std::string& label) { host_->page_ended(label); }});
    }
    static void TearDownTestSuite() {
        // The platform goes before its data directory, so that the folder is not removed under
        // views that are still using it.
        delete platform_;
        fs::remove_all(*data_dir_);
        delete data_dir_;
    }

    void SetUp() override { host_ = &host; }
    // The order matters: closing the windows and pumping lets their last callbacks reach this
    // test's host while it is alive. Joining the tasks then produces any replies still due, and
    // the second pump runs what those left on the loop, so that nothing spills into the next test.
    void TearDown() override {
        for (const auto& label : windows().labels()) ASSERT_TRUE(windows().destroy(label));
        pump_for(50ms);
        host.finish_tasks();
        pump_for(20ms);
    }

    static WindowSystem& windows() { return *platform_->window_system; }
    static fs::path downloads() { return *data_dir_ / "my downloads"; }
    static EventLoop& loop() { return *platform_->event_loop; }

    // The title is built from the label because tests that look at the X server or at GTK's own
    // windows find them by title. Without decorations the page starts at the window's own corner,
    // so pointer positions can be worked out from x and y.
    static WindowConfig page_window(std::string label, double x) {
        WindowConfig config;
        config.label = std::move(label);
        config.title = "test " + config.label;
        config.width = 400;
        config.height = 300;
        config.x = x;
        config.y = 0;
        config.decorations = false;
        config.focus = false;
        return config;
    }

    // Runs the GLib loop (GTK, WebKit and posted jobs) until the condition holds.
    static bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s) {
        // The condition is tested before the deadline, so one that already holds returns true
        // without running the loop. A condition may pump the loop itself, as some tests do; the
        // wait can then overrun the timeout by the length of that one check.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The iteration does not block, otherwise an idle loop would keep the deadline from
            // being checked. The short sleep comes only when nothing was ready, which avoids
            // spinning without slowing down a busy loop.
            if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    static void pump_for(std::chrono::milliseconds time) {
        // The condition is never true, so the loop runs for the whole time and the false that
        // comes back means nothing here.
        pump_until([] { return false; }, time);
    }

    // The first window covers x from 0 to 400 and the second starts at 500, so they do not
    // overlap. The two "loaded" reports may come in either order, so tests tell them apart by
    // window.
    void open_two_windows() {
        ASSERT_TRUE(windows().create(page_window("one", 0)));
        ASSERT_TRUE(windows().create(page_window("two", 500)));
        ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 2; }));
    }

    // Success here does not carry the script's result. A test learns what the script did by
    // waiting for a report that the page sends back.
    void run(std::string_view label, std::string_view script) {
        ASSERT_TRUE(windows().evaluate_script(label, script));
    }

    Host host;
    static inline Host* host_ = nullptr;
    static inline Platform* platform_ = nullptr;
    static inline fs::path* data_dir_ = nullptr;
};

TEST_F(Desktop, WindowsLoadFromTheAppOriginKnowingTheirLabelBeforeTheFirstScript) {
    open_two_windows();
    for (const auto& loaded : host.reports("loaded")) {
        EXPECT_EQ(loaded.args["detail"]["origin"], "talvero://localhost");
        EXPECT_EQ(loaded.args["detail"]["labelAtFirstScript"], loaded.window);
    }
    // Two reports alone would also fit one window that loaded twice, so they must come from
    // different windows.
    EXPECT_NE(host.reports("loaded")[0].window, host.reports("loaded")[1].window);
}

// What a page holds in the host goes when the page does: the host hears of each page's end before the page
// after it can call, and of the last when the window closes.
TEST_F(Desktop, EachPagesEndComesBeforeTheNextPageAndWithTheWindowsClose) {
    ASSERT_TRUE(windows().create(page_window("one", 0)));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    run("one", "location.reload()");
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 2; }));
    ASSERT_TRUE(windows().destroy("one"));
    std::vector<std::string> seen;
    // The record is reduced to the two kinds of entry whose order matters. The loop is not pumped
    // between destroy and this reading, so the last end has to be reported before destroy returns.
    for (const auto& call : host.calls()) {
        if (call.name == "page-ended") seen.push_back("ended");
        if (call.name == "report" && call.args["what"] == "loaded") seen.push_back("loaded");
    }
    // The first page's start replaces the empty one the view began with.
    EXPECT_EQ(seen, (std::vector<std::string>{"ended", "loaded", "ended", "loaded", "ended"}));
}

TEST_F(Desktop, AWindowIsCreatedHiddenWhenAskedTo) {
    auto config = page_window("hidden", 0);
    config.visible = false;
    ASSERT_TRUE(windows().create(config));
    EXPECT_EQ(windows().is_visible("hidden").value(), false);
    // The label identifies a window, so creating another with the same one must fail and leave the
    // first in place.
    EXPECT_FALSE(windows().create(config)) << "a second window with the same label";
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; })) << "hidden windows load too";
}

TEST_F(Desktop, ACloseRequestAsksTheWindowsHandler) {
    ASSERT_TRUE(windows().create(page_window("one", 0)));
    auto decision = CloseDecision::keep_open;
    int asked = 0;
    // The handler holds references to decision and asked, so changing decision below changes its
    // next answer without setting it again. The window is closed before these locals end.
    ASSERT_TRUE(windows().set_close_request_handler("one", [&] {
        ++asked;
        return decision;
    }));
    // close succeeds even when the handler keeps the window open: its result tells that the
    // request was made, so the test looks at the labels to see whether the window is still there.
    ASSERT_TRUE(windows().close("one"));
    EXPECT_EQ(windows().labels(), std::vector<std::string>{"one"});
    ASSERT_TRUE(windows().hide("one"));
    EXPECT_EQ(windows().is_visible("one").value(), false);
    ASSERT_TRUE(windows().show("one"));
    EXPECT_EQ(windows().is_visible("one").value(), true);
    decision = CloseDecision::close;
    ASSERT_TRUE(windows().close("one"));
    // No loop runs between close and this check, so both requests must have asked the handler
    // before close returned.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(windows().labels().empty());
    EXPECT_EQ(windows().show("one").error(), "Window one not found");
}

TEST_F(Desktop, ALocalStorageWriteRaisesStorageInTheOtherWindowOnly) {
    open_two_windows();
    // Browsers raise a storage event only when the stored value changes. The time in the value
    // makes the write a change even if an earlier value is still stored.
    run("one", "localStorage.setItem('shared', 'from one ' + Date.now())");
    ASSERT_TRUE(pump_until([&] { return !host.reports("storage").empty(); }));
    // The first event has ended the wait, so the loop runs on for a while. An event wrongly raised
    // in the writing window, or a second one, would then be counted below.
    pump_for(300ms);
    const auto seen = host.reports("storage");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, "two");
    EXPECT_EQ(seen[0].args["detail"]["key"], "shared");
}

TEST_F(Desktop, InvokeResolvesInPlaceAndFromATaskAndRejectsWithPlainText) {
    open_two_windows();
    // The outcomes are read by the position of their call, although "task" is answered later than
    // the calls after it. The doubled backslashes leave the escapes to the page's script, so
    // "echo" carries an accented letter and an emoji written as a surrogate pair there and back.
    run("one",
        "callAll([['inplace', {}], ['task', {}], ['fails', {}], ['capture_screenshot', {screenId: null}],"
        " ['echo', {text: 'h\\u00e9llo \\ud83d\\ude00', list: [1, null, true]}]])");
    ASSERT_TRUE(pump_until([&] { return !host.reports("outcomes").empty(); }));
    const auto outcomes = host.reports("outcomes")[0].args["detail"];
    EXPECT_TRUE(same_json(outcomes[0]["resolved"], R"({"ran": "in place", "window": "one"})"));
    EXPECT_TRUE(same_json(outcomes[1]["resolved"], R"({"ran": "task"})"));
    EXPECT_EQ(outcomes[2]["rejected"], "Failed to do it: the cause");
    EXPECT_EQ(outcomes[3]["rejected"], "Command capture_screenshot not found");
    EXPECT_TRUE(
        same_json(outcomes[4]["resolved"], R"({"text":"h\u00e9llo \ud83d\ude00","list":[1,null,true]})"));
}

TEST_F(Desktop, EventsReachEveryWindowInEmissionOrder) {
    open_two_windows();
    // Emitted from another thread, as tasks do: every evaluation goes through the main loop.
    std::jthread emitter([] {
        for (int i = 0; i < 20; ++i) {
            const auto script = event_script("tick", Json{{"n", i}}).value();
            // The job gets its own copy of the script, which would otherwise end with the loop's
            // turn in the other thread. The list of labels is read when the job runs, on the
            // thread that owns the windows.
            loop().post([script] {
                for (const auto& label : windows().labels()) (void)windows().evaluate_script(label, script);
            });
        }
    });
    // The emitter is finished before the loop is pumped, so the 20 jobs are already queued, in
    // order, when the first one runs.
    emitter.join();
    // 20 events to 2 windows make 40 reports, which may be mixed between the windows.
    ASSERT_TRUE(pump_until([&] { return host.reports("event").size() == 40; }));
    for (const auto* label : {"one", "two"}) {
        // The count starts again for each window, so only the order within a window is checked:
        // its first report must carry n = 0 and its last n = 19. A lost, repeated or swapped event
        // shows as a mismatch at its place.
        int expected = 0;
        for (const auto& event : host.reports("event")) {
            if (event.window != label) continue;
            EXPECT_TRUE(same_json(event.args["detail"],
                                  R"({"event": "tick", "payload": {"n": )" + std::to_string(expected) + "}}"))
                << event.args;
            ++expected;
        }
        EXPECT_EQ(expected, 20) << label;
    }
}

TEST_F(Desktop, CallsFromAForeignFrameAreRefusedAndRunNothing) {
    ASSERT_TRUE(windows().create(page_window("one", 0)));
    ASSERT_TRUE(pump_until([&] { return !host.reports("foreign").empty(); }));
    // Two refusals are expected in the one report. The inner quotes belong to the text: the
    // failure reaches the page as a JSON string that has not been decoded.
    EXPECT_EQ(
        host.reports("foreign")[0].args["detail"],
        Json({"\"Command foreign_call not allowed by ACL\"", "\"Command foreign_call not allowed by ACL\""}));
    EXPECT_FALSE(host.dispatched("foreign_call"));
}

TEST_F(Desktop, APageCannotTakeItsWindowToAnotherOrigin) {
    auto config = page_window("one", 0);
    config.url = "index.html#navigate=https%3A%2F%2Fexample.com%2F";
    ASSERT_TRUE(windows().create(config));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    // A refused navigation gives no signal to wait for, so the page gets time to leave. The script
    // run next can report only if the page with its invoke function is still there.
    pump_for(300ms);
    run("one", "invoke('report', {what: 'still-here', detail: location.href})");
    ASSERT_TRUE(pump_until([&] { return !host.reports("still-here").empty(); }));
    EXPECT_EQ(host.reports("still-here")[0].args["detail"],
              "talvero://localhost/#navigate=https%3A%2F%2Fexample.com%2F");
    EXPECT_FALSE(host.dispatched("plugin:opener|open_url"))
        << "only an address the user follows opens outside";
}

TEST_F(Desktop, ADocumentOffTheAppOriginIsRefusedEvenWithTheWindowsKey) {
    ASSERT_TRUE(windows().create(page_window("one", 0)));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    // The page hands out its own key, so the call made later from about:blank differs from a valid
    // one in its origin and not in a missing key.
    const auto key = host.reports("loaded")[0].args["detail"]["invokeKey"].get<std::string>();
    run("one", "location.href = 'about:blank'");
    // Once the view shows about:blank, it calls with the key and comes back with the outcome.
    const auto blank_call =
        "if (location.href === 'about:blank' && !window.posted) { window.posted = true;"
        " const back = (text) => location.href = 'talvero://localhost/index.html#outcome=' + "
        "encodeURIComponent(text);"
        " webkit.messageHandlers.talvero.postMessage({cmd: 'blank_call', args: {}, invokeKey: '" +
        key + "'}).then(() => back('resolved'), (failure) => back(failure.message)); }";
    // The script is sent again on each turn because the view may still show the old page, where
    // the check of location.href makes it do nothing. window.posted keeps it to one call in the
    // blank document. The 20 ms of pumping let the navigation and the answer move on.
    ASSERT_TRUE(pump_until([&] {
        (void)windows().evaluate_script("one", blank_call);
        pump_for(20ms);
        return !host.reports("outcome").empty();
    }));
    EXPECT_EQ(host.reports("outcome")[0].args["detail"], "\"Command blank_call not allowed by ACL\"");
    EXPECT_FALSE(host.dispatched("blank_call"));
}

// The host records the microphone itself: a page gets neither it nor a camera, even with a microphone there.
TEST_F(Desktop, NoPageGetsTheMicrophoneOrTheCamera) {
    // The object has to stay alive for the whole test. Without a device, the requests could fail
    // merely because there is nothing to record, and the test would prove nothing.
    const talvero::testing::TestMicrophone microphone;
    ASSERT_TRUE(microphone.loaded());
    auto config = page_window("one", 0);
    config.url = "capture.html";
    ASSERT_TRUE(windows().create(config));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    run("one", "askForCapture('microphone', {audio: true})");
    run("one", "askForCapture('camera', {audio: true, video: true})");
    run("one",
        "Notification.requestPermission().then((answer) => invoke('report', {what: 'notify', detail: "
        "answer}))");
    // The test itself asks for three of these answers. The "frame-capture" report comes without a
    // request from here, out of the loaded page.
    ASSERT_TRUE(pump_until([&] {
        return !host.reports("microphone").empty() && !host.reports("camera").empty() &&
               !host.reports("notify").empty() && !host.reports("frame-capture").empty();
    }));
    // Capture may fail with different texts, so the test only excludes "granted". The notification
    // permission has a fixed answer and is compared exactly.
    EXPECT_NE(host.reports("microphone")[0].args["detail"], "granted");
    EXPECT_NE(host.reports("camera")[0].args["detail"], "granted");
    EXPECT_EQ(host.reports("notify")[0].args["detail"], "denied");
    EXPECT_NE(host.reports("frame-capture")[0].args["detail"], "granted");
}

TEST_F(Desktop, ALinkTheUserFollowsToAnotherOriginOpensThroughTheOpener) {
    // The window is at 0, 0 without decorations, so the screen position 20, 16 clicked below is
    // also that position in the page. The click is a real pointer event, since one made by a
    // script would not count as the user's.
    ASSERT_TRUE(windows().create(page_window("one", 0)));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    // The link is the page's first element, at its top left corner.
    ASSERT_EQ(std::system("xdotool mousemove 20 16 click 1"), 0);
    ASSERT_TRUE(pump_until([&] { return host.dispatched("plugin:opener|open_url"); }));
    // The iterator points into the host's vector, which may move when another call is recorded. It
    // is therefore used up before the loop runs again below.
    const auto opened = std::ranges::find(host.calls(), "plugin:opener|open_url", &Dispatched::name);
    EXPECT_EQ(opened->args, Json({{"url", "https://example.com/docs"}}));
    EXPECT_EQ(opened->window, "one");
    run("one", "invoke('report', {what: 'still-here', detail: location.href})");
    ASSERT_TRUE(pump_until([&] { return !host.reports("still-here").empty(); }));
    // The page is still at its own address: the link was handed to the opener and not also
    // followed in the window.
    EXPECT_EQ(host.reports("still-here")[0].args["detail"], "talvero://localhost/");
}

TEST_F(Desktop, AReplyToAWindowDestroyedMidCallIsDropped) {
    open_two_windows();
    run("two", "invoke('slow')");
    // Waiting for the dispatch makes sure the task holds its reply before the window goes.
    // Otherwise the window might be destroyed before the call had left the page.
    ASSERT_TRUE(pump_until([&] { return host.dispatched("slow"); }));
    ASSERT_TRUE(windows().destroy("two"));
    // The task sleeps 300 ms, so 500 ms of pumping covers its answer and the handling of it. A
    // call from the other window then shows that the loop and the remaining view still work.
    pump_for(500ms);
    host.finish_tasks();
    run("one", "callAll([['inplace', {}]])");
    ASSERT_TRUE(pump_until([&] { return !host.reports("outcomes").empty(); }));
    EXPECT_EQ(windows().labels(), std::vector<std::string>{"one"});
}

TEST_F(Desktop, AssetsCarryTheirContentTypeAndTheWindowsOrigin) {
    ASSERT_TRUE(windows().create(page_window("one", 0)));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    // The answers keep the order of the paths, so the first row belongs to /page.js and the second
    // to /chats, a path without an extension that is still served as HTML with status 200.
    run("one",
        "Promise.all(['/page.js', '/chats'].map((path) => fetch(path))).then((answers) =>"
        " invoke('report', {what: 'fetched', detail: answers.map((answer) => [answer.status,"
        " answer.headers.get('content-type'), answer.headers.get('access-control-allow-origin')])}))");
    ASSERT_TRUE(pump_until([&] { return !host.reports("fetched").empty(); }));
    EXPECT_EQ(
        host.reports("fetched")[0].args["detail"],
        Json::parse(
            R"([[200, "text/javascript", "talvero://localhost"], [200, "text/html", "talvero://localhost"]])"));
}

// The overlay is the window the user cannot resize: the page's height rule is its only way of changing size,
// in both directions, while the user still finds it fixed.
TEST_F(Desktop, AWindowTheUserCannotResizeGrowsAndShrinksOnTheXServer) {
    auto config = page_window("main", 100);
    config.width = 600;
    config.height = 54;
    config.resizable = false;
    config.transparent = true;
    ASSERT_TRUE(windows().create(config));
    ASSERT_TRUE(windows().make_panel("main"));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    // Builds a condition for one height that asks the X server itself, so a size known only to GTK
    // does not pass. The height is captured by value because the condition is used after this call
    // has returned.
    const auto fixed_at = [&](std::uint32_t height) {
        return [&, height] { return x_window_size(config.title) == XWindowSize{{600, height}, true}; };
    };
    ASSERT_TRUE(pump_until(fixed_at(54)));
    // From 54 the steps go up to 600, down to 54, up again and down to 300. A minimum or maximum
    // size left over from one step would block a later one in the opposite direction.
    for (const std::uint32_t height : {600u, 54u, 600u, 300u}) {
        ASSERT_TRUE(windows().set_size("main", LogicalSize{600, static_cast<double>(height)}));
        EXPECT_TRUE(pump_until(fixed_at(height), 3s)) << "asked for 600 x " << height;
    }
    // The same change is asked for in physical pixels. The numbers match the logical ones above
    // because the test display has a scale of 1.
    ASSERT_TRUE(windows().set_size("main", PhysicalSize{600, 54}));
    EXPECT_TRUE(pump_until(fixed_at(54), 3s));
    // GTK learns the new size from the X server's configure event, which may come a moment after the resize.
    EXPECT_TRUE(pump_until(
        [&] {
            return windows().inner_size("main").value() == PhysicalSize{600, 54};
        },
        3s));
}

// The overlay asks for its height whenever its popover may change it: a request for the size it has must not
// lay the window and its page out again, while a new size still gets through.
TEST_F(Desktop, AskingForTheSizeAWindowHasLaysNothingOut) {
    auto config = page_window("main", 100);
    config.width = 600;
    config.height = 54;
    config.resizable = false;
    ASSERT_TRUE(windows().create(config));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    // GTK must already know the size, or the request below would not yet be for the size the
    // window has.
    ASSERT_TRUE(pump_until([&] { return windows().inner_size("main").value() == PhysicalSize{600, 54}; }));
    GtkWidget* window = nullptr;
    // The list belongs to the caller and is freed below, but the widgets in it are only borrowed.
    // The window system hands out labels, so the GTK widget is found by its title.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
        if (title && title == config.title) window = GTK_WIDGET(item->data);
    }
    g_list_free(toplevels);
    ASSERT_NE(window, nullptr);
    int layouts = 0;
    // The swapped connection passes the address of layouts as the first argument, and the plus
    // sign turns the lambda into the plain function pointer that G_CALLBACK needs.
    const auto counter =
        g_signal_connect_swapped(window, "check-resize", G_CALLBACK(+[](int* count) { ++*count; }), &layouts);
    // Layouts still due from loading are let through and then dropped from the count, so what is
    // counted next comes from the request itself.
    pump_for(300ms);
    layouts = 0;

    ASSERT_TRUE(windows().set_size("main", LogicalSize{600, 54}));
    pump_for(300ms);
    EXPECT_EQ(layouts, 0);

    ASSERT_TRUE(windows().set_size("main", LogicalSize{600, 300}));
    EXPECT_TRUE(pump_until(
        [&] {
            return windows().inner_size("main").value() == PhysicalSize{600, 300};
        },
        3s));
    // This shows that the counter does work: without it, a signal that did not fire at all would
    // also give the zero expected above.
    EXPECT_GT(layouts, 0);
    // The window lives until TearDown, longer than layouts, so the handler must go before it can
    // write to a variable that has ended.
    g_signal_handler_disconnect(window, counter);
}

// The overlay's look rests on a 32-bit window under a page without a background, whatever the web views'
// rendering settings: where the page draws nothing the window stays see-through, and an animation keeps
// moving what it draws. The animation is followed by the box's leading edge: WebKit's painting without
// compositing lays each update over the view's last picture, so in a see-through view the pixels the box
// has left stay red until WebKit next paints the whole view.
TEST_F(Desktop, ATransparentWindowIs32BitClearWhereThePageDrawsNothingAndAnimates) {
    auto config = page_window("main", 100);
    config.url = "transparent.html";
    config.height = 100;
    config.transparent = true;
    ASSERT_TRUE(windows().create(config));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));
    // The page's box: red, 40 pixels high at the top, sliding to the right and back.
    const auto box_right = [](const XWindowImage& image) -> std::optional<int> {
        // Row 20 runs through the middle of the box's 40 pixels. The mask drops the alpha byte,
        // and searching from the right finds the leading edge first, whatever red is left behind
        // it.
        for (int x = image.width - 1; x >= 0; --x) {
            if ((image.at(x, 20) & 0xffffff) == 0xff0000) return x;
        }
        return std::nullopt;
    };
    // Reading the window's pixels holds the loop up; between reads the views get their turn to draw.
    const auto image_after_a_while = [&] {
        pump_for(100ms);
        return x_window_image(config.title);
    };
    std::optional<XWindowImage> first;
    // The image is taken again until the box shows in it. The checks below then use that one
    // picture, so its edge, depth and clear rows belong to the same moment.
    ASSERT_TRUE(pump_until([&] {
        first = image_after_a_while();
        return first && box_right(*first);
    })) << "the box is never drawn";
    ASSERT_EQ(first->depth, 32);
    // The top byte of a 32-bit pixel is its alpha: 0xff is opaque and 0 is fully clear.
    EXPECT_EQ(first->at(*box_right(*first), 20) >> 24, 0xffu) << "the box is not opaque";
    // The box ends above row 40, so row 50 lies below it, and 99 is the last row of the 100 pixel
    // high window. Both must be clear over the whole width.
    for (const int y : {50, 99}) {
        for (int x = 0; x < first->width; ++x)
            ASSERT_EQ(first->at(x, y) >> 24, 0u) << "an opaque pixel at " << x << ", " << y;
    }
    const int started_at = *box_right(*first);
    EXPECT_TRUE(pump_until(
        [&] {
            const auto later = image_after_a_while();
            const auto edge = later ? box_right(*later) : std::nullopt;
            // Any other position counts, to the left or the right, since the box slides both ways.
            // A failed reading or a picture without red just leads to another try.
            return edge && *edge != started_at;
        },
        5s))
        << "the box's edge stays at " << started_at;
}

TEST_F(Desktop, DownloadsLandWholeInTheDownloadsFolderAndNeverReplaceAFile) {
    fs::create_directories(downloads());
    // The file is there before the first download, so that download already has to find another
    // name.
    std::ofstream(downloads() / "call.md") << "already here";
    ASSERT_TRUE(windows().create(page_window("one", 0)));
    ASSERT_TRUE(pump_until([&] { return host.reports("loaded").size() == 1; }));

    // The whole set of names is compared, so an extra file in the folder, such as a partly written
    // one under another name, keeps the wait going.
    const auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(downloads())) found.insert(entry.path().filename());
        return found;
    };
    // One after the other, as a user clicks twice: the second starts once the first has landed.
    run("one", "download('call.md', 'first')");
    const std::set<std::string> after_first{"call.md", "call (1).md"};
    ASSERT_TRUE(pump_until([&] { return names() == after_first; })) << ::testing::PrintToString(names());
    // The leading ../ must not take the file out of the folder. It is dropped, and with "call.md"
    // and "call (1).md" taken the download lands as "call (2).md".
    run("one", "download('../call.md', 'second')");
    const std::set<std::string> after_second{"call.md", "call (1).md", "call (2).md"};
    ASSERT_TRUE(pump_until([&] { return names() == after_second; })) << ::testing::PrintToString(names());

    const auto read = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The names alone would not show an overwrite, so the contents are read too: each of the three
    // files must still hold its own text.
    EXPECT_EQ(read(downloads() / "call.md"), "already here");
    EXPECT_EQ(read(downloads() / "call (1).md"), "first");
    EXPECT_EQ(read(downloads() / "call (2).md"), "second");
}

TEST_F(Desktop, MonitorsComeFromXRandR) {
    const auto monitors = windows().monitors();
    ASSERT_TRUE(monitors) << monitors.error();
    ASSERT_FALSE(monitors->empty());
    auto config = page_window("right", 0);
    // The window goes 100 pixels into the last monitor of the list, so with several monitors its
    // place does not simply match the first. With one monitor, front and back are the same and the
    // test still holds.
    config.x = monitors->back().position.x + 100;
    ASSERT_TRUE(windows().create(config));
    // The X server places the window some time after create returns, and the monitor is worked out
    // from where the window is, so the position has to arrive first.
    ASSERT_TRUE(pump_until([&] { return windows().outer_position("right").value().x == config.x; }));
    EXPECT_EQ(windows().current_monitor("right").value(), monitors->back());
}

}  // namespace
}  // namespace talvero::framework::gtk
