import { htmlToText } from "@/ai/context/htmlToText";
import { cutToUtf16Length } from "@/data/cutText";
import type { KnowledgeSource } from "@/data/knowledgeSourceStore";
import { readTextFile } from "@/platform/fs";
import { fetch as hostFetch } from "@/platform/http";

export const KNOWLEDGE_CHAR_LIMIT = 3000;
export const KNOWLEDGE_URL_TIMEOUT_MS = 8000;
/**
 * The most of a reply's body read before its text is taken. Only the first 3,000 characters of text are
 * kept, but a page's text often comes after scripts and styles inlined in its head (some hundred KiB on
 * large sites), so the bound leaves room for them; reading further only costs time and memory during a call.
 */
export const KNOWLEDGE_BODY_BYTE_LIMIT = 2 * 1024 * 1024;

const URL_HEADERS = {
  "User-Agent": "Mozilla/5.0 (compatible; Talvero/1.0)",
  Accept: "text/html,text/plain,application/json",
};

/** The knowledge section: a block per source that gave text, in source order; "" when none did. */
export async function buildKnowledgeSection(sources: readonly KnowledgeSource[]): Promise<string> {
  if (sources.length === 0) return "";
  const blocks = (await Promise.all(sources.map(fetchKnowledgeSource))).filter((block) => block !== null);
  if (blocks.length === 0) return "";
  return ["## Retrieved Knowledge", "", ...blocks].join("\n");
}

/** One source's block, its text cut to the limit; null when it gives no text or cannot be read. */
export async function fetchKnowledgeSource(source: KnowledgeSource): Promise<string | null> {
  try {
    const isUrl = source.source_type === "url";
    let content = isUrl ? await fetchUrlText(source.source_value) : await readFileText(source.source_value);
    if (content === "") return null;
    if (content.length > KNOWLEDGE_CHAR_LIMIT) {
      content = `${cutToUtf16Length(content, KNOWLEDGE_CHAR_LIMIT)}\n[Content truncated]`;
    }
    return [
      `## Knowledge Source: ${source.title}`,
      `(${isUrl ? source.source_value : "local file"})`,
      "",
      content,
      "",
    ].join("\n");
  } catch (failure) {
    console.error(`Failed to fetch RAG source "${source.title}":`, failure);
    return null;
  }
}

/**
 * The text of a web page (HTML reduced to its words) or of any other reply, trimmed, from at most
 * KNOWLEDGE_BODY_BYTE_LIMIT bytes of the body; 8 s at most. The page is
 * fetched by the host: most sites send no CORS headers, and the web view's own fetch could not read them.
 */
export async function fetchUrlText(url: string): Promise<string> {
  // A timer of the page's own rather than AbortSignal.timeout, so that a test can run the deadline on a fake
  // clock. It covers reading the body as well.
  const deadline = new AbortController();
  const timer = setTimeout(
    () => deadline.abort(new Error(`No answer within ${KNOWLEDGE_URL_TIMEOUT_MS} ms`)),
    KNOWLEDGE_URL_TIMEOUT_MS,
  );
  try {
    const response = await hostFetch(url, { headers: URL_HEADERS, signal: deadline.signal });
    if (!response.ok) {
      // The body of a refusal is never read: the host is told to drop it and end the request.
      await response.body?.cancel().catch(() => undefined);
      throw new Error(`HTTP ${response.status}: ${response.statusText}`);
    }
    const body = await readTextUpTo(response, KNOWLEDGE_BODY_BYTE_LIMIT);
    return response.headers.get("content-type")?.includes("text/html") ? htmlToText(body) : body.trim();
  } catch (failure) {
    // The host only says the request was cancelled; the log should say why.
    throw deadline.signal.aborted ? deadline.signal.reason : failure;
  } finally {
    clearTimeout(timer);
  }
}

/**
 * The body as UTF-8 text, cut after `limit` bytes (a character split by the cut is left out); the rest is
 * not read, and the request is ended.
 */
async function readTextUpTo(response: Response, limit: number): Promise<string> {
  if (response.body === null) return "";
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  const pieces: string[] = [];
  let read = 0;
  try {
    while (read < limit) {
      const { done, value } = await reader.read();
      if (done) {
        pieces.push(decoder.decode());
        break;
      }
      const kept = value.subarray(0, limit - read);
      read += kept.length;
      pieces.push(decoder.decode(kept, { stream: true }));
    }
  } finally {
    await reader.cancel().catch(() => undefined);
  }
  return pieces.join("");
}

/** A local knowledge file, read through the file-access plugin within its scope, trimmed. */
export async function readFileText(path: string): Promise<string> {
  return (await readTextFile(path)).trim();
}
