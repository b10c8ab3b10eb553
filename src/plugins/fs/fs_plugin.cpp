/*
 * Serves the pages' file commands. A call is looked up by name in a table, and its handler starts
 * a task that parses the arguments, passes the path through the scope check and only then touches
 * the disk. Failures travel back as a Result with a message for the page. The handlers share
 * nothing but the application handle, which init must have stored before the first call arrives.
 */
#include "plugins/fs/fs_plugin.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "common/base64.hpp"
#include "common/file_text.hpp"
#include "common/record.hpp"
#include "common/utf8.hpp"
#include "framework/path_scope.hpp"
#include "plugins/fs/file_path_arg.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::fs {

namespace {

struct PathArgs {
    std::string path;
    static constexpr auto fields() { return std::tuple{field("path", &PathArgs::path)}; }
};

struct MkdirOptions {
    // Left out, it counts as false, just as when the options are missing altogether.
    std::optional<bool> recursive;
    static constexpr auto fields() { return std::tuple{field("recursive", &MkdirOptions::recursive)}; }
};

struct MkdirArgs {
    std::string path;
    std::optional<MkdirOptions> options;
    static constexpr auto fields() {
        return std::tuple{field("path", &MkdirArgs::path), field("options", &MkdirArgs::options)};
    }
};

struct WriteFileArgs {
    std::string path;
    std::string data;
    static constexpr auto fields() {
        return std::tuple{field("path", &WriteFileArgs::path), field("data", &WriteFileArgs::data)};
    }
};

// The path a command may use: the page's path (or file URL) resolved and admitted by the scopes.
Result<std::filesystem::path> scoped_path(const framework::AppHandle& app,
                                          const framework::CommandScopes& scopes, std::string_view text) {
    // URL decoding comes before the scope check, so the check sees the same path that is opened
    // later, with a %2e%2e already turned into "..".
    auto path = file_path_arg(text);
    if (!path) return error(path.error());
    auto data_dir = app.data_dir();
    // Without a data directory the scope admits nothing below it; the check still answers for other paths.
    return framework::check_path(scopes, data_dir ? *data_dir : std::filesystem::path(), *path);
}

std::string system_reason() { return std::strerror(errno); }

// Creates the file and writes the bytes; an existing file (or link) of that name is never opened, so nothing
// stored is ever replaced. A file left half written is removed again.
Result<void> write_new(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // O_EXCL together with O_CREAT makes the test for an existing name and the creation one step.
    // The mode is narrowed further by the process's umask.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return error("Failed to write file " + path.string() + ": " + system_reason());
    // Only for failures after the open succeeded: the file is then known to be the one created
    // here, so removing it by name is in order. The reason comes in as text because unlink may
    // overwrite errno.
    const auto fail = [&path](std::string reason) -> Result<void> {
        ::unlink(path.c_str());
        return error("Failed to write file " + path.string() + ": " + reason);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A signal arrived before anything was written; the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Read before close, which may set errno itself.
            std::string reason = system_reason();
            ::close(fd);
            return fail(reason);
        }
        // write may take fewer bytes than asked for. If 4096 of 10000 go out, the next round
        // starts at offset 4096 with 5904 left.
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result decides too. The
    // descriptor is not closed a second time.
    if (::close(fd) != 0) return fail(system_reason());
    return {};
}

}  // namespace

Result<void> FsPlugin::init(const framework::AppHandle& app) {
    app_ = app;
    return {};
}

bool FsPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<FsPlugin> commands[] = {
        {"read_text_file", &FsPlugin::read_text_file},
        {"mkdir", &FsPlugin::mkdir},
        {"write_file", &FsPlugin::write_file},
    };
    return run_command(*this, commands, call);
}

void FsPlugin::read_text_file(framework::PluginCall& call) {
    // The lambda holds its own copies of the handle and the scopes, so it depends on neither this
    // plugin object nor the call while it runs.
    run_in_task<PathArgs>(*app_, call,
                          [app = *app_, scopes = call.scopes](PathArgs args) -> Result<std::string> {
                              auto path = scoped_path(app, scopes, args.path);
                              if (!path) return error(path.error());
                              auto bytes = read_whole_file(*path);
                              if (!bytes) return error("Failed to read file " + bytes.error());
                              std::string_view text = *bytes;
                              constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
                              // Removed while the text is still a view, so dropping the mark
                              // copies nothing; a file holding just the mark reads as empty.
                              if (text.starts_with(byte_order_mark))
                                  text.remove_prefix(byte_order_mark.size());
                              return to_valid_utf8(text);
                          });
}

void FsPlugin::mkdir(framework::PluginCall& call) {
    run_in_task<MkdirArgs>(*app_, call, [app = *app_, scopes = call.scopes](MkdirArgs args) -> Result<void> {
        auto path = scoped_path(app, scopes, args.path);
        if (!path) return error(path.error());
        // The left side guards the dereference when no options were sent.
        bool recursive = args.options && args.options->recursive.value_or(false);
        std::error_code failure;
        if (recursive) {
            // An existing folder is no failure here, while the plain mkdir below fails with
            // EEXIST; it also needs the parent to exist.
            std::filesystem::create_directories(*path, failure);
        } else if (::mkdir(path->c_str(), 0755) != 0) {
            failure = std::error_code(errno, std::generic_category());
        }
        if (failure) return error("Failed to create directory " + path->string() + ": " + failure.message());
        return {};
    });
}

void FsPlugin::write_file(framework::PluginCall& call) {
    run_in_task<WriteFileArgs>(
        *app_, call, [app = *app_, scopes = call.scopes](WriteFileArgs args) -> Result<void> {
            // Decoded before the path is looked at, so malformed data is reported first and never
            // leaves an empty file behind.
            auto bytes = base64_decode(args.data);
            if (!bytes)
                return error("invalid args for command `write_file`: `data` is not Base64: " + bytes.error());
            auto path = scoped_path(app, scopes, args.path);
            if (!path) return error(path.error());
            return write_new(*path, *bytes);
        });
}

}  // namespace talvero::plugins::fs
