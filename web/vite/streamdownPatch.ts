import type { Plugin } from "vite";

/** The file of the installed streamdown (the version the lockfile pins) that holds its text-animation hook. */
const TARGET = /node_modules\/streamdown\/dist\/chunk-73XD522C\.js$/;

/**
 * The hook's layout effect runs after every render with new text and, with animation off, sets its state to
 * the `false` it already holds. React cannot always see that the value is unchanged before rendering, so it
 * renders the whole renderer again synchronously inside the commit, in the middle of a frame. Setting the
 * state only when it changes leaves the hook's behaviour as it was.
 */
const FIXES: { find: string; replace: string }[] = [
  { find: "if(!i||e){a(i&&e);return}", replace: "if(!i||e){s!==(i&&e)&&a(i&&e);return}" },
];

/**
 * Small fixes to streamdown, applied as the UI is built rather than to the installed files, so that a fresh
 * install carries them and no installed copy is changed. A fix that no longer matches fails the build: a new
 * streamdown must be checked by hand.
 */
export function streamdownPatch(): Plugin {
  return {
    name: "talvero-streamdown-patch",
    enforce: "pre",
    transform(code, id) {
      if (!TARGET.test(id)) return null;
      let patched = code;
      for (const { find, replace } of FIXES) {
        if (!patched.includes(find))
          this.error(`streamdown no longer holds "${find}": check the fix by hand`);
        patched = patched.replace(find, replace);
      }
      return { code: patched, map: null };
    },
  };
}
