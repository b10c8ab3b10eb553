// KaTeX and its styles, split from the Markdown view: only answers that hold a formula load them.
import "katex/dist/katex.min.css";

// KaTeX runs untrusted (its default): no \href to script addresses and no HTML extensions.
export { math } from "@streamdown/math";
