// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/viewer_token.h"
#include "net/hall_port.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class FanOut;

// The audience screen in a browser, as the event loop sees its server side: read-only, at
// /layar?v=<viewer token> on the hall's server (started on the port asked for when nothing else
// is served; with the phones on, on theirs), its page, script and style, the question's picture,
// and its viewers' sockets in a FanOut there. Viewers get the whole screen when they join and
// every change after it; they can never press.
class BrowserScreen final : public QObject, public HallPort::Service {
    Q_OBJECT

public:
    using Outcome = HallPort::Outcome;

    // The viewer token is kept in state_dir (none: in memory only), written by writer (null: one
    // of its own), which must outlive this object.
    BrowserScreen(HallPort& hall, const QString& state_dir, QObject* parent = nullptr,
                  store::Writer* writer = nullptr);
    ~BrowserScreen() override;

    Outcome start(quint16 port);
    QString error_text() const { return error_text_; }
    void stop();
    bool served() const { return served_; }
    quint16 port() const { return hall_.port(); }
    // "http://host:port/layar?v=…", and its overlay form; empty while the screen is off.
    QString link() const;
    QString overlay_link() const;
    // A new viewer token: viewers that hold the old link are sent away.
    void renew_link();
    // Made, and kept in the state folder, only once the screen is first asked for.
    const ViewerToken& viewer_token() const;
    int viewer_count() const { return viewers_; }
    // Returns once the viewer token's file (layar.token) is written (or has failed).
    void flush_files();

    // What a viewer is sent: the whole screen at its join, and each change as it comes, with the
    // whole screen after it for the viewers joining next.
    void set_snapshot(const QByteArray& snapshot);
    void send_change(const QByteArray& change, const QByteArray& snapshot);
    // The question's picture, as a PNG at its own path (empty: none); the path dies with it.
    void set_picture(const QString& path, const QByteArray& png);

signals:
    // The writes of the viewer token's file stopped reaching the disk (kept false, with why), or
    // reach it again.
    void keptChanged(bool kept, const QString& problem);
    void servedChanged(bool served);
    void linkChanged();
    void viewersChanged();

private:
    QString attach(HallServer& server) override;
    void detach() override;
    void moved(bool served) override;
    // Carried out on the server's thread, while there is one.
    void on_network(std::function<void(HallServer&, FanOut&)> work);
    // Whether viewers may join, with the current token; the page and the socket with it.
    void post_open();
    bool picture_served() const;

    HallPort& hall_;
    QString state_dir_;
    store::Writer* writer_ = nullptr;
    mutable std::unique_ptr<ViewerToken> viewer_token_;
    QString error_text_;
    bool served_ = false;
    int viewers_ = 0;
    // The fan-out on the hall's server, while it serves, and its part of the site; its thread's,
    // reached only by posting.
    FanOut* fan_ = nullptr;
    int section_ = -1;
    // Which server a queued call belongs to: one from before a stop is dropped.
    std::shared_ptr<std::atomic<bool>> live_;
    std::atomic<bool> viewers_queued_{false};
    QByteArray snapshot_;
    QString picture_path_;
    QByteArray picture_png_;
};
