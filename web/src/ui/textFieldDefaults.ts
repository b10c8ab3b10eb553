// Text fields hold names, keys, prompts and code: the system's spelling correction and capitalisation would
// alter them. Spread before the caller's props, so a field that wants these back can turn them on.
export const textFieldDefaults = {
  autoComplete: "off",
  autoCorrect: "off",
  autoCapitalize: "off",
  spellCheck: false,
} as const;
