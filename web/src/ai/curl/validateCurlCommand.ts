import { parseCurlCommand } from "@/ai/curl/parseCurlCommand";
import { placeholder } from "@/ai/curl/placeholders";

export type CurlValidation = { isValid: true } | { isValid: false; message: string };

const CURL_TESTER = "https://curlconverter.com";
export const NO_URL = "The cURL command has no URL. Add the address the request is sent to.";

/** Checks a template the user typed: a curl command that the reader accepts and that has every required placeholder. */
export function validateCurlCommand(
  command: string,
  requiredVariables: readonly string[] = [],
): CurlValidation {
  if (!command.trim().startsWith("curl"))
    return { isValid: false, message: "The command must start with 'curl'." };
  let url: string | undefined;
  try {
    ({ url } = parseCurlCommand(command));
  } catch {
    return {
      isValid: false,
      message: `Invalid cURL command syntax. Please check for typos or try validating it on an online tool like ${CURL_TESTER}.`,
    };
  }
  // Without one the request would go to an empty address and fail only when it is first sent.
  if (url === undefined) return { isValid: false, message: NO_URL };
  const missing = requiredVariables.map(placeholder).filter((name) => !command.includes(name));
  if (missing.length > 0) {
    return {
      isValid: false,
      message: `The following required variables are missing: ${missing.join(", ")}.`,
    };
  }
  return { isValid: true };
}
