/** What a command line reads as: the values of each option in order, and the positional arguments. */
export interface CommandLine {
  options: Map<string, (string | boolean)[]>;
  positionals: string[];
}

// Options that never take a value, so the token after them (such as the URL after "-s" or "-sS") stays
// positional.
const FLAGS = new Set([
  "a",
  "append",
  "f",
  "fail",
  "g",
  "globoff",
  "G",
  "get",
  "i",
  "include",
  "I",
  "head",
  "j",
  "junk-session-cookies",
  "k",
  "insecure",
  "l",
  "list-only",
  "L",
  "location",
  "n",
  "netrc",
  "N",
  "no-buffer",
  "O",
  "remote-name",
  "R",
  "remote-time",
  "s",
  "silent",
  "S",
  "show-error",
  "v",
  "verbose",
  "Z",
  "parallel",
]);

// A quoted string (a backslash escapes the next character) or a run of characters that are not white space.
// A quote that is never closed fails both quoted forms and so starts an ordinary run.
const TOKEN = /"(?:\\[\s\S]|[^"\\])*"|'(?:\\[\s\S]|[^'\\])*'|\S+/g;

/** Cuts a command into tokens; matching outer quotes are removed and nothing else is unescaped. */
export function tokenize(command: string): string[] {
  const joined = command.replace(/\\\r?\n/g, " ");
  return Array.from(joined.matchAll(TOKEN), ([token]) => {
    const quote = token[0];
    const quoted = token.length >= 2 && (quote === '"' || quote === "'") && token.endsWith(quote);
    return quoted ? token.slice(1, -1) : token;
  });
}

/**
 * Reads tokens as options and positional arguments, the way shell tools commonly do: every option that is not
 * a flag takes the next token as its value unless that token begins with a dash, known option or not.
 */
export function readCommandLine(tokens: readonly string[]): CommandLine {
  const options = new Map<string, (string | boolean)[]>();
  const positionals: string[] = [];
  const set = (name: string, value: string | boolean) =>
    options.set(name, [...(options.get(name) ?? []), value]);

  let index = 0;
  // The value of an option that stands before the token at `index`: consumed from the token stream when due.
  const valueFor = (name: string): string | boolean => {
    const next = tokens[index];
    if (FLAGS.has(name)) {
      if (next !== "true" && next !== "false") return true;
      index++;
      return next === "true";
    }
    if (next === undefined || next.startsWith("-")) return true;
    index++;
    return next;
  };

  while (index < tokens.length) {
    const token = tokens[index++] ?? "";
    if (token === "--") {
      positionals.push(...tokens.slice(index));
      break;
    }
    const long = /^--([^=]+)(?:=([\s\S]*))?$/.exec(token);
    if (long) {
      const [, name = "", value] = long;
      if (value !== undefined) set(name, value);
      else if (name.startsWith("no-")) set(name.slice(3), false);
      else set(name, valueFor(name));
    } else if (/^-[A-Za-z]/.test(token)) {
      readShortOptions(token.slice(1), set, valueFor);
    } else {
      positionals.push(token);
    }
  }
  return { options, positionals };
}

function readShortOptions(
  letters: string,
  set: (name: string, value: string | boolean) => void,
  valueFor: (name: string) => string | boolean,
): void {
  for (let at = 0; at < letters.length; at++) {
    const letter = letters.charAt(at);
    if (letters.charAt(at + 1) === "=") {
      set(letter, letters.slice(at + 2));
      return;
    }
    set(letter, at === letters.length - 1 ? valueFor(letter) : true);
  }
}
