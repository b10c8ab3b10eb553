import { describe, expect, it } from "vitest";

import { encodeWav } from "@/ai/speech/wavFile";

describe("encodeWav", () => {
  it("writes a 16-bit mono PCM header and the chunks' samples in order, clipped to the range", async () => {
    const wav = encodeWav([new Float32Array([0, 1, -1]), new Float32Array([0.5, 2, -3])], 44_100);
    const view = new DataView(await wav.arrayBuffer());
    const text = (offset: number) => String.fromCharCode(...new Uint8Array(view.buffer, offset, 4));

    expect(wav.type).toBe("audio/wav");
    expect([text(0), text(8), text(12), text(36)]).toEqual(["RIFF", "WAVE", "fmt ", "data"]);
    expect(view.getUint32(4, true)).toBe(36 + 12);
    expect([view.getUint16(20, true), view.getUint16(22, true), view.getUint16(34, true)]).toEqual([
      1, 1, 16,
    ]);
    expect([view.getUint32(24, true), view.getUint32(28, true), view.getUint32(40, true)]).toEqual([
      44_100, 88_200, 12,
    ]);
    const samples = Array.from({ length: 6 }, (_, index) => view.getInt16(44 + index * 2, true));
    expect(samples).toEqual([0, 32767, -32768, 16383, 32767, -32768]);
  });

  it("makes a valid empty file from no samples", async () => {
    const wav = encodeWav([], 48_000);
    expect(wav.size).toBe(44);
    expect(new DataView(await wav.arrayBuffer()).getUint32(40, true)).toBe(0);
  });
});
