// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the program's viewer socket: the browser screen gets a snapshot of a quiz in
// play (a question and its answer shown, one team buzzed in, one with a stake), in the form
// window.axeSetupArgument names ("" or "overlay"), or with "Klasemen" up ("standings").
"use strict";
(function () {
  if (window.axeSetupArgument === "overlay" && window.location.search.indexOf("tampilan") < 0)
    window.history.replaceState(null, "", window.location.pathname + "?v=x&tampilan=overlay");
  var look = {
    title: "Layar Penonton", bg: "#000000", caption: "#00ff00", question: "#ffffff",
    answer: "#7cfc00", stake: "#800000", buzz: "#ffff00", timer: "#ff0000",
    font: "Arial", timer_font: "Impact"
  };
  var snapshot = {
    t: "snap", v: 1, seq: 3, look: look,
    screen: {
      caption: "BABAK PERTARUHAN", question: "Apa ibu kota Jepang?", answer: "Jawab: Tokyo",
      picture: "", timer: "7", mode: "pertaruhan", standings: null
    },
    teams: [
      { name: "SMA 1 Bandung", colour: "#ffcccc", score: "300", stake: "", buzz: false },
      { name: "SMA 3 Solo", colour: "#ccffcc", score: "150", stake: "Taruhan: 50", buzz: true },
      { name: "SMK 2 Medan", colour: "#ccccff", score: "-50", stake: "", buzz: false }
    ]
  };
  if (window.axeSetupArgument === "standings")
    snapshot.screen.standings = {
      title: "LOMBA CERDAS CERMAT — KLASEMEN",
      rows: snapshot.teams.map(function (team, i) {
        return { place: i + 1 + ".", name: team.name, score: team.score, colour: team.colour,
                 buzz: team.buzz };
      })
    };
  function FakeSocket() {
    var socket = this;
    socket.readyState = 0;
    setTimeout(function () {
      socket.readyState = 1;
      if (socket.onopen) socket.onopen();
      if (socket.onmessage) socket.onmessage({ data: JSON.stringify(snapshot) });
    }, 0);
  }
  FakeSocket.OPEN = 1;
  FakeSocket.prototype.send = function () {};
  FakeSocket.prototype.close = function () {};
  window.WebSocket = FakeSocket;
})();
