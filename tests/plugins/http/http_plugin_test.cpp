// The HTTP fetch plugin as the page-side fetch drives it, against a loopback cpp-httplib server and with the
// program's permission tables: streamed bodies, the response head, cancelling, and what is refused.
#include "plugins/http/http_plugin.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/fake_http_server.hpp"
#include "common/base64.hpp"
#include "plugins/http/address_class.hpp"
#include "plugins/http/ascii_case.hpp"
#include "plugins/http/environment_proxy.hpp"
#include "plugins/plugin_app.hpp"
#include "stand_in_resolver.hpp"
#include "support/scoped_environment.hpp"

namespace talvero::plugins::http {
namespace {

using testing::PluginApp;

// Lets the server hand out the body in steps the test decides.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        ++opened_;
        changed_.notify_all();
    }
    // Waits for the n-th opening; false when it does not come within a few seconds.
    bool wait(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return opened_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int opened_ = 0;
};

std::string base64_of(std::string_view bytes) {
    return base64_encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

Json headers(std::initializer_list<std::pair<std::string, std::string>> pairs) {
    Json list = Json::array();
    for (const auto& [name, value] : pairs) list.push_back(Json::array({name, value}));
    return list;
}

// The text of a piece of the body; the last one may say it is the last.
std::string text_of(const Json& piece) {
    auto bytes = base64_decode(piece.at("data").get<std::string>());
    return {bytes->begin(), bytes->end()};
}

const Json kBodyDone = PluginApp::resolved({{"data", ""}, {"done", true}});

// What a call naming a request the host does not know (any more) gets.
Json unknown_request(std::uint32_t rid) {
    return PluginApp::rejected("resource id " + std::to_string(rid) + " is invalid");
}

// Serves on a loopback port of its own; answers the port.
int listen_on_loopback(httplib::Server& server, std::thread& listener) {
    const int port = server.bind_to_any_port("127.0.0.1");
    listener = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

// The program runs in the user's locale (GTK sets it at start), in which curl reads an international host
// name; a test binary starts in "C", in which it can read none.
class Utf8Locale {
public:
    Utf8Locale() : saved_(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, "C.UTF-8"); }
    ~Utf8Locale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    std::string saved_;
};

// A proxy on loopback, as a local one (a VPN client's, an authenticating relay) is, set through the
// environment as a user sets it, with `no_proxy` naming the hosts that go direct. It answers the
// absolute-form requests sent to it itself, so nothing leaves the machine: with a redirect to the URL in
// its `to` parameter, or else with a page of its own.
class LoopbackProxy {
public:
    explicit LoopbackProxy(std::optional<std::string> no_proxy = std::nullopt) {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                requested_.push_back(request.path);
            }
            if (request.has_param("to")) {
                response.set_redirect(request.get_param_value("to"), 302);
            } else {
                response.set_content("through the proxy", "text/plain");
            }
        });
        environment_.set("http_proxy",
                         "http://127.0.0.1:" + std::to_string(listen_on_loopback(server_, listener_)));
        environment_.set("no_proxy", std::move(no_proxy));
        for (const char* unset : {"NO_PROXY", "all_proxy", "ALL_PROXY"}) environment_.set(unset, {});
    }
    ~LoopbackProxy() {
        server_.stop();
        listener_.join();
    }
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    // The URLs asked of the proxy since the last call.
    std::vector<std::string> take_requested() {
        std::lock_guard lock(mutex_);
        return std::exchange(requested_, {});
    }

private:
    testing::ScopedEnvironment environment_;
    httplib::Server server_;
    std::thread listener_;
    std::mutex mutex_;
    std::vector<std::string> requested_;
};

// What a request past the window's bound gets.
const Json kTooManyRequests =
    PluginApp::rejected("Too many requests open in this window (at most " +
                        std::to_string(HttpPlugin::kMaxRequestsPerWindow) + "); finish or cancel one first");

