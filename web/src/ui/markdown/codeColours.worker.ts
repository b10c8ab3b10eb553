// Colours code blocks off the page's thread: compiling a grammar takes over 100 ms, and a long block's tokens
// several ms, either of which would hold a frame of a streaming answer.
import type { ColourJob } from "@/ui/markdown/codeColours";
import { colourJobs } from "@/ui/markdown/shikiColours";

self.addEventListener("message", (event: MessageEvent<ColourJob[]>) => {
  void colourJobs(event.data).then((colourings) => self.postMessage(colourings));
});
