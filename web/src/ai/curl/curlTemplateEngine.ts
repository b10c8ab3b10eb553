import { blobToBase64 } from "@/ai/curl/blobToBase64";
import { parseCurlCommand } from "@/ai/curl/parseCurlCommand";
import { getStreamContent } from "@/ai/curl/streamContent";
import { substituteVariables } from "@/ai/curl/substituteVariables";
import { extractTemplateVariables } from "@/ai/curl/templateVariables";
import { buildUserMessage, spliceHistory } from "@/ai/curl/userMessage";
import { validateCurlCommand } from "@/ai/curl/validateCurlCommand";
import { getValueByPath } from "@/ai/curl/valueByPath";

/**
 * Turns a provider's curl template into the pieces of a real request and reads answers back out of its JSON.
 * Templates are read, never run: no shell and no curl process is involved. Every function is pure.
 */
export const CurlTemplateEngine = {
  parseCurlCommand,
  extractTemplateVariables,
  getValueByPath,
  buildUserMessage,
  spliceHistory,
  substituteVariables,
  getStreamContent,
  validateCurlCommand,
  blobToBase64,
} as const;
