// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser screen as a viewer in the hall opens it: the page at the program's own link, in
// headless Chromium, over the program's own server and socket. It prints one JSON line of what
// the page shows each time that changes (and "ready" once the page is open), until its standard
// input closes, and a line {"logged": …} for every error the browser's console shows (a request
// that failed, the icon's too, or an exception). The test that runs it drives the quiz and reads
// the lines. A team's phone page is read too: its state, its note and whether it offers to join
// again. A line "click ID" on the standard input clicks the page's element of that id.
// Usage: node browser_screen_live.js CHROMIUM URL
"use strict";

const { launch } = require("./headless_chromium.js");

const READ_PAGE = `(() => {
  const text = (id) => document.getElementById(id).textContent;
  const again = document.getElementById("lagi");
  if (document.getElementById("bel"))
    return JSON.stringify({ phone: text("keadaan"), note: text("pesan"), again: !!again && !again.hidden });
  const teams = Array.from(document.querySelectorAll("#teams .team")).map((li) => ({
    name: li.querySelector(".name").textContent,
    score: li.querySelector(".score").textContent,
    background: getComputedStyle(li).backgroundColor,
  }));
  const img = document.getElementById("picture_img");
  return JSON.stringify({
    status: text("status"),
    caption: text("caption"),
    question: text("question"),
    answer: text("answer"),
    timer: text("timer"),
    picture: img && img.complete && img.getAttribute("src") ? img.naturalWidth : 0,
    teams,
  });
})()`;

async function main() {
  const [chromium, url] = process.argv.slice(2);
  const browser = launch(chromium, "velundra-live-");
  const { send, evaluate } = browser;
  let done = false;
  const clicks = [];
  let pending = "";
  process.stdin.on("data", (chunk) => {
    pending += chunk;
    const lines = pending.split("\n");
    pending = lines.pop();
    for (const line of lines) if (line.startsWith("click ")) clicks.push(line.slice(6).trim());
  });
  process.stdin.on("end", () => (done = true));
  process.stdin.setEncoding("utf8");
  process.stdin.resume();
  const problems = [];
  try {
    const { targetId } = await send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
    await send("Runtime.enable", {}, sessionId);
    await send("Log.enable", {}, sessionId);
    const logged = (text) => console.log(JSON.stringify({ logged: text }));
    browser.onEvent("Log.entryAdded", sessionId, ({ entry }) => {
      if (entry.level === "error") logged(entry.text + " " + (entry.url || ""));
    });
    browser.onEvent("Runtime.consoleAPICalled", sessionId, (call) => {
      if (call.type === "error") logged(JSON.stringify(call.args));
    });
    browser.onEvent("Runtime.exceptionThrown", sessionId, ({ exceptionDetails }) =>
      logged(exceptionDetails.text));
    await send("Emulation.setDeviceMetricsOverride",
      { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false }, sessionId);
    await send("Page.navigate", { url }, sessionId);
    console.log("ready");
    let last = "";
    while (!done) {
      while (clicks.length)
        await evaluate(sessionId, "document.getElementById(" + JSON.stringify(clicks.shift()) + ").click()");
      let seen;
      try {
        seen = await evaluate(sessionId, READ_PAGE);
      } catch (error) {
        seen = "";
      }
      if (seen && seen !== last) {
        console.log(seen);
        last = seen;
      }
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  } catch (error) {
    problems.push(error.message);
  }
  await browser.close();
  if (problems.length) {
    console.error(problems.join("\n"));
    process.exit(1);
  }
}

main();
