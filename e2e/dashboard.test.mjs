// The dashboard's frame and settings in the real program: the sidebar, launch at login, a recorded global
// shortcut, dragging the window by its top strip, and legible text in both themes.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { eventually, sleep } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";
import { findWindow, windowInfo } from "./support/x11.mjs";

const run = promisify(execFile);
const DASHBOARD_TITLE = "Talvo AI - Dashboard";

const xdotool = (...args) => run("xdotool", args);

// Goes to a dashboard route the way the sidebar does, without reloading the page.
async function open(path, ready) {
    await program.execute(
        `history.pushState(null, "", arguments[0]); dispatchEvent(new PopStateEvent("popstate"));`,
        [path],
    );
    await program.find(ready);
}

async function clickText(selector, text) {
    const found = await program.execute(
        `const element = [...document.querySelectorAll(arguments[0])].find((node) => node.textContent.trim() === arguments[1]);
     if (!element) return false;
     element.click();
     return true;`,
        [selector, text],
    );
    assert.ok(found, `${selector} "${text}"`);
}

let program;
let dashboard;
before(async () => {
    program = await Program.start();
    dashboard = await eventually("the dashboard window", () =>
        findWindow(DASHBOARD_TITLE),
    );
    // The driver starts on the overlay's view.
    assert.ok(await program.switchTo("dashboard"));
});
after(async () => {
    await program?.stop();
});

test('"/chats" shows the 224-pixel sidebar with its items in order', async () => {
    await program.find("aside nav button");
    // The version arrives from the host after the first paint.
    await eventually("the version in the sidebar", () =>
        program.execute(
            `return !document.querySelector("aside").textContent.includes("Loading...")`,
        ),
    );
    const sidebar = await program.execute(`
    const aside = document.querySelector("aside");
    return {
      path: location.pathname,
      width: aside.getBoundingClientRect().width,
      items: [...aside.querySelectorAll("nav button")].map((item) => item.textContent),
      current: aside.querySelector("[aria-current=page]")?.textContent ?? null,
      version: aside.textContent.includes("(v0.1.9)"),
    };`);
    assert.deepEqual(sidebar, {
        path: "/chats",
        width: 224,
        items: [
            "Call session",
            "Sales Companion",
            "Business Setup",
            "App settings",
            "API Key",
        ],
        current: "Call session",
        version: true,
    });
});

test("switching launch at login writes and removes the autostart file", async () => {
    const file = join(
        program.home,
        "config",
        "autostart",
        "com.brennic.Talvero.desktop",
    );
    // The first start turns it on, as the stored preference says.
    await eventually("the autostart file at first start", () =>
        existsSync(file),
    );
    await clickText("aside nav button", "App settings");
    const toggle = await program.find('#autostart [role="switch"]');
    await program.click(toggle);
    await eventually("the autostart file removed", () => !existsSync(file));
    await program.click(toggle);
    await eventually("the autostart file written again", () =>
        existsSync(file),
    );
});

test("a recorded shortcut is registered and toggles the dashboard from the keyboard", async () => {
    await open("/shortcuts", '[data-action="toggle_dashboard"]');
    await clickText('[data-action="toggle_dashboard"] button', "Change");
    await program.find('[data-slot="shortcut-recorder"]');
    await program.execute(
        `window.dispatchEvent(new KeyboardEvent("keydown", { key: "y", ctrlKey: true, altKey: true, bubbles: true }));`,
    );
    await clickText('[data-action="toggle_dashboard"] button', "Save");
    await eventually("the new key on the card", () =>
        program.execute(
            `return document.querySelector('[data-action="toggle_dashboard"]').textContent.includes("Ctrl + Alt + Y")`,
        ),
    );
    await eventually("the host holding the new key", async () => {
        const registered = await program.invoke("get_registered_shortcuts");
        return registered.toggle_dashboard === "ctrl+alt+y";
    });
    await xdotool("key", "ctrl+alt+y");
    await eventually(
        "the dashboard hidden",
        async () => !(await windowInfo(dashboard)).mapped,
    );
    await xdotool("key", "ctrl+alt+y");
    await eventually(
        "the dashboard shown again",
        async () => (await windowInfo(dashboard)).mapped,
    );
});

