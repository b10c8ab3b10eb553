import { commandHandler, hostInternals, NOT_IN_HOST } from "@/platform/host";

export type InvokeArgs = Record<string, unknown>;

/**
 * Calls a host command by name with camelCase arguments. Resolves with the command's JSON value; rejects with
 * the host's error value as it is, for application commands a plain string such as "Command foo not found".
 */
export async function invoke<T>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  const internals = hostInternals();
  const handler = commandHandler();
  if (!internals || !handler) return rejectWith(NOT_IN_HOST);
  let reply: unknown;
  try {
    reply = await handler.postMessage({ cmd, args, invokeKey: internals.invokeKey });
  } catch (failure) {
    // The host rejects with the JSON text of the error value; WebKit wraps it in an Error.
    return rejectWith(parseJsonOr(failure instanceof Error ? failure.message : String(failure)));
  }
  return JSON.parse(reply as string) as T;
}

function parseJsonOr(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

function rejectWith(value: unknown): Promise<never> {
  // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors -- callers show the host's own text
  return Promise.reject(value);
}
