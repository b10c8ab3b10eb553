import { encodeWav } from "@/ai/speech/wavFile";

/** A recording of a live stream in progress. */
export interface AudioRecording {
  /** The type of the file that `finish` gives. */
  readonly mimeType: string;
  /** Ends the recording first, so that nothing still in flight is lost, then gives all of it as one file. */
  finish(): Promise<Blob>;
  /** Ends the recording and drops it. */
  cancel(): void;
}

/** How often the media recorder hands over what it has. */
const PIECE_MS = 100;

/**
 * Records the stream with the browser's media recorder in webm or ogg where it has one of them, else as WAV
 * through an audio worklet (WebKitGTK records neither format).
 */
export async function startAudioRecording(stream: MediaStream): Promise<AudioRecording> {
  const recorderType = ["audio/webm", "audio/ogg"].find(
    (type) => typeof MediaRecorder !== "undefined" && MediaRecorder.isTypeSupported(type),
  );
  return recorderType ? mediaRecording(stream, recorderType) : await wavRecording(stream);
}

function mediaRecording(stream: MediaStream, mimeType: string): AudioRecording {
  const recorder = new MediaRecorder(stream, { mimeType });
  const pieces: Blob[] = [];
  recorder.ondataavailable = ({ data }) => {
    if (data.size > 0) pieces.push(data);
  };
  recorder.start(PIECE_MS);
  const stop = () =>
    new Promise<void>((resolve) => {
      if (recorder.state === "inactive") return resolve();
      // The last piece arrives before "stop".
      recorder.addEventListener("stop", () => resolve(), { once: true });
      recorder.stop();
    });
  return {
    mimeType,
    async finish() {
      await stop();
      return new Blob(pieces, { type: mimeType });
    },
    cancel() {
      void stop();
    },
  };
}

const PROCESSOR_NAME = "talvero-wav-capture";

// Collects the first input channel and posts it in blocks; "flush" posts what is left and then "flushed".
const PROCESSOR_SOURCE = `
class WavCapture extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.frames = 0;
    this.port.onmessage = () => {
      this.post();
      this.port.postMessage("flushed");
    };
  }
  post() {
    if (this.frames === 0) return;
    const samples = new Float32Array(this.frames);
    let offset = 0;
    for (const block of this.blocks) {
      samples.set(block, offset);
      offset += block.length;
    }
    this.blocks = [];
    this.frames = 0;
    this.port.postMessage(samples, [samples.buffer]);
  }
  process(inputs) {
    const channel = inputs[0] && inputs[0][0];
    if (channel) {
      this.blocks.push(new Float32Array(channel));
      this.frames += channel.length;
      if (this.frames >= 4096) this.post();
    }
    return true;
  }
}
registerProcessor("${PROCESSOR_NAME}", WavCapture);
`;

async function wavRecording(stream: MediaStream): Promise<AudioRecording> {
  const context = new AudioContext();
  try {
    const moduleUrl = URL.createObjectURL(new Blob([PROCESSOR_SOURCE], { type: "text/javascript" }));
    try {
      await context.audioWorklet.addModule(moduleUrl);
    } finally {
      URL.revokeObjectURL(moduleUrl);
    }
    const source = context.createMediaStreamSource(stream);
    const capture = new AudioWorkletNode(context, PROCESSOR_NAME, { numberOfOutputs: 1 });
    const chunks: Float32Array[] = [];
    let flushed: (() => void) | null = null;
    capture.port.onmessage = ({ data }: MessageEvent<Float32Array | string>) => {
      if (data instanceof Float32Array) chunks.push(data);
      else flushed?.();
    };
    // The node writes no output; joining it to the destination keeps the graph pulling it.
    source.connect(capture).connect(context.destination);
    if (context.state === "suspended") await context.resume();

    const stop = () => {
      source.disconnect();
      capture.disconnect();
      capture.port.onmessage = null;
      void context.close();
    };
    return {
      mimeType: "audio/wav",
      async finish() {
        await new Promise<void>((resolve) => {
          flushed = resolve;
          capture.port.postMessage("flush");
        });
        stop();
        return encodeWav(chunks, context.sampleRate);
      },
      cancel: stop,
    };
  } catch (failure) {
    void context.close();
    throw failure;
  }
}
