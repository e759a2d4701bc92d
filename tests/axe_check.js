// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs axe-core on a page in headless Chromium and fails on any violation. The browser is the
// system's own, driven over the DevTools protocol on a pipe, so nothing is downloaded.
// Usage: node axe_check.js CHROMIUM AXE_JS PAGE [SETUP_JS[#ARGUMENT]...]
// The page is checked once as it loads and then once after each SETUP_JS, a script run in the
// page before its own scripts (to show the page in another of its states), which finds ARGUMENT
// in window.axeSetupArgument.
"use strict";

const { launch } = require("./headless_chromium");
const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");

const [chromiumPath, axePath, pagePath, ...setups] = process.argv.slice(2);
if (!chromiumPath || !axePath || !pagePath) {
  console.error("usage: axe_check.js CHROMIUM AXE_JS PAGE [SETUP_JS...]");
  process.exit(2);
}
const axeSource = fs.readFileSync(axePath, "utf8");
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const { browser, log, send, nextEvent, evaluate, close } = launch(chromiumPath, "velundra-axe-");

// Loads the page in a fresh tab, with setup run before the page's scripts, and returns axe's
// violations.
async function check(setup) {
  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  await send("Page.enable", {}, sessionId);
  if (setup) await send("Page.addScriptToEvaluateOnNewDocument", { source: setup }, sessionId);
  const loaded = nextEvent("Page.loadEventFired", sessionId);
  const navigation = await send("Page.navigate", { url: pageUrl }, sessionId);
  if (navigation.errorText) throw new Error("cannot load " + pageUrl + ": " + navigation.errorText);
  await loaded;
  // What the page's scripts do at once (and a fake server's first messages) comes first.
  await evaluate(sessionId, "new Promise((done) => setTimeout(done, 200))");
  await evaluate(sessionId, axeSource + "\n;true");
  const violations = await evaluate(
    sessionId,
    "axe.run(document, { resultTypes: ['violations'] }).then((r) => r.violations.map((v) => ({" +
      " id: v.id, impact: v.impact, help: v.help," +
      " nodes: v.nodes.map((n) => n.target.join(' ') + ': ' + n.failureSummary) })))",
  );
  await send("Target.closeTarget", { targetId });
  return violations;
}

async function main() {
  const runs = [{ name: "as loaded", source: null }];
  for (const setup of setups) {
    const [file, argument] = setup.split("#");
    const source =
      "window.axeSetupArgument = " + JSON.stringify(argument || "") + ";\n" + fs.readFileSync(file, "utf8");
    runs.push({ name: path.basename(file) + (argument ? " " + argument : ""), source });
  }
  let failed = 0;
  for (const run of runs) {
    const violations = await check(run.source);
    for (const v of violations) {
      failed += 1;
      console.log("FAIL (" + run.name + "): " + v.id + " [" + v.impact + "] " + v.help);
      for (const node of v.nodes) console.log("    " + node.replace(/\n/g, "\n    "));
    }
    if (violations.length === 0) console.log("ok (" + run.name + "): no violation");
  }
  return failed;
}

const watchdog = setTimeout(() => {
  console.error("FAIL: Chromium did not answer within 60 s\n" + log());
  browser.kill("SIGKILL");
  process.exit(1);
}, 60000);

main()
  .then(
    (failed) => (failed === 0 ? 0 : 1),
    (error) => {
      console.error("FAIL: " + error.message + "\n" + log());
      return 1;
    },
  )
  .then(async (status) => {
    clearTimeout(watchdog);
    await close();
    process.exit(status);
  });
