import { DefaultQuickActions } from "@/ai/chat/salesPrompts";
import { SafeStorage } from "@/core/safeStorage";
import { StorageKeys } from "@/core/storageKeys";
import { isList, isObject, readStoredJson, type Shape } from "@/core/storedJson";

/**
 * The voice-activity settings the host's capture runs with. The host reads the same nine keys and refuses a
 * record that lacks one, so a stored record is passed on whole, never completed here.
 */
export interface VadConfig {
  enabled: boolean;
  hop_size: number;
  sensitivity_rms: number;
  peak_threshold: number;
  silence_chunks: number;
  min_speech_chunks: number;
  pre_speech_chunks: number;
  noise_gate_threshold: number;
  max_recording_duration_secs: number;
}

export const DEFAULT_VAD_CONFIG: Readonly<VadConfig> = {
  enabled: true,
  hop_size: 1024,
  sensitivity_rms: 0.012,
  peak_threshold: 0.035,
  silence_chunks: 45,
  min_speech_chunks: 7,
  pre_speech_chunks: 12,
  noise_gate_threshold: 0.003,
  max_recording_duration_secs: 180,
};

/** How the call's answers may be steered: the user's selected prompt, or a context of their own. */
export interface SystemAudioContext {
  useSystemPrompt: boolean;
  contextContent: string;
}

const DEFAULT_CONTEXT: SystemAudioContext = { useSystemPrompt: true, contextContent: "" };

/** The stored record, or the defaults when there is none, it has another shape or it cannot be read. */
function readStored<S, T>(
  key: string,
  failure: string,
  shape: Shape<S>,
  read: (stored: S) => T,
  fallback: T,
): T {
  const text = SafeStorage.getItem(key);
  if (text === null) return fallback;
  try {
    const stored = readStoredJson(text, shape);
    if (stored !== null) return read(stored);
    console.error(failure, `unexpected value ${text}`);
  } catch (error) {
    console.error(failure, error);
  }
  return fallback;
}

export function loadVadConfig(): VadConfig {
  // Any object is taken as it is: a record the host cannot read is refused at the start, where the user sees
  // why. Anything else would break every reader of the configuration, so the defaults stay.
  return readStored(
    StorageKeys.VAD_CONFIG,
    "Failed to load VAD config:",
    isObject,
    (stored) => stored as unknown as VadConfig,
    { ...DEFAULT_VAD_CONFIG },
  );
}

export function storeVadConfig(config: VadConfig): void {
  SafeStorage.setItem(StorageKeys.VAD_CONFIG, JSON.stringify(config));
}

export function loadSystemAudioContext(): SystemAudioContext {
  return readStored(
    StorageKeys.SYSTEM_AUDIO_CONTEXT,
    "Failed to load system audio context:",
    isObject,
    ({ useSystemPrompt, contextContent }) => {
      return {
        useSystemPrompt:
          typeof useSystemPrompt === "boolean" ? useSystemPrompt : DEFAULT_CONTEXT.useSystemPrompt,
        contextContent: typeof contextContent === "string" ? contextContent : DEFAULT_CONTEXT.contextContent,
      };
    },
    DEFAULT_CONTEXT,
  );
}

export function storeSystemAudioContext(context: SystemAudioContext): void {
  storeLogged(StorageKeys.SYSTEM_AUDIO_CONTEXT, context, "Failed to save context settings:");
}

export function loadQuickActions(): string[] {
  return readStored(
    StorageKeys.SYSTEM_AUDIO_QUICK_ACTIONS,
    "Failed to load quick actions:",
    isList,
    (stored) => stored.filter((entry) => typeof entry === "string"),
    [...DefaultQuickActions],
  );
}

export function storeQuickActions(actions: readonly string[]): void {
  storeLogged(StorageKeys.SYSTEM_AUDIO_QUICK_ACTIONS, actions, "Failed to save quick actions:");
}

// Unlike the never-failing wrapper, a refused write is logged: the user's edit would otherwise vanish unseen.
function storeLogged(key: string, value: unknown, failure: string): void {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch (error) {
    console.error(failure, error);
  }
}
