/**
 * The data of a stream of server-sent events, one text per "data:" line, trimmed; empty data and "[DONE]"
 * are skipped. Bytes are decoded as UTF-8 across chunk boundaries; a final line without a line feed is never
 * complete and so never read. Ends without a word once the signal is cancelled; a read failure propagates.
 */
export async function* serverSentData(
  body: ReadableStream<Uint8Array>,
  signal?: AbortSignal,
): AsyncGenerator<string, void, undefined> {
  const reader = body.getReader();
  const decoder = new TextDecoder();
  let unfinished = "";
  try {
    while (!signal?.aborted) {
      const { done, value } = await reader.read();
      if (done || signal?.aborted) return;
      const lines = (unfinished + decoder.decode(value, { stream: true })).split("\n");
      unfinished = lines.pop() ?? "";
      for (const line of lines) {
        if (!line.startsWith("data:")) continue;
        const data = line.slice(5).trim();
        if (data !== "" && data !== "[DONE]") yield data;
      }
    }
  } finally {
    // Releases the connection when the reader stops before the stream's end.
    reader.cancel().catch(() => undefined);
  }
}