class HttpPluginApp : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/stream", [this](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Talvero", "streamed");
            response.set_chunked_content_provider(
                "text/event-stream", [this](std::size_t, httplib::DataSink& sink) {
                    for (int step = 1; step <= 3; ++step) {
                        std::string piece = "data: piece " + std::to_string(step) + "\n\n";
                        if (!sink.write(piece.data(), piece.size())) return false;
                        if (step < 3 && !gate.wait(step)) return false;
                    }
                    sink.done();
                    return true;
                });
        });
        const auto echo = [this](const httplib::Request& request, httplib::Response& response) {
            ++requests;
            response.status = 201;
            response.set_content(request.method + " " + request.get_header_value("Authorization") + " " +
                                     request.get_header_value("Content-Type") + " " + request.body,
                                 "text/plain");
        };
        // A redirect to `to`, with the status `status` (302 when not given).
        const auto redirect = [](const httplib::Request& request, httplib::Response& response) {
            const std::string status = request.get_param_value("status");
            response.set_redirect(request.get_param_value("to"), status.empty() ? 302 : std::stoi(status));
        };
        const auto on_every_method = [this](const char* path, const httplib::Server::Handler& handler) {
            server.Get(path, handler);
            server.Post(path, handler);
            server.Put(path, handler);
            server.Delete(path, handler);
        };
        on_every_method("/echo", echo);
        on_every_method("/redirect", redirect);
        // The names of the headers that arrived, one a line and in lower case.
        server.Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
            std::string names = "\n";
            for (const auto& header : request.headers) names += lower_ascii(header.first) + "\n";
            response.set_content(names, "text/plain");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/landing?x=1", 302);
        });
        server.Get("/landing", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("landed " + request.get_param_value("x"), "text/plain");
        });
        server.Get("/empty",
                   [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
        server.Get("/counted", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_content("counted", "text/plain");
        });
        // A refusal with a page larger than one piece of the body, as some sites send.
        server.Get("/forbidden", [](const httplib::Request&, httplib::Response& response) {
            response.status = 403;
            response.set_content(std::string(300 * 1024, 'x'), "text/html");
        });
        // A first piece, then nothing until the test releases the n-th of these requests. An event stream:
        // the server would hold back a compressed body until its end.
        server.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            const int number = ++held_requests;
            const auto hold = [this, number](std::size_t, httplib::DataSink& sink) {
                sink.write("first piece", 11);
                (void)released.wait(number);
                return false;
            };
            response.set_chunked_content_provider("text/event-stream", hold);
        });
        port = listen_on_loopback(server, listener);
    }
    void TearDown() override {
        for (int step = 0; step < 3; ++step) gate.open();
        for (int held = 0; held < held_requests; ++held) released.open();
        server.stop();
        listener.join();
    }

    static std::vector<std::unique_ptr<framework::Plugin>> plugins() {
        std::vector<std::unique_ptr<framework::Plugin>> list;
        list.push_back(std::make_unique<HttpPlugin>());
        return list;
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // A request as the page sends it, under an id of its own.
    Json config(std::string method, std::string target, Json headers = Json::array(), Json data = nullptr) {
        return {{"clientConfig",
                 {{"method", std::move(method)},
                  {"url", std::move(target)},
                  {"headers", std::move(headers)},
                  {"data", std::move(data)}}},
                {"rid", ++last_rid}};
    }
    static std::uint32_t rid_of(const Json& fetch_args) { return fetch_args.at("rid").get<std::uint32_t>(); }

    // fetch then fetch_send; answers the id and the send's outcome.
    std::pair<std::uint32_t, Json> send(Json fetch_args) {
        const auto rid = rid_of(fetch_args);
        Json created = app.call("plugin:http|fetch", std::move(fetch_args));
        if (!created.contains("resolved")) return {0, created};
        return {rid, app.call("plugin:http|fetch_send", {{"rid", rid}})};
    }
    Json read_body(std::uint32_t rid) { return app.call("plugin:http|fetch_read_body", {{"rid", rid}}); }

    // Opens as many requests of a stream in the main window as it may hold; answers their ids.
    std::vector<std::uint32_t> fill_the_window() {
        std::vector<std::uint32_t> open;
        for (std::size_t n = 0; n < HttpPlugin::kMaxRequestsPerWindow; ++n) {
            Json args = config("GET", url("/stream"));
            open.push_back(rid_of(args));
            EXPECT_EQ(app.call("plugin:http|fetch", std::move(args)), PluginApp::resolved(nullptr)) << n;
        }
        return open;
    }

    Utf8Locale locale;
    httplib::Server server;
    std::thread listener;
    int port = 0;
    Gate gate;
    Gate released;
    std::atomic<int> held_requests = 0;
    std::atomic<int> requests = 0;
    std::uint32_t last_rid = 0;
    PluginApp app{plugins(), testing::program_authority()};
};

TEST_F(HttpPluginApp, StreamsTheBodyPieceByPieceAsTheServerSendsIt) {
    auto [rid, head] = send(config("GET", url("/stream")));
    ASSERT_TRUE(head.contains("resolved")) << head;
    EXPECT_EQ(head["resolved"]["status"], 200);
    EXPECT_EQ(head["resolved"]["statusText"], "OK");
    EXPECT_EQ(head["resolved"]["url"], url("/stream"));
    EXPECT_EQ(head["resolved"]["rid"], rid);
    const Json& headers = head["resolved"]["headers"];
    EXPECT_NE(std::find(headers.begin(), headers.end(), Json::array({"X-Talvero", "streamed"})),
              headers.end())
        << head;

    // Each piece is answered while the server still holds back the next one.
    for (int step = 1; step <= 2; ++step) {
        Json piece = read_body(rid);
        ASSERT_TRUE(piece.contains("resolved")) << piece;
        EXPECT_EQ(text_of(piece["resolved"]), "data: piece " + std::to_string(step) + "\n\n");
        EXPECT_EQ(piece["resolved"]["done"], false);
        gate.open();
    }
    // The last piece says so once the whole body is in; otherwise an empty answer ends it.
    Json last = read_body(rid);
    ASSERT_TRUE(last.contains("resolved")) << last;
    EXPECT_EQ(text_of(last["resolved"]), "data: piece 3\n\n");
    if (last["resolved"]["done"] == false) {
        EXPECT_EQ(read_body(rid), kBodyDone);
    }
    EXPECT_EQ(read_body(rid), unknown_request(rid));
}

