/** Up to nine base-36 characters: what follows "0." when a random fraction is written in base 36. */
function randomSuffix(): string {
  return Math.random().toString(36).slice(2, 11);
}

export function createConversationId(kind = "chat"): string {
  return `${kind === "sysaudio" ? "sysaudio_conv" : "conv"}_${Date.now()}_${randomSuffix()}`;
}

/** Eight hex digits from the system's random source. */
function randomTail(): string {
  const [value = 0] = crypto.getRandomValues(new Uint32Array(1));
  return value.toString(16).padStart(8, "0");
}

/**
 * `msg_<ms>_<role>_<tail>`. Message ids are the primary key across every conversation, and two windows can end
 * a turn in the same millisecond: the random tail keeps their ids apart. Stored ids without a tail stay valid.
 */
export function createMessageId(role: string, time: number = Date.now()): string {
  return `msg_${time}_${role}_${randomTail()}`;
}

/** Callers keep the identifier of their latest request and drop pieces of any older one. */
export function createRequestId(): string {
  return `req_${Date.now()}_${randomSuffix()}`;
}
