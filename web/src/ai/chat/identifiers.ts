/** Up to nine base-36 characters: what follows "0." when a random fraction is written in base 36. */
function randomSuffix(): string {
  return Math.random().toString(36).slice(2, 11);
}

export function createConversationId(kind = "chat"): string {
  return `${kind === "sysaudio" ? "sysaudio_conv" : "conv"}_${Date.now()}_${randomSuffix()}`;
}

export function createMessageId(role: string, time: number = Date.now()): string {
  return `msg_${time}_${role}`;
}

/** Callers keep the identifier of their latest request and drop pieces of any older one. */
export function createRequestId(): string {
  return `req_${Date.now()}_${randomSuffix()}`;
}
