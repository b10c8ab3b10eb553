// A product saved from the business settings page with two documents attached: the product and its knowledge
// sources in the database, the documents as new files in the documents folder of the data directory.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { eventually } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";

let program;
before(async () => {
    program = await Program.start();
    await eventually("the dashboard window", () =>
        program.switchTo("dashboard"),
    );
    await program.command("POST", "/url", {
        url: "talvero://localhost/business-settings",
    });
});
after(async () => {
    await program?.stop();
});

test("a product saved with two documents stores them as new files and links them to the product", async () => {
    await program.click(await program.findByText("button", "Products"));
    await program.click(await program.findByText("button", "Add Product"));
    const name = await program.find(
        "[role=dialog] input[placeholder='Acme CRM']",
    );
    await program.command("POST", `/element/${name}/value`, {
        text: "Acme CRM",
    });
    // The system file picker is not scriptable; the files are handed to the page's input as a picker would.
    await program.execute(`
    const picker = document.querySelector("[data-testid=document-picker]");
    const chosen = new DataTransfer();
    chosen.items.add(new File(["Enterprise: 40k per year"], "Price list (2024).txt", { type: "text/plain" }));
    chosen.items.add(new File(["SSO and audit logs"], "security.md", { type: "text/markdown" }));
    picker.files = chosen.files;
    picker.dispatchEvent(new Event("change", { bubbles: true }));
  `);
    await program.findByText("span", "Files to attach (2)");
    await program.click(await program.findByText("button", "Add Product"));
    await eventually(
        "the dialog to close",
        async () =>
            !(await program.execute(
                "return !!document.querySelector('[role=dialog]')",
            )),
    );

    const folder = join(
        program.home,
        "data",
        "com.brennic.Talvero",
        "documents",
    );
    const stored = readdirSync(folder).sort();
    assert.equal(stored.length, 2);
    assert.match(stored[0], /^rag_\d+_Price_list__2024_\.txt$/);
    assert.match(stored[1], /^rag_\d+_security\.md$/);
    assert.equal(
        readFileSync(join(folder, stored[0]), "utf8"),
        "Enterprise: 40k per year",
    );

    const sources = await program.invoke("plugin:sql|select", {
        db: "sqlite:Talvero.db",
        query: `SELECT p.name, s.title, s.description, s.source_value, l.purpose FROM products p
            JOIN product_rag_links l ON l.product_id = p.id JOIN rag_sources s ON s.id = l.rag_source_id
            ORDER BY s.title`,
        values: [],
    });
    assert.deepEqual(
        sources.map(({ source_value, ...rest }) => ({
            ...rest,
            file: source_value.split("/").pop(),
        })),
        [
            {
                name: "Acme CRM",
                title: "Price list (2024).txt",
                description: "Document for Acme CRM",
                purpose: "general",
                file: stored[0],
            },
            {
                name: "Acme CRM",
                title: "security.md",
                description: "Document for Acme CRM",
                purpose: "general",
                file: stored[1],
            },
        ],
    );
    // The page reads its documents back, and nothing else of the data directory.
    assert.equal(
        await program.invoke("plugin:fs|read_text_file", {
            path: sources[1].source_value,
        }),
        "SSO and audit logs",
    );
    await assert.rejects(
        program.invoke("plugin:fs|write_file", {
            path: sources[1].source_value,
            data: "eA==",
        }),
        /File exists/,
    );
    await assert.rejects(
        program.invoke("plugin:fs|write_file", {
            path: join(folder, "..", "secure_storage.json"),
            data: "eA==",
        }),
        /forbidden path/,
    );
});
