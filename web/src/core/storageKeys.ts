/**
 * The local-storage keys of the settings that only the web UI keeps. Every window of the app loads the same
 * origin, so they all share these keys; a write reaches the other windows through the storage event.
 * Values are plain text: records as JSON, flags as "true" or "false".
 */
export const StorageKeys = {
  THEME: "theme",
  TRANSPARENCY: "transparency",
  SYSTEM_PROMPT: "system_prompt",
  SELECTED_SYSTEM_PROMPT_ID: "selected_system_prompt_id",
  SCREENSHOT_CONFIG: "screenshot_config",
  CUSTOM_AI_PROVIDERS: "curl_custom_ai_providers",
  CUSTOM_SPEECH_PROVIDERS: "curl_custom_speech_providers",
  SELECTED_AI_PROVIDER: "curl_selected_ai_provider",
  SELECTED_STT_PROVIDER: "curl_selected_stt_provider",
  SYSTEM_AUDIO_CONTEXT: "system_audio_context",
  SYSTEM_AUDIO_QUICK_ACTIONS: "system_audio_quick_actions",
  VAD_CONFIG: "vad_config",
  CUSTOMIZABLE: "customizable",
  Talvero_API_ENABLED: "Talvero_api_enabled",
  SHORTCUTS: "shortcuts",
  AUTOSTART_INITIALIZED: "autostart_initialized",
  SELECTED_AUDIO_DEVICES: "selected_audio_devices",
  RESPONSE_SETTINGS: "response_settings",
  SUPPORTS_IMAGES: "supports_images",
  /** The dashboard hands a conversation to the other windows: {id, timestamp} as JSON, new at every write. */
  CONVERSATION_SELECTED: "Talvero-conversation-selected",
} as const;

export type StorageKey = (typeof StorageKeys)[keyof typeof StorageKeys];