TEST_F(HttpPluginApp, SendsMethodHeadersAndBodyAndFollowsRedirects) {
    auto [rid, head] =
        send(config("POST", url("/echo"),
                    headers({{"Authorization", "Bearer k-1"}, {"Content-Type", "application/json"}}),
                    base64_of(R"({"q":"Grüße"})")));
    ASSERT_EQ(head["resolved"]["status"], 201) << head;
    EXPECT_EQ(head["resolved"]["statusText"], "Created");
    EXPECT_EQ(text_of(read_body(rid)["resolved"]), R"(POST Bearer k-1 application/json {"q":"Grüße"})");

    auto [moved, landed] = send(config("GET", url("/moved")));
    EXPECT_EQ(landed["resolved"]["status"], 200);
    EXPECT_EQ(landed["resolved"]["url"], url("/landing?x=1"));
    EXPECT_EQ(text_of(read_body(moved)["resolved"]), "landed 1");

    Json manual = config("GET", url("/moved"));
    manual["clientConfig"]["maxRedirections"] = 0;
    auto [kept, redirect] = send(manual);
    EXPECT_EQ(redirect["resolved"]["status"], 302);

    auto [empty, no_content] = send(config("GET", url("/empty")));
    EXPECT_EQ(no_content["resolved"]["status"], 204);
    EXPECT_EQ(read_body(empty), kBodyDone);
}

// Redirects change the method as curl changed them, and the page's credentials stay with its own origin.
TEST_F(HttpPluginApp, ARedirectKeepsOrDropsTheMethodAndBodyAndCredentialsGoOnlyToTheFirstOrigin) {
    const std::string elsewhere = "http://localhost:" + std::to_string(port) + "/echo";
    const struct {
        const char* method;
        int status;
        std::string to;
        std::string echoed;
    } cases[] = {
        {"POST", 301, url("/echo"), "GET Bearer k text/plain "},
        {"POST", 302, url("/echo"), "GET Bearer k text/plain "},
        {"POST", 303, url("/echo"), "GET Bearer k text/plain "},
        {"POST", 307, url("/echo"), "POST Bearer k text/plain body"},
        {"PUT", 308, url("/echo"), "PUT Bearer k text/plain body"},
        {"DELETE", 303, url("/echo"), "DELETE Bearer k text/plain "},
        {"POST", 307, elsewhere, "POST  text/plain body"},
    };
    for (const auto& c : cases) {
        auto [rid, head] = send(config(
            c.method, url("/redirect?status=" + std::to_string(c.status) + "&to=" + c.to),
            headers({{"Authorization", "Bearer k"}, {"Content-Type", "text/plain"}}), base64_of("body")));
        ASSERT_EQ(head["resolved"]["status"], 201) << c.method << " " << c.status << head;
        EXPECT_EQ(text_of(read_body(rid)["resolved"]), c.echoed) << c.method << " " << c.status;
    }
}

// Headers that carry credentials go with a redirect only to the first request's own origin; the others go
// wherever the request does.
TEST_F(HttpPluginApp, HeadersThatCarryCredentialsGoOnlyToTheFirstOrigin) {
    const struct {
        const char* name;
        bool credential;
    } cases[] = {
        {"Authorization", true}, {"Proxy-Authorization", true},
        {"Cookie", true},        {"x-api-key", true},
        {"api-key", true},       {"X-Goog-Api-Key", true},
        {"apikey", true},        {"Ocp-Apim-Subscription-Key", true},
        {"X-Auth-Token", true},  {"X-Client-Secret", true},
        {"Accept", false},       {"anthropic-version", false},
        {"X-Request-Id", false}, {"X-Title", false},
    };
    Json sent = Json::array();
    for (const auto& c : cases) sent.push_back(Json::array({c.name, "v"}));
    const std::pair<std::string, bool> hops[] = {
        {url("/headers"), false},
        {"http://localhost:" + std::to_string(port) + "/headers", true},
    };
    for (const auto& [to, other_origin] : hops) {
        auto [rid, head] = send(config("GET", url("/redirect?to=" + to), sent));
        ASSERT_EQ(head["resolved"]["status"], 200) << to << head;
        const std::string arrived = text_of(read_body(rid)["resolved"]);
        for (const auto& c : cases) {
            EXPECT_EQ(arrived.find("\n" + lower_ascii(c.name) + "\n") != std::string::npos,
                      !(other_origin && c.credential))
                << c.name << " to " << to;
        }
    }
}

