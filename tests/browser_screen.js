// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser screen in headless Chromium, fed the feed's own JSON through a stand-in for the
// WebSocket: after each step of the quiz that test_screen_feed wrote out, the page's texts,
// colours, parts shown, picture and standings must be the audience window's. Also: it fits every
// size without a scroll bar, shows markup as text, reconnects for a fresh snapshot when it misses
// a change, and runs under the strict headers it is served with (over loopback, with the
// pictures the feed handed over) without a CSP violation.
// Usage: node browser_screen.js CHROMIUM PAGE STEPS_JSON [SCREENSHOT_DIR]
"use strict";

const { launch } = require("./headless_chromium");
const fs = require("fs");
const http = require("http");
const path = require("path");

const [chromiumPath, pagePath, stepsPath, shotDir] = process.argv.slice(2);
if (!chromiumPath || !pagePath || !stepsPath) {
  console.error("usage: browser_screen.js CHROMIUM PAGE STEPS_JSON [SCREENSHOT_DIR]");
  process.exit(2);
}
const recorded = JSON.parse(fs.readFileSync(stepsPath, "utf8"));
const pictures = recorded.pictures || {};
let pageUrl = "";
const { browser, log, send, evaluate, close } = launch(chromiumPath, "velundra-screen-", [
  "--hide-scrollbars=false",
]);

// Stands in for the program's viewer socket: every socket the page opens is kept, and the test
// hands messages to the newest.
const FAKE_SOCKET = `
window.__sockets = [];
window.__violations = [];
document.addEventListener("securitypolicyviolation", function (e) {
  window.__violations.push(e.violatedDirective + " " + e.blockedURI);
});
(function () {
  function FakeSocket(url) {
    var socket = this;
    socket.url = url;
    socket.readyState = 0;
    window.__sockets.push(socket);
    setTimeout(function () {
      socket.readyState = 1;
      if (socket.onopen) socket.onopen();
    }, 0);
  }
  FakeSocket.OPEN = 1;
  FakeSocket.prototype.send = function () { throw new Error("a viewer sends nothing"); };
  FakeSocket.prototype.close = function () { this.readyState = 3; this.closed = true; };
  window.WebSocket = FakeSocket;
  window.__deliver = function (data) {
    var socket = window.__sockets[window.__sockets.length - 1];
    socket.onmessage({ data: data });
  };
})();`;

// What the page shows, in the terms of the window's state that the C++ test wrote.
const READ_PAGE = `(() => {
  const hex = (css) => {
    const m = css.match(/\\d+/g).map(Number);
    return "#" + m.slice(0, 3).map((n) => n.toString(16).padStart(2, "0")).join("");
  };
  const text = (id) => document.getElementById(id).textContent;
  const ink = (id) => hex(getComputedStyle(document.getElementById(id)).color);
  const teams = [...document.querySelectorAll("#teams > li")].map((li) => ({
    name: li.querySelector(".name").textContent,
    players: li.querySelector(".player").getClientRects().length > 0,
    player: li.querySelector(".player").getClientRects().length ? li.querySelector(".player").textContent : "",
    score: li.querySelector(".score").textContent,
    stake: li.querySelector(".stake").textContent,
    round: li.querySelector(".round").getClientRects().length > 0,
    answer: li.querySelector(".round").getClientRects().length ? li.querySelector(".answer").textContent : "",
    verdict: li.querySelector(".round").getClientRects().length ? li.querySelector(".verdict").textContent : "",
    bg: hex(getComputedStyle(li).backgroundColor),
  }));
  const stake = document.querySelector("#teams .stake");
  const seen = (id) => document.getElementById(id).getClientRects().length > 0;
  const shown = ["question", "answer", "picture", "teams", "standings"].filter(seen);
  const img = document.getElementById("picture_img");
  const standings = !seen("standings") ? null : {
    title: text("standings_title"),
    rows: [...document.querySelectorAll("#standings_rows > li")].map((li) => ({
      text: [...li.children].map((part) => part.textContent).join(" "),
      bg: hex(getComputedStyle(li).backgroundColor),
      ink: hex(getComputedStyle(li.firstElementChild).color),
    })),
  };
  return {
    tally: seen("tally") ? text("tally") : "",
    options: seen("options") ? [...document.querySelectorAll("#options > li")].map((li) => li.textContent) : [],
    caption: text("caption"), question: text("question"), answer: text("answer"),
    timer: text("timer"), teams, shown, standings,
    picture: seen("picture") ? img.naturalWidth + "x" + img.naturalHeight : "",
    ink: { bg: hex(getComputedStyle(document.body).backgroundColor), caption: ink("caption"),
           question: ink("question"), answer: ink("answer"), timer: ink("timer"),
           standings: ink("standings_title"),
           stake: stake ? hex(getComputedStyle(stake).color) : "" },
  };
})()`;

