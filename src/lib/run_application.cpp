/*
 * Runs the assembled application and hands back its exit code; a failed platform or run ends the
 * process instead.
 */
#include "lib/run.hpp"

#include <string>
#include <string_view>

#include "common/fatal.hpp"

namespace talvero::lib {

int run_application(framework::Builder& builder, framework::Context context,
                    Result<framework::Platform> platform) {
    constexpr std::string_view failure = "error while running the application: ";
    // Checked first, because *platform below needs a value to be there.
    if (!platform) fatal(std::string(failure) + platform.error());
    const Result<int> exit_code = builder.run(std::move(context), std::move(*platform));
    if (!exit_code) fatal(std::string(failure) + exit_code.error());
    return *exit_code;
}

}  // namespace talvero::lib
