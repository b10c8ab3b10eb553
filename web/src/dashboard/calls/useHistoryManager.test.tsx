import { act, renderHook, waitFor } from "@testing-library/react";
import type { MouseEvent } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { useHistoryManager } from "@/dashboard/calls/useHistoryManager";
import { StorageKeys } from "@/core/storageKeys";
import { createEmptyConversation } from "@/data/conversationStore";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("dashboard");
const logged = recordConsole();

afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

async function renderManager() {
  const rendered = renderHook(() => useHistoryManager());
  await waitFor(() => expect(rendered.result.current.isLoading).toBe(false));
  return rendered;
}

describe("the call history", () => {
  it("loads every conversation, the companion's too, most recently updated first", async () => {
    await createEmptyConversation("conv_1", "Intro");
    await createEmptyConversation("conv_2", "Pricing");
    host().sql.database.exec("UPDATE conversations SET updated_at = 5 WHERE id = 'conv_2'");
    const { result } = await renderManager();
    expect(result.current.conversations.map((found) => found.id)).toEqual([
      "conv_1",
      "ai_employee",
      "conv_2",
    ]);
  });

  it("logs a failed load and shows an empty list", async () => {
    host().sql.database.exec("DROP TABLE messages");
    const { result } = await renderManager();
    expect(result.current.conversations).toEqual([]);
    expect(logged("error")).toContain("Failed to load conversations:");
  });

  it.each([
    ["the host passes the news on", null, []],
    [
      "the host refuses to pass the news on",
      "forbidden event: conversationDeleted",
      ["Failed to tell the other windows of a deleted conversation:"],
    ],
  ])(
    "deletes a confirmed conversation and tells this window and the others when %s; a cancelled one stays",
    async (_case, refusal, errors) => {
      if (refusal) host().fail("plugin:event|emit", refusal);
      else host().answer("plugin:event|emit", null);
      await createEmptyConversation("conv_1", "Intro");
      const { result } = await renderManager();
      const deleted: unknown[] = [];
      const listener = (event: Event) => deleted.push((event as CustomEvent).detail);
      window.addEventListener("conversationDeleted", listener);

      act(() => result.current.handleDeleteConfirm("conv_1"));
      act(() => result.current.cancelDelete());
      expect(result.current.deleteConfirm).toBeNull();
      expect(result.current.conversations).toHaveLength(2);

      act(() => result.current.handleDeleteConfirm("conv_1"));
      expect(result.current.deleteConfirm).toBe("conv_1");
      await expect(act(() => result.current.confirmDelete())).resolves.toBe(true);
      window.removeEventListener("conversationDeleted", listener);

      expect(deleted).toEqual(["conv_1"]);
      expect(
        host()
          .callsOf("plugin:event|emit")
          .map(({ args }) => args),
      ).toEqual([{ event: "conversationDeleted", payload: "conv_1" }]);
      await waitFor(() => expect(logged("error")).toEqual(errors));
      expect(result.current.deleteConfirm).toBeNull();
      expect(result.current.conversations.map((found) => found.id)).toEqual(["ai_employee"]);
      expect(host().sql.database.prepare("SELECT id FROM conversations").all()).toEqual([
        { id: "ai_employee" },
      ]);
    },
  );

  it("logs a failed deletion, keeps the list and closes the confirmation", async () => {
    await createEmptyConversation("conv_1", "Intro");
    const { result } = await renderManager();
    host().fail("plugin:sql|execute", "database is locked");
    act(() => result.current.handleDeleteConfirm("conv_1"));
    await act(() => result.current.confirmDelete());
    expect(logged("error")).toContain("Failed to delete conversation:");
    expect(result.current.conversations).toHaveLength(2);
    expect(result.current.deleteConfirm).toBeNull();
  });
});

describe("handing a conversation to the overlay", () => {
  it("opens the overlay, writes the hand-off key 300 ms later and shows Attached for a second", async () => {
    host().answer("open_overlay", null);
    const { result } = await renderManager();
    vi.useFakeTimers({ now: 1_000_000 });

    const handed = act(() => result.current.handleAttachToOverlay("conv_1"));
    await vi.advanceTimersByTimeAsync(299);
    expect(host().callsOf("open_overlay")).toHaveLength(1);
    expect(localStorage.getItem(StorageKeys.CONVERSATION_SELECTED)).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    await handed;

    expect(JSON.parse(localStorage.getItem(StorageKeys.CONVERSATION_SELECTED) ?? "null")).toEqual({
      id: "conv_1",
      timestamp: 1_000_300,
    });
    expect(result.current.isAttached).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(1_000));
    expect(result.current.isAttached).toBe(false);
  });

  it("writes nothing when the overlay cannot be opened", async () => {
    host().fail("open_overlay", "Failed to show overlay: gone");
    const { result } = await renderManager();
    await act(() => result.current.handleAttachToOverlay("conv_1"));
    expect(logged("error")).toEqual(["Failed to open overlay:"]);
    expect(localStorage.getItem(StorageKeys.CONVERSATION_SELECTED)).toBeNull();
    expect(result.current.isAttached).toBe(false);
  });
});

describe("exporting", () => {
  it("marks the conversation and the button for a second, and stops the card's click", async () => {
    await createEmptyConversation("conv_1", "Intro");
    URL.createObjectURL = () => "blob:talvero://localhost/1";
    URL.revokeObjectURL = () => {};
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => {});
    const { result } = await renderManager();
    vi.useFakeTimers();
    const stopPropagation = vi.fn();
    const event = { stopPropagation } as unknown as MouseEvent;

    act(() => result.current.handleDownload(result.current.conversations[0]!, event));
    expect(stopPropagation).toHaveBeenCalled();
    expect([...result.current.downloadedConversations]).toEqual(["conv_1"]);
    expect(result.current.isDownloaded).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(1_000));
    expect(result.current.downloadedConversations.size).toBe(0);
    expect(result.current.isDownloaded).toBe(false);
  });

  it("logs a failed export and drops the mark at once", async () => {
    await createEmptyConversation("conv_1", "Intro");
    URL.createObjectURL = () => {
      throw new Error("no blobs here");
    };
    const { result } = await renderManager();
    act(() => result.current.handleDownload(result.current.conversations[0]!));
    expect(logged("error")).toEqual(["Failed to download conversation:"]);
    expect(result.current.downloadedConversations.size).toBe(0);
    expect(result.current.isDownloaded).toBe(false);
  });
});