// Nothing sticks out of the viewport, so no scroll bar can appear, and no text is cut short
// outside its own box.
const FITS = `(() => {
  const d = document.documentElement;
  const out = [...document.querySelectorAll("body *")].filter((e) => {
    if (!e.getClientRects().length) return false;
    const r = e.getBoundingClientRect();
    return r.right > innerWidth + 1 || r.bottom > innerHeight + 1 || r.left < -1 || r.top < -1;
  }).map((e) => e.id || e.className);
  return { scroll: d.scrollWidth > innerWidth || d.scrollHeight > innerHeight, out };
})()`;

// Two frames, once the picture (if any) has loaded.
const frame = `(() => {
  const img = document.getElementById("picture_img");
  const loaded = img.getAttribute("src") ? img.decode().catch(() => 0) : Promise.resolve();
  return loaded.then(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
})()`;

// Qt writes an object's keys in sorted order: compare with the keys sorted.
function canonical(value) {
  if (Array.isArray(value)) return value.map(canonical);
  if (value && typeof value === "object")
    return Object.fromEntries(Object.keys(value).sort().map((k) => [k, canonical(value[k])]));
  return value;
}
function same(a, b) {
  return JSON.stringify(canonical(a)) === JSON.stringify(canonical(b));
}

let failures = 0;
function fail(what, got, wanted) {
  failures += 1;
  console.log("FAIL: " + what + "\n  page:   " + JSON.stringify(got) + "\n  window: " + JSON.stringify(wanted));
}

async function open(query, width, height) {
  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  await send("Page.enable", {}, sessionId);
  await send("Emulation.setDeviceMetricsOverride",
             { width, height, deviceScaleFactor: 1, mobile: false }, sessionId);
  await send("Page.addScriptToEvaluateOnNewDocument", { source: FAKE_SOCKET }, sessionId);
  await send("Page.navigate", { url: pageUrl + query }, sessionId);
  await evaluate(sessionId,
    "new Promise((done) => { const t = () => window.__sockets && window.__sockets.length ? done() : setTimeout(t, 10); t(); })");
  return { targetId, sessionId };
}

async function deliver(sessionId, message) {
  await evaluate(sessionId, "window.__deliver(" + JSON.stringify(message) + ")");
}

async function shoot(sessionId, name) {
  if (!shotDir) return;
  const { data } = await send("Page.captureScreenshot", { format: "png" }, sessionId);
  fs.writeFileSync(path.join(shotDir, name), Buffer.from(data, "base64"));
}

async function followsTheWindow() {
  const { targetId, sessionId } = await open("", 1920, 1080);
  await deliver(sessionId, recorded.snapshot);
  for (const step of recorded.steps) {
    for (const message of step.messages) await deliver(sessionId, message);
    await evaluate(sessionId, frame);
    const page = await evaluate(sessionId, READ_PAGE);
    if (!same(page, step.expect)) fail("after '" + step.step + "'", page, step.expect);
    else console.log("ok: after '" + step.step + "'");
    if (step.step === "stake") await shoot(sessionId, "browser-screen.png");
  }
  // Markup in a name is text: no element was made of it.
  const tags = await evaluate(sessionId, "document.querySelectorAll('#layar b, #layar i, #layar br').length");
  if (tags !== 0) fail("markup became elements", tags, 0);
  await send("Target.closeTarget", { targetId });
}

