// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the program's phone service in an answer round: the page joins as a team and is
// sent what window.axeSetupArgument names, so that the checker sees each state a team's phone
// shows while every team answers:
//   written        a written question, open, nothing sent yet
//   written-sent   the same with the team's answer in
//   written-late   closed: "Waktu habis", with the team's answer and a late one refused
//   choice         a multiple-choice question with the team's option chosen
//   choice-closed  the same once closed
//   stake          a secret stake asked for
//   stake-sent     the team's stake received, and a refused one
"use strict";
(function () {
  var what = window.axeSetupArgument || "written";
  var question = "Sebutkan ibu kota provinsi Jawa Barat, yang dikenal sebagai <Kota Kembang>!";
  var options = [
    { letter: "A", text: "Jakarta" },
    { letter: "B", text: "Bandung" },
    { letter: "C", text: "Surabaya" },
    { letter: "D", text: "Medan" }
  ];
  var messages = {
    written: [{ type: "round", kind: "tulis", q: 1, question: question, options: [], open: true },
              { type: "answer", q: 1, given: false, text: "", option: -1 }],
    "written-sent": [{ type: "round", kind: "tulis", q: 1, question: question, options: [], open: true },
                     { type: "answer", q: 1, given: true, text: "Bandung", option: -1 }],
    "written-late": [{ type: "round", kind: "tulis", q: 1, question: question, options: [], open: false },
                     { type: "answer", q: 1, given: true, text: "Bandung", option: -1 },
                     { type: "refused", what: "answer", why: "late" }],
    choice: [{ type: "round", kind: "pilihan", q: 2, question: question, options: options, open: true },
             { type: "answer", q: 2, given: true, text: "Bandung", option: 1 }],
    "choice-closed": [{ type: "round", kind: "pilihan", q: 2, question: question, options: options, open: false },
                      { type: "answer", q: 2, given: true, text: "Bandung", option: 1 }],
    stake: [{ type: "stake", asking: true, max: 300, staked: false, amount: 0 }],
    "stake-sent": [{ type: "stake", asking: true, max: 300, staked: true, amount: 150 },
                   { type: "refused", what: "stake", why: "range" }]
  }[what];
  function FakeSocket() {
    var socket = this;
    socket.readyState = 0;
    setTimeout(function () {
      socket.readyState = 1;
      if (socket.onopen) socket.onopen();
      var all = [{ type: "hello", name: "SMA 1 Bandung", color: "#ccffcc", state: "ready" }].concat(messages);
      all.forEach(function (message) {
        if (socket.onmessage) socket.onmessage({ data: JSON.stringify(message) });
      });
    }, 0);
  }
  FakeSocket.OPEN = 1;
  FakeSocket.prototype.send = function () {};
  FakeSocket.prototype.close = function () {};
  window.WebSocket = FakeSocket;
})();
