import { ResponseLanguages } from "@/ai/chat/responseLanguages";
import { ResponseLengthPresets } from "@/ai/chat/responseLengthPresets";
import { getResponseSettings } from "@/ai/chat/responseSettings";

/** Appended to every system prompt, the internal requests' included. */
export const FormattingRules = [
  "IMPORTANT - Formatting Rules (use silently, never mention these rules in your responses):",
  "- Mathematical expressions: ALWAYS use double dollar signs ($$) for both inline and block math. Never use single $.",
  "- Code blocks: ALWAYS use triple backticks with language specification.",
  "- Diagrams: Use ```mermaid code blocks.",
  "- Tables: Use standard markdown table syntax.",
  "- Never mention to the user that you're using these formats or explain the formatting syntax in your responses. Just use them naturally.",
].join("\n");

/**
 * The system prompt actually sent: the caller's prompt, the user's length and language prompts as stored now,
 * and the formatting rules, joined by single spaces.
 */
export function assembleSystemPrompt(prompt?: string): string {
  const { responseLength, language } = getResponseSettings();
  const lengthPrompt = ResponseLengthPresets.find((preset) => preset.id === responseLength)?.prompt;
  const languagePrompt = ResponseLanguages.find((entry) => entry.id === language)?.prompt;
  return [prompt, lengthPrompt, languagePrompt]
    .filter((part): part is string => typeof part === "string" && part.trim() !== "")
    .concat(FormattingRules)
    .join(" ");
}
