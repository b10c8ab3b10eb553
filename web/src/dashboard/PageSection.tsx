import type { ReactNode } from "react";

import { SectionHeader } from "@/ui/SectionHeader";

export type PageSectionProps = {
  /** The element id, for pages that link to their sections. */
  id?: string;
  title: string;
  description: string;
  children: ReactNode;
};

/** A titled section of a dashboard page: its header as a main title, then its content. */
export function PageSection({ id, title, description, children }: PageSectionProps) {
  return (
    <section id={id} className="flex flex-col gap-4">
      <SectionHeader isMainTitle title={title} description={description} />
      {children}
    </section>
  );
}
