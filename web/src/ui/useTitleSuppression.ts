import { useEffect } from "react";

const FIRST_PASS_DELAY_MS = 100;

function stripTitle(element: Element): void {
  const title = element.getAttribute("title");
  if (!title) return;
  element.setAttribute("data-original-title", title);
  element.removeAttribute("title");
}

function stripAllTitles(): void {
  document.querySelectorAll("[title]").forEach(stripTitle);
}

function bringsTitles(record: MutationRecord): boolean {
  if (record.type === "attributes") return true;
  return Array.from(record.addedNodes).some(
    (node) =>
      node instanceof Element && (node.hasAttribute("title") || node.querySelector("[title]") !== null),
  );
}

/**
 * Keeps native tooltips from showing while the calling component is mounted: every `title` in the page, present
 * or added later, moves to `data-original-title`. The overlay uses it because a native tooltip would pop out of
 * its small transparent window.
 */
export function useTitleSuppression(): void {
  useEffect(() => {
    const observer = new MutationObserver((records) => {
      if (records.some(bringsTitles)) setTimeout(stripAllTitles, 0);
    });
    observer.observe(document.body, {
      subtree: true,
      childList: true,
      attributes: true,
      attributeFilter: ["title"],
    });

    const firstPass = setTimeout(() => {
      const root = document.documentElement;
      root.setAttribute("data-titles-disabled", "true");
      root.removeAttribute("data-titles-enabled");
      stripAllTitles();
    }, FIRST_PASS_DELAY_MS);

    return () => {
      clearTimeout(firstPass);
      observer.disconnect();
    };
  }, []);
}
