// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the program's phone service: the page joins at once as a team whose colour and
// state are given as "RRGGBB,STATE" (window.axeSetupArgument), so that the checker sees the
// page as a team's phone shows it. "RRGGBB,STATE,CODE" then closes the socket with that code, as
// the service does when it turns the page away.
"use strict";
(function () {
  var parts = (window.axeSetupArgument || "ff0000,ready").split(",");
  function FakeSocket() {
    var socket = this;
    socket.readyState = 0;
    setTimeout(function () {
      socket.readyState = 1;
      if (socket.onopen) socket.onopen();
      if (socket.onmessage)
        socket.onmessage({
          data: JSON.stringify({ type: "hello", name: "SMA 1 Bandung", color: "#" + parts[0], state: parts[1] })
        });
      if (parts[2] && socket.onclose) {
        socket.readyState = 3;
        socket.onclose({ code: Number(parts[2]) });
      }
    }, 0);
  }
  FakeSocket.OPEN = 1;
  FakeSocket.prototype.send = function () {};
  FakeSocket.prototype.close = function () {};
  window.WebSocket = FakeSocket;
})();
