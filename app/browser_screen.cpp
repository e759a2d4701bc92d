// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/browser_screen.h"

#include "threads/handoff.h"

#include "buzzers/phone_answers.h"
#include "net/fan_out.h"
#include "net/hall_server.h"

#include <QFile>

namespace {

// Compiled in (app/CMakeLists.txt).
const QString PAGE_PATH = QStringLiteral(":/screen/layar");

// The page loads its script, style and picture from here, and its socket from here by name: a
// browser that does not count ws:// under 'self' still connects, and nothing else can.
const char* const CSP = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                        "connect-src 'self' ws://{host}; base-uri 'none'; form-action 'none'; "
                        "frame-ancestors 'none'";

// The close codes its page knows, as the phones' page does.
constexpr FanOut::Codes CODES{4001, 4004};

// Copies the bytes once into an immutable string. Afterwards the event loop and the network's
// thread can hold the same copy without a lock, since neither can change it.
WsSession::Message shared(const QByteArray& bytes)
{
    return std::make_shared<const std::string>(bytes.toStdString());
}

} // namespace

// Registers with the hall, which then calls attach(), detach() and moved(). Nothing is served and
// no viewer token is made until start() or a caller asks for one. The hall is kept by reference
// and must outlive this object.
BrowserScreen::BrowserScreen(HallPort& hall, const QString& state_dir, QObject* parent,
                             store::Writer* writer)
    : QObject(parent)
    , hall_(hall)
    , state_dir_(state_dir)
    , writer_(writer)
{
    hall_.add(*this);
}

BrowserScreen::~BrowserScreen()
{
    // Signals are blocked before leaving the hall because detach() and moved() can emit, and
    // listeners should not hear from an object that is being destroyed.
    blockSignals(true);
    hall_.remove(*this);
}

// Starts serving, or moves an already served screen to another port. On failure the screen ends up
// off, even if it was served before, and error_text() tells why.
BrowserScreen::Outcome BrowserScreen::start(quint16 port)
{
    error_text_.clear();
    const bool was_served = served_;
    // Set before the hall is opened because attach() reads served_ to decide whether its section
    // begins open and whether the fan-out gets a token.
    served_ = true;
    // The phones' port holds while they are on: the screen joins them there.
    const Outcome outcome = hall_.open(*this, port, false);
    if (outcome != Outcome::Started) {
        served_ = false;
        error_text_ = hall_.error_text();
        // Listeners are told only if they had seen the screen as served; a first start that fails
        // changes nothing for them.
        if (was_served) {
            emit servedChanged(false);
            emit linkChanged();
        }
        return outcome;
    }
    // Needed when the server was already running with this section closed, as after a stop() while
    // the phones stayed on: attach() does not have to run again then.
    post_open();
    if (!was_served) emit servedChanged(true);
    emit linkChanged();
    return Outcome::Started;
}

void BrowserScreen::stop()
{
    if (!served_) return;
    // Cleared first, so that post_open() posts a closed section and an empty token. That must
    // happen before hall_.close(), since on_network() drops its work once detach() has cleared
    // fan_.
    served_ = false;
    post_open();
    // The count is set to zero here at once instead of waiting for the fan-out to report its
    // viewers gone.
    if (viewers_ != 0) {
        viewers_ = 0;
        emit viewersChanged();
    }
    hall_.close(*this);
    emit servedChanged(false);
    emit linkChanged();
}

void BrowserScreen::post_open()
{
    // The members are copied on this thread and the copies travel with the work, so the network's
    // thread never reads served_, section_ or the token object. While closed, viewer_token() is
    // not called, so closing does not create a token.
    const bool open = served_;
    std::string token = open ? viewer_token().value().toStdString() : std::string();
    const int section = section_;
    on_network([open, section, token = std::move(token)](HallServer& server, FanOut& fan) mutable {
        server.routes().open(section, open);
        fan.set(open, std::move(token));
    });
}