TEST_F(HttpPluginApp, AWholeBodyComesWithDoneAndTheHeadStillComesWhenTheBodyWasReadFirst) {
    // As the page does: the head and the first piece are asked for with the request, before its answer. A
    // body that is empty may end (and drop) the request before the send is answered, and the head still
    // comes.
    for (int round = 0; round < 5; ++round) {
        Json args = config("GET", url("/empty"));
        const auto rid = rid_of(args);
        auto created = app.send("plugin:http|fetch", std::move(args));
        auto head = app.send("plugin:http|fetch_send", {{"rid", rid}});
        auto piece = app.send("plugin:http|fetch_read_body", {{"rid", rid}});
        EXPECT_EQ(created.get(), PluginApp::resolved(nullptr));
        EXPECT_EQ(head.get()["resolved"]["status"], 204) << head.get();
        EXPECT_EQ(piece.get(), kBodyDone);
    }
    // A body that is all in when read comes whole, marked as the end.
    auto [rid, head] = send(config("GET", url("/counted")));
    ASSERT_TRUE(head.contains("resolved")) << head;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(read_body(rid), PluginApp::resolved({{"data", base64_of("counted")}, {"done", true}}));
}

// Bytes the host sent a window in an event can be named in that window's request body.
TEST_F(HttpPluginApp, ABodyNamesHeldBytesOnceAndOnlyFromTheirWindow) {
    const auto hold = [&](const char* reference, const char* window) {
        app.app().held_bytes().hold(reference, std::make_shared<const std::string>("<held>"), {window});
    };
    const auto parts = [](const char* reference) {
        return Json::array({base64_of("a "), {{"held", reference}}, base64_of(" z")});
    };
    hold("ref-main", "main");
    auto [rid, head] = send(config("POST", url("/echo"), Json::array(), parts("ref-main")));
    ASSERT_EQ(head["resolved"]["status"], 201) << head;
    EXPECT_EQ(text_of(read_body(rid)["resolved"]), "POST   a <held> z");

    hold("ref-dashboard", "dashboard");
    struct Case {
        Json data;
        std::string error;
    };
    const Case cases[] = {
        {parts("ref-main"), "The held bytes are no longer available"},       // taken already
        {parts("ref-dashboard"), "The held bytes are no longer available"},  // another window's
        {parts("never-held"), "The held bytes are no longer available"},
        {Json::array({{{"bytes", "x"}}}),
         "A part of the request body must be Base64 text or {\"held\": reference}"},
        {Json::array({"not base64"}),
         "The request body is not Base64: " + base64_decode("not base64").error()},
        {42, "The request body must be Base64 text or a list of parts"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(app.call("plugin:http|fetch", config("POST", url("/echo"), Json::array(), each.data)),
                  PluginApp::rejected(each.error))
            << each.data;
    }
    EXPECT_EQ(requests, 1);
}

// The request leaves with fetch, a round trip before the page asks for its head.
TEST_F(HttpPluginApp, TheRequestLeavesWithFetchAndACancelBeforeTheSendFailsIt) {
    Json args = config("GET", url("/counted"));
    const auto rid = rid_of(args);
    EXPECT_EQ(app.call("plugin:http|fetch", std::move(args)), PluginApp::resolved(nullptr));
    for (int waited = 0; requests == 0 && waited < 500; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(app.call("plugin:http|fetch_send", {{"rid", rid}})["resolved"]["status"], 200);
    EXPECT_EQ(text_of(read_body(rid)["resolved"]), "counted");
    EXPECT_EQ(requests, 1);

    // Nothing waits on a request cancelled before its send: it is forgotten at once.
    Json cancelled_args = config("GET", url("/counted"));
    const auto cancelled = rid_of(cancelled_args);
    (void)app.call("plugin:http|fetch", std::move(cancelled_args));
    EXPECT_EQ(app.call("plugin:http|fetch_cancel", {{"rid", cancelled}}), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:http|fetch_send", {{"rid", cancelled}}), unknown_request(cancelled));
}

// The page picks the ids; each window has its own, and an id still in use is refused.
TEST_F(HttpPluginApp, RequestIdsAreThePagesOwnPerWindow) {
    Json args = config("GET", url("/stream"));
    const auto rid = rid_of(args);
    const auto id_text = "resource id " + std::to_string(rid);
    EXPECT_EQ(app.call("plugin:http|fetch", args), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:http|fetch", args), PluginApp::rejected(id_text + " is already in use"));
    EXPECT_EQ(app.call("plugin:http|fetch_send", {{"rid", rid}}, "dashboard"),
              PluginApp::rejected(id_text + " is invalid"));
    EXPECT_EQ(app.call("plugin:http|fetch", args, "dashboard"), PluginApp::resolved(nullptr));
    for (const char* window : {"main", "dashboard"}) {
        EXPECT_EQ(app.call("plugin:http|fetch_send", {{"rid", rid}}, window)["resolved"]["status"], 200);
        EXPECT_EQ(text_of(app.call("plugin:http|fetch_read_body", {{"rid", rid}}, window)["resolved"]),
                  "data: piece 1\n\n");
        EXPECT_EQ(app.call("plugin:http|fetch_cancel_body", {{"rid", rid}}, window),
                  PluginApp::resolved(nullptr));
    }
    // A dropped request's id is free again.
    Json again = config("GET", url("/counted"));
    again["rid"] = rid;
    EXPECT_EQ(app.call("plugin:http|fetch", std::move(again)), PluginApp::resolved(nullptr));
}

TEST_F(HttpPluginApp, CancelMidBodyFailsTheWaitingRead) {
    auto [rid, head] = send(config("GET", url("/stream")));
    ASSERT_TRUE(head.contains("resolved")) << head;
    EXPECT_EQ(text_of(read_body(rid)["resolved"]), "data: piece 1\n\n");
    // The next read waits, since the server holds the second piece back; the cancel ends that wait.
    auto pending = app.send("plugin:http|fetch_read_body", {{"rid", rid}});
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_EQ(app.call("plugin:http|fetch_cancel", {{"rid", rid}}), PluginApp::resolved(nullptr));
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(pending.get(), PluginApp::rejected("Request cancelled"));
    EXPECT_EQ(app.call("plugin:http|fetch_cancel_body", {{"rid", rid}}), PluginApp::resolved(nullptr));
}

TEST_F(HttpPluginApp, RefusesUnsafeHeadersOtherSchemesAndOtherWindows) {
    struct Case {
        Json args;
        std::string error;
    };
    const Case cases[] = {
        {config("GET", url("/counted"), headers({{"X-Key", "a\r\nX-Injected: 1"}})),
         "Invalid header value for X-Key: CR, LF and NUL are not allowed"},
        {config("GET", url("/counted"), headers({{"X-Key", std::string("a\0b", 3)}})),
         "Invalid header value for X-Key: CR, LF and NUL are not allowed"},
        {config("GET", url("/counted"), headers({{"X-Key", "a\nb"}})),
         "Invalid header value for X-Key: CR, LF and NUL are not allowed"},
        {config("GET", url("/counted"), headers({{"Bad Name", "v"}})), "Invalid header name: Bad Name"},
        {config("GET /x HTTP/1.1\r\n", url("/counted")), "Invalid HTTP method: GET /x HTTP/1.1\r\n"},
        {config("GET", "file:///etc/passwd"), "url not allowed on the configured scope: file:///etc/passwd"},
        {config("GET", "ftp://127.0.0.1/"), "url not allowed on the configured scope: ftp://127.0.0.1/"},
        {config("POST", url("/echo"), Json::array(), "not base64"),
         "The request body is not Base64: " + base64_decode("not base64").error()},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(app.call("plugin:http|fetch", each.args), PluginApp::rejected(each.error)) << each.args;
    }
    EXPECT_EQ(app.call("plugin:http|fetch", config("GET", url("/counted")), "capture-overlay-0"),
              PluginApp::rejected("Command plugin:http|fetch not allowed by ACL"));
    EXPECT_EQ(app.call("plugin:http|fetch_send", {{"rid", 999}}), unknown_request(999));
    EXPECT_EQ(requests, 0);
}

TEST(AddressClass, TellsTheUsersOwnNetworksFromTheInternet) {
    const std::pair<const char*, AddressClass> cases[] = {
        {"127.0.0.1", AddressClass::loopback},
        {"127.255.1.2", AddressClass::loopback},
        {"0.0.0.0", AddressClass::loopback},
        {"::1", AddressClass::loopback},
        {"::", AddressClass::loopback},
        {"::ffff:127.0.0.1", AddressClass::loopback},
        {"10.1.2.3", AddressClass::private_network},
        {"172.16.0.1", AddressClass::private_network},
        {"172.31.255.255", AddressClass::private_network},
        {"192.168.1.1", AddressClass::private_network},
        {"fd00::1", AddressClass::private_network},
        {"::ffff:192.168.0.1", AddressClass::private_network},
        {"169.254.169.254", AddressClass::link_local},
        {"fe80::1", AddressClass::link_local},
        {"::ffff:169.254.169.254", AddressClass::link_local},
        {"100.64.0.1", AddressClass::private_network},
        {"100.100.100.200", AddressClass::private_network},
        {"100.127.255.255", AddressClass::private_network},
        {"192.0.0.192", AddressClass::private_network},
        {"64:ff9b::10.0.0.1", AddressClass::private_network},
        {"64:ff9b::127.0.0.1", AddressClass::loopback},
        {"64:ff9b::a9fe:a9fe", AddressClass::link_local},
        {"fec0::1", AddressClass::private_network},
        {"feff:ffff::1", AddressClass::private_network},
        {"::127.0.0.1", AddressClass::loopback},
        {"::2", AddressClass::loopback},
        {"::192.168.0.1", AddressClass::private_network},
        {"::169.254.169.254", AddressClass::link_local},
        {"172.32.0.1", AddressClass::internet},
        {"172.15.255.255", AddressClass::internet},
        {"100.63.255.255", AddressClass::internet},
        {"100.128.0.1", AddressClass::internet},
        {"192.0.1.1", AddressClass::internet},
        {"192.0.2.1", AddressClass::internet},
        {"64:ff9b::8.8.8.8", AddressClass::internet},
        {"::8.8.8.8", AddressClass::internet},
        {"8.8.8.8", AddressClass::internet},
        {"2001:db8::1", AddressClass::internet},
        {"not an address", AddressClass::internet},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(describe(classify_address(address)), describe(expected)) << address;
    }
}

TEST(EnvironmentProxy, TakesTheProxyForTheSchemeUnlessNoProxyNamesTheHost) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> variables;
        const char* scheme;
        const char* host;
        std::string proxy;
    };
    const std::vector<Case> cases = {
        {{{"http_proxy", "http://p:1"}}, "http", "api.example.com", "http://p:1"},
        // The upper-case name for http may come from a request header where a web server runs this.
        {{{"HTTP_PROXY", "http://p:1"}}, "http", "api.example.com", ""},
        {{{"HTTPS_PROXY", "http://p:2"}}, "https", "api.example.com", "http://p:2"},
        {{{"https_proxy", "http://p:2"}, {"all_proxy", "socks5://p:3"}}, "https", "a.example", "http://p:2"},
        {{{"ALL_PROXY", "socks5h://p:3"}}, "https", "a.example", "socks5h://p:3"},
        {{{"http_proxy", ""}, {"all_proxy", "http://p:3"}}, "http", "a.example", ""},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "*"}}, "http", "a.example", ""},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "localhost, .example.com"}},
         "http",
         "API.Example.com.",
         ""},
        {{{"http_proxy", "http://p:1"}, {"NO_PROXY", "example.com"}}, "http", "example.com", ""},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "example.com"}}, "http", "notexample.com", "http://p:1"},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "a.example,10.0.0.0/8"}}, "http", "10.9.8.7", ""},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "10.0.0.0/8"}}, "http", "11.0.0.1", "http://p:1"},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "fd00::/8 ::1"}}, "http", "[::1]", ""},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "fd00::/8"}}, "http", "fe80::1", "http://p:1"},
    };
    for (const Case& c : cases) {
        testing::ScopedEnvironment environment;
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            environment.set(name, {});
        }
        for (const auto& [name, value] : c.variables) environment.set(name, std::string(value));
        EXPECT_EQ(environment_proxy(c.scheme, c.host), c.proxy) << c.scheme << "://" << c.host;
    }
}