// A change that does not follow the last one: the page drops its socket and joins again, and the
// new socket's snapshot is shown.
async function missedChange() {
  const { targetId, sessionId } = await open("", 1280, 720);
  await deliver(sessionId, recorded.snapshot);
  const last = recorded.steps.flatMap((s) => s.messages).pop();
  const skipped = JSON.parse(last);
  skipped.seq = JSON.parse(recorded.snapshot).seq + 2;
  await deliver(sessionId, JSON.stringify(skipped));
  const rejoined = await evaluate(sessionId,
    "new Promise((done) => { const t0 = Date.now(); const t = () => window.__sockets.length > 1 || Date.now() - t0 > 3000 ? done([window.__sockets.length, window.__sockets[0].closed === true]) : setTimeout(t, 20); t(); })");
  if (!same(rejoined, [2, true])) fail("a missed change reconnects", rejoined, [2, true]);
  else console.log("ok: a missed change reconnects");
  const snap = JSON.parse(recorded.snapshot);
  snap.screen.caption = "FRESH";
  await deliver(sessionId, JSON.stringify(snap));
  const caption = await evaluate(sessionId, "document.getElementById('caption').textContent");
  if (caption !== "FRESH") fail("the new snapshot is shown", caption, "FRESH");
  await send("Target.closeTarget", { targetId });
}

// Every size, both forms, with the longest texts of the quiz and its picture, then with the
// standings of ten teams of long names: nothing outside the viewport. The overlay keeps its bar of
// team panels under the standings.
async function fitsEverySize() {
  const sizes = [[1280, 720], [1920, 1080], [3840, 2160], [800, 1280], [1024, 768]];
  const long = JSON.parse(recorded.snapshot);
  long.screen.caption = "BABAK FINAL ".repeat(12);
  long.screen.question = "Sebutkan ".repeat(80) + "?";
  long.screen.answer = "Jawab: " + "panjang ".repeat(40);
  long.screen.picture = Object.keys(pictures)[0] || "";
  for (const team of long.teams) team.name = team.name + " " + "Nama Tim Panjang ".repeat(4);
  const standings = {
    t: "chg", seq: long.seq + 1,
    screen: { standings: {
      title: "LOMBA CERDAS CERMAT ".repeat(6) + "— KLASEMEN",
      rows: Array.from({ length: 10 }, (_, i) => ({
        place: (i + 1) + ".", name: "SMA Negeri " + (i + 1) + " " + "Nama Tim Panjang ".repeat(6),
        score: String(-123456789 + i), colour: "#ccffcc", buzz: i === 3,
      })),
    } },
  };
  for (const overlay of [false, true]) {
    for (const [w, h] of sizes) {
      const { targetId, sessionId } = await open(overlay ? "&tampilan=overlay" : "", w, h);
      await deliver(sessionId, JSON.stringify(long));
      for (const [form, message] of [["", null], [" with the standings", standings]]) {
        if (message) await deliver(sessionId, JSON.stringify(message));
        await evaluate(sessionId, frame);
        const fits = await evaluate(sessionId, FITS);
        const what = (overlay ? "overlay " : "") + w + "x" + h + form;
        if (fits.scroll || fits.out.length) fail(what + " fits", fits, { scroll: false, out: [] });
        else console.log("ok: " + what + " fits");
        const seen = await evaluate(sessionId, READ_PAGE);
        const wanted = overlay ? ["teams"] : message ? ["standings"] : ["question", "answer", "picture", "teams"];
        if (!same(seen.shown, wanted)) fail(what + ": the parts shown", seen.shown, wanted);
        if (!overlay && !message && seen.picture !== "" && seen.picture.indexOf("0x") === 0)
          fail(what + ": the picture loaded", seen.picture, "its size");
      }
      await send("Target.closeTarget", { targetId });
    }
  }
  // The overlay over a camera: transparent everywhere but the bar.
  const { targetId, sessionId } = await open("&tampilan=overlay", 1920, 1080);
  await send("Emulation.setDefaultBackgroundColorOverride", { color: { r: 0, g: 0, b: 0, a: 0 } }, sessionId);
  await deliver(sessionId, recorded.snapshot);
  for (const step of recorded.steps.slice(0, 4)) for (const m of step.messages) await deliver(sessionId, m);
  await evaluate(sessionId, frame);
  const seen = await evaluate(sessionId,
    "[getComputedStyle(document.body).backgroundColor, getComputedStyle(document.getElementById('question')).display]");
  if (!same(seen, ["rgba(0, 0, 0, 0)", "none"])) fail("the overlay is transparent and bare", seen, ["rgba(0, 0, 0, 0)", "none"]);
  else console.log("ok: the overlay is transparent and bare");
  await shoot(sessionId, "browser-overlay.png");
  await send("Target.closeTarget", { targetId });
}

