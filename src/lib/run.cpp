#include "lib/run.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/fatal.hpp"
#include "common/log.hpp"
#include "config/context_thread.hpp"
#include "framework/app_paths.hpp"
#include "framework/assets/embedded_assets.hpp"
#include "framework/gtk/gtk_platform.hpp"
#include "framework/gtk/single_instance_plugin.hpp"
#include "framework/single_instance.hpp"
#include "lib/startup_sequence.hpp"
#include "talvero_web_assets.hpp"
#include "window/dashboard_window.hpp"

namespace talvero::lib {
namespace {

Result<framework::Platform> desktop(const framework::Context& context) {
    auto data_dir = framework::app_data_dir(context.identifier);
    if (!data_dir) return error(data_dir.error());
    return framework::gtk::desktop_platform(*data_dir);
}

// How long a start waits for the running program to answer: it may still be opening the database.
constexpr std::chrono::seconds kHandOverPatience{20};

// One program per configuration folder, the database's: a second one would write the same database through
// a connection of its own and fight the first over the global shortcuts. No value when the running program
// has taken this start over.
std::optional<framework::SingleInstance> claim_folder(const framework::Context& context) {
    constexpr std::string_view failure = "error while running the application: ";
    auto folder = framework::app_config_dir(context.identifier);
    if (!folder) fatal(std::string(failure) + folder.error());
    auto claim = framework::claim_or_hand_over(*folder, kHandOverPatience);
    if (!claim) fatal(std::string(failure) + claim.error());
    return std::move(*claim);
}

void show_dashboard(const framework::AppHandle& app) {
    if (auto shown = window::show_dashboard_window(app); !shown) {
        log_line("Failed to show the dashboard for another start: " + shown.error());
    }
}

int run_to_exit_code() {
    framework::Builder builder;
    register_application(builder);
    framework::Context context =
        config::build_context_on_thread(std::make_shared<framework::EmbeddedAssets>(web::assets()));
    auto instance = claim_folder(context);
    if (!instance) return 0;
    builder.plugin(
        std::make_unique<framework::gtk::SingleInstancePlugin>(std::move(*instance), &show_dashboard));
    auto platform = desktop(context);
    return run_application(builder, std::move(context), std::move(platform));
}

}  // namespace

// std::exit does not unwind this frame: the application and everything it held end before it is called.
void run() { std::exit(run_to_exit_code()); }

}  // namespace talvero::lib
