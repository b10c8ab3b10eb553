import { describe, expect, it, vi } from "vitest";

import { createConversationId, createMessageId, createRequestId } from "@/ai/chat/identifiers";

describe("identifiers", () => {
  it("carry their prefix, the time in milliseconds and up to nine base-36 characters", () => {
    vi.spyOn(Date, "now").mockReturnValue(1712000000000);
    expect(createConversationId()).toMatch(/^conv_1712000000000_[0-9a-z]{0,9}$/);
    expect(createConversationId("sysaudio")).toMatch(/^sysaudio_conv_1712000000000_[0-9a-z]{0,9}$/);
    // Request ids also name the hosted stream's events, which take only letters, digits, "_" and "-".
    expect(createRequestId()).toMatch(/^req_1712000000000_[0-9a-z]{0,9}$/);
    vi.restoreAllMocks();
  });

  it("of messages keep the time and role and differ within one millisecond", () => {
    vi.spyOn(Date, "now").mockReturnValue(1712000000000);
    expect(createMessageId("assistant")).toMatch(/^msg_1712000000000_assistant_[0-9a-f]{8}$/);
    expect(createMessageId("user", 5)).toMatch(/^msg_5_user_[0-9a-f]{8}$/);
    const ids = new Set(Array.from({ length: 100 }, () => createMessageId("user", 5)));
    expect(ids.size).toBe(100);
    vi.restoreAllMocks();
  });
});
