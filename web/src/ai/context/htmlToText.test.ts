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
    ["the five entities", "a&nbsp;b &amp; c &lt;d&gt; &quot;e&quot; &copy;", 'a b & c <d> "e" &copy;'],
    ["entities decoded in their order", "&amp;lt;tag&amp;gt;", "<tag>"],
    ["white space collapsed and trimmed", "  <div>\n\tone\n\n  two </div>  ", "one two"],
  ])("%s", (_case, html, text) => {
    expect(htmlToText(html)).toBe(text);
  });
});
