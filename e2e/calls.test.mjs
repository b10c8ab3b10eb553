// A stored call in the real program: exported into Downloads, handed to the overlay, and analysed by a
// provider on loopback, whose report is shown and stored; and the new-session dialog, whose way to the
// products leaves no session behind.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { eventually } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";
import { storeConversation } from "./support/stored_conversation.mjs";
import { findWindow, windowInfo } from "./support/x11.mjs";

const CONVERSATION_ID = "conv_e2e_1";
const REPORT = {
    prospect_name: "Dana",
    company_name: "Acme",
    outcome: "follow_up",
    deal_score: 72,
    final_stage: "evaluation",
    objection_count: 1,
    objection_types: ["price_too_high"],
    buy_signal_count: 1,
    buy_signal_types: ["asked_for_demo"],
    competitor_count: 0,
    competitors_mentioned: [],
    pain_points: ["manual reporting"],
    next_steps: ["send quote"],
    budget_mentioned: true,
    timeline_mentioned: "Q3",
    follow_up_date: null,
    rep_talk_ratio: 0.4,
    prospect_talk_ratio: 0.6,
    total_exchanges: 2,
    ai_verdict: "Good discovery, close on a date.",
    strengths: ["listened"],
    improvements: ["ask for the date"],
    call_summary: "Dana wants a quote for Acme.",
};

let program;
let provider;
const received = [];

before(async () => {
    // A chat provider on loopback; the page asks it from its own origin, so it answers CORS too.
    provider = createServer((request, response) => {
        response.setHeader("Access-Control-Allow-Origin", "*");
        response.setHeader("Access-Control-Allow-Headers", "*");
        if (request.method === "OPTIONS") return response.writeHead(204).end();
        let body = "";
        request.on("data", (chunk) => (body += chunk));
        request.on("end", () => {
            received.push(JSON.parse(body));
            response.writeHead(200, { "Content-Type": "application/json" });
            response.end(
                JSON.stringify({
                    choices: [
                        {
                            message: {
                                content:
                                    "```json\n" +
                                    JSON.stringify(REPORT) +
                                    "\n```",
                            },
                        },
                    ],
                }),
            );
        });
    });
    await new Promise((resolve) => provider.listen(0, "127.0.0.1", resolve));

    program = await Program.start();
    // The driver starts on the overlay's view.
    assert.ok(await program.switchTo("dashboard"));

    await storeConversation(program, {
        id: CONVERSATION_ID,
        title: "E2E Pricing call",
        messages: [
            { role: "user", content: "We spend days on manual reporting." },
            { role: "assistant", content: "Ask how many people build the reports." },
        ],
    });
    const { port } = provider.address();
    const template = {
        id: "loopback-chat",
        curl:
            `curl http://127.0.0.1:${port}/v1/chat/completions -H 'Content-Type: application/json' ` +
            `-d '{"messages": [{"role": "system", "content": "{{SYSTEM_PROMPT}}"}, {"role": "user", "content": "{{TEXT}}"}]}'`,
        responseContentPath: "choices[0].message.content",
        streaming: false,
    };
    await program.execute(
        `localStorage.setItem("curl_custom_ai_providers", arguments[0]);
     localStorage.setItem("curl_selected_ai_provider", arguments[1]);
     location.assign("/calls/view/${CONVERSATION_ID}");`,
        [
            JSON.stringify([template]),
            JSON.stringify({ provider: "loopback-chat", variables: {} }),
        ],
    );
    await eventually("the transcript", () =>
        program.execute(
            "return document.body.innerText.includes('We spend days on manual reporting.')",
        ),
    );
});

after(async () => {
    await program?.stop();
    provider?.close();
});

const clickButton = (label) =>
    program.execute(
        `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
     if (!button) return false;
     button.click();
     return true;`,
        [label],
    );

test("the export lands in Downloads under the title's file name", async () => {
    assert.ok(await clickButton("Download"));
    const file = join(program.home, "Downloads", "e2e_pricing_call.md");
    await eventually("the exported file", async () => existsSync(file));
    const text = readFileSync(file, "utf8");
    assert.match(
        text,
        /^# E2E Pricing call\n\n\*\*Created:\*\* .+\n\*\*Updated:\*\* .+\n\*\*Messages:\*\* 2\n\n---\n\n/,
    );
    assert.ok(
        text.endsWith(
            "## USER: We spend days on manual reporting.\n\n## ASSISTANT: Ask how many people build the reports.\n",
        ),
    );
});

test("Open in Overlay shows the overlay and then writes the hand-off key", async () => {
    assert.ok(await clickButton("Open in Overlay"));
    const handOff = await eventually("the hand-off key", () =>
        program.execute(
            'return localStorage.getItem("Talvero-conversation-selected")',
        ),
    );
    assert.equal(JSON.parse(handOff).id, CONVERSATION_ID);
    const overlay = await findWindow("Talvo AI - AI Assistant");
    assert.ok(overlay, "the overlay window exists");
    assert.equal((await windowInfo(overlay)).mapped, true);
});

test("analysing asks the loopback provider, shows the report and stores it", async () => {
    assert.ok(await clickButton("Create Analytics"));
    await eventually("the report", () =>
        program.execute(
            "return document.body.innerText.includes('Dana wants a quote for Acme.')",
        ),
    );
    assert.equal(received.length, 1);
    assert.match(
        JSON.stringify(received[0]),
        /TRANSCRIPT:\\nPROSPECT: We spend days on manual reporting\./,
    );
    const rows = await program.invoke("plugin:sql|select", {
        db: "sqlite:Talvero.db",
        query: "SELECT deal_score, outcome, pain_points FROM call_analytics WHERE conversation_id = ?",
        values: [CONVERSATION_ID],
    });
    assert.deepEqual(rows, [
        {
            deal_score: 72,
            outcome: "follow_up",
            pain_points: '["manual reporting"]',
        },
    ]);
});

test('"Go to Products Settings" with a title typed creates no session and lands on Business Settings', async () => {
    await program.command("POST", "/url", { url: "talvero://localhost/chats" });
    await program.click(await program.findByText("button", "New Call"));
    const title = await program.find("[role=dialog] #session-title");
    await program.command("POST", `/element/${title}/value`, {
        text: "Stray session",
    });
    // No product is stored, so the dialog offers the way to create one.
    await program.click(
        await program.findByText("button", "Go to Products Settings"),
    );
    await program.findByText("label", "Business Settings");
    const stray = await program.invoke("plugin:sql|select", {
        db: "sqlite:Talvero.db",
        query: "SELECT id FROM conversations WHERE title = ?",
        values: ["Stray session"],
    });
    assert.deepEqual(stray, []);
    assert.equal(
        await program.execute("return location.pathname"),
        "/business-settings",
    );
});
