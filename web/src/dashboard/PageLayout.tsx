import type { ReactNode } from "react";

import { ScrollArea } from "@/ui/ScrollArea";
import { SectionHeader } from "@/ui/SectionHeader";

interface PageLayoutProps {
  children: ReactNode;
  title: ReactNode;
  description: ReactNode;
  rightSlot?: ReactNode;
  allowBackButton?: boolean;
  isMainTitle?: boolean;
}

/** The frame of every dashboard page: its header, then the page's content in a scroll area below it. */
export function PageLayout({
  children,
  title,
  description,
  rightSlot,
  allowBackButton = false,
  isMainTitle = true,
}: PageLayoutProps) {
  return (
    <div data-slot="page-layout" className="flex flex-col">
      <header className="pt-8">
        <SectionHeader
          title={title}
          description={description}
          rightSlot={rightSlot}
          allowBackButton={allowBackButton}
          isMainTitle={isMainTitle}
        />
      </header>
      <ScrollArea className="h-[calc(100vh-5rem)]">
        <div className="flex flex-col gap-6 pt-6 pb-12">{children}</div>
      </ScrollArea>
    </div>
  );
}
