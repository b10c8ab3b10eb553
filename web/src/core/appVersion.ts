import { invoke } from "@/platform/invoke";

/** The program's version as the host reports it, or "Unknown" when the host cannot be asked. */
export async function getAppVersion(): Promise<string> {
  try {
    return await invoke<string>("get_app_version");
  } catch (error) {
    console.error("Failed to get app version:", error);
    return "Unknown";
  }
}
