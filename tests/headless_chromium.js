// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The system's Chromium, headless, driven over the DevTools protocol on a pipe, so nothing is
// downloaded. Shared by the page checks (axe_check.js, browser_screen.js).
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

function launch(chromiumPath, profilePrefix, extraArguments = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), profilePrefix));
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
      ...extraArguments,
      "--user-data-dir=" + profile,
      "about:blank",
    ],
    { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] },
  );
  let log = "";
  browser.stderr.on("data", (chunk) => (log += chunk));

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

  // Every such event from now on, until the returned function is called.
  function onEvent(method, sessionId, handler) {
    const listener = (message) => {
      if (message.method === method && message.sessionId === sessionId) handler(message.params);
    };
    listeners.push(listener);
    return () => {
      const at = listeners.indexOf(listener);
      if (at >= 0) listeners.splice(at, 1);
    };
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

  // Closes the browser, killing it if it does not go within 5 s, and removes its profile.
  async function close() {
    await Promise.race([send("Browser.close"), new Promise((done) => setTimeout(done, 5000))]).catch(
      () => {},
    );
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
  }

  return { browser, log: () => log, send, nextEvent, onEvent, evaluate, close };
}

module.exports = { launch };