TEST_F(HttpPluginApp, ARedirectMayNotLeaveForAnotherOfTheUsersNetworks) {
    // A second loopback server: a hop to it opens a connection of its own, which is checked like any other.
    httplib::Server other;
    other.Get("/landing", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("other loopback", "text/plain");
    });
    std::thread other_listener;
    const std::string other_port = std::to_string(listen_on_loopback(other, other_listener));
    // Also by an international name, which curl resolves in its xn-- form, as the check does.
    testing::StandInResolver resolver;
    resolver.answer({"xn--caf-dma.test"}, {"127.0.0.1"});
    for (const std::string host : {"127.0.0.1", "café.test"}) {
        auto [followed, landed] =
            send(config("GET", url("/redirect?to=http://" + host + ":" + other_port + "/landing")));
        EXPECT_EQ(landed["resolved"]["status"], 200) << host << landed;
        EXPECT_EQ(text_of(read_body(followed)["resolved"]), "other loopback") << host;
    }

    // Nothing listens at these addresses; had curl tried to connect, it would have failed otherwise or not
    // at all within the test's time.
    const std::pair<const char*, const char*> refused[] = {
        {"http://169.254.169.254/latest/meta-data/", "link-local"},
        {"http://10.255.255.1:8080/", "private"},
        {"http://[::ffff:192.168.0.1]:8080/", "private"},
    };
    for (const auto& [target, kind] : refused) {
        auto [rid, outcome] = send(config("GET", url(std::string("/redirect?to=") + target)));
        EXPECT_EQ(outcome, PluginApp::rejected("Redirect refused: it leads to a " + std::string(kind) +
                                               " address, and the request began at a loopback one"))
            << target;
    }
    other.stop();
    other_listener.join();
}

