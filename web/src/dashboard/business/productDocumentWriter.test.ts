import { describe, expect, it } from "vitest";

import { documentName, ProductDocumentWriter } from "@/dashboard/business/productDocumentWriter";
import { base64ToBytes } from "@/platform/base64";
import type { CommandArgs } from "@test/fakeHost";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("dashboard");
const DATA = "/home/rep/.local/share/com.brennic.Talvero";

describe("documentName", () => {
  it.each([
    ["Price list (2024).pdf", "_Price_list__2024_.pdf"],
    ["Preisübersicht.pdf", "_Preis_bersicht.pdf"],
    ["価格表.csv", "____.csv"],
    ["../../Talvero.db", "_.._.._Talvero.db"],
    ["notes.v2.md", "_notes.v2.md"],
  ])("stores %s under rag_<time>%s", (chosen, stored) => {
    const name = documentName(chosen, 4_000_000_000_000);
    expect(name).toMatch(/^rag_\d+_/);
    expect(name.slice(name.indexOf("_", 4))).toBe(stored);
    expect(name).not.toContain("/");
  });

  it("gives two files named in the same millisecond two names with growing times", () => {
    const now = 5_000_000_000_000;
    const first = documentName("offer.pdf", now);
    const second = documentName("offer.pdf", now);
    expect(first).toBe(`rag_${now}_offer.pdf`);
    expect(second).toBe(`rag_${now + 1}_offer.pdf`);
    // A clock that goes back does not bring an earlier name back either.
    expect(documentName("offer.pdf", now - 10_000)).toBe(`rag_${now + 2}_offer.pdf`);
  });
});

describe("ProductDocumentWriter", () => {
  it("creates the documents folder and writes the file's bytes there as a new file", async () => {
    const written: Record<string, Uint8Array> = {};
    host()
      .answer("plugin:path|resolve_directory", DATA)
      .fail("plugin:fs|mkdir", "Failed to create directory: exists")
      .answer("plugin:fs|write_file", ({ path, data }: CommandArgs) => {
        written[path as string] = base64ToBytes(data as string);
      });

    const path = await ProductDocumentWriter.write(new File(["Enterprise tiers"], "Tiers 2025.txt"));
    expect(path).toMatch(new RegExp(`^${DATA}/documents/rag_\\d+_Tiers_2025\\.txt$`));
    expect(host().callsOf("plugin:fs|mkdir")[0]?.args).toEqual({
      path: `${DATA}/documents`,
      options: { recursive: true },
    });
    expect(new TextDecoder().decode(written[path])).toBe("Enterprise tiers");
  });

  it("passes a failed write on", async () => {
    host()
      .answer("plugin:path|resolve_directory", DATA)
      .answer("plugin:fs|mkdir", null)
      .fail("plugin:fs|write_file", "Failed to write file: File exists");
    await expect(ProductDocumentWriter.write(new File(["x"], "a.pdf"))).rejects.toBe(
      "Failed to write file: File exists",
    );
  });
});