// Puts the page, its script and style, the socket and any current picture on a new server. Returns
// an empty string on success, or the name of the compiled-in file that could not be opened.
QString BrowserScreen::attach(HallServer& server)
{
    std::string pages[3];
    const char* const kinds[3] = {".html", ".js", ".css"};
    // All three files are read before the server is touched, so a failure returns with no route
    // added and no member changed.
    for (int i = 0; i < 3; ++i) {
        QFile file(PAGE_PATH + QLatin1String(kinds[i]));
        if (!file.open(QIODevice::ReadOnly)) return file.fileName();
        pages[i] = file.readAll().toStdString();
    }
    auto live = std::make_shared<std::atomic<bool>>(true);
    // From the network's thread: queued to this one, and dropped once this server is gone.
    auto changed = [this, live] {
        // Many joins and leaves in a row become one queued call: the first sets the flag, and the
        // others return while it is set.
        if (viewers_queued_.exchange(true)) return;
        post_call(this, [this, live] {
                // Cleared before the count is read. A change that comes after this line queues a
                // call of its own; clearing it later could lose that change.
                viewers_queued_ = false;
                // The flag belongs to this one server. Checking fan_ alone would not do, because
                // after a restart it points to the next server's fan-out.
                if (!*live || !fan_) return;
                const int count = served_ ? fan_->count() : 0;
                if (count == viewers_) return;
                viewers_ = count;
                emit viewersChanged();
            });
    };
    auto fan = std::make_shared<FanOut>(server, CODES, std::move(changed));
    fan->set(served_, served_ ? viewer_token().value().toStdString() : std::string());
    // A new server starts from the snapshot kept here, because on_network() drops what is set
    // while there is no server.
    fan->set_state(shared(snapshot_));

    Routes& routes = server.routes();
    using phone_answers::Refusal;
    const int section = routes.add_section({phone_answers::answer(Refusal::ScreenHost),
                                            phone_answers::answer(Refusal::ScreenOff), served_});
    const char* const types[3] = {"text/html; charset=utf-8", "text/javascript; charset=utf-8",
                                  "text/css; charset=utf-8"};
    for (int i = 0; i < 3; ++i) {
        Route page;
        // Gives "/layar" for the page, "/layar.js" for the script and "/layar.css" for the style.
        page.path = std::string("/layar") + (i == 0 ? "" : kinds[i]);
        page.section = section;
        page.body = std::make_shared<const std::string>(std::move(pages[i]));
        page.type = types[i];
        page.csp = CSP;
        // The page itself only with the current token; its script and style hold nothing secret.
        if (i == 0) {
            page.admits = [fan = fan.get()](const Query& query) { return fan->admits(query["v"]); };
            page.refused = phone_answers::answer(Refusal::OldScreenLink);
        }
        routes.set(std::move(page));
    }
    Route socket;
    socket.path = "/layar/ws";
    socket.section = section;
    socket.credentials = {"v"};
    socket.accept = [fan = fan.get()](Upgrade&& upgrade) { fan->accept(std::move(upgrade)); };
    routes.set(std::move(socket));
    // Like the snapshot, a picture set while no server was there has to be added now.
    if (picture_served()) {
        Route picture;
        picture.path = picture_path_.toStdString();
        picture.section = section;
        picture.body = shared(picture_png_);
        picture.type = "image/png";
        routes.set(std::move(picture));
    }
    server.add_ticker([fan = fan.get()](auto now) { fan->tick(now); });
    // The routes, the ticker and fan_ hold only plain pointers, so the server is handed the shared
    // one.
    server.keep(fan);
    // Set last, because a non-null fan_ is what lets on_network() post to the server.
    fan_ = fan.get();
    section_ = section;
    live_ = std::move(live);
    return {};
}

// Every viewer went with the server.
void BrowserScreen::detach()
{
    // Calls still queued by this server share the flag and do nothing when they run.
    if (live_) *live_ = false;
    fan_ = nullptr;
    if (viewers_ == 0) return;
    viewers_ = 0;
    emit viewersChanged();
}

