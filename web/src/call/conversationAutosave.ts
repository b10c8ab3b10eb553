import { errorText } from "@/ai/errorText";
import type { Conversation } from "@/data/conversation";
import { saveConversation } from "@/data/conversationStore";

/**
 * Told when the writes' outcome changes: "" once a write stored the conversation again, else why one failed.
 * Told only of changes, so that a save ending while an answer streams does not render the call.
 */
export type AutosaveOutcome = (failure: string) => void;

function worthKeeping(snapshot: Conversation): boolean {
  return snapshot.id !== "" && snapshot.updatedAt !== 0 && snapshot.messages.length > 0;
}

/**
 * The debounced save of the call's conversation: one save a moment after the last change rather than one per
 * change. Saves never overlap; a save that comes due while another runs follows it, so the newest state of
 * each conversation is always written in the end. A save still waiting for its moment is written at once when
 * the call moves on to another conversation, and by `flush` when the page goes away.
 */
export class ConversationAutosave {
  private pending: { snapshot: Conversation; timer: ReturnType<typeof setTimeout> } | undefined;
  // The newest state of each conversation still to write, in the order they came due.
  private readonly due = new Map<string, Conversation>();
  private writing: Promise<void> | null = null;
  private failure = "";
  private latest: Conversation | undefined;

  private readonly delayMs: number;
  private readonly outcome: AutosaveOutcome;

  constructor(delayMs: number, outcome: AutosaveOutcome = () => {}) {
    this.delayMs = delayMs;
    this.outcome = outcome;
  }

  /**
   * The conversation as it is now: saved once the delay has passed without a newer state. A pending save of
   * another conversation is written at once; a conversation with nothing in it yet is not saved. The state
   * scheduled last is not scheduled again.
   */
  schedule(snapshot: Conversation): void {
    if (snapshot === this.latest) return;
    this.latest = snapshot;
    if (this.pending && this.pending.snapshot.id !== snapshot.id) this.writePending();
    else this.dropPending();
    if (!worthKeeping(snapshot)) return;
    this.pending = { snapshot, timer: setTimeout(() => this.writePending(), this.delayMs) };
  }

  /** Writes the pending save at once; resolves when every save asked for so far has ended. */
  flush(): Promise<void> {
    this.writePending();
    return this.writing ?? Promise.resolve();
  }

  /** A conversation deleted elsewhere: none of its states still to write is written. */
  forget(id: string): void {
    if (this.pending?.snapshot.id === id) this.dropPending();
    this.due.delete(id);
  }

  private dropPending(): void {
    clearTimeout(this.pending?.timer);
    this.pending = undefined;
  }

  private writePending(): void {
    const snapshot = this.pending?.snapshot;
    this.dropPending();
    if (!snapshot) return;
    this.due.delete(snapshot.id);
    this.due.set(snapshot.id, snapshot);
    this.writing ??= this.writeDue();
  }

  private async writeDue(): Promise<void> {
    // The first write is awaited before this returns, so `writing` is set before it can be cleared.
    for (let next = this.takeDue(); next; next = this.takeDue()) {
      try {
        await saveConversation(next);
        this.report("");
      } catch (failure) {
        console.error("Failed to save system audio conversation:", failure);
        this.report(errorText(failure) || String(failure));
      }
    }
    this.writing = null;
  }

  private report(failure: string): void {
    if (failure === this.failure) return;
    this.failure = failure;
    this.outcome(failure);
  }

  private takeDue(): Conversation | undefined {
    const [first] = this.due.values();
    if (first) this.due.delete(first.id);
    return first;
  }
}
