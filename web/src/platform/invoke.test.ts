import { afterEach, describe, expect, it, vi } from "vitest";

import { type CommandMessage, NOT_IN_HOST } from "@/platform/host";
import { invoke } from "@/platform/invoke";

function installHost(reply: (message: CommandMessage) => Promise<unknown>) {
  const postMessage = vi.fn(reply);
  window.__TALVERO__ = { label: "main", invokeKey: "key-1", emit: () => {} };
  window.webkit = { messageHandlers: { talvero: { postMessage } } };
  return postMessage;
}

afterEach(() => {
  delete window.__TALVERO__;
  delete window.webkit;
});

describe("invoke", () => {
  it("posts the name, the arguments and the window's key, and resolves with the JSON value", async () => {
    const post = installHost(() => Promise.resolve('{"version":"0.1.9","list":[1,null]}'));
    await expect(invoke("get_app_version", { visible: true })).resolves.toEqual({
      version: "0.1.9",
      list: [1, null],
    });
    expect(post).toHaveBeenCalledWith({
      cmd: "get_app_version",
      args: { visible: true },
      invokeKey: "key-1",
    });
  });

  it("sends an empty object when a command takes no arguments and resolves null as null", async () => {
    const post = installHost(() => Promise.resolve("null"));
    await expect(invoke("exit_app")).resolves.toBeNull();
    expect(post).toHaveBeenCalledWith({ cmd: "exit_app", args: {}, invokeKey: "key-1" });
  });

  it.each([
    ['"Command capture_screenshot not found"', "Command capture_screenshot not found"],
    ['{"code":7}', { code: 7 }],
    ["not JSON", "not JSON"],
  ])("rejects with the host's error value %s as it is", async (errorText, expected) => {
    installHost(() => Promise.reject(new Error(errorText)));
    await expect(invoke("capture_screenshot", { screenId: null })).rejects.toEqual(expected);
  });

  it("rejects with plain text outside a Talvero window", async () => {
    await expect(invoke("get_app_version")).rejects.toBe(NOT_IN_HOST);
  });
});
