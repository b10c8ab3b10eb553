import { invoke } from "@/platform/invoke";

/** The addresses handed to the system: web, mail and telephone links. */
const OPENABLE_SCHEMES = new Set(["http:", "https:", "mailto:", "tel:"]);

/** Opens the address in the system's default application for its scheme (the host checks it again). */
export function openUrl(url: string): Promise<void> {
  return invoke<null>("plugin:opener|open_url", { url }).then(() => undefined);
}

function openableLink(event: MouseEvent): HTMLAnchorElement | null {
  for (const node of event.composedPath()) {
    if (node instanceof HTMLAnchorElement && node.hasAttribute("href")) return node;
  }
  return null;
}

/**
 * Sends links meant for a browser to the system's browser instead of this window: a primary click without
 * Meta or Alt that no handler cancelled, on a link whose target is "_blank" or with Control or Shift held,
 * to an http, https, mailto or tel address. Every other click behaves as usual. Returns the remover.
 */
export function installLinkHandler(target: Window = window): () => void {
  const listener = (event: MouseEvent) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = openableLink(event);
    if (!link || !(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    if (!OPENABLE_SCHEMES.has(link.protocol)) return;
    event.preventDefault();
    openUrl(link.href).catch((failure: unknown) => console.error("Failed to open link:", failure));
  };
  target.addEventListener("click", listener);
  return () => target.removeEventListener("click", listener);
}
