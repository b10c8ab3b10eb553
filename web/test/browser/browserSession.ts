import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { type BrowserContext, chromium, type Page } from "playwright-core";

import { COMMAND_HANDLER, type CommandMessage, HOST_EVENT } from "@/platform/host";
import { FakeHost } from "@test/fakeHost";
import { serveBuild, type StaticServer } from "./staticServer";

const CHROMIUM = "/usr/bin/chromium";
const CHROMIUM_FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** The page-side name of the binding through which the shim hands calls to the fake host in this process. */
const HOST_BINDING = "__talveroFakeHost";

interface ShimSettings {
  label: string;
  invokeKey: string;
  hostEvent: string;
  commandHandler: string;
  binding: string;
}

/** Runs in the page before its scripts: what the real host injects, wired to the binding. */
function hostShim({ label, invokeKey, hostEvent, commandHandler, binding }: ShimSettings) {
  const toHost = (window as unknown as Record<string, (message: unknown) => Promise<unknown>>)[binding];
  window.__TALVERO__ = {
    label,
    invokeKey,
    emit: (event, payload) =>
      window.dispatchEvent(new CustomEvent(hostEvent, { detail: { event, payload } })),
  };
  window.webkit = {
    messageHandlers: { [commandHandler]: { postMessage: (message: CommandMessage) => toHost!(message) } },
  };
}

function replaceStorage(entries: Record<string, string>) {
  localStorage.clear();
  for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
}

export interface OpenOptions {
  /** Local storage as the window finds it at load: cleared, then these entries written. */
  storage?: Record<string, string>;
  /** A script to run in the page before any of its own, on every load. */
  beforeLoad?: () => void;
}

export interface AppWindow {
  label: string;
  page: Page;
  /** Uncaught errors of the page, which the tests expect to stay empty. */
  errors: Error[];
}

/**
 * The built UI in Debian's Chromium, served on loopback, with the fake host behind the platform layer. All
 * windows share one browser profile, so they share local storage and hear each other's storage events, as the
 * program's windows do.
 */
export class BrowserSession {
  readonly host = new FakeHost();
  /** Every address the pages asked for, to show that nothing leaves the loopback server. */
  readonly requests: string[] = [];
  private readonly labels = new Map<Page, string>();
  private readonly detachers: (() => void)[] = [];

  private readonly server: StaticServer;
  private readonly context: BrowserContext;
  private readonly profile: string;

  private constructor(server: StaticServer, context: BrowserContext, profile: string) {
    this.server = server;
    this.context = context;
    this.profile = profile;
  }

  get origin(): string {
    return this.server.origin;
  }

  /** `deviceScaleFactor` is the windows' device-pixel ratio, 1 unless given. */
  static async start(uiDir: string, { deviceScaleFactor = 1 } = {}): Promise<BrowserSession> {
    const server = await serveBuild(uiDir);
    const profile = await mkdtemp(join(tmpdir(), "talvero-chromium-"));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      args: CHROMIUM_FLAGS,
      headless: true,
      deviceScaleFactor,
    });
    const session = new BrowserSession(server, context, profile);
    context.on("request", (request) => session.requests.push(request.url()));
    await context.exposeBinding(HOST_BINDING, ({ page }, message: CommandMessage) =>
      session.relay(page, message),
    );
    return session;
  }

  /** Opens a window with this label at a path of the app and waits for the entry page to have loaded. */
  async open(label: string, path: string, { storage, beforeLoad }: OpenOptions = {}): Promise<AppWindow> {
    const page = await this.context.newPage();
    const appWindow: AppWindow = { label, page, errors: [] };
    this.labels.set(page, label);
    page.on("pageerror", (error) => appWindow.errors.push(error));
    await page.addInitScript(hostShim, {
      label,
      invokeKey: `browser-key-${this.labels.size}`,
      hostEvent: HOST_EVENT,
      commandHandler: COMMAND_HANDLER,
      binding: HOST_BINDING,
    } satisfies ShimSettings);
    if (storage) await page.addInitScript(replaceStorage, storage);
    if (beforeLoad) await page.addInitScript(beforeLoad);
    this.detachers.push(
      this.host.attach(label, (event, payload) => {
        void page.evaluate(([name, data]) => window.__TALVERO__?.emit(name, data), [event, payload] as const);
      }),
    );
    await page.goto(this.origin + path);
    return appWindow;
  }

  async close(): Promise<void> {
    this.detachers.forEach((detach) => detach());
    await this.context.close();
    await this.server.close();
    await rm(this.profile, { recursive: true, force: true });
  }

  private async relay(page: Page, message: CommandMessage): Promise<string> {
    const label = this.labels.get(page) ?? "";
    try {
      return JSON.stringify(
        await this.host.call(label, message.cmd, message.args as Record<string, unknown>),
      );
    } catch (failure) {
      throw new Error(JSON.stringify(failure), { cause: failure });
    }
  }
}
