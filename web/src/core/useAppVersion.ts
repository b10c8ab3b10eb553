import { useEffect, useState } from "react";

import { getAppVersion } from "@/core/appVersion";

export interface AppVersionState {
  version: string;
  isLoading: boolean;
  /** Always null: a failed query already reads as the version "Unknown". */
  error: string | null;
}

export function useAppVersion(): AppVersionState {
  const [version, setVersion] = useState("");
  const [isLoading, setIsLoading] = useState(true);

  useEffect(() => {
    let mounted = true;
    void getAppVersion().then((text) => {
      if (!mounted) return;
      setVersion(text);
      setIsLoading(false);
    });
    return () => {
      mounted = false;
    };
  }, []);

  return { version, isLoading, error: null };
}
