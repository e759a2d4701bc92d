// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The benchmark's browser: opens the program's /layar link in the system's headless Chromium and
// watches team 1's tile. Prints "shown" once the snapshot is on the page, then a line each time
// the tile turns yellow or back: "set yellow" (or "set other") as soon as the page has changed
// it, and "frame yellow" (or "frame other") in the next animation frame, the one that shows it.
// The lines travel from the page over the DevTools pipe (a binding) and then this process's
// stdout, so the benchmark's clock times the whole way back: an upper bound. Ends when its stdin
// closes.
// Usage: node screen_watch.js CHROMIUM HEADLESS_CHROMIUM_JS LINK
"use strict";

const [chromiumPath, driverPath, link] = process.argv.slice(2);
if (!chromiumPath || !driverPath || !link) {
  console.error("usage: screen_watch.js CHROMIUM HEADLESS_CHROMIUM_JS LINK");
  process.exit(2);
}
const { launch } = require(driverPath);
const { log, send, onEvent, evaluate, close } = launch(chromiumPath, "velundra-bench-screen-");

// The tile's computed colour is compared, not the page's own state: yellow is what the hall sees.
const WATCH = `(() => {
  const teams = document.getElementById("teams");
  let last = null;
  const look = () => {
    const tile = teams.firstElementChild;
    const now = tile && getComputedStyle(tile).backgroundColor === "rgb(255, 255, 0)" ? "yellow" : "other";
    if (now === last) return;
    last = now;
    velundraTile("set " + now);
    requestAnimationFrame(() => velundraTile("frame " + now));
  };
  new MutationObserver(look).observe(teams, { subtree: true, childList: true, attributes: true });
  look();
})()`;

let finishing = false;
async function finish(status) {
  if (finishing) return;
  finishing = true;
  await close();
  process.exit(status);
}

(async () => {
  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  await send("Runtime.enable", {}, sessionId);
  await send("Runtime.addBinding", { name: "velundraTile" }, sessionId);
  await send("Emulation.setDeviceMetricsOverride",
             { width: 1920, height: 1080, deviceScaleFactor: 1, mobile: false }, sessionId);
  onEvent("Runtime.bindingCalled", sessionId, ({ name, payload }) => {
    if (name === "velundraTile") process.stdout.write(payload + "\n");
  });
  const navigation = await send("Page.navigate", { url: link }, sessionId);
  if (navigation.errorText) throw new Error("cannot load " + link + ": " + navigation.errorText);
  await evaluate(sessionId,
    "new Promise((done) => { const t = () => document.querySelector('#teams > li') ? done() : setTimeout(t, 10); t(); })");
  process.stdout.write("shown\n");
  await evaluate(sessionId, WATCH);
})().catch((error) => {
  console.error("screen_watch: " + error.message + "\n" + log());
  finish(1);
});

process.stdin.on("data", () => {});
process.stdin.on("end", () => finish(0));