test("dragging the top strip moves the dashboard", async () => {
    await program.find("[data-slot=drag-strip]");
    // The page may see the press late while it is busy; the drag begins once it sees a move with the button
    // held, anchored where the pointer is then. So the pointer stays still until the host has begun it.
    await program.execute(`window.__pressedMoveSeen = false;
      addEventListener("mousemove", (event) => { if (event.buttons & 1) window.__pressedMoveSeen = true; }, true);`);
    const before = await windowInfo(dashboard);
    const x = before.x + 600;
    const y = before.y + 20;
    await xdotool("mousemove", String(x), String(y), "mousedown", "1");
    await xdotool("mousemove", String(x + 5), String(y + 5));
    await eventually("the page seeing the pressed move", () =>
        program.execute("return window.__pressedMoveSeen"),
    );
    // Commands are handled in order: this answer comes after the host has begun the drag.
    await program.invoke("get_registered_shortcuts");
    for (let step = 1; step <= 4; step++) {
        await xdotool(
            "mousemove",
            String(x + 5 + 20 * step),
            String(y + 5 + 15 * step),
        );
        await sleep(100);
    }
    await xdotool("mouseup", "1");
    const moved = await eventually("the dashboard moved", async () => {
        const info = await windowInfo(dashboard);
        return info.x !== before.x && info;
    });
    assert.deepEqual([moved.x - before.x, moved.y - before.y], [80, 60]);
});

// The colour of the text against the background behind it, as the WCAG contrast ratio.
const CONTRAST = `
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 1;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  const rgb = (colour) => {
    context.clearRect(0, 0, 1, 1);
    context.fillStyle = colour;
    context.fillRect(0, 0, 1, 1);
    return [...context.getImageData(0, 0, 1, 1).data].slice(0, 3);
  };
  const luminance = (colour) => {
    const [r, g, b] = rgb(colour).map((value) => {
      const channel = value / 255;
      return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (element) => {
    const text = luminance(getComputedStyle(element).color);
    const ground = luminance(getComputedStyle(document.querySelector("[data-layout=DashboardLayout]")).backgroundColor);
    return (Math.max(text, ground) + 0.05) / (Math.min(text, ground) + 0.05);
  };
`;

test("the dashboard is legible in the light and the dark theme", async () => {
    await open("/settings", "#theme");
    for (const [choice, themeClass] of [
        ["Light", "light"],
        ["Dark", "dark"],
    ]) {
        await program.execute(`document.querySelector('[aria-label="Choose theme"]').dispatchEvent(
      new PointerEvent("pointerdown", { bubbles: true, button: 0, pointerType: "mouse" }));`);
        await program.find('[role="menuitem"]');
        await clickText('[role="menuitem"]', choice);
        await eventually(`the ${choice} theme`, () =>
            program.execute(
                `return document.documentElement.classList.contains(arguments[0])`,
                [themeClass],
            ),
        );
        // Colours fade between the themes: measure once they have settled.
        await eventually(`the ${choice} colours settled`, () =>
            program.execute("return document.getAnimations().length === 0"),
        );
        const ratios = await program.execute(
            `${CONTRAST}
       return {
         title: contrast(document.querySelector("[data-slot=page-layout] [data-slot=label]")),
         navigation: contrast(document.querySelector("aside nav button:not([aria-current])")),
         note: contrast(document.querySelector("#autostart p")),
       };`,
        );
        for (const [what, ratio] of Object.entries(ratios)) {
            assert.ok(
                ratio >= 4.5,
                `${choice}: ${what} has a contrast of only ${ratio.toFixed(2)}`,
            );
        }
    }
});
