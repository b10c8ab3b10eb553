import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

/**
 * Joins class inputs the way clsx does and then lets the later of two conflicting utilities win, so a caller's
 * classes placed after the kit's override them group by group.
 */
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
