import "@/index.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { captureError, initErrorReporter } from "@/core/errorReporter";
import { WindowRoot } from "@/core/WindowRoot";
import { currentWindowLabel } from "@/platform/window";

initErrorReporter();
window.addEventListener("error", (event) => captureError(event.error));
window.addEventListener("unhandledrejection", (event) => captureError(event.reason));

const root = document.getElementById("root");
if (!root) throw new Error("The entry page has no #root element to render into");

createRoot(root).render(
  <StrictMode>
    <WindowRoot label={currentWindowLabel()} />
  </StrictMode>,
);
