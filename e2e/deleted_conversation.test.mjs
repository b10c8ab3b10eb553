// A stored call handed to the overlay and then deleted in the dashboard: the overlay lets it go, and its next
// turn starts a conversation of its own instead of storing the deleted one again with all its messages.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { eventually } from "./support/eventually.mjs";
import { chooseProviders, startChatProvider } from "./support/loopback_providers.mjs";
import { Program } from "./support/program.mjs";
import { storeConversation } from "./support/stored_conversation.mjs";

const CONVERSATION_ID = "conv_e2e_deleted";
const INPUT = 'input[placeholder^="I am your sales coach"]';
const HISTORY_BUTTON = '[aria-label="View Current Conversation"]';
const ANSWER = ["Ask about ", "their budget."];
const ENTER = "\uE007";

let program;
let chat;

const pageValue = (expression) => program.execute(`return ${expression}`);

function select(query, values = []) {
    return program.invoke("plugin:sql|select", {
        db: "sqlite:Talvero.db",
        query,
        values,
    });
}

const clickButton = (label) =>
    program.execute(
        `const button = [...document.querySelectorAll("button")].filter((b) => b.textContent.trim() === arguments[0]).at(-1);
     if (!button || button.disabled) return false;
     button.click();
     return true;`,
        [label],
    );

/** Asks the overlay a question and waits until its turn is stored. */
async function askInOverlay(question) {
    const input = await program.find(INPUT);
    await program.command("POST", `/element/${input}/value`, {
        text: question + ENTER,
    });
    await eventually("the answer shown", () =>
        pageValue(
            `document.getElementById("popover-content")?.textContent.includes(${JSON.stringify(ANSWER.join(""))})`,
        ),
    );
    await eventually(
        "the turn stored",
        async () =>
            (
                await select("SELECT id FROM messages WHERE content = ?", [
                    `${question}[FROM:SELLER]`,
                ])
            ).length > 0,
    );
}

before(async () => {
    chat = await startChatProvider({ answer: () => ANSWER });
    program = await Program.start();
    // The driver starts on the overlay's view; both windows share one local storage.
    await chooseProviders(program, { chat: chat.template });
    await program.reload(INPUT);

    assert.ok(await program.switchTo("dashboard"));
    await storeConversation(program, {
        id: CONVERSATION_ID,
        title: "Call to delete",
        messages: ["user", "assistant"].map((role, index) => ({ role, content: `earlier words ${index + 1}` })),
    });
    await program.execute(`location.assign("/calls/view/${CONVERSATION_ID}")`);
    await eventually("the transcript", () =>
        pageValue("document.body.innerText.includes('earlier words 1')"),
    );
});

after(async () => {
    await program?.stop();
    await chat?.close();
});

test("a conversation shown in the overlay and deleted in the dashboard is not stored again by the overlay's next turn", async () => {
    assert.ok(await clickButton("Open in Overlay"));
    assert.ok(await program.switchTo("main"));
    await eventually(
        "the stored call shown in the overlay",
        async () =>
            (await pageValue(
                `document.querySelector('${HISTORY_BUTTON}')?.textContent`,
            )) === "2",
    );
    // The overlay holds the call: its turn goes there.
    await askInOverlay("What did they ask?");
    assert.deepEqual(
        await select(
            "SELECT COUNT(*) AS count FROM messages WHERE conversation_id = ?",
            [CONVERSATION_ID],
        ),
        [{ count: 4 }],
    );

    assert.ok(await program.switchTo("dashboard"));
    assert.ok(await clickButton("Delete"));
    await eventually("the confirmation", () =>
        pageValue(`document.querySelector("[role=dialog]") !== null`),
    );
    assert.ok(await clickButton("Delete"));
    await eventually(
        "the dashboard back on the list",
        async () =>
            (await pageValue("location.pathname")) !==
            `/calls/view/${CONVERSATION_ID}`,
    );

    assert.ok(await program.switchTo("main"));
    await eventually(
        "the overlay letting the call go",
        async () =>
            (await pageValue(`document.querySelector('${HISTORY_BUTTON}')`)) ===
            null,
    );
    await askInOverlay("And the next step?");
    assert.deepEqual(
        await select("SELECT id FROM conversations WHERE id = ?", [
            CONVERSATION_ID,
        ]),
        [],
    );
    const [stored] = await select(
        "SELECT conversation_id FROM messages WHERE content = 'And the next step?[FROM:SELLER]'",
    );
    assert.deepEqual(
        await select(
            "SELECT role, content FROM messages WHERE conversation_id = ? ORDER BY timestamp",
            [stored.conversation_id],
        ),
        [
            { role: "user", content: "And the next step?[FROM:SELLER]" },
            { role: "assistant", content: ANSWER.join("") },
        ],
    );
});
