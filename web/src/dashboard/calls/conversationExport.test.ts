import { afterEach, describe, expect, it, vi } from "vitest";

import {
  conversationMarkdown,
  downloadConversation,
  exportFileName,
} from "@/dashboard/calls/conversationExport";
import type { Conversation } from "@/data/conversation";

process.env.TZ = "UTC";

const CONVERSATION: Conversation = {
  id: "conv_1",
  title: "Q3 / Renewal?",
  createdAt: Date.UTC(2026, 11, 14, 14, 5, 33),
  updatedAt: Date.UTC(2026, 11, 14, 14, 40, 0),
  messages: [
    { id: "m1", role: "user", content: "What should I ask?[FROM:SELLER]", timestamp: 1 },
    { id: "m2", role: "assistant", content: "[FOR:SELLER] Ask about the budget.", timestamp: 2 },
    { id: "m3", role: "system", content: "Line one\nline two", timestamp: 3 },
  ],
};

afterEach(() => vi.restoreAllMocks());

describe("conversation export", () => {
  it("writes the header and every message as stored, one empty line between messages", () => {
    expect(conversationMarkdown(CONVERSATION)).toBe(
      "# Q3 / Renewal?\n\n" +
        "**Created:** 12/14/2026, 2:05:33 PM\n" +
        "**Updated:** 12/14/2026, 2:40:00 PM\n" +
        "**Messages:** 3\n\n---\n\n" +
        "## USER: What should I ask?[FROM:SELLER]\n\n" +
        "## ASSISTANT: [FOR:SELLER] Ask about the budget.\n\n" +
        "## SYSTEM: Line one\nline two\n",
    );
    expect(conversationMarkdown({ ...CONVERSATION, messages: [] })).toMatch(
      /\*\*Messages:\*\* 0\n\n---\n\n$/,
    );
  });

  it.each([
    ["Pricing Discussion with Acme Corp", "pricing_discussi.md"],
    ["Q3 / Renewal?", "q3___renewal_.md"],
    ["Café déjà vu", "caf__d_j__vu.md"],
    ["", ".md"],
  ])("names %j %s", (title, name) => {
    expect(exportFileName(title)).toBe(name);
  });

  it("hands a Markdown file of that name to the web view and releases its address", async () => {
    const blobs: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => (blobs.push(blob), "blob:talvero://localhost/1"));
    const revoke = vi.fn();
    URL.revokeObjectURL = revoke;
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });

    downloadConversation(CONVERSATION);

    expect(clicked.map((link) => [link.download, link.href])).toEqual([
      ["q3___renewal_.md", "blob:talvero://localhost/1"],
    ]);
    expect(blobs[0]?.type).toBe("text/markdown");
    await expect(blobs[0]?.text()).resolves.toBe(conversationMarkdown(CONVERSATION));
    expect(revoke).toHaveBeenCalledWith("blob:talvero://localhost/1");
    expect(document.querySelector("a")).toBeNull();
  });
});
