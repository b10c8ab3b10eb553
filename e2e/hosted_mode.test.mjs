// Hosted mode in the real program, against a loopback fake of the hosted service (APP_ENDPOINT): the usage page
// switches hosted mode on and stores the model picked from the service's list; the question asked from the
// Sales Companion then streams its answer through the host, which names the picked model to the service.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, test } from "node:test";

import { eventually, sleep } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";

const PIECES = ["Here ", "is what ", "I can do."];
const MODELS = [
    {
        provider: "alpha",
        name: "Alpha One",
        id: "a1",
        model: "alpha-1",
        description: "Small and quick.",
        modality: "text->text",
        isAvailable: true,
    },
    {
        provider: "beta",
        name: "Beta Vision",
        id: "b1",
        model: "beta-vision-2",
        description: "Sees images too.",
        modality: "text+image->text",
        isAvailable: true,
    },
];

/** The hosted service's endpoints that these pages reach, each request recorded. */
function startHostedService() {
    const requests = [];
    const server = createServer((request, response) => {
        const chunks = [];
        request.on("data", (chunk) => chunks.push(chunk));
        request.on("end", async () => {
            const base = `http://127.0.0.1:${server.address().port}`;
            const body = Buffer.concat(chunks).toString();
            requests.push({
                method: request.method,
                url: request.url,
                headers: request.headers,
                body,
            });
            const json = (value) => {
                response.writeHead(200, { "Content-Type": "application/json" });
                response.end(JSON.stringify(value));
            };
            if (request.url === "/api/models") return json({ models: MODELS });
            if (request.url === "/api/activity" && request.method === "GET")
                return json({
                    success: true,
                    data: [{ date: "2026-12-14", requests: 1250 }],
                    total_tokens_used: 3400,
                });
            if (request.url === "/api/response")
                return json({
                    url: `${base}/v1/chat`,
                    user_token: "USER-TOKEN",
                    model: request.headers.model ?? "configured",
                    body: "",
                    license_key: "LICENSE",
                    instance_id: "INSTANCE",
                });
            if (request.url === "/v1/chat") {
                response.writeHead(200, {
                    "Content-Type": "text/event-stream",
                });
                for (const content of PIECES) {
                    response.write(
                        `data: ${JSON.stringify({ choices: [{ delta: { content } }] })}\n\n`,
                    );
                    await sleep(100);
                }
                return response.end("data: [DONE]\n\n");
            }
            // Usage and error reports are accepted and not looked at.
            return json({});
        });
    });
    return new Promise((resolve) =>
        server.listen(0, "127.0.0.1", () =>
            resolve({
                server,
                requests,
                base: `http://127.0.0.1:${server.address().port}`,
            }),
        ),
    );
}

let program;
let service;

before(async () => {
    service = await startHostedService();
    program = await Program.start({
        env: { APP_ENDPOINT: service.base, API_ACCESS_KEY: "ACCESS" },
    });
    await eventually("the dashboard window", () =>
        program.switchTo("dashboard"),
    );
    // The service key and instance come from the licence set-up, which is not part of these pages.
    await program.invoke("secure_storage_save", {
        items: [
            { key: "license_key", value: "LICENSE" },
            { key: "instance_id", value: "INSTANCE" },
        ],
    });
    await program.execute(`location.href = "/dashboard"`);
});

after(async () => {
    await program?.stop();
    service?.server.closeAllConnections();
    service?.server.close();
});

const pageText = () => program.execute("return document.body.innerText");

test("hosted mode on, a model picked on the usage page, and a question answered through the host", async () => {
    await eventually("the model list", async () =>
        (await pageText()).includes("Talvero supports 2 models"),
    );
    await eventually("the usage figures", async () =>
        /Total Requests\s+1\.3K/.test(await pageText()),
    );

    await program.click(await program.find("button[role=switch]"));
    await eventually("hosted mode stored", () =>
        program.execute(
            `return localStorage.getItem("Talvero_api_enabled") === "true"`,
        ),
    );
    assert.match(await pageText(), /Disable Talvero API/);

    await program.click(
        await program.find("button[aria-label='Hosted model']"),
    );
    await program.click(
        await program.find(
            "//*[@cmdk-item][contains(., 'Beta Vision')]",
            "xpath",
        ),
    );
    const stored = await eventually("the model stored", async () => {
        const { selected_Talvero_model: model } =
            await program.invoke("secure_storage_get");
        return model;
    });
    assert.deepEqual(JSON.parse(stored), MODELS[1]);
    assert.equal(
        await program.execute(`return localStorage.getItem("supports_images")`),
        "true",
    );

    await program.execute(`location.href = "/ai-employee"`);
    await program.click(
        await program.find("//button[normalize-space(.)='Try Now']", "xpath"),
    );
    await eventually(
        "the answer on the page",
        () =>
            program.execute(
                `return document.querySelector('[data-slot="session-messages"]')?.innerText.includes(arguments[0])`,
                [PIECES.join("")],
            ),
        20000,
    );

    const config = service.requests.find(
        (request) => request.url === "/api/response",
    );
    assert.equal(config.headers.provider, "beta");
    assert.equal(config.headers.model, "beta-vision-2");
    const chat = service.requests.find((request) => request.url === "/v1/chat");
    assert.equal(chat.headers.authorization, "Bearer USER-TOKEN");
    const sent = JSON.parse(chat.body);
    assert.equal(sent.model, "beta-vision-2");
    assert.equal(sent.stream, true);
    assert.equal(sent.messages.at(-1).role, "user");
    assert.match(
        JSON.stringify(sent.messages.at(-1).content),
        /Show me what you can do/,
    );
});
