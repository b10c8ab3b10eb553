import "@/index.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { MemoryRouter } from "react-router";

import { KitGallery } from "@/ui/gallery/KitGallery";

// ?theme=dark opens the gallery dark; the header's button switches at any time.
const theme = new URLSearchParams(location.search).get("theme") === "dark" ? "dark" : "light";
document.documentElement.classList.add(theme);

const root = document.getElementById("root");
if (!root) throw new Error("The gallery page has no #root element to render into");

createRoot(root).render(
  <StrictMode>
    <MemoryRouter initialEntries={["/", "/gallery"]} initialIndex={1}>
      <KitGallery />
    </MemoryRouter>
  </StrictMode>,
);
