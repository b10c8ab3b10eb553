import fc from "fast-check";
import { describe, expect, it } from "vitest";

import type { JsonObject } from "@/ai/curl/json";
import { parseCurlCommand } from "@/ai/curl/parseCurlCommand";
import { fillText } from "@/ai/curl/placeholders";
import { substituteVariables } from "@/ai/curl/substituteVariables";
import { extractTemplateVariables } from "@/ai/curl/templateVariables";

const NAMES = ["API_KEY", "MODEL", "TEXT", "REGION"] as const;
type Name = (typeof NAMES)[number];
type Segment = { text: string } | { name: Name };

// Template text around the placeholders: anything but braces (which could join text into a placeholder) and
// the single quote that closes the command's body.
const plainText = fc
  .string({
    unit: fc.oneof(
      fc.string({ minLength: 1, maxLength: 1 }),
      fc.constantFrom("é", "€", "😀", "\\", '"', "\n", "$&"),
    ),
  })
  .map((text) => text.replace(/[{}']/g, ""));
const segment: fc.Arbitrary<Segment> = fc.oneof(
  plainText.map((text) => ({ text })),
  fc.constantFrom(...NAMES).map((name) => ({ name })),
);
const templateString = fc.array(segment, { maxLength: 8 });
const body = fc.dictionary(
  fc.string({ minLength: 1 }).map((key) => key.replace(/[{}']/g, "") || "k"),
  fc.oneof(templateString, fc.array(templateString, { maxLength: 3 })),
  { maxKeys: 5 },
);
// Values as users type them, placeholders and replacement patterns included.
const value = fc.oneof(fc.string(), fc.constantFrom("{{MODEL}}", "{{API_KEY}}", "$&", "$1", "{{", "}}"));
const values = fc.record(
  Object.fromEntries(NAMES.map((name) => [name, value])) as Record<Name, typeof value>,
);

const written = (segments: Segment[]) =>
  segments.map((part) => ("name" in part ? `{{${part.name}}}` : part.text)).join("");
const filled = (segments: Segment[], given: Record<Name, string>) =>
  segments.map((part) => ("name" in part ? given[part.name] : part.text)).join("");

type Body = Record<string, Segment[] | Segment[][]>;
const mapBody = (shape: Body, fill: (segments: Segment[]) => string): JsonObject =>
  Object.fromEntries(
    Object.entries(shape).map(([key, member]) => [
      key,
      member.length > 0 && Array.isArray(member[0])
        ? (member as Segment[][]).map(fill)
        : fill(member as Segment[]),
    ]),
  );

describe("a curl template read, then filled", () => {
  it("keeps every text of the template and puts each value in once, never reading it again", () => {
    fc.assert(
      fc.property(body, templateString, values, (shape, header, given) => {
        const template = mapBody(shape, written);
        const command = [
          `curl "https://{{REGION}}.api.example/v1/{{MODEL}}"`,
          `-H "Authorization: Bearer {{API_KEY}}"`,
          `-H 'X-Note: ${written(header).replace(/\s+/g, " ")}'`,
          `-d '${JSON.stringify(template)}'`,
        ].join(" \\\n  ");

        const parsed = parseCurlCommand(command);
        expect(parsed.data).toEqual(template);
        expect(parsed.url).toBe("https://{{REGION}}.api.example/v1/{{MODEL}}");

        expect(substituteVariables(parsed.data ?? null, given)).toEqual(
          mapBody(shape, (s) => filled(s, given)),
        );
        expect(fillText(parsed.url ?? "", given)).toBe(
          `https://${given.REGION}.api.example/v1/${given.MODEL}`,
        );
        expect(fillText(parsed.header?.Authorization ?? "", given)).toBe(`Bearer ${given.API_KEY}`);

        const listed = extractTemplateVariables(command).map((variable) => variable.value);
        expect(listed).toEqual(expect.arrayContaining(["REGION", "MODEL", "API_KEY"]));
        expect(listed).not.toContain("TEXT");
      }),
      { numRuns: 1000 },
    );
  });
});