// The public addresses in the URLs are documentation ranges, which only the proxy on loopback is asked for.
TEST_F(HttpPluginApp, BehindAProxyEachRedirectIsClassedByItsOwnHostBeforeItIsRequested) {
    LoopbackProxy proxy;
    // A real resolver is asked for an international name in its xn-- form; as written, it names nothing.
    testing::StandInResolver resolver;
    resolver.answer({"xn--bcher-kva.test"}, {"127.0.0.1"});
    resolver.answer({"bücher.test"}, {});

    const std::string start = "http://203.0.113.5/start";
    const auto refused = [](const char* kind) {
        return PluginApp::rejected("Redirect refused: it leads to a " + std::string(kind) +
                                   " address, and the request began at a public one");
    };
    const struct {
        std::string to;
        Json outcome;  // null where the redirect is followed
    } cases[] = {
        {"http://192.168.77.7/admin", refused("private")},
        {"http://169.254.169.254/latest/meta-data/", refused("link-local")},
        {"http://100.100.100.200/latest/meta-data/", refused("private")},
        // A name is resolved and classed here, though the proxy would be the one to resolve it.
        {"http://localhost:9/", refused("loopback")},
        {"http://bücher.test/", refused("loopback")},
        {"http://198.51.100.7/landing", nullptr},
        // A name that does not resolve here is left to the proxy, which may well know it (a label longer
        // than names may have makes the resolver give up without sending a query).
        {"http://" + std::string(64, 'a') + ".example/landing", nullptr},
    };
    for (const auto& c : cases) {
        auto [rid, outcome] = send(config("GET", start + "?to=" + c.to));
        if (!c.outcome.is_null()) {
            EXPECT_EQ(outcome, c.outcome) << c.to;
            EXPECT_EQ(proxy.take_requested(), std::vector<std::string>{start}) << c.to;
            continue;
        }
        ASSERT_TRUE(outcome.contains("resolved")) << c.to << outcome;
        EXPECT_EQ(outcome["resolved"]["status"], 200);
        EXPECT_EQ(outcome["resolved"]["url"], c.to);
        EXPECT_EQ(text_of(read_body(rid)["resolved"]), "through the proxy");
        EXPECT_EQ(proxy.take_requested(), (std::vector<std::string>{start, c.to})) << c.to;
    }
}

