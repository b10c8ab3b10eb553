import { describe, expect, it } from "vitest";

import {
  addSystemPrompt,
  deleteSystemPrompt,
  listSystemPrompts,
  updateSystemPrompt,
} from "@/data/systemPromptStore";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const sql = (query: string) => host().sql.database.exec(query);

describe("SystemPromptStore", () => {
  it("stores a name and a prompt without surrounding blanks and answers the stored row", async () => {
    const added = await addSystemPrompt("  Closer \n", "\tAsk for the deal.  ");
    expect(added).toMatchObject({ id: 1, name: "Closer", prompt: "Ask for the deal." });
    expect(added.created_at).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
    await expect(listSystemPrompts()).resolves.toEqual([added]);
  });

  it.each([
    ["a blank name, even with an empty prompt", ["  ", ""], "System prompt name cannot be empty"],
    ["a blank prompt", ["Closer", " \n "], "System prompt text cannot be empty"],
  ])("refuses %s before touching the database", async (_case, [name, prompt], message) => {
    await expect(addSystemPrompt(name!, prompt!)).rejects.toThrow(message);
    expect(host().calls).toEqual([]);
  });

  it("lists the newest first", async () => {
    await addSystemPrompt("Old", "p");
    await addSystemPrompt("New", "p");
    sql("UPDATE system_prompts SET created_at = '2020-01-01 00:00:00' WHERE name = 'Old'");
    await expect(listSystemPrompts()).resolves.toMatchObject([{ name: "New" }, { name: "Old" }]);
  });

  it("updates only the given fields and lets the trigger move updated_at", async () => {
    const { id } = await addSystemPrompt("Closer", "Ask");
    sql("UPDATE system_prompts SET updated_at = '2020-01-01 00:00:00'");
    const updated = await updateSystemPrompt(id, { prompt: "  Ask twice " });
    expect(updated).toMatchObject({ name: "Closer", prompt: "Ask twice" });
    expect(updated.updated_at > "2020-01-01 00:00:00").toBe(true);
    await expect(updateSystemPrompt(id, { name: "Opener", prompt: undefined })).resolves.toMatchObject({
      name: "Opener",
      prompt: "Ask twice",
    });
  });

  it.each([
    ["no changes", {}, "No fields to update"],
    ["a blank name", { name: " ", prompt: "" }, "System prompt name cannot be empty"],
    ["a blank prompt", { prompt: "" }, "System prompt text cannot be empty"],
  ])("refuses an update with %s", async (_case, changes, message) => {
    const { id } = await addSystemPrompt("Closer", "Ask");
    await expect(updateSystemPrompt(id, changes)).rejects.toThrow(message);
  });

  it("fails for an unknown id on update and on delete", async () => {
    await expect(updateSystemPrompt(7, { name: "x" })).rejects.toThrow(
      "System prompt not found after update",
    );
    await expect(deleteSystemPrompt(7)).rejects.toThrow("System prompt not found");
  });

  it("never reuses the id of a deleted prompt", async () => {
    await addSystemPrompt("a", "p");
    const newest = await addSystemPrompt("b", "p");
    await deleteSystemPrompt(newest.id);
    await expect(addSystemPrompt("c", "p")).resolves.toMatchObject({ id: newest.id + 1 });
  });

  it("passes SQLite's failure on unchanged", async () => {
    host().fail("plugin:sql|select", "database disk image is malformed");
    await expect(listSystemPrompts()).rejects.toBe("database disk image is malformed");
  });
});
