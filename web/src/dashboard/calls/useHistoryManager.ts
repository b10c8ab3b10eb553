import { type MouseEvent, useCallback, useEffect, useRef, useState } from "react";

import { downloadConversation } from "@/dashboard/calls/conversationExport";
import type { Conversation } from "@/data/conversation";
import { announceConversationDeleted } from "@/data/conversationDeletion";
import { handOffConversation } from "@/data/conversationHandOff";
import { deleteConversation, getAllConversations } from "@/data/conversationStore";
import { invoke } from "@/platform/invoke";

/** How long the export and hand-off buttons show that they did their job. */
const FEEDBACK_MS = 1_000;
/** The overlay must be shown and listening before the hand-off key is written. */
const OVERLAY_SHOW_MS = 300;

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** A flag that is raised for a moment, such as a button's "Downloaded". */
function useMomentaryFlag(): [boolean, () => void] {
  const [raised, setRaised] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const raise = useCallback(() => {
    setRaised(true);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setRaised(false), FEEDBACK_MS);
  }, []);
  return [raised, raise];
}

/** The stored conversations and what the call pages do with them: export, delete and hand to the overlay. */
export function useHistoryManager() {
  const [conversations, setConversations] = useState<Conversation[]>([]);
  const [isLoading, setIsLoading] = useState(true);
  const [search, setSearch] = useState("");
  const [downloadedConversations, setDownloadedConversations] = useState<ReadonlySet<string>>(new Set());
  const [isDownloaded, markDownloaded] = useMomentaryFlag();
  const [isAttached, markAttached] = useMomentaryFlag();
  const [deleteConfirm, setDeleteConfirm] = useState<string | null>(null);

  const showConversations = useCallback((read: Promise<Conversation[]>) => {
    void read
      .catch((failure: unknown) => {
        console.error("Failed to load conversations:", failure);
        return [];
      })
      .then((found) => {
        setConversations(found);
        setIsLoading(false);
      });
  }, []);

  useEffect(() => showConversations(getAllConversations()), [showConversations]);

  const refreshConversations = useCallback(() => {
    setIsLoading(true);
    showConversations(getAllConversations());
  }, [showConversations]);

  const setDownloaded = useCallback((id: string, downloaded: boolean) => {
    setDownloadedConversations((current) => {
      const next = new Set(current);
      if (downloaded) next.add(id);
      else next.delete(id);
      return next;
    });
  }, []);

  const handleDownloadConversation = useCallback(
    (conversation: Conversation, event?: MouseEvent) => {
      // The export button sits on the session's card, which opens the session on a click.
      event?.stopPropagation();
      setDownloaded(conversation.id, true);
      try {
        downloadConversation(conversation);
      } catch (failure) {
        console.error("Failed to download conversation:", failure);
        setDownloaded(conversation.id, false);
        return false;
      }
      setTimeout(() => setDownloaded(conversation.id, false), FEEDBACK_MS);
      return true;
    },
    [setDownloaded],
  );

  const handleDownload = useCallback(
    (conversation: Conversation | null, event?: MouseEvent) => {
      if (conversation && handleDownloadConversation(conversation, event)) markDownloaded();
    },
    [handleDownloadConversation, markDownloaded],
  );

  const handleDeleteConfirm = useCallback((id: string) => setDeleteConfirm(id), []);
  const cancelDelete = useCallback(() => setDeleteConfirm(null), []);

  /** Deletes the conversation waiting for confirmation; false when the deletion failed and it is still stored. */
  const confirmDelete = useCallback(async (): Promise<boolean> => {
    const id = deleteConfirm;
    if (id === null) return false;
    try {
      await deleteConversation(id);
      setConversations((current) => current.filter((conversation) => conversation.id !== id));
      announceConversationDeleted(id);
      return true;
    } catch (failure) {
      console.error("Failed to delete conversation:", failure);
      return false;
    } finally {
      setDeleteConfirm(null);
    }
  }, [deleteConfirm]);

  const handleAttachToOverlay = useCallback(
    async (id: string) => {
      try {
        await invoke("open_overlay");
      } catch (failure) {
        console.error("Failed to open overlay:", failure);
        return;
      }
      await wait(OVERLAY_SHOW_MS);
      handOffConversation(id);
      markAttached();
    },
    [markAttached],
  );

  return {
    conversations,
    isLoading,
    search,
    setSearch,
    refreshConversations,
    handleDownloadConversation,
    handleDownload,
    downloadedConversations,
    isDownloaded,
    handleDeleteConfirm,
    confirmDelete,
    cancelDelete,
    deleteConfirm,
    handleAttachToOverlay,
    isAttached,
  };
}
