#include <memory>

#include "common/fatal.hpp"
#include "framework/app_paths.hpp"
#include "framework/assets/embedded_assets.hpp"
#include "framework/builder.hpp"
#include "framework/gtk/gtk_platform.hpp"
#include "talvero_web_assets.hpp"

// Until the start-up sequence is in place: the framework on the desktop with one window showing the web UI.
int main() {
    using namespace talvero;
    framework::Context context;
    context.identifier = "com.brennic.Talvero";
    context.product_name = "Talvero";
    context.version = "0.1.9";
    framework::WindowConfig window;
    window.label = "main";
    window.title = "Talvero";
    window.width = 1200;
    window.height = 800;
    context.windows.push_back(window);
    context.assets = std::make_shared<framework::EmbeddedAssets>(web::assets());

    const auto data_dir = framework::app_data_dir(context.identifier);
    if (!data_dir) fatal(data_dir.error());
    auto platform = framework::gtk::desktop_platform(*data_dir);
    if (!platform) fatal(platform.error());
    const auto exit_code = framework::Builder().run(std::move(context), std::move(*platform));
    if (!exit_code) fatal("error while running the application: " + exit_code.error());
    return *exit_code;
}
