import type { Conversation } from "@/data/conversation";
import { saveConversation } from "@/data/conversationStore";

/**
 * The debounced save of the call's conversation: one save a moment after the last change rather than one per
 * streamed piece. Saves never overlap; a save that comes due while another runs follows it, so the newest
 * state is always written in the end.
 */
export class ConversationAutosave {
  private pending: ReturnType<typeof setTimeout> | undefined;
  private saving = false;
  private waiting: Conversation | null = null;

  private readonly delayMs: number;

  constructor(delayMs: number) {
    this.delayMs = delayMs;
  }

  /** Drops the save not yet due, and schedules one of this state of the conversation. */
  schedule(snapshot: Conversation): void {
    this.drop();
    this.pending = setTimeout(() => void this.save(snapshot), this.delayMs);
  }

  drop(): void {
    clearTimeout(this.pending);
    this.pending = undefined;
  }

  private async save(snapshot: Conversation): Promise<void> {
    if (this.saving) {
      this.waiting = snapshot;
      return;
    }
    this.saving = true;
    try {
      await saveConversation(snapshot);
    } catch (failure) {
      console.error("Failed to save system audio conversation:", failure);
    } finally {
      this.saving = false;
      const next = this.waiting;
      this.waiting = null;
      if (next) void this.save(next);
    }
  }
}
