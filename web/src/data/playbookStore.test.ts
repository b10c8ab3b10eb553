import { describe, expect, it } from "vitest";

import {
  createCompetitor,
  createObjection,
  deleteCompetitor,
  deleteObjection,
  getAllCompetitors,
  getAllObjections,
  getCompetitor,
  getEnabledCompetitors,
  getEnabledObjections,
  getObjection,
  loadPlaybookForCall,
  toggleCompetitor,
  toggleObjection,
  updateCompetitor,
  updateObjection,
} from "@/data/playbookStore";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const logged = recordConsole();
const sql = (query: string) => host().sql.database.exec(query);

interface Card {
  id: string;
  is_enabled: boolean;
  product_id: string | null;
  sort_order: number;
}

/** Both kinds of card through the same questions; `name` reads the card's own title back. */
const kinds = [
  {
    noun: "objection",
    Noun: "Objection",
    table: "playbook_objections",
    prefix: "obj",
    list: "rebuttals",
    create: (title: string, product_id?: string | null) =>
      createObjection({ trigger_phrase: title, label: `${title}?`, product_id }),
    name: (card: unknown) => (card as { trigger_phrase: string }).trigger_phrase,
    rename: (title: string) => ({ trigger_phrase: title }),
    getEnabled: getEnabledObjections,
    getAll: getAllObjections,
    get: getObjection,
    update: updateObjection as (id: string, changes: object) => Promise<Card>,
    toggle: toggleObjection,
    remove: deleteObjection,
  },
  {
    noun: "competitor",
    Noun: "Competitor",
    table: "playbook_competitors",
    prefix: "comp",
    list: "differentiators",
    create: (title: string, product_id?: string | null) =>
      createCompetitor({ name: title, stat: "2x faster", pivot_line: "Ask about speed", product_id }),
    name: (card: unknown) => (card as { name: string }).name,
    rename: (title: string) => ({ name: title }),
    getEnabled: getEnabledCompetitors,
    getAll: getAllCompetitors,
    get: getCompetitor,
    update: updateCompetitor as (id: string, changes: object) => Promise<Card>,
    toggle: toggleCompetitor,
    remove: deleteCompetitor,
  },
];

describe.each(kinds)("$noun cards", (kind) => {
  const names = (cards: unknown[]) => cards.map(kind.name);

  it("creates an enabled card for every product at the end of the playbook", async () => {
    const card = await kind.create("budget");
    expect(card).toMatchObject({ [kind.list]: [], is_enabled: true, product_id: null, sort_order: 0 });
    expect(card.id).toMatch(new RegExp(`^${kind.prefix}_\\d{13}_[0-9a-z]{1,5}$`));
    await expect(kind.get(card.id)).resolves.toEqual(card);
  });

  it("numbers cards over every product from 0, and reuses the number of a deleted last card", async () => {
    const first = await kind.create("a", "prod_a");
    const second = await kind.create("b", "prod_b");
    expect([first.sort_order, second.sort_order]).toEqual([0, 1]);
    await kind.remove(second.id);
    await expect(kind.create("c")).resolves.toMatchObject({ sort_order: 1 });
  });

  it("lists in playbook order, the enabled ones by product", async () => {
    const forA = await kind.create("for A", "prod_a");
    await kind.create("for B", "prod_b");
    await kind.create("for all", null);
    const off = await kind.create("off", "prod_a");
    await kind.toggle(off.id, false);
    await kind.toggle("unknown", false);
    await kind.update(forA.id, { sort_order: 9 });

    expect(names(await kind.getAll())).toEqual(["for B", "for all", "off", "for A"]);
    expect(names(await kind.getEnabled())).toEqual(["for B", "for all", "for A"]);
    expect(names(await kind.getEnabled("prod_a"))).toEqual(["for all", "for A"]);
    expect(names(await kind.getEnabled(null))).toEqual(["for all"]);
  });

  it("orders cards of the same number by creation time", async () => {
    const later = await kind.create("later");
    const earlier = await kind.create("earlier");
    sql(`UPDATE ${kind.table} SET sort_order = 0, created_at = 2000 WHERE id = '${later.id}'`);
    sql(`UPDATE ${kind.table} SET sort_order = 0, created_at = 1000 WHERE id = '${earlier.id}'`);
    expect(names(await kind.getAll())).toEqual(["earlier", "later"]);
  });

  it("updates the given fields, the switch as 0 or 1 and the list as JSON", async () => {
    const card = await kind.create("budget");
    const updated = await kind.update(card.id, {
      ...kind.rename("money"),
      is_enabled: false,
      [kind.list]: ["a"],
    });
    expect(updated).toMatchObject({ ...kind.rename("money"), is_enabled: false, [kind.list]: ["a"] });
    expect(
      host().sql.database.prepare(`SELECT is_enabled, ${kind.list} AS list FROM ${kind.table}`).all(),
    ).toEqual([{ is_enabled: 0, list: '["a"]' }]);
    await expect(kind.update(card.id, { created_at: 5, id: "other" })).resolves.toEqual(updated);
  });

  it("names the unknown or missing id", async () => {
    await expect(kind.update("nope", kind.rename("x"))).rejects.toThrow(`${kind.Noun} not found: nope`);
    await expect(kind.update("nope", {})).rejects.toThrow(`${kind.Noun} not found: nope`);
    await expect(kind.update("", kind.rename("x"))).rejects.toThrow(`${kind.Noun} id is required`);
    await expect(kind.get("")).resolves.toBeNull();
    await expect(kind.get("nope")).resolves.toBeNull();
    await expect(kind.remove("")).resolves.toBe(false);
    await expect(kind.remove("nope")).resolves.toBe(false);
    expect(logged("error")).toEqual([
      `Failed to update ${kind.noun} nope:`,
      `Failed to update ${kind.noun} nope:`,
    ]);
  });

  it("reads a stored list that is no JSON as empty", async () => {
    const card = await kind.create("budget");
    sql(`UPDATE ${kind.table} SET ${kind.list} = 'not json'`);
    await expect(kind.get(card.id)).resolves.toMatchObject({ [kind.list]: [] });
    expect(logged("error")).toEqual([]);
  });

  it("logs a failing list with its own text", async () => {
    host().fail("plugin:sql|select", "database is locked");
    await expect(kind.getEnabled()).rejects.toBe("database is locked");
    await expect(kind.create("budget")).rejects.toBe("database is locked");
    expect(logged("error")).toEqual([`Failed to load enabled ${kind.noun}s:`]);
  });
});

it("loads both kinds for one product at once", async () => {
  await createObjection({ trigger_phrase: "too pricey", label: "Price", product_id: "prod_a" });
  await createObjection({ trigger_phrase: "other product", label: "Other", product_id: "prod_b" });
  await createCompetitor({ name: "Acme", stat: "", pivot_line: "" });
  const playbook = await loadPlaybookForCall("prod_a");
  expect(playbook.objections.map((card) => card.trigger_phrase)).toEqual(["too pricey"]);
  expect(playbook.competitors.map((card) => card.name)).toEqual(["Acme"]);
  await expect(loadPlaybookForCall()).resolves.toMatchObject({ objections: [{}, {}] });
});

it("refuses a card without its required texts", async () => {
  await expect(createCompetitor({ name: "Acme" } as Parameters<typeof createCompetitor>[0])).rejects.toMatch(
    "NOT NULL constraint failed",
  );
});
