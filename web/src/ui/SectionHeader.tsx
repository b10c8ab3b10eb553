import type { ReactNode } from "react";
import { ArrowLeftIcon } from "lucide-react";
import { useNavigate } from "react-router";

import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { Label } from "@/ui/Label";

export type SectionHeaderProps = {
  title: ReactNode;
  description?: ReactNode;
  isMainTitle?: boolean;
  titleClassName?: string;
  descriptionClassName?: string;
  rightSlot?: ReactNode;
  showBorder?: boolean;
  className?: string;
  allowBackButton?: boolean;
};

// Kept apart so that a header without a back button needs no router around it.
function BackButton() {
  const navigate = useNavigate();
  return (
    <Button variant="outline" size="icon" aria-label="Back" onClick={() => void navigate(-1)}>
      <ArrowLeftIcon className="size-3 transition-all duration-300 lg:size-4" />
    </Button>
  );
}

export function SectionHeader({
  title,
  description,
  isMainTitle = false,
  titleClassName,
  descriptionClassName,
  rightSlot,
  showBorder = false,
  className,
  allowBackButton = false,
}: SectionHeaderProps) {
  const hasRightSlot = rightSlot !== undefined && rightSlot !== null;
  return (
    <div
      className={cn(
        "flex",
        hasRightSlot ? "flex-row items-center justify-between" : "flex-col",
        isMainTitle && (showBorder || !hasRightSlot) && "border-b border-input/50 pb-2",
        className,
      )}
    >
      <div className="flex flex-row items-center gap-2">
        {allowBackButton && <BackButton />}
        <div className="flex flex-col">
          <Label
            className={cn(
              "line-clamp-1 font-semibold",
              isMainTitle ? "text-md lg:text-lg" : "text-xs transition-all duration-300 lg:text-sm",
              titleClassName,
            )}
          >
            {title}
          </Label>
          <p
            className={cn(
              "leading-relaxed text-muted-foreground select-none",
              isMainTitle ? "text-xs lg:text-sm" : "text-[10px] transition-all duration-300 lg:text-xs",
              descriptionClassName,
            )}
          >
            {description}
          </p>
        </div>
      </div>
      {rightSlot}
    </div>
  );
}
