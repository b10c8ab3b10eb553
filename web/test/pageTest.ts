/** Options for suites that drive whole pages by simulated input through real widgets: slow on a busy machine. */
export const PAGE_TEST = { timeout: 30_000 };
