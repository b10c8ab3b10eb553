import { catalogCommand, type CatalogRequest } from "@/ai/providers/catalogCommand";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";

const BEARER = "Authorization: Bearer {{API_KEY}}";

function speech(
  id: string,
  name: string,
  request: CatalogRequest,
  responseContentPath: string,
): ProviderTemplate {
  return { id, name, curl: catalogCommand(request), responseContentPath, streaming: false };
}

/** The built-in speech-to-text providers, in the order the settings page lists them. */
export const SttProviderCatalog: readonly ProviderTemplate[] = [
  speech(
    "openai-whisper",
    "OpenAI Whisper",
    {
      url: "https://api.openai.com/v1/audio/transcriptions",
      headers: [BEARER],
      form: ["file={{AUDIO}}", "model={{MODEL}}"],
    },
    "text",
  ),
  // The form asks for a plain-text answer, which the client takes whole.
  speech(
    "groq",
    "Groq Whisper",
    {
      url: "https://api.groq.com/openai/v1/audio/transcriptions",
      headers: ["Authorization: bearer {{API_KEY}}"],
      form: ["file={{AUDIO}}", "model={{MODEL}}", "temperature=0", "response_format=text", "language=en"],
    },
    "text",
  ),
  speech(
    "elevenlabs-stt",
    "ElevenLabs Speech-to-Text",
    {
      url: "https://api.elevenlabs.io/v1/speech-to-text",
      headers: ["xi-api-key: {{API_KEY}}"],
      form: ["file={{AUDIO}}", "model_id={{MODEL}}"],
    },
    "text",
  ),
  speech(
    "google-stt",
    "Google Speech-to-Text",
    {
      url: "https://speech.googleapis.com/v1/speech:recognize",
      headers: [BEARER, "Content-Type: application/json", "x-goog-user-project: {{PROJECT_ID}}"],
      json: {
        config: { encoding: "LINEAR16", sampleRateHertz: 16000, languageCode: "en-US" },
        audio: { content: "{{AUDIO}}" },
      },
    },
    "results[0].alternatives[0].transcript",
  ),
  speech(
    "deepgram-stt",
    "Deepgram Speech-to-Text",
    {
      url: "https://api.deepgram.com/v1/listen?model={{MODEL}}",
      headers: ["Authorization: TOKEN {{API_KEY}}", "Content-Type: audio/wav"],
      rawAudio: true,
    },
    "results.channels[0].alternatives[0].transcript",
  ),
  speech(
    "azure-stt",
    "Azure Speech-to-Text",
    {
      url: "https://{{REGION}}.stt.speech.microsoft.com/speech/recognition/conversation/cognitiveservices/v1?language=en-US",
      headers: ["Ocp-Apim-Subscription-Key: {{API_KEY}}", "Content-Type: audio/wav"],
      rawAudio: true,
    },
    "DisplayText",
  ),
  // Speechmatics and Rev.ai answer with the identifier of the transcription job they created.
  speech(
    "speechmatics-stt",
    "Speechmatics",
    {
      url: "https://asr.api.speechmatics.com/v2/jobs",
      headers: [BEARER],
      form: [
        "data_file={{AUDIO}}",
        'config={"type": "transcription", "transcription_config": {"language": "en"}}',
      ],
    },
    "job.id",
  ),
  speech(
    "rev-ai-stt",
    "Rev.ai Speech-to-Text",
    {
      url: "https://api.rev.ai/speechtotext/v1/jobs",
      headers: [BEARER],
      form: ["media={{AUDIO}}", "options={{OPTIONS}}"],
    },
    "id",
  ),
  speech(
    "ibm-watson-stt",
    "IBM Watson Speech-to-Text",
    {
      url: "https://api.us-south.speech-to-text.watson.cloud.ibm.com/v1/recognize",
      headers: ["Authorization: Basic {{API_KEY}}", "Content-Type: audio/wav"],
      rawAudio: true,
    },
    "results[0].alternatives[0].transcript",
  ),
];
