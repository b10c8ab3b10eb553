import { describe, expect, it } from "vitest";

import { parseCurlCommand } from "@/ai/curl/parseCurlCommand";

describe("parseCurlCommand", () => {
  it("reads a multi-line template: URL, method, headers, JSON body", () => {
    const parsed = parseCurlCommand(`curl https://api.example.com/v1/chat \\
  -X POST \\
  -H "Content-Type: application/json" \\
  -H 'Authorization: Bearer {{API_KEY}}' \\
  -d '{
    "model": "{{MODEL}}",
    "note": "say \\"hi\\""
  }'`);
    expect(parsed).toEqual({
      url: "https://api.example.com/v1/chat",
      method: "POST",
      header: { "Content-Type": "application/json", Authorization: "Bearer {{API_KEY}}" },
      // Backslashes inside quotes stay as written; the JSON reader then unescapes them.
      data: { model: "{{MODEL}}", note: 'say "hi"' },
    });
  });

  it.each([
    ["a flag before the URL leaves it positional", "curl -s https://a.example/x", "https://a.example/x"],
    ["a flag after the URL keeps it", "curl https://a.example/x -s", "https://a.example/x"],
    [
      "an unlisted long option takes the URL as its value",
      "curl --compressed https://a.example/x",
      undefined,
    ],
    [
      "--url wins over the positional",
      "curl https://a.example/1 --url https://a.example/2",
      "https://a.example/2",
    ],
    ["--url=value", "curl --url=https://a.example/3", "https://a.example/3"],
    [
      "single quotes inside the positional are removed",
      "curl https://a.example/it's",
      "https://a.example/its",
    ],
    ["a flag takes a following truth value", "curl -k false https://a.example/x", "https://a.example/x"],
    [
      "placeholders stay in host and path",
      'curl "https://{{REGION}}.a.example/{{MODEL}}/x"',
      "https://{{REGION}}.a.example/{{MODEL}}/x",
    ],
  ])("%s", (_case, command, url) => {
    expect(parseCurlCommand(command).url).toBe(url);
  });

  it("cuts query and fragment off the URL and keeps the parameters percent-encoded", () => {
    const parsed = parseCurlCommand('curl "https://a.example/listen?model={{MODEL}}&lang=en+US#top"');
    expect(parsed.url).toBe("https://a.example/listen");
    expect(parsed.params).toEqual({ model: "%7B%7BMODEL%7D%7D", lang: "en+US" });
    expect(decodeURIComponent(parsed.params?.model ?? "")).toBe("{{MODEL}}");
  });

  it("parses a multi-line JSON body followed by a stray brace as that body", () => {
    const parsed = parseCurlCommand(`curl https://a.example -d '{
  "a": 1
}'}`);
    expect(parsed.data).toEqual({ a: 1 });
  });

  it.each([
    ["form-encoded pairs", "curl https://a.example -d 'a=1&b=2'", { a: "1", b: "2" }],
    [
      "a value stops at a further =, a piece without = has none",
      "curl https://a.example -d 'a=1=2&b'",
      { a: "1", b: null },
    ],
    [
      "several bodies merge, each split at its first =",
      "curl https://a.example -d a=1 -d b=x=y",
      { a: "1", b: "x=y" },
    ],
    ["-d is preferred to --data-binary", "curl https://a.example --data-binary '[2]' -d '[1]'", [1]],
    ["--data-raw is read", `curl https://a.example --data-raw '{"x":true}'`, { x: true }],
  ])("body: %s", (_case, command, data) => {
    expect(parseCurlCommand(command).data).toEqual(data);
  });

  it("reads headers and form fields: the later header wins, a header without colon has no value", () => {
    const parsed = parseCurlCommand(
      `curl https://a.example -H "X-A: 1" -H "X-A:  2 " -H "Bare" -F "file={{AUDIO}}" --form 'x=1' -F 'config={"a": "b c"}'`,
    );
    expect(parsed.header).toEqual({ "X-A": "2", Bare: undefined });
    expect(parsed.form).toEqual(["file={{AUDIO}}", 'config={"a": "b c"}']);
    expect(parsed.method).toBe("POST");
  });

  it.each([
    ["no body: GET", "curl https://a.example", "GET"],
    ["-X as given", "curl -X PUT https://a.example -d x", "PUT"],
    ["--request", "curl --request DELETE https://a.example", "DELETE"],
    ["grouped short options set all but the last", "curl -sX PATCH https://a.example", "PATCH"],
    ["-X= form", "curl -X=HEAD https://a.example", "HEAD"],
  ])("method: %s", (_case, command, method) => {
    expect(parseCurlCommand(command).method).toBe(method);
  });

  it.each([
    ["-sS", "curl -sS https://a.example/x"],
    ["-sSL before and -N after", "curl -sSL https://a.example/x -N"],
    ["--show-error", "curl --show-error https://a.example/x"],
    ["-fsSX with a method", "curl -fsSX PUT https://a.example/x"],
  ])("combined flags that take no value keep the URL: %s", (_case, command) => {
    expect(parseCurlCommand(command).url).toBe("https://a.example/x");
  });

  it("reads every token after a lone -- as positional", () => {
    expect(parseCurlCommand("curl -- https://a.example/x -H 'X: 1'")).toEqual({
      url: "https://a.example/x",
      method: "GET",
    });
  });

  it("reads an unclosed quote as an ordinary run of characters", () => {
    expect(parseCurlCommand(`curl https://a.example -H "X-A: 1`).header).toEqual({ '"X-A': "" });
  });

  it.each([
    ["an empty command", "   ", /empty/],
    ["a URL without scheme", "curl api.example.com/v1", /not absolute/],
    ["a scheme without host", "curl https:///v1", /not absolute/],
  ])("fails on %s", (_case, command, cause) => {
    expect(() => parseCurlCommand(command)).toThrow(cause);
  });

  it("keeps header and body names like __proto__ as ordinary members", () => {
    const parsed = parseCurlCommand("curl https://a.example -H '__proto__: x' -d '__proto__=y'");
    expect(Object.getOwnPropertyNames(parsed.header)).toEqual(["__proto__"]);
    expect(Object.getPrototypeOf(parsed.data)).toBe(Object.prototype);
  });
});
