import emblemUrl from "@/ui/talveroEmblem.svg";
import { cn } from "@/ui/cn";

export function Logo({ className }: { className?: string }) {
  return (
    <img src={emblemUrl} alt="Logo" className={cn("size-6 rounded-md object-cover lg:size-7", className)} />
  );
}
