// The program's own icon, the picture its windows carry, so the logo and the window icon never drift apart.
import iconUrl from "../../../config/icons/icon.png";
import { cn } from "@/ui/cn";

export function Logo({ className }: { className?: string }) {
  return (
    <img src={iconUrl} alt="Logo" className={cn("size-6 rounded-md object-cover lg:size-7", className)} />
  );
}