// Called when the hall's serving changes other than through start() or stop(). If the screen was
// not served, losing the server changes nothing for it; otherwise the link is announced as
// changed, and is empty when serving ended.
void BrowserScreen::moved(bool served)
{
    if (!served) {
        if (!served_) return;
        served_ = false;
        emit servedChanged(false);
    }
    emit linkChanged();
}

void BrowserScreen::on_network(std::function<void(HallServer&, FanOut&)> work)
{
    // Without a server the work is dropped, not queued. fan_ is set only between attach() and
    // detach(), so it also stands for the server being there.
    if (!fan_) return;
    HallServer* server = hall_.server();
    server->post([server, fan = fan_, work = std::move(work)] { work(*server, *fan); });
}

const ViewerToken& BrowserScreen::viewer_token() const
{
    if (viewer_token_) return *viewer_token_;
    // Created once and then kept, so the reference returned stays valid as long as this object,
    // also across renew_link().
    viewer_token_ = std::make_unique<ViewerToken>(state_dir_, writer_);
    // Made on first use, from a const member; the signal is this object's all the same.
    auto* self = const_cast<BrowserScreen*>(this);
    if (store::File* file = viewer_token_->file())
        connect(file, &store::File::keptChanged, self, &BrowserScreen::keptChanged);
    return *viewer_token_;
}

void BrowserScreen::flush_files()
{
    // A token that was never made has no file to wait for, and this must not create one.
    if (viewer_token_) viewer_token_->flush();
}

QString BrowserScreen::link() const
{
    if (!served_ || !hall_.serving()) return {};
    return QStringLiteral("http://%1:%2/layar?v=%3")
        .arg(hall_.link_host())
        .arg(port())
        .arg(viewer_token().value());
}

QString BrowserScreen::overlay_link() const
{
    const QString link = this->link();
    // "&" is right because a link that is not empty already carries "?v=".
    return link.isEmpty() ? link : link + QStringLiteral("&tampilan=overlay");
}

void BrowserScreen::renew_link()
{
    // Called for its effect: it makes the token if there is none yet, so that viewer_token_ is not
    // null on the next line.
    viewer_token();
    viewer_token_->renew();
    post_open();
    emit linkChanged();
}

void BrowserScreen::set_snapshot(const QByteArray& snapshot)
{
    snapshot_ = snapshot;
    on_network([state = shared(snapshot)](HallServer&, FanOut& fan) { fan.set_state(state); });
}

void BrowserScreen::send_change(const QByteArray& change, const QByteArray& snapshot)
{
    snapshot_ = snapshot;
    if (!served_) return;
    // Made once, and the one copy sent to every viewer.
    on_network([change = shared(change), state = shared(snapshot)](HallServer&, FanOut& fan) {
        fan.change(change, state);
    });
}

bool BrowserScreen::picture_served() const
{
    // A picture counts as served only with bytes, a path longer than a single "/", and a size up
    // to the hall's limit. A picture one byte over the limit is kept here but gets no route.
    return !picture_png_.isEmpty() && picture_path_.size() >= 2 &&
           static_cast<std::size_t>(picture_png_.size()) <= hall_.limits().max_picture_bytes;
}

void BrowserScreen::set_picture(const QString& path, const QByteArray& png)
{
    // Read before the members change: afterwards picture_served() and the path would describe the
    // new picture, and the old route could not be named.
    const std::string before = picture_served() ? picture_path_.toStdString() : std::string();
    picture_path_ = path;
    picture_png_ = png;
    Route picture;
    if (picture_served()) {
        picture.path = path.toStdString();
        picture.section = section_;
        picture.body = shared(png);
        picture.type = "image/png";
    }
    on_network([before, picture = std::move(picture)](HallServer& server, FanOut&) mutable {
        // The old route goes first. When both pictures use the same path, the other order would
        // remove the one just added. A picture that is not served leaves the body null, so only
        // the removal happens.
        if (!before.empty()) server.routes().remove(before);
        if (picture.body) server.routes().set(std::move(picture));
    });
}
