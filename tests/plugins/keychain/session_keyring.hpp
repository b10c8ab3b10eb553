#pragma once

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_directory.hpp"

namespace talvero::testing {

// A private D-Bus session bus with an unlocked GNOME Keyring on it, in temporary directories, for the Secret
// Service path; or, with Keyring::absent, a bus on which no Secret Service runs or can be started. The
// keyring daemon leaves with its bus. Points DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR and XDG_DATA_HOME at
// them for the test's life.
class SessionKeyring {
public:
    enum class Keyring { running, absent };

    // Why no keyring could be started, or nothing when one runs.
    static std::optional<std::string> missing_tools() {
        for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon"}) {
            std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
            if (std::system(probe.c_str()) != 0) return std::string(tool) + " is not installed";
        }
        return std::nullopt;
    }

    explicit SessionKeyring(Keyring keyring = Keyring::running) {
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
        // The session bus's usual configuration, less the directories of services it may start: it would
        // otherwise start a keyring for the first program that asks for one.
        const std::string config = (runtime_.path() / "bus.conf").string();
        const std::string command =
            keyring == Keyring::absent
                ? "grep -v 'standard_session_servicedirs\\|<include\\|session.d\\|session-local' "
                  "/usr/share/dbus-1/session.conf > '" +
                      config + "' && dbus-daemon --config-file='" + config +
                      "' --fork --print-address=1 --print-pid=1"
                : "dbus-daemon --session --fork --print-address=1 --print-pid=1";
        std::unique_ptr<FILE, int (*)(FILE*)> bus(::popen(command.c_str(), "r"), ::pclose);
        char address[512] = {};
        char pid[32] = {};
        if (!bus || !::fgets(address, sizeof address, bus.get()) || !::fgets(pid, sizeof pid, bus.get()))
            return;
        bus_pid_ = std::atoi(pid);
        std::string text(address);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        ::setenv("DBUS_SESSION_BUS_ADDRESS", text.c_str(), 1);
        if (keyring == Keyring::absent) {
            started_ = true;
            return;
        }
        std::unique_ptr<FILE, int (*)(FILE*)> daemon(
            ::popen("gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null", "w"),
            ::pclose);
        if (!daemon) return;
        ::fputs("test-password", daemon.get());
        started_ = ::pclose(daemon.release()) == 0;
    }

    ~SessionKeyring() {
        if (bus_pid_ > 0) ::kill(bus_pid_, SIGTERM);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_DATA_HOME");
    }

    SessionKeyring(const SessionKeyring&) = delete;
    SessionKeyring& operator=(const SessionKeyring&) = delete;

    bool started() const { return started_; }
    // What XDG_DATA_HOME points at.
    const std::filesystem::path& data_home() const { return data_.path(); }

private:
    TempDirectory runtime_;
    TempDirectory data_;
    pid_t bus_pid_ = -1;
    bool started_ = false;
};

// The one bus of a test program, started at first use: GLib keeps its first session-bus connection for the
// life of the process, so a second bus would find that connection closed. Each test program therefore runs
// with a keyring throughout, or without one throughout.
inline SessionKeyring& shared_session(SessionKeyring::Keyring keyring) {
    static SessionKeyring session(keyring);
    return session;
}

}  // namespace talvero::testing

// Skips a test of the Secret Service path on a machine without the bus and keyring programs.
#define SKIP_WITHOUT_SESSION_BUS_TOOLS()                                      \
    if (auto missing = ::talvero::testing::SessionKeyring::missing_tools()) { \
        GTEST_SKIP() << "Secret Service path not tested: " << *missing;       \
    }
