import { type Memory, type NoMemoriesYet, searchMemories } from "@/data/memoryStore";

export const MEMORIES_PER_TURN = 5;
const MAX_QUERY_WORDS = 6;

const STOP_WORDS = new Set(
  (
    "a an the is are was were be been have has had do does did will would can could should may might shall " +
    "must and or but in on at to for of with by from about what how when where who why which that this " +
    "these those i you we they it me him her us them my your our their its tell please"
  ).split(" "),
);

const IMPORTANCE_MARKS: Record<number, string> = { 3: "★", 2: "◆" };

/**
 * The full-text query for a message: up to six of its distinct words (lower-case letters and digits only,
 * longer than two characters, no stop words) joined by " OR "; "" when none is left.
 */
export function buildMemoryQuery(text: string): string {
  const words = text
    .toLowerCase()
    .replace(/[^a-z0-9\s]/g, " ")
    .split(/\s+/)
    .filter((word) => word.length > 2 && !STOP_WORDS.has(word));
  return [...new Set(words)].slice(0, MAX_QUERY_WORDS).join(" OR ");
}

/** The prompt section of the memories found, one marked line each, ending with a line break; "" for none. */
export function formatMemorySection(memories: readonly Memory[]): string {
  if (memories.length === 0) return "";
  return [
    "## Relevant Memory From Past Conversations",
    ...memories.map((memory) => `${IMPORTANCE_MARKS[memory.importance] ?? "·"} ${memory.content}`),
    "",
  ].join("\n");
}

/**
 * The memory section for a message; a failed search leaves it out. `noMemoriesYet`, a look at the table taken
 * ahead, spares the search's trip to the database while no memory is stored.
 */
export async function retrieveMemoryContext(
  text: string,
  limit = MEMORIES_PER_TURN,
  noMemoriesYet?: NoMemoriesYet,
): Promise<string> {
  const query = text.trim() === "" ? "" : buildMemoryQuery(text);
  if (query === "") return "";
  try {
    if (await noMemoriesYet?.()) return "";
    return formatMemorySection(await searchMemories(query, limit));
  } catch (failure) {
    console.error("Memory search failed silently:", failure);
    return "";
  }
}
