import type { ComponentProps, MouseEvent } from "react";

import { openUrl } from "@/platform/opener";

/** Schemes that an answer's link may open; any other link (javascript:, data:, blob:, file:…) stays inert. */
const OPENABLE = new Set(["http:", "https:", "mailto:", "tel:"]);

function openable(address: unknown): string | undefined {
  if (typeof address !== "string") return undefined;
  try {
    return OPENABLE.has(new URL(address).protocol) ? address : undefined;
  } catch {
    return undefined;
  }
}

function openInSystem(event: MouseEvent<HTMLAnchorElement>, address: string) {
  // The web view never follows an answer's link: it would leave the app's page for someone else's.
  event.preventDefault();
  openUrl(address).catch((failure: unknown) => console.error("Failed to open URL:", failure));
}

type ElementProps<Tag extends "a" | "img"> = ComponentProps<Tag> & { node?: unknown };

/** A link of an answer: opened in the system's default handler when its scheme allows, else plain text. */
export function AnswerLink({ href, title, children }: ElementProps<"a">) {
  const address = openable(href);
  if (!address) return <span data-inert-link="">{children}</span>;
  return (
    <a
      href={address}
      title={title}
      className="font-medium wrap-anywhere text-primary underline underline-offset-2"
      rel="noreferrer"
      onClick={(event) => openInSystem(event, address)}
    >
      {children}
    </a>
  );
}

/**
 * An image of an answer, shown as a link to it: loading a remote image would tell its server that the answer
 * was read, and could carry the conversation out in its address.
 */
export function AnswerImage({ src, alt }: ElementProps<"img">) {
  const label = alt || (typeof src === "string" ? src : "") || "image";
  return <AnswerLink href={typeof src === "string" ? src : undefined}>{`[${label}]`}</AnswerLink>;
}