// The headers the program serves the page with: the page's own script and style alone, no inline
// code. Served from loopback, on a port the system picks, with the pictures the feed handed over
// at their paths; every page of the check is opened from here.
const CSP =
  "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; " +
  "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
const HEADERS = { "Content-Security-Policy": CSP, "Cache-Control": "no-store",
                  "Referrer-Policy": "no-referrer", "X-Content-Type-Options": "nosniff" };
async function serve() {
  const folder = path.dirname(path.resolve(pagePath));
  const types = { "layar.html": "text/html", "layar.js": "text/javascript", "layar.css": "text/css" };
  const server = http.createServer((request, response) => {
    const at = new URL(request.url, "http://x").pathname;
    if (Object.prototype.hasOwnProperty.call(pictures, at)) {
      response.writeHead(200, Object.assign({ "Content-Type": "image/png" }, HEADERS));
      response.end(Buffer.from(pictures[at], "base64"));
      return;
    }
    const name = at.split("/").pop() || "layar.html";
    const file = name === "layar" ? "layar.html" : name;
    if (!types[file]) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, Object.assign({ "Content-Type": types[file] + "; charset=utf-8" }, HEADERS));
    response.end(fs.readFileSync(path.join(folder, file)));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return server;
}

async function underStrictHeaders(port) {
  const { targetId, sessionId } = await open("", 1920, 1080);
  await deliver(sessionId, recorded.snapshot);
  for (const step of recorded.steps) for (const m of step.messages) await deliver(sessionId, m);
  await evaluate(sessionId, frame);
  const last = recorded.steps[recorded.steps.length - 1];
  const page = await evaluate(sessionId, READ_PAGE);
  const violations = await evaluate(sessionId, "window.__violations");
  const url = await evaluate(sessionId, "window.__sockets[0].url");
  if (!same(page, last.expect)) fail("under the strict headers", page, last.expect);
  else if (violations.length) fail("the CSP is kept", violations, []);
  else if (url !== "ws://127.0.0.1:" + port + "/layar/ws?v=test")
    fail("the socket's address", url, "ws://127.0.0.1:PORT/layar/ws?v=test");
  else console.log("ok: under the strict headers, no CSP violation");
  await send("Target.closeTarget", { targetId });
}

const watchdog = setTimeout(() => {
  console.error("FAIL: Chromium did not answer within 90 s\n" + log());
  browser.kill("SIGKILL");
  process.exit(1);
}, 90000);

(async () => {
  let status = 0;
  let server = null;
  try {
    server = await serve();
    pageUrl = "http://127.0.0.1:" + server.address().port + "/layar?v=test";
    await followsTheWindow();
    await missedChange();
    await fitsEverySize();
    await underStrictHeaders(server.address().port);
    status = failures === 0 ? 0 : 1;
  } catch (error) {
    console.error("FAIL: " + error.message + "\n" + log());
    status = 1;
  }
  if (server) server.close();
  clearTimeout(watchdog);
  await close();
  process.exit(status);
})();
