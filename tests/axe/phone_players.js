// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the program's phone service for a team with players: the page joins as a team
// of the colour given and is sent what window.axeSetupArgument names, so that the checker sees
// each state of "Siapa Anda?":
//   ask        joined, nobody holds the phone yet: one button per player
//   chosen     a player chosen: the bell with the name and "Ganti"
//   again      "Ganti" pressed: the players again, the one holding it marked
//   refused    a choice refused (another team's player)
//   answering  a player chosen, in a written round: the name above the question
"use strict";
(function () {
  var parts = (window.axeSetupArgument || "ask").split(",");
  var what = parts[0];
  var colour = parts[1] || "ffcccc";
  var names = ["Rina", "Budi Santoso", "Siti <b>Aminah</b>", "Agus & Dewi"];
  var messages = {
    ask: [{ type: "players", players: names, chosen: -1 }],
    chosen: [{ type: "players", players: names, chosen: 0 }],
    again: [{ type: "players", players: names, chosen: 1 }],
    refused: [{ type: "players", players: names, chosen: -1 },
              { type: "refused", what: "player", why: "team" }],
    answering: [{ type: "players", players: names, chosen: 2 },
                { type: "round", kind: "tulis", q: 1, question: "Ibu kota Jawa Barat?", options: [], open: true },
                { type: "answer", q: 1, given: false, text: "", option: -1 }]
  }[what];
  function FakeSocket() {
    var socket = this;
    socket.readyState = 0;
    setTimeout(function () {
      socket.readyState = 1;
      if (socket.onopen) socket.onopen();
      var all = [{ type: "hello", name: "SMA 1 Bandung", color: "#" + colour, state: "ready" }].concat(messages);
      all.forEach(function (message) {
        if (socket.onmessage) socket.onmessage({ data: JSON.stringify(message) });
      });
      if (what === "again") document.getElementById("ganti").click();
    }, 0);
  }
  FakeSocket.OPEN = 1;
  FakeSocket.prototype.send = function () {};
  FakeSocket.prototype.close = function () {};
  window.WebSocket = FakeSocket;
})();
