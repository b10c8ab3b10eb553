import type { Plugin } from "vite";

interface Fix {
  /** The installed file, the version the lockfile pins. */
  file: RegExp;
  find: string;
  replace: string;
  /** Code the replacement calls, added at the end of the file. */
  append?: string;
}

/** The cache micromark's parser keeps of its combined syntax, appended to the file that parses. */
const COMBINED_CONSTRUCTS = `
const combinedByExtensions = new WeakMap();
function combinedConstructs(extensions) {
  let combined = combinedByExtensions.get(extensions);
  if (!combined) {
    combined = combineExtensions([defaultConstructs, ...extensions]);
    combinedByExtensions.set(extensions, combined);
  }
  return combined;
}
`;

const FIXES: Fix[] = [
  // streamdown's text-animation hook sets its state, in a layout effect after every render with new text, to
  // the `false` it already holds when animation is off. React cannot always see that the value is unchanged
  // before rendering, so it renders the whole renderer again synchronously inside the commit, mid-frame.
  {
    file: /\/streamdown\/dist\/chunk-73XD522C\.js$/,
    find: "if(!i||e){a(i&&e);return}",
    replace: "if(!i||e){s!==(i&&e)&&a(i&&e);return}",
  },
  // micromark merges every syntax extension into one table for each text it parses: for a streamed answer,
  // each block of each update, a fifth of what the renderer allocates. The table depends only on the
  // extensions, which a parser keeps in one array for its life, and parsing only reads it.
  {
    file: /\/micromark\/(dev\/)?lib\/parse\.js$/,
    find: "combineExtensions([defaultConstructs, ...(settings.extensions || [])])",
    replace: "combinedConstructs(settings.extensions || [])",
    append: COMBINED_CONSTRUCTS,
  },
  // The hardening step looks each attribute it checks up under every spelling, building a set of the names and
  // a list of matches for each lookup, a dozen lookups an element: a third of what the renderer allocates. Most
  // elements of an answer have no attributes at all, where no lookup can match.
  {
    file: /\/rehype-harden\/dist\/utils\.js$/,
    find: "export function canonicalizeAttribute(props, canonicalName, aliases = []) {",
    replace:
      "export function canonicalizeAttribute(props, canonicalName, aliases = []) {\n" +
      "    if (Object.keys(props).length === 0) return { present: false, value: undefined, conflicted: false };",
  },
  {
    file: /\/rehype-harden\/dist\/utils\.js$/,
    find: "const targets = new Set(names.map((n) => asciiToLowerCase(n)));",
    replace:
      "if (Object.keys(props).length === 0) return;\n" +
      "    const targets = new Set(names.map((n) => asciiToLowerCase(n)));",
  },
];

/**
 * Small fixes to libraries the Markdown view renders with, applied as the UI is built rather than to the
 * installed files, so that a fresh install carries them and no installed copy is changed. A fix that no longer
 * matches fails the build: a new version of the library must be checked by hand.
 */
export function libraryFixes(): Plugin {
  return {
    name: "talvero-library-fixes",
    enforce: "pre",
    transform(code, id) {
      const fixes = FIXES.filter(({ file }) => file.test(id));
      if (fixes.length === 0) return null;
      let fixed = code;
      for (const { find, replace, append = "" } of fixes) {
        if (!fixed.includes(find)) this.error(`${id} no longer holds "${find}": check the fix by hand`);
        fixed = fixed.replace(find, replace) + append;
      }
      return { code: fixed, map: null };
    },
  };
}
