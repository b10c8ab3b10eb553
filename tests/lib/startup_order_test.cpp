/*
 * Checks what start-up hands to the application builder, without building or running an
 * application. The first two tests run register_application against a recording builder: each
 * registration becomes a line of text, so the whole order is compared as one list, and the audio
 * state is kept so that its starting values can be read afterwards. The last test takes another
 * path and builds the configuration itself, to check that the sql plugin preloads the URL the
 * database code uses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/application_context.hpp"
#include "framework/state_registry.hpp"
#include "lib/startup_sequence.hpp"
#include "speaker/vad_config.hpp"

namespace talvero::lib {
namespace {

// Takes what start-up registers and notes each step, in order.
class RecordingBuilder {
public:
    // Only the name outlives the call: it is copied into the step, and the plugin, owned by the
    // parameter, is then destroyed.
    RecordingBuilder& plugin(std::unique_ptr<framework::Plugin> plugin) {
        steps.push_back("plugin " + std::string(plugin->name()));
        return *this;
    }
    template <class T>
    RecordingBuilder& manage(std::shared_ptr<T> value) {
        steps.push_back("state " + framework::type_name(typeid(T)));
        // Kept for the test that reads its values. The constexpr test removes the assignment for
        // other types, which would not compile.
        if constexpr (std::is_same_v<T, speaker::AudioState>) audio = std::move(value);
        return *this;
    }
    RecordingBuilder& invoke_handler(framework::CommandHandler) {
        steps.emplace_back("command router");
        return *this;
    }
    RecordingBuilder& setup(framework::SetupHook) {
        steps.emplace_back("set-up step");
        return *this;
    }

    std::vector<std::string> steps;
    std::shared_ptr<speaker::AudioState> audio;
};

TEST(StartupSequence, RegistersTheDatabaseStatePluginsRouterAndSetUpInOrder) {
    RecordingBuilder builder;
    register_application(builder);
    // The lists must match in full, so an added, missing or moved step fails as well.
    EXPECT_EQ(builder.steps, (std::vector<std::string>{
                                 "plugin path",
                                 "plugin window",
                                 "plugin event",
                                 "plugin sql",
                                 "state talvero::speaker::AudioState",
                                 "state talvero::capture::CaptureState",
                                 "state talvero::capture::ScreenSource",
                                 "state talvero::shortcuts::RegisteredShortcuts",
                                 "state talvero::shortcuts::MoveWindowState",
                                 "plugin opener",
                                 "plugin updater",
                                 "plugin process",
                                 "plugin http",
                                 "plugin keychain",
                                 "plugin shell",
                                 "plugin fs",
                                 "plugin posthog",
                                 "plugin machine-uid",
                                 "plugin nspanel",
                                 "command router",
                                 "set-up step",
                                 "plugin macos-permissions",
                             }));
}

TEST(StartupSequence, AudioStartsIdleWithTheDefaultVoiceActivitySettings) {
    RecordingBuilder builder;
    register_application(builder);
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_TRUE(builder.audio);
    // The settings are copied out, so the lock is released at the end of this statement.
    const speaker::VadConfig vad = *builder.audio->vad_config->lock().guard();
    EXPECT_TRUE(vad.enabled);
    EXPECT_EQ(vad.hop_size, 1024u);
    EXPECT_FLOAT_EQ(vad.sensitivity_rms, 0.012f);
    EXPECT_FLOAT_EQ(vad.peak_threshold, 0.035f);
    EXPECT_EQ(vad.silence_chunks, 45u);
    EXPECT_EQ(vad.min_speech_chunks, 7u);
    EXPECT_EQ(vad.pre_speech_chunks, 12u);
    EXPECT_FLOAT_EQ(vad.noise_gate_threshold, 0.003f);
    EXPECT_EQ(vad.max_recording_duration_secs, 180u);
    EXPECT_FALSE(*builder.audio->is_capturing->lock().guard());
    EXPECT_FALSE(builder.audio->stream_task->lock().guard()->has_value());
}

TEST(StartupSequence, PreloadsTheDatabaseTheCompiledConfigurationNames) {
    const auto context = config::build_context(nullptr);
    ASSERT_TRUE(context.ok()) << context.error();
    // A list of exactly one URL: a second preloaded database would fail too.
    EXPECT_EQ(context->plugins.at("sql").at("preload"), Json::array({std::string(db::kDatabaseUrl)}));
}

}  // namespace
}  // namespace talvero::lib
