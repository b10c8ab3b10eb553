import type { DiagramPlugin } from "streamdown";

type MermaidInstance = ReturnType<DiagramPlugin["getMermaid"]>;
type MermaidConfig = Parameters<MermaidInstance["initialize"]>[0];

/**
 * Diagrams come from model answers: strict mode keeps click callbacks and HTML labels out. Laid over every
 * configuration handed in, so that no caller can loosen it.
 */
const STRICT = { securityLevel: "strict", startOnLoad: false } as const;

let loading: Promise<MermaidInstance> | undefined;

// Mermaid is the heaviest part of the view: it loads with the first diagram, not with the view.
function loadMermaid(): Promise<MermaidInstance> {
  loading ??= import("@streamdown/mermaid").then(({ createMermaidPlugin }) =>
    createMermaidPlugin({ config: STRICT }).getMermaid(),
  );
  return loading;
}

let settings: MermaidConfig = STRICT;
let applied: MermaidConfig | undefined;

const diagrams: MermaidInstance = {
  initialize(config) {
    settings = { ...config, ...STRICT };
  },
  async render(id, source) {
    const mermaid = await loadMermaid();
    if (applied !== settings) {
      mermaid.initialize(settings);
      applied = settings;
    }
    return mermaid.render(id, source);
  },
};

export const mermaidDiagrams: DiagramPlugin = {
  name: "mermaid",
  type: "diagram",
  language: "mermaid",
  getMermaid(config) {
    if (config) diagrams.initialize(config);
    return diagrams;
  },
};