// A name that answers the check with one address and curl, which asks again, with another: the address curl
// is about to connect to is classed too, whatever form the name is written in. The first answer is a
// multicast address, which counts as the internet but takes no TCP connection, so that a fault which
// connected there would send nothing out.
TEST_F(HttpPluginApp, ANameThatAnswersCurlWithAnotherAddressIsClassedWhereCurlConnects) {
    const std::string secret = ":" + std::to_string(port) + "/counted";
    // Through the proxy, so that the walk begins at a public address; the names below go direct.
    LoopbackProxy proxy("rebind.test,xn--bcher-kva.test");
    const std::string from_the_internet = "http://203.0.113.5/start?to=";
    const std::string redirect_refused =
        "Redirect refused: it leads to a loopback address, and the request began at a public one";
    const struct {
        const char* form;
        std::vector<std::string> names;
        std::string url;
        std::string refusal;
    } cases[] = {
        {"a first request",
         {"rebind.test"},
         "http://rebind.test" + secret,
         "Request refused: its host now leads to a loopback address, which it did not when it was checked"},
        {"an ASCII name",
         {"rebind.test"},
         from_the_internet + "http://rebind.test" + secret,
         redirect_refused},
        {"an international name",
         {"bücher.test", "xn--bcher-kva.test"},
         from_the_internet + "http://bücher.test" + secret,
         redirect_refused},
        {"its xn-- form",
         {"bücher.test", "xn--bcher-kva.test"},
         from_the_internet + "http://xn--bcher-kva.test" + secret,
         redirect_refused},
    };
    for (const auto& c : cases) {
        testing::StandInResolver resolver;
        resolver.answer(c.names, {"224.0.0.1", "127.0.0.1"});
        auto [rid, outcome] = send(config("GET", c.url));
        EXPECT_EQ(outcome, PluginApp::rejected(c.refusal)) << c.form;
    }
    EXPECT_EQ(requests, 0);
}

