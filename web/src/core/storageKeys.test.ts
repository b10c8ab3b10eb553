import { describe, expect, it } from "vitest";

import { StorageKeys } from "@/core/storageKeys";

describe("StorageKeys", () => {
  it("names the twenty keys in their order, with the two irregular spellings", () => {
    expect(Object.entries(StorageKeys)).toEqual([
      ["THEME", "theme"],
      ["TRANSPARENCY", "transparency"],
      ["SYSTEM_PROMPT", "system_prompt"],
      ["SELECTED_SYSTEM_PROMPT_ID", "selected_system_prompt_id"],
      ["SCREENSHOT_CONFIG", "screenshot_config"],
      ["CUSTOM_AI_PROVIDERS", "curl_custom_ai_providers"],
      ["CUSTOM_SPEECH_PROVIDERS", "curl_custom_speech_providers"],
      ["SELECTED_AI_PROVIDER", "curl_selected_ai_provider"],
      ["SELECTED_STT_PROVIDER", "curl_selected_stt_provider"],
      ["SYSTEM_AUDIO_CONTEXT", "system_audio_context"],
      ["SYSTEM_AUDIO_QUICK_ACTIONS", "system_audio_quick_actions"],
      ["VAD_CONFIG", "vad_config"],
      ["CUSTOMIZABLE", "customizable"],
      ["Talvero_API_ENABLED", "Talvero_api_enabled"],
      ["SHORTCUTS", "shortcuts"],
      ["AUTOSTART_INITIALIZED", "autostart_initialized"],
      ["SELECTED_AUDIO_DEVICES", "selected_audio_devices"],
      ["RESPONSE_SETTINGS", "response_settings"],
      ["SUPPORTS_IMAGES", "supports_images"],
      ["CONVERSATION_SELECTED", "Talvero-conversation-selected"],
    ]);
  });
});
