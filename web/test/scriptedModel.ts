import { afterEach, beforeEach } from "vitest";

import type { CommandArgs, FakeHost } from "@test/fakeHost";

/** One request as the model received it: the system prompt as sent (assembled) and the user message. */
export interface ModelRequest {
  systemPrompt: string;
  userMessage: string;
}

export type ModelScript = (request: ModelRequest) => string;

export interface ScriptedModel {
  /** Every request of the current test, in order. */
  readonly requests: ModelRequest[];
  /** Answers every request with the script's text; a thrown Error becomes the host's error text. */
  answer(script: ModelScript | string): void;
  /**
   * Makes every request fail before it is sent (hosted service off and no provider chosen), as a
   * request whose preconditions are not met does.
   */
  failOutright(): void;
}

/**
 * The chat client for the tests of its callers: the real client on its hosted road, the fake host's
 * `chat_stream_response` answering with a scripted text and recording what it was asked. Each test of the
 * calling file starts with a model that answers "[]".
 */
export function scriptedModelPerTest(host: () => FakeHost): ScriptedModel {
  const requests: ModelRequest[] = [];
  const model: ScriptedModel = {
    requests,
    answer(script) {
      localStorage.setItem("Talvero_api_enabled", "true");
      host().answer("chat_stream_response", (args: CommandArgs) => {
        const request = { systemPrompt: String(args.systemPrompt), userMessage: String(args.userMessage) };
        requests.push(request);
        return typeof script === "string" ? script : script(request);
      });
    },
    failOutright() {
      localStorage.removeItem("Talvero_api_enabled");
    },
  };
  beforeEach(() => {
    requests.length = 0;
    model.answer("[]");
  });
  afterEach(() => localStorage.clear());
  return model;
}
