import { errorText } from "@/ai/errorText";
import type { Conversation } from "@/data/conversation";
import { saveConversation, saveStoredConversation } from "@/data/conversationStore";

/** How long after a failed write it is tried again, unless a change or a flush tries it sooner. */
export const AUTOSAVE_RETRY_MS = 2_000;

export interface AutosaveEvents {
  /**
   * Told when what to show changes: "" once no conversation is left unstored after a failed write, else why
   * the latest failed write of one still unstored failed. Told only of changes, so that a save ending while an
   * answer streams does not render the call.
   */
  failure: (failure: string) => void;
  /** A conversation stored before whose row is gone, deleted elsewhere: nothing more of it is written. */
  gone: (id: string) => void;
}

function worthKeeping(snapshot: Conversation): boolean {
  return snapshot.id !== "" && snapshot.updatedAt !== 0 && snapshot.messages.length > 0;
}

/**
 * The debounced save of the call's conversation: one save a moment after the last change rather than one per
 * change. Saves never overlap; a save that comes due while another runs follows it, so the newest state of
 * each conversation is always written in the end. A save still waiting for its moment is written at once when
 * the call moves on to another conversation, and by `flush`. A failed write is kept until its conversation is
 * stored: tried again with that conversation's next change, a little later, and by `flush`. Once stored, a
 * conversation is only updated: a save that finds it deleted lets it go.
 */
export class ConversationAutosave {
  private pending: { snapshot: Conversation; timer: ReturnType<typeof setTimeout> } | undefined;
  // The newest state of each conversation still to write, in the order they came due.
  private readonly due = new Map<string, Conversation>();
  // The state of each conversation whose write failed and that nothing newer has replaced yet.
  private readonly unstored = new Map<string, Conversation>();
  // Why each conversation still unstored failed, the latest failure last.
  private readonly failures = new Map<string, string>();
  private readonly stored = new Set<string>();
  private retry: ReturnType<typeof setTimeout> | undefined;
  private closed = false;
  private writing: Promise<void> | null = null;
  private shownFailure = "";
  private latest: Conversation | undefined;

  private readonly delayMs: number;
  private readonly events: AutosaveEvents;

  constructor(delayMs: number, events: AutosaveEvents) {
    this.delayMs = delayMs;
    this.events = events;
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

  /**
   * Writes the pending save and tries the failed ones again at once; resolves when every save asked for so
   * far has ended.
   */
  flush(): Promise<void> {
    this.writePending();
    this.retryUnstored();
    return this.writing ?? Promise.resolve();
  }

  /** The call is gone: what is due is still written, but nothing that fails is tried again later. */
  close(): void {
    this.closed = true;
    clearTimeout(this.retry);
  }

  /** A conversation read from the store: its saves only update it from now on. */
  markStored(id: string): void {
    this.stored.add(id);
  }

  /** The newest state of the conversation that is not stored yet, if any. */
  unsavedState(id: string): Conversation | undefined {
    if (this.pending?.snapshot.id === id) return this.pending.snapshot;
    return this.due.get(id) ?? this.unstored.get(id);
  }

  /** A conversation deleted elsewhere: none of its states still to write is written, nor its failure shown. */
  forget(id: string): void {
    if (this.pending?.snapshot.id === id) this.dropPending();
    this.due.delete(id);
    this.unstored.delete(id);
    this.failures.delete(id);
    this.report();
  }

  private dropPending(): void {
    clearTimeout(this.pending?.timer);
    this.pending = undefined;
  }

  private writePending(): void {
    const snapshot = this.pending?.snapshot;
    this.dropPending();
    if (!snapshot) return;
    this.unstored.delete(snapshot.id);
    this.makeDue(snapshot);
  }

  private retryUnstored(): void {
    clearTimeout(this.retry);
    this.retry = undefined;
    for (const snapshot of this.unstored.values()) this.makeDue(snapshot);
    this.unstored.clear();
  }

  private makeDue(snapshot: Conversation): void {
    this.due.delete(snapshot.id);
    this.due.set(snapshot.id, snapshot);
    this.writing ??= this.writeDue();
  }

  private async writeDue(): Promise<void> {
    // The first write is awaited before this returns, so `writing` is set before it can be cleared.
    for (let next = this.takeDue(); next; next = this.takeDue()) await this.write(next);
    this.writing = null;
  }

  private async write(snapshot: Conversation): Promise<void> {
    const { id } = snapshot;
    try {
      if (this.stored.has(id)) {
        if (!(await saveStoredConversation(snapshot))) {
          this.forget(id);
          this.events.gone(id);
          return;
        }
      } else {
        await saveConversation(snapshot);
        this.stored.add(id);
      }
      this.failures.delete(id);
    } catch (failure) {
      console.error("Failed to save system audio conversation:", failure);
      if (!this.due.has(id)) this.unstored.set(id, snapshot);
      this.failures.delete(id);
      this.failures.set(id, errorText(failure) || String(failure));
      if (!this.closed) this.retry ??= setTimeout(() => this.retryUnstored(), AUTOSAVE_RETRY_MS);
    }
    this.report();
  }

  private report(): void {
    const failure = [...this.failures.values()].at(-1) ?? "";
    if (failure === this.shownFailure) return;
    this.shownFailure = failure;
    this.events.failure(failure);
  }

  private takeDue(): Conversation | undefined {
    const [first] = this.due.values();
    if (first) this.due.delete(first.id);
    return first;
  }
}
