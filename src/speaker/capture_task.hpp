#pragma once

#include <cstdint>
#include <memory>

#include "framework/app_handle.hpp"
#include "framework/event_gate.hpp"
#include "framework/task_scope.hpp"
#include "speaker/audio_source.hpp"
#include "speaker/vad_config.hpp"

namespace talvero::speaker {

// The task of one capture, spawned by start_system_audio_capture: speech segments while `config.enabled`,
// otherwise one continuous recording, each event sent through `gate`. It owns the stream and tears it down
// when it ends. Ending by itself it empties its own entry of the task slot; when the audio stopped under it
// (overflow, device or server gone) it also clears the capturing flag and emits "capture-stopped", so the web
// UI does not go on listening to nothing. Aborted, it stops at its next wait and emits nothing more.
void capture_task(const framework::TaskScope& scope, const framework::AppHandle& app,
                  std::unique_ptr<AudioStream> stream, const VadConfig& config, std::uint32_t sample_rate,
                  std::uint64_t capture_id, const std::shared_ptr<framework::EventGate>& gate);

}  // namespace talvero::speaker
