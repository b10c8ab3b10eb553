import type { ComponentType, ReactNode } from "react";
import { LoaderCircleIcon } from "lucide-react";

import { Empty, EmptyDescription, EmptyHeader, EmptyIcon, EmptyTitle } from "@/ui/Empty";

export type EmptyStateProps = {
  icon: ComponentType;
  title: ReactNode;
  description?: ReactNode;
  isLoading?: boolean;
};

export function EmptyState({ icon: Icon, title, description, isLoading = false }: EmptyStateProps) {
  if (isLoading) {
    return (
      <div className="flex items-center justify-center py-12">
        <LoaderCircleIcon className="size-8 animate-spin" />
      </div>
    );
  }
  return (
    <Empty>
      <EmptyHeader>
        <EmptyIcon variant="icon">
          <Icon />
        </EmptyIcon>
        <EmptyTitle>{title}</EmptyTitle>
        <EmptyDescription className="-mt-2">{description}</EmptyDescription>
      </EmptyHeader>
    </Empty>
  );
}
