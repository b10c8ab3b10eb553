import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";

/** One piece of recorded audio to turn into text. */
export interface TranscriptionRequest {
  /** The chosen speech provider; may be left out while the hosted service is on. */
  provider?: ProviderTemplate;
  selectedProvider?: SelectedProvider;
  /** The audio with its MIME type, such as "audio/wav". */
  audio?: Blob;
}

/** The hosted service's answer to `transcribe_audio`. */
export interface AudioResponse {
  success: boolean;
  transcription: string | null;
  error: string | null;
}
