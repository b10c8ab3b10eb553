/**
 * The FTS5 query for a search text. Every word becomes a quoted string, so that nothing a user or a model
 * wrote can form query syntax (column filters, NEAR, prefixes, "-", stray quotes) or make the query fail;
 * the word OR between two words stays the operator that keyword lists are joined with. Words next to each
 * other must all match, as in an unquoted query.
 */
export function ftsQueryOf(text: string): string {
  return text
    .trim()
    .split(/\s+OR\s+/)
    .map((group) => group.split(/\s+/).filter(Boolean).map(quoted).join(" "))
    .filter(Boolean)
    .join(" OR ");
}

function quoted(word: string): string {
  return `"${word.replaceAll('"', '""')}"`;
}
