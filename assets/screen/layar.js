// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The audience screen in a browser: joins the program's viewer socket, applies its snapshot and
// its changes (the protocol is described in screens/screen_feed.h) and shows every text with
// textContent, never as markup. It sends nothing: when it misses a change it reconnects, and the
// snapshot at the new join puts it right. No inline handler, no eval: it runs under a strict CSP.
"use strict";

(function () {
  var params = new URLSearchParams(window.location.search);
  var token = params.get("v") || "";
  if (params.get("tampilan") === "overlay") document.documentElement.classList.add("overlay");

  var el = {
    caption: document.getElementById("caption"),
    question: document.getElementById("question"),
    answer: document.getElementById("answer"),
    options: document.getElementById("options"),
    tally: document.getElementById("tally"),
    picture: document.getElementById("picture"),
    pictureImg: document.getElementById("picture_img"),
    teams: document.getElementById("teams"),
    standings: document.getElementById("standings"),
    standingsTitle: document.getElementById("standings_title"),
    standingsRows: document.getElementById("standings_rows"),
    timer: document.getElementById("timer"),
    status: document.getElementById("status")
  };

  var look = null;
  var teams = [];
  var standingRows = [];
  var seq = -1;
  var socket = null;
  var retry = 0;
  var retryTimer = 0;

  var TEXT_CONNECTING = "Menyambungkan…";

  function setText(node, text) {
    text = text === undefined || text === null ? "" : String(text);
    if (node.textContent !== text) node.textContent = text;
  }

  function applyLook(l) {
    look = l;
    if (l.title) {
      document.title = String(l.title);
      setText(document.getElementById("title"), l.title);
    }
    var overlay = document.documentElement.classList.contains("overlay");
    if (!overlay) document.body.style.backgroundColor = l.bg;
    el.caption.style.color = l.caption;
    el.question.style.color = l.question;
    el.answer.style.color = l.answer;
    if (l.tally) el.tally.style.color = l.tally;
    el.options.style.color = l.question;
    el.standingsTitle.style.color = l.caption;
    el.timer.style.color = l.timer;
    if (l.font) document.body.style.fontFamily = '"' + l.font + '", "Liberation Sans", Arial, sans-serif';
    if (l.timer_font)
      el.timer.style.fontFamily = '"' + l.timer_font + '", "Liberation Sans Narrow", "Arial Narrow", sans-serif';
  }

  function applyScreen(s) {
    if ("caption" in s) setText(el.caption, s.caption);
    if ("question" in s) setText(el.question, s.question);
    if ("answer" in s) setText(el.answer, s.answer);
    if ("timer" in s) setText(el.timer, s.timer);
    if ("tally" in s) setText(el.tally, s.tally);
    if ("options" in s) applyOptions(s.options);
    if ("picture" in s) {
      var url = typeof s.picture === "string" ? s.picture : "";
      // Only a path on this server: the page's CSP allows no other origin anyway.
      if (url && url.charAt(0) === "/" && url.charAt(1) !== "/") {
        if (el.pictureImg.getAttribute("src") !== url) {
          el.pictureImg.style.width = "";
          el.pictureImg.style.height = "";
          el.pictureImg.setAttribute("src", url);
        }
        el.picture.hidden = false;
      } else {
        el.pictureImg.removeAttribute("src");
        el.picture.hidden = true;
      }
      document.documentElement.classList.toggle("picture", !el.picture.hidden);
    }
    if ("standings" in s) applyStandings(s.standings);
    if ("mode" in s) document.documentElement.setAttribute("data-mode", String(s.mode));
  }

  // A multiple-choice question's options, lettered, each as text.
  function applyOptions(options) {
    var list = Array.isArray(options) ? options : [];
    while (el.options.children.length > list.length) el.options.removeChild(el.options.lastChild);
    while (el.options.children.length < list.length) {
      var li = document.createElement("li");
      li.className = "option";
      el.options.appendChild(li);
    }
    list.forEach(function (text, i) {
      setText(el.options.children[i], text);
    });
  }

  // Like the window, a picture is drawn at most twice its own size.
  el.pictureImg.addEventListener("load", function () {
    var img = el.pictureImg;
    img.style.width = 2 * img.naturalWidth + "px";
    img.style.height = 2 * img.naturalHeight + "px";
  });

  function makeStanding() {
    var li = document.createElement("li");
    li.className = "standing";
    var parts = {};
    ["place", "name", "score"].forEach(function (part) {
      var span = document.createElement("span");
      span.className = part;
      li.appendChild(span);
      parts[part] = span;
    });
    return { node: li, parts: parts };
  }

  // "Klasemen" in place of the question, its picture and the team panels; null takes it away.
  function applyStandings(st) {
    var rows = st && typeof st === "object" && Array.isArray(st.rows) ? st.rows : null;
    document.documentElement.classList.toggle("standings", !!rows);
    el.standings.hidden = !rows;
    if (!rows) return;
    setText(el.standingsTitle, st.title);
    while (standingRows.length > rows.length) el.standingsRows.removeChild(standingRows.pop().node);
    while (standingRows.length < rows.length) {
      var made = makeStanding();
      el.standingsRows.appendChild(made.node);
      standingRows.push(made);
    }
    rows.forEach(function (row, i) {
      var shown = standingRows[i];
      row = row && typeof row === "object" ? row : {};
      shown.node.style.backgroundColor = row.buzz && look ? look.buzz : row.colour;
      shown.node.classList.toggle("buzz", !!row.buzz);
      setText(shown.parts.place, row.place);
      setText(shown.parts.name, row.name);
      setText(shown.parts.score, row.score);
    });
  }

  function makeTeam() {
    var li = document.createElement("li");
    li.className = "team";
    var parts = {};
    ["name", "player", "score", "round", "stake"].forEach(function (part) {
      var span = document.createElement("span");
      span.className = part;
      li.appendChild(span);
      parts[part] = span;
    });
    // An answer round's line: "Sudah menjawab", or the team's answer with its mark beside it.
    ["answer", "verdict"].forEach(function (part) {
      var span = document.createElement("span");
      span.className = part;
      parts.round.appendChild(span);
      parts[part] = span;
    });
    return { node: li, parts: parts, state: {} };
  }

  function paintTeam(team) {
    var s = team.state;
    team.node.style.backgroundColor = s.buzz && look ? look.buzz : s.colour;
    team.node.classList.toggle("buzz", !!s.buzz);
    if (look) team.parts.stake.style.color = look.stake;
    setText(team.parts.name, s.name);
    setText(team.parts.score, s.score);
    setText(team.parts.stake, s.stake);
    // The line keeps its height while empty, so that a buzz moves nothing.
    setText(team.parts.player, s.player);
    team.parts.player.hidden = !s.players;
    var answer = s.answer ? s.answer : s.entered;
    setText(team.parts.answer, answer);
    setText(team.parts.verdict, s.verdict);
    team.parts.answer.classList.toggle("entered", !s.answer && !!s.entered);
    if (look) {
      team.parts.answer.style.color = s.answer ? "" : look.entered || "";
      team.parts.verdict.style.color = (s.right ? look.right : look.wrong) || "";
    }
    team.parts.round.hidden = !s.round;
  }

  function applyTeam(team, change) {
    ["name", "colour", "score", "stake", "buzz", "player", "players", "round", "entered", "answer", "verdict", "right"].forEach(function (key) {
      if (key in change) team.state[key] = change[key];
    });
    paintTeam(team);
  }

  function applySnapshot(m) {
    applyLook(m.look || {});
    applyScreen(m.screen || {});
    while (el.teams.firstChild) el.teams.removeChild(el.teams.firstChild);
    teams = [];
    (m.teams || []).forEach(function (t) {
      var team = makeTeam();
      el.teams.appendChild(team.node);
      teams.push(team);
      applyTeam(team, t);
    });
    seq = m.seq;
  }

  function applyChange(m) {
    if (m.screen) applyScreen(m.screen);
    (m.teams || []).forEach(function (change) {
      var team = teams[change.i];
      if (team) applyTeam(team, change);
    });
    seq = m.seq;
  }

  // Texts shrink to the room they have rather than being cut off or pushing a scroll bar out.
  function fitRow(node) {
    node.style.fontSize = "";
    if (!node.textContent) return;
    var size = parseFloat(window.getComputedStyle(node).fontSize);
    for (var step = 0; step < 14 && node.scrollHeight > node.clientHeight + 1; ++step) {
      size *= 0.88;
      node.style.fontSize = size + "px";
    }
  }
  function fitLine(node) {
    node.style.fontSize = "";
    if (!node.textContent) return;
    var size = parseFloat(window.getComputedStyle(node).fontSize);
    for (var step = 0; step < 14 && node.scrollWidth > node.clientWidth + 1; ++step) {
      size *= 0.88;
      node.style.fontSize = size + "px";
    }
  }
  var fitPending = false;
  function fitSoon() {
    if (fitPending) return;
    fitPending = true;
    window.requestAnimationFrame(function () {
      fitPending = false;
      [el.caption, el.question, el.tally, el.answer].forEach(fitRow);
      [].forEach.call(el.options.children, fitLine);
      teams.forEach(function (team) {
        fitLine(team.parts.name);
        if (!team.parts.player.hidden) fitLine(team.parts.player);
        fitLine(team.parts.score);
        fitLine(team.parts.stake);
        if (!team.parts.round.hidden) fitLine(team.parts.answer);
      });
      if (!el.standings.hidden) {
        fitLine(el.standingsTitle);
        standingRows.forEach(function (row) {
          fitLine(row.parts.name);
          fitLine(row.parts.score);
        });
      }
    });
  }
  window.addEventListener("resize", fitSoon);

  function status(text) {
    setText(el.status, text);
  }

  function reconnect(soon) {
    if (retryTimer) return;
    // Back off up to ten seconds, with a little spread so that a hall of screens does not
    // come back all at once.
    var delay = soon ? 200 : Math.min(10000, 500 * Math.pow(2, retry));
    retry = Math.min(retry + 1, 5);
    retryTimer = window.setTimeout(function () {
      retryTimer = 0;
      connect();
    }, delay + Math.floor(Math.random() * 250));
  }

  function onMessage(event) {
    var m;
    try {
      m = JSON.parse(event.data);
    } catch (e) {
      return;
    }
    if (!m || typeof m !== "object") return;
    if (m.t === "snap") {
      applySnapshot(m);
      retry = 0;
      status("");
    } else if (m.t === "chg") {
      if (seq < 0) return;
      if (m.seq !== seq + 1) {
        // A change went missing: start again from a fresh snapshot.
        seq = -1;
        var old = socket;
        socket = null;
        if (old) old.close();
        reconnect(true);
        return;
      }
      applyChange(m);
    } else {
      return;
    }
    fitSoon();
  }

  function connect() {
    var scheme = window.location.protocol === "https:" ? "wss://" : "ws://";
    var url = scheme + window.location.host + "/layar/ws?v=" + encodeURIComponent(token);
    status(TEXT_CONNECTING);
    var s;
    try {
      s = new WebSocket(url);
    } catch (e) {
      reconnect(false);
      return;
    }
    socket = s;
    s.onmessage = function (event) {
      if (socket === s) onMessage(event);
    };
    s.onclose = function () {
      if (socket !== s) return;
      socket = null;
      seq = -1;
      status(TEXT_CONNECTING);
      reconnect(false);
    };
  }

  connect();
})();
