import type { ReactNode } from "react";

import { Button } from "@/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/Dialog";

export type DialogFrameProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description: ReactNode;
  /** Drawn above the title. */
  icon?: ReactNode;
  /** Drawn at the right of the title and description. */
  aside?: ReactNode;
  /** Classes for the dialog's box, such as a wider maximum. */
  className?: string;
  showCloseButton?: boolean;
  /** What comes under the header; closed content is not kept, so a form here starts afresh on each opening. */
  children?: ReactNode;
};

/** A dialog with its title and description on top and the given content under them. */
export function DialogFrame({
  open,
  onOpenChange,
  title,
  description,
  icon,
  aside,
  className,
  showCloseButton,
  children,
}: DialogFrameProps) {
  const heading = (
    <>
      <DialogTitle>{title}</DialogTitle>
      <DialogDescription>{description}</DialogDescription>
    </>
  );
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className={className} showCloseButton={showCloseButton}>
        <DialogHeader className={aside ? "flex-row items-start justify-between gap-4" : undefined}>
          {icon}
          {aside ? <div className="flex flex-col gap-1">{heading}</div> : heading}
          {aside}
        </DialogHeader>
        {children}
      </DialogContent>
    </Dialog>
  );
}

export type DialogButtonsProps = {
  /** The label of the button that goes ahead, which may tell that it is under way. */
  confirmLabel: ReactNode;
  /** None makes the button submit the form the buttons stand in. */
  onConfirm?: () => void;
  onCancel: () => void;
  /** Both buttons wait while the dialog's work runs. */
  busy?: boolean;
  /** Holds back only the button that goes ahead, as while a form is incomplete. */
  confirmDisabled?: boolean;
  destructive?: boolean;
};

/** A dialog's Cancel button and the button that goes ahead, at the bottom right. */
export function DialogButtons({
  confirmLabel,
  onConfirm,
  onCancel,
  busy,
  confirmDisabled,
  destructive,
}: DialogButtonsProps) {
  return (
    <DialogFooter>
      <Button variant="outline" disabled={busy} onClick={onCancel}>
        Cancel
      </Button>
      <Button
        type={onConfirm === undefined ? "submit" : undefined}
        variant={destructive ? "destructive" : undefined}
        disabled={busy || confirmDisabled}
        onClick={onConfirm}
      >
        {confirmLabel}
      </Button>
    </DialogFooter>
  );
}
