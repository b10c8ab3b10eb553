import { describe, expect, it } from "vitest";

import { htmlToText } from "@/ai/context/htmlToText";

describe("htmlToText", () => {
  it.each([
    ["tags become spaces", "<p>Hello<br/>world</p>", "Hello world"],
    [
      "scripts and styles go with their content, in any case",
      '<p>A</p><SCRIPT type="x">var a = "<b>";</Script><style media="all">p{color:red}</STYLE><p>B</p>',
      "A B",
    ],
    ["a script runs to the nearest closing tag", "<script>a</script>keep<script>b</script>", "keep"],
    [
      "a closing tag may hold white space before its end",
      "a<script>x</script \n>b<style>y</STYLE\t>c",
      "abc",
    ],
    ["a script without a closing tag is a tag like any other", "a<script>var b = 1;", "a var b = 1;"],
    ["a tag name that only begins like script is a tag", "a<scripts>b</scripts>c", "a b c"],
    ["a script and a style overlapping", "a<script>x<style>y</script>b</style>c", "ab c"],
    ["a tag runs from a < to the next >", "a < b <i>c</i>", "a c"],
    ["the five entities", "a&nbsp;b &amp; c &lt;d&gt; &quot;e&quot; &copy;", 'a b & c <d> "e" &copy;'],
    ["entities decoded in their order", "&amp;lt;tag&amp;gt;", "<tag>"],
    ["white space collapsed and trimmed", "  <div>\n\tone\n\n  two </div>  ", "one two"],
  ])("%s", (_case, html, text) => {
    expect(htmlToText(html)).toBe(text);
  });

  // The fastest of a few runs, so that a pause of the machine in one run does not count.
  const fastestMs = (run: () => void): number => {
    let fastest = Infinity;
    for (let attempt = 0; attempt < 3; attempt++) {
      const start = performance.now();
      run();
      fastest = Math.min(fastest, performance.now() - start);
    }
    return fastest;
  };

  it.each(["<script", "<script>", "<script></script ", "<style>"])(
    "converts a hostile page of repeated %j in time linear in its size",
    (piece) => {
      const page = (bytes: number) => piece.repeat(Math.ceil(bytes / piece.length));
      const oneMb = page(1_000_000);
      const fourMb = page(4_000_000);
      const oneMbMs = fastestMs(() => htmlToText(oneMb));
      const fourMbMs = fastestMs(() => htmlToText(fourMb));
      // Linear time makes four times the page cost about four times as much, quadratic time sixteen times:
      // 160 kB of "<script" once took 1.4 s, so 1 MB took about a minute and 4 MB some fifteen. Below a
      // second a busy machine's scheduling outweighs the ratio, so that much always passes.
      expect(fourMbMs).toBeLessThan(Math.max(8 * oneMbMs, 1000));
      expect(fourMbMs).toBeLessThan(5000);
    },
    30_000,
  );
});
