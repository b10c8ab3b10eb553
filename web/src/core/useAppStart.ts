import { useEffect } from "react";

import { trackAppStarted } from "@/core/analytics";
import { getShortcutsConfig } from "@/core/shortcutStore";
import { SafeStorage } from "@/core/safeStorage";
import { StorageKeys } from "@/core/storageKeys";
import { getWindowPreferences, type WindowPreferences } from "@/core/windowPreferences";
import * as autostart from "@/platform/autostart";
import { listen, type UnlistenFn } from "@/platform/event";
import { invoke } from "@/platform/invoke";

function setAppIconVisibility(visible: boolean): void {
  invoke("set_app_icon_visibility", { visible }).catch((error: unknown) =>
    console.error("Failed to set app icon visibility:", error),
  );
}

/**
 * What each window does with the host when its application context mounts: sends the shortcut table (no
 * global shortcut works before), loads the stored settings, reports the start, applies the window preferences
 * now and whenever they change, and on the very first start sets launch at login from the stored preference.
 * The host calls do not wait for one another.
 */
export function useAppStart(loadData: () => Promise<void>, customizable: WindowPreferences): void {
  useEffect(() => {
    invoke("update_shortcuts", { config: getShortcutsConfig() }).catch((error: unknown) =>
      console.error("Failed to send the shortcut table to the host:", error),
    );
    void loadData();
    invoke<string>("get_app_version").then(trackAppStarted, (error: unknown) =>
      console.debug("Failed to track app start:", error),
    );
  }, [loadData]);

  useEffect(() => {
    Promise.all([
      invoke("set_app_icon_visibility", { visible: customizable.appIcon.isVisible }),
      invoke("set_always_on_top", { enabled: customizable.alwaysOnTop.isEnabled }),
    ]).catch((error: unknown) => console.error("Failed to apply customizable settings:", error));
  }, [customizable]);

  useEffect(() => {
    if (SafeStorage.getItem(StorageKeys.AUTOSTART_INITIALIZED) !== null) return;
    const preference = getWindowPreferences().autostart;
    (preference.isEnabled ? autostart.enable() : autostart.disable()).then(
      () => SafeStorage.setItem(StorageKeys.AUTOSTART_INITIALIZED, "true"),
      // Left unmarked, so that the next start tries again.
      (error: unknown) => console.debug("Autostart initialization skipped:", error),
    );
  }, []);

  useEffect(() => {
    const unlisteners: Promise<UnlistenFn>[] = [
      listen("handle-app-icon-on-hide", () => {
        if (!getWindowPreferences().appIcon.isVisible) setAppIconVisibility(false);
      }),
      listen("handle-app-icon-on-show", () => setAppIconVisibility(true)),
    ];
    return () => unlisteners.forEach((unlisten) => void unlisten.then((remove) => remove()));
  }, []);
}
