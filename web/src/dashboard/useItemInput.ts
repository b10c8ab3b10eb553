import { useState } from "react";

/**
 * The text typed for the next item of a list: `add` appends it trimmed and clears the input; a blank text, or
 * a list already at its limit, adds nothing.
 */
export function useItemInput(
  items: readonly string[],
  onChange: (items: string[]) => void,
  limit = Infinity,
) {
  const [text, setText] = useState("");
  const isFull = items.length >= limit;
  const add = () => {
    const item = text.trim();
    if (!item || isFull) return;
    onChange([...items, item]);
    setText("");
  };
  return { text, setText, add, isFull, isBlank: text.trim() === "" };
}
