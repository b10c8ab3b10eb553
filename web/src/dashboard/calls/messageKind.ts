import type { Message } from "@/data/conversation";

/** Appended by the overlay to a question the seller typed. */
export const SELLER_QUESTION_MARKER = "[FROM:SELLER]";
/** Put by the model into an answer meant only for the seller. */
export const SELLER_TIP_MARKER = "[FOR:SELLER]";

export type MessageKind = "prospect" | "seller-question" | "suggested-response" | "seller-tip";

export interface MessageKindStyle {
  label: string;
  /** The dot of the legend and of the entry. */
  dot: string;
  /** The entry's card: its tint and border. */
  card: string;
  /** The line at the card's left and the bar at its top. */
  accent: string;
}

/** In the legend's order. */
export const MESSAGE_KINDS: Readonly<Record<MessageKind, MessageKindStyle>> = {
  prospect: {
    label: "Prospect",
    dot: "bg-slate-500",
    card: "border-slate-500/30 bg-slate-500/5",
    accent: "bg-slate-500",
  },
  "seller-question": {
    label: "You asked",
    dot: "bg-primary",
    card: "border-primary/30 bg-primary/5",
    accent: "bg-primary",
  },
  "suggested-response": {
    label: "Suggested reply",
    dot: "bg-emerald-500",
    card: "border-emerald-500/30 bg-emerald-500/5",
    accent: "bg-emerald-500",
  },
  "seller-tip": {
    label: "Coach tip",
    dot: "bg-violet-500",
    card: "border-violet-500/30 bg-violet-500/5",
    accent: "bg-violet-500",
  },
};

type Classified = Pick<Message, "role" | "content">;

/** Markers count anywhere in the content, exactly as written. */
export function messageKind({ role, content }: Classified): MessageKind {
  if (role === "user") return content.includes(SELLER_QUESTION_MARKER) ? "seller-question" : "prospect";
  return content.includes(SELLER_TIP_MARKER) ? "seller-tip" : "suggested-response";
}

/**
 * The seller's own side of a call, which the transcript does not list and the analysis does not read: their
 * typed questions and the answers meant only for them.
 */
export function isSellerSide({ role, content }: Classified): boolean {
  if (role === "user") return content.includes(SELLER_QUESTION_MARKER);
  return role === "assistant" && content.includes(SELLER_TIP_MARKER);
}

/** The content as shown: without either marker, in any letter case, and trimmed. */
export function withoutSellerMarkers(content: string): string {
  return content.replace(/\[from:seller\]|\[for:seller\]/gi, "").trim();
}
