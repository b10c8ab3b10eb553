/**
 * Appended, with no space, to every question the seller types in the overlay, in the stored message and in
 * the text the context builder reads. A user message without it is the other side of the call speaking.
 */
export const FROM_SELLER = "[FROM:SELLER]";
