import { afterEach, beforeEach } from "vitest";

import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

/**
 * Gives every test of the calling file a fresh fake host in this jsdom window (so a fresh database on the
 * real migrations) and takes it out afterwards. Returns the accessor for the current test's host.
 */
export function fakeHostPerTest(label = "main"): () => FakeHost {
  let host: FakeHost | undefined;
  let uninstall = () => {};
  beforeEach(() => {
    host = new FakeHost();
    uninstall = installFakeHost(host, label);
  });
  afterEach(() => {
    uninstall();
    host = undefined;
  });
  return () => {
    if (!host) throw new Error("fakeHostPerTest: no test is running");
    return host;
  };
}
