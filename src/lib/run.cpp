#include "lib/run.hpp"

#include <cstdlib>
#include <memory>

#include "config/context_thread.hpp"
#include "framework/app_paths.hpp"
#include "framework/assets/embedded_assets.hpp"
#include "framework/gtk/gtk_platform.hpp"
#include "lib/startup_sequence.hpp"
#include "talvero_web_assets.hpp"

namespace talvero::lib {
namespace {

Result<framework::Platform> desktop(const framework::Context& context) {
    auto data_dir = framework::app_data_dir(context.identifier);
    if (!data_dir) return error(data_dir.error());
    return framework::gtk::desktop_platform(*data_dir);
}

int run_to_exit_code() {
    framework::Builder builder;
    register_application(builder);
    framework::Context context =
        config::build_context_on_thread(std::make_shared<framework::EmbeddedAssets>(web::assets()));
    auto platform = desktop(context);
    return run_application(builder, std::move(context), std::move(platform));
}

}  // namespace

// std::exit does not unwind this frame: the application and everything it held end before it is called.
void run() { std::exit(run_to_exit_code()); }

}  // namespace talvero::lib
