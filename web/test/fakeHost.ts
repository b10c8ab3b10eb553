import { FakeSqlBridge } from "@test/fakeSqlBridge";

export type CommandArgs = Record<string, unknown>;

/** A scripted command: gets the arguments and the calling window's label; a thrown Error rejects the call. */
export type CommandScript = (args: CommandArgs, window: string) => unknown;

export interface RecordedCall {
  window: string;
  cmd: string;
  args: CommandArgs;
}

type EventSink = (event: string, payload: unknown) => void;

const PLUGIN_PREFIX = "plugin:";
const SQL_PREFIX = "plugin:sql|";

/** Plugin commands are granted to these windows only; application commands are open to every window. */
const PLUGIN_WINDOWS = new Set(["main", "dashboard"]);

/**
 * The host as the pages see it: commands answered by the real migrations in SQLite for the SQL bridge and by
 * scripts for the rest, every call recorded, and events delivered to every attached window. Pages reach it
 * through the platform layer only, by `installFakeHost` in jsdom or the browser session in Chromium.
 */
export class FakeHost {
  private sqlBridge: FakeSqlBridge | null = null;
  readonly calls: RecordedCall[] = [];
  private readonly scripts = new Map<string, CommandScript>();
  private readonly failures = new Map<string, unknown>();
  private readonly windows = new Map<string, Set<EventSink>>();

  /** The SQL bridge, migrated on first use so that tests without SQL pay nothing for it. */
  get sql(): FakeSqlBridge {
    this.sqlBridge ??= new FakeSqlBridge();
    return this.sqlBridge;
  }

  /** Answers `cmd` with a fixed value, or with what a script returns (a thrown Error rejects with its text). */
  answer(cmd: string, answer: unknown): this {
    this.failures.delete(cmd);
    this.scripts.set(cmd, typeof answer === "function" ? (answer as CommandScript) : () => answer);
    return this;
  }

  /** Rejects every call of `cmd` with this error value, for application commands a plain text. */
  fail(cmd: string, error: unknown): this {
    this.scripts.delete(cmd);
    this.failures.set(cmd, error);
    return this;
  }

  callsOf(cmd: string): RecordedCall[] {
    return this.calls.filter((call) => call.cmd === cmd);
  }

  /** Runs a command from a window: resolves with its JSON value, rejects with the host's error value. */
  async call(window: string, cmd: string, args: CommandArgs): Promise<unknown> {
    this.calls.push({ window, cmd, args });
    // The host answers every call asynchronously, never within the caller's own tick.
    await Promise.resolve();
    if (cmd.startsWith(PLUGIN_PREFIX) && !PLUGIN_WINDOWS.has(window)) {
      return rejectWith(`Command ${cmd} not allowed by ACL`);
    }
    if (this.failures.has(cmd)) return rejectWith(this.failures.get(cmd));
    const script = cmd.startsWith(SQL_PREFIX)
      ? (sqlArgs: CommandArgs) => this.sql.handle(cmd.slice(SQL_PREFIX.length), sqlArgs)
      : this.scripts.get(cmd);
    if (!script) return rejectWith(`Command ${cmd} not found`);
    try {
      return (await script(args, window)) ?? null;
    } catch (failure) {
      return rejectWith(failure instanceof Error ? failure.message : failure);
    }
  }

  /** Delivers an event to every attached window, as the host's `emit` does. */
  emit(event: string, payload: unknown = null): void {
    for (const sinks of this.windows.values()) for (const sink of sinks) sink(event, payload);
  }

  /** Connects a window's event entry point; returns the function that disconnects it. */
  attach(window: string, sink: EventSink): () => void {
    const sinks = this.windows.get(window) ?? new Set();
    sinks.add(sink);
    this.windows.set(window, sinks);
    return () => sinks.delete(sink);
  }
}

function rejectWith(value: unknown): Promise<never> {
  // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors -- the host rejects with its error value
  return Promise.reject(value);
}
