/**
 * The faces of an answer's text as the renderer sets them: body text, its links and emphasis, the headings,
 * and code with its line numbers and language label. The first face of each font list comes first: it costs
 * most, as the system is asked about each family of the list; a further size or weight of the list costs less.
 */
export const ANSWER_FACES = [
  "text-sm",
  "font-mono text-sm",
  "text-sm font-medium",
  "text-sm font-semibold",
  "text-sm italic",
  "text-base font-semibold",
  "text-lg font-semibold",
  "text-xl font-semibold",
  "text-2xl font-semibold",
  "text-3xl font-semibold",
  "font-mono text-xs",
  "font-mono text-[13px]",
];

/**
 * Has the browser find the fonts of an answer's faces before the first answer comes. It resolves a face's
 * font list the first time text in that face is laid out, asking the system for each family of the list in
 * turn until one is installed; in a fresh window that took some 80 ms, all of it inside the frame that showed
 * the first blocks of the first answer. Each face is laid out once here, hidden, one per task.
 */
export function lookUpAnswerFonts() {
  const sample = document.createElement("div");
  sample.setAttribute("aria-hidden", "true");
  sample.className = "pointer-events-none invisible fixed top-0 left-0";
  document.body.append(sample);
  const lookUp = (index: number) => {
    const face = ANSWER_FACES[index];
    if (face === undefined) {
      sample.remove();
      return;
    }
    const text = document.createElement("span");
    text.className = face;
    text.textContent = "Aa";
    sample.append(text);
    sample.getBoundingClientRect();
    setTimeout(() => lookUp(index + 1), 0);
  };
  setTimeout(() => lookUp(0), 0);
}
