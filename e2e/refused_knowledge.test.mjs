// A knowledge source whose page answers 403 with a few hundred KiB, in the real program: the overlay's turns
// route to it, read its refusal's head and drop the body unread, and more turns in a row than a window may hold
// requests open are all answered by a provider on loopback.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { eventually } from "./support/eventually.mjs";
import { chooseProviders, startChatProvider } from "./support/loopback_providers.mjs";
import { Program } from "./support/program.mjs";

const run = promisify(execFile);
const INPUT = 'input[placeholder^="I am your sales coach"]';
const ENTER = "\uE007";
// More than the 64 requests a window may hold open.
const TURNS = 70;
const SOURCE_ID = "rag_refused";
const ROUTING_PROMPT = "You are a source selection assistant.";

let program;
let chat;
let site;
let refusals = 0;

const pageValue = (expression) => program.execute(`return ${expression}`);

function database(query) {
    const file = join(
        program.home,
        "config",
        "com.brennic.Talvero",
        "Talvero.db",
    );
    return run("sqlite3", ["-cmd", ".timeout 10000", file, query]);
}

before(async () => {
    site = createServer((incoming, response) => {
        refusals += 1;
        response.writeHead(403, "Forbidden", { "Content-Type": "text/html" });
        response.end(
            `<html><body>${"Access denied. ".repeat(20 * 1024)}</body></html>`,
        );
    });
    await new Promise((resolve) => site.listen(0, "127.0.0.1", resolve));
    // The routing request picks the source for every question; every other request is answered with the
    // number of the newest question it holds, wherever among its messages that question stands.
    chat = await startChatProvider({
        answer: ({ messages }) => {
            if (messages[0].content.startsWith(ROUTING_PROMPT))
                return [JSON.stringify([SOURCE_ID])];
            const asked = [...JSON.stringify(messages).matchAll(/question (\d+)/g)].map(([, turn]) => Number(turn));
            return [`Answer `, `${asked.length > 0 ? Math.max(...asked) : "none"}.`];
        },
    });
    program = await Program.start();
    await chooseProviders(program, { chat: chat.template });
    await program.reload(INPUT);
    const url = `http://127.0.0.1:${site.address().port}/pricing`;
    await database(
        `INSERT INTO products (id, name, is_default) VALUES ('prod_e2e', 'Talvero', 1);
     INSERT INTO rag_sources (id, title, description, source_type, source_value)
       VALUES ('${SOURCE_ID}', 'Price list', 'Prices of every plan', 'url', '${url}');
     INSERT INTO product_rag_links (product_id, rag_source_id) VALUES ('prod_e2e', '${SOURCE_ID}');`,
    );
    await program.invoke("open_overlay");
});

after(async () => {
    await program?.stop();
    await chat?.close();
    site?.closeAllConnections();
    site?.close();
});

test(`${TURNS} overlay turns in a row whose knowledge page answers 403 are all answered`, async () => {
    const input = await program.find(INPUT);
    for (let turn = 1; turn <= TURNS; turn += 1) {
        // The field keeps the question it sent.
        await program.command("POST", `/element/${input}/clear`, {});
        await program.command("POST", `/element/${input}/value`, {
            text: `What does question ${turn} cost us?${ENTER}`,
        });
        await eventually(
            `the answer to question ${turn}`,
            () =>
                pageValue(
                    `document.getElementById("popover-content")?.textContent.includes("Answer ${turn}.") &&
         !document.querySelector(${JSON.stringify(INPUT)}).disabled`,
                ),
            30000,
        ).catch(async (failure) => {
            const shown = await pageValue(
                `document.getElementById("popover-content")?.innerText`,
            ).catch(() => "nothing");
            throw new Error(`${failure.message}; the answer shown: ${shown}`);
        });
    }
    assert.equal(refusals, TURNS, "each turn read the knowledge page");
});
