import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { base64ToBytes } from "@/platform/base64";
import { mkdir, readTextFile, writeFile } from "@/platform/fs";
import { appDataDir } from "@/platform/path";

describe("the file and path clients", () => {
  let host: FakeHost;
  let uninstall: () => void;
  beforeEach(() => {
    host = new FakeHost();
    uninstall = installFakeHost(host, "dashboard");
  });
  afterEach(() => uninstall());

  it("store a product document as the documents folder expects it", async () => {
    host
      .answer("plugin:path|resolve_directory", "/home/u/.local/share/com.brennic.Talvero")
      .answer("plugin:fs|mkdir", null)
      .answer("plugin:fs|write_file", null)
      .answer("plugin:fs|read_text_file", "Price list");
    const folder = `${await appDataDir()}/documents`;
    await mkdir(folder, { recursive: true });
    const bytes = new Uint8Array(70_000).map((_, i) => i % 256);
    await writeFile(`${folder}/rag_1_a.pdf`, bytes);
    await expect(readTextFile(new URL(`file://${folder}/rag_1_a.pdf`))).resolves.toBe("Price list");

    expect(host.callsOf("plugin:path|resolve_directory")[0]?.args).toEqual({ directory: 14 });
    expect(host.callsOf("plugin:fs|mkdir")[0]?.args).toEqual({
      path: "/home/u/.local/share/com.brennic.Talvero/documents",
      options: { recursive: true },
    });
    const written = host.callsOf("plugin:fs|write_file")[0]?.args.data;
    expect(base64ToBytes(written as string)).toEqual(bytes);
    expect(host.callsOf("plugin:fs|read_text_file")[0]?.args).toEqual({
      path: "file:///home/u/.local/share/com.brennic.Talvero/documents/rag_1_a.pdf",
    });
  });

  it("reject with the host's text", async () => {
    host.fail("plugin:fs|read_text_file", "Must be a file URL.");
    await expect(readTextFile("https://example.com/a.txt")).rejects.toBe("Must be a file URL.");
  });
});
