// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs axe-core on a page in headless Chromium and fails on any violation. The browser is the
// system's own, driven over the DevTools protocol on a pipe, so nothing is downloaded.
// Usage: node axe_check.js CHROMIUM AXE_JS PAGE [SETUP_JS[#ARGUMENT]...]
// The page is checked once as it loads and then once after each SETUP_JS, a script run in the
// page before its own scripts (to show the page in another of its states), which finds ARGUMENT
// in window.axeSetupArgument.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");

const [chromiumPath, axePath, pagePath, ...setups] = process.argv.slice(2);
if (!chromiumPath || !axePath || !pagePath) {
  console.error("usage: axe_check.js CHROMIUM AXE_JS PAGE [SETUP_JS...]");
  process.exit(2);
}
const axeSource = fs.readFileSync(axePath, "utf8");
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "velundra-axe-"));

const browser = spawn(
  chromiumPath,
  [
    "--headless=new",
    "--remote-debugging-pipe",
    "--no-sandbox",
    "--disable-gpu",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-extensions",
    "--user-data-dir=" + profile,
    "about:blank",
  ],
  { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] },
);
let browserLog = "";
browser.stderr.on("data", (chunk) => (browserLog += chunk));

// The pipe carries JSON messages, each ended by a NUL byte.
const toBrowser = browser.stdio[3];
const fromBrowser = browser.stdio[4];
let nextId = 1;
const waiting = new Map();
const listeners = [];
let buffered = "";
fromBrowser.on("data", (chunk) => {
  buffered += chunk.toString("utf8");
  let end;
  while ((end = buffered.indexOf("\0")) >= 0) {
    const message = JSON.parse(buffered.slice(0, end));
    buffered = buffered.slice(end + 1);
    if (message.id !== undefined && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
    } else {
      for (const listener of listeners.slice()) listener(message);
    }
  }
});

function send(method, params, sessionId) {
  const id = nextId++;
  const message = { id, method, params: params || {} };
  if (sessionId) message.sessionId = sessionId;
  toBrowser.write(JSON.stringify(message) + "\0");
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}

function nextEvent(method, sessionId) {
  return new Promise((resolve) => {
    const listener = (message) => {
      if (message.method === method && message.sessionId === sessionId) {
        listeners.splice(listeners.indexOf(listener), 1);
        resolve(message.params);
      }
    };
    listeners.push(listener);
  });
}

async function evaluate(sessionId, expression) {
  const reply = await send(
    "Runtime.evaluate",
    { expression, awaitPromise: true, returnByValue: true },
    sessionId,
  );
  if (reply.exceptionDetails) throw new Error(JSON.stringify(reply.exceptionDetails));
  return reply.result.value;
}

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
  console.error("FAIL: Chromium did not answer within 60 s\n" + browserLog);
  browser.kill("SIGKILL");
  process.exit(1);
}, 60000);

main()
  .then(
    (failed) => (failed === 0 ? 0 : 1),
    (error) => {
      console.error("FAIL: " + error.message + "\n" + browserLog);
      return 1;
    },
  )
  .then(async (status) => {
    clearTimeout(watchdog);
    await Promise.race([send("Browser.close"), new Promise((done) => setTimeout(done, 5000))]).catch(() => {});
    if (browser.exitCode === null) {
      const ended = new Promise((done) => browser.once("exit", done));
      browser.kill("SIGKILL");
      await ended;
    }
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    } catch (error) {
      console.error("could not remove " + profile + ": " + error.message);
    }
    process.exit(status);
  });
