import { useCallback, useLayoutEffect, useRef } from "react";

function supportsFieldSizing(): boolean {
  return (
    typeof CSS !== "undefined" &&
    typeof CSS.supports === "function" &&
    CSS.supports("field-sizing", "content")
  );
}

function fitHeightToContent(field: HTMLTextAreaElement): void {
  const style = getComputedStyle(field);
  const borders = parseFloat(style.borderTopWidth) + parseFloat(style.borderBottomWidth);
  // Collapse first: scrollHeight never reports less than the current height, so a field could grow but not shrink.
  field.style.height = "auto";
  field.style.height = `${field.scrollHeight + (Number.isFinite(borders) ? borders : 0)}px`;
}

/**
 * Makes a text area as tall as its content where the engine lacks `field-sizing: content` (WebKitGTK does):
 * on typing, on a new `value` from the caller and when a width change rewraps the lines. Engines that have it
 * are left to the style sheet. Returns the ref to put on the text area.
 */
export function useGrowWithContent(value: unknown): (field: HTMLTextAreaElement | null) => void {
  const fieldRef = useRef<HTMLTextAreaElement | null>(null);

  const attach = useCallback((field: HTMLTextAreaElement | null) => {
    fieldRef.current = field;
    if (!field || supportsFieldSizing()) return;
    const onInput = () => fitHeightToContent(field);
    field.addEventListener("input", onInput);
    let lastWidth = field.clientWidth;
    const widthWatch = new ResizeObserver(() => {
      if (field.clientWidth === lastWidth) return;
      lastWidth = field.clientWidth;
      fitHeightToContent(field);
    });
    widthWatch.observe(field);
    fitHeightToContent(field);
    return () => {
      field.removeEventListener("input", onInput);
      widthWatch.disconnect();
    };
  }, []);

  useLayoutEffect(() => {
    const field = fieldRef.current;
    if (field && !supportsFieldSizing()) fitHeightToContent(field);
  }, [value]);

  return attach;
}