TEST_F(HttpPluginApp, AWindowHoldsABoundedNumberOfRequestsOpen) {
    const std::vector<std::uint32_t> open = fill_the_window();
    EXPECT_EQ(app.call("plugin:http|fetch", config("GET", url("/counted"))), kTooManyRequests);
    // Another window has its own bound, and a dropped request makes room again.
    EXPECT_EQ(app.call("plugin:http|fetch", config("GET", url("/counted")), "dashboard"),
              PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:http|fetch_cancel_body", {{"rid", open.back()}}),
              PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:http|fetch", config("GET", url("/counted"))), PluginApp::resolved(nullptr));
    for (std::uint32_t rid : open) app.call("plugin:http|fetch_cancel_body", {{"rid", rid}});
}

// However a page leaves a request it will not read on, the request gives its slot back: after more such
// requests in a row than a window may hold open, a new one is still taken.
TEST_F(HttpPluginApp, RequestsNothingCanReadAnyMoreGiveTheirSlotsBack) {
    struct Case {
        const char* name;
        const char* path;
        std::uint16_t status;
        // What the page does after the head and the first piece.
        std::function<void(std::uint32_t rid)> leave;
    };
    const Case cases[] = {
        {"cancelled after its first piece", "/forbidden", 403,
         [&](std::uint32_t rid) {
             EXPECT_EQ(app.call("plugin:http|fetch_cancel", {{"rid", rid}}), PluginApp::resolved(nullptr));
         }},
        {"cancelled while a read waits", "/held", 200,
         [&](std::uint32_t rid) {
             auto waiting = app.send("plugin:http|fetch_read_body", {{"rid", rid}});
             EXPECT_EQ(app.call("plugin:http|fetch_cancel", {{"rid", rid}}), PluginApp::resolved(nullptr));
             EXPECT_EQ(waiting.get(), PluginApp::rejected("Request cancelled"));
             released.open();
         }},
        {"left unread after an error head", "/forbidden", 403,
         [&](std::uint32_t rid) {
             EXPECT_EQ(app.call("plugin:http|fetch_cancel_body", {{"rid", rid}}),
                       PluginApp::resolved(nullptr));
         }},
    };
    for (const Case& each : cases) {
        for (std::size_t round = 0; round < HttpPlugin::kMaxRequestsPerWindow + 6; ++round) {
            auto [rid, head] = send(config("GET", url(each.path)));
            ASSERT_EQ(head["resolved"]["status"], each.status) << each.name << " " << round << head;
            Json first = read_body(rid);
            ASSERT_EQ(first["resolved"]["done"], false) << each.name << " " << round << first;
            each.leave(rid);
            EXPECT_EQ(read_body(rid), unknown_request(rid)) << each.name;
        }
        auto [rid, head] = send(config("GET", url("/counted")));
        EXPECT_EQ(head["resolved"]["status"], 200) << each.name << head;
        (void)read_body(rid);
    }
}

// A page that reloads (or whose window closes) leaves its requests to nobody: they all go with it, the ones
// still waiting for a piece too, and the page after it starts with the whole bound.
TEST_F(HttpPluginApp, AReplacedPagesRequestsGoWithIt) {
    const std::vector<std::uint32_t> open = fill_the_window();
    EXPECT_EQ(app.call("plugin:http|fetch_send", {{"rid", open[0]}})["resolved"]["status"], 200);
    EXPECT_EQ(text_of(read_body(open[0])["resolved"]), "data: piece 1\n\n");
    auto waiting = app.send("plugin:http|fetch_read_body", {{"rid", open[0]}});
    EXPECT_EQ(app.call("plugin:http|fetch", config("GET", url("/counted"))), kTooManyRequests);

    app.replace_page("main");
    EXPECT_EQ(waiting.get(), PluginApp::rejected("Request cancelled"));
    // Frees the server's threads, which the streams held, for the request below.
    for (int step = 0; step < 3; ++step) gate.open();
    for (std::uint32_t rid : open) {
        EXPECT_EQ(app.call("plugin:http|fetch_send", {{"rid", rid}}), unknown_request(rid));
    }
    // The page after it may use the same ids again.
    Json again = config("GET", url("/counted"));
    again["rid"] = open[0];
    EXPECT_EQ(app.call("plugin:http|fetch", std::move(again)), PluginApp::resolved(nullptr));
    EXPECT_EQ(text_of(read_body(open[0])["resolved"]), "counted");
}

TEST_F(HttpPluginApp, AServerThatIsNotThereFailsTheSend) {
    testing::RefusingPort refusing;
    auto [rid, outcome] = send(config("GET", refusing.base_url() + "/"));
    ASSERT_TRUE(outcome.contains("rejected")) << outcome;
    EXPECT_NE(outcome["rejected"].get<std::string>().find("onnect"), std::string::npos) << outcome;
    EXPECT_EQ(app.call("plugin:http|fetch_send", {{"rid", rid}}), unknown_request(rid));
}

}  // namespace
}  // namespace talvero::plugins::http
