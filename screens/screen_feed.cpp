// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/screen_feed.h"

#include "screens/hall_view.h"
#include "screens/style.h"
#include "threads/handoff.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>

#include <array>

namespace {

// Keeps browser viewers in step with the hall view by sending JSON differences. A change in the
// view schedules an update, which runs later from the event loop, compares the view with the
// stored copy in screen_ and teams_, and emits what differs under the next number. A joining
// viewer gets that stored copy whole, with the number it belongs to. Pictures take a side path: a
// pool thread encodes the PNG, and its path enters the state only when the result is back on the
// GUI thread.
QString hex(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

// Goes out with the snapshot alone and update never compares it, so only values that stay fixed
// while the program runs belong here.
QJsonObject look()
{
    return {
        {QStringLiteral("title"), style::text(style::TITLE_AUDIENCE)},
        {QStringLiteral("bg"), hex(style::BLACK)},
        {QStringLiteral("caption"), hex(style::COLOR_INFO_TEXT)},
        {QStringLiteral("question"), hex(style::COLOR_QUESTION_TEXT)},
        {QStringLiteral("answer"), hex(style::COLOR_ANSWER_TEXT)},
        {QStringLiteral("stake"), hex(style::COLOR_WAGER_TEXT)},
        {QStringLiteral("tally"), hex(style::COLOR_HALL_TALLY)},
        {QStringLiteral("entered"), hex(style::COLOR_HALL_ANSWERED)},
        {QStringLiteral("right"), hex(style::COLOR_HALL_RIGHT)},
        {QStringLiteral("wrong"), hex(style::COLOR_HALL_WRONG)},
        {QStringLiteral("buzz"), hex(style::COLOR_ACTIVE)},
        {QStringLiteral("timer"), hex(style::RED)},
        {QStringLiteral("font"), QString::fromLatin1(style::FONT_DISPLAY_INFO.family)},
        {QStringLiteral("timer_font"), QString::fromLatin1(style::FONT_TIMER.family)},
    };
}

QByteArray compact(const QJsonObject& message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

// 24 random bytes, 32 characters: not to be guessed, and never the same twice.
QString new_picture_path()
{
    std::array<quint32, 6> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    // Base64 makes 4 characters of every 3 bytes, and the url-safe alphabet has "-" and "_" for
    // "+" and "/", so the name is a single path segment that needs no escaping.
    return QStringLiteral("/layar/gambar/%1.png")
        .arg(QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding |
                                                QByteArray::OmitTrailingEquals)));
}

// Always a PNG made from the pixels, never the file's own bytes: the page gets no SVG to run,
// no animation and nothing that a file may hide beside its picture.
QByteArray encode_png(QImage image)
{
    // Pictures are only ever shrunk: 4000 x 3000 becomes 1440 x 1080, while 800 x 600 stays as it
    // is.
    if (image.width() > ScreenFeed::PICTURE_BOUND.width() ||
        image.height() > ScreenFeed::PICTURE_BOUND.height())
        image = image.scaled(ScreenFeed::PICTURE_BOUND, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An empty result means failure; take_picture treats it as no picture.
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}

} // namespace

ScreenFeed::ScreenFeed(const HallView& hall, QObject* parent)
    : QObject(parent)
    , hall_(hall)
{
    // The first copy is taken before any signal, so snapshot() has a state to give at once. A
    // picture already up is not in it yet: its path follows as a change when the PNG is ready.
    screen_ = screen_now();
    teams_ = teams_now();
    if (const Picture* picture = hall.picture()) set_picture(picture->image);
    connect(&hall, &HallView::changed, this, [this](HallView::Parts parts) {
        if (parts & HallView::Part::Picture) {
            // No picture becomes a null image, which set_picture takes as the order to clear.
            const Picture* picture = hall_.picture();
            set_picture(picture ? picture->image : QImage());
        }
        // Which part changed does not matter here, as update finds the differences by comparing.
        schedule();
    });
}

// The picture's path comes from picture_, not from the hall view, so the old path stays named
// until take_picture has the new one.
QJsonObject ScreenFeed::screen_now() const
{
    return {
        {QStringLiteral("caption"), hall_.caption()},
        {QStringLiteral("question"), hall_.question()},
        {QStringLiteral("answer"), hall_.answer()},
        {QStringLiteral("picture"), picture_},
        {QStringLiteral("timer"), hall_.timer()},
        {QStringLiteral("mode"),
         hall_.wagering() ? QStringLiteral("pertaruhan") : QStringLiteral("biasa")},
        {QStringLiteral("standings"), standings_now()},
        {QStringLiteral("options"), QJsonArray::fromStringList(hall_.options())},
        {QStringLiteral("tally"), hall_.tally()},
    };
}

// Hidden standings are an explicit null: update walks the keys of the new state, so a key left out
// would never tell the page that the table is gone.
QJsonValue ScreenFeed::standings_now() const
{
    if (!hall_.standings_shown()) return QJsonValue::Null;
    const StandingsText& shown = hall_.standings();
    QJsonArray rows;
    for (const StandingsLine& line : shown.lines)
        rows.append(QJsonObject{
            {QStringLiteral("place"), line.place},
            {QStringLiteral("name"), line.name},
            {QStringLiteral("score"), line.score},
            {QStringLiteral("colour"), hex(line.colour)},
            {QStringLiteral("buzz"), line.buzz},
        });
    return QJsonObject{{QStringLiteral("title"), shown.title}, {QStringLiteral("rows"), rows}};
}

void ScreenFeed::set_picture(const QImage& image)
{
    // Counted up for a null image too. If picture A is number 1 and clearing makes it 2, A's PNG
    // arrives late with 1 and take_picture drops it.
    const quint64 generation = ++picture_generation_;
    if (image.isNull()) {
        emit pictureChanged(QString(), QByteArray());
        picture_.clear();
        // This can run in the middle of an operation of the quiz, so the change is queued and not
        // sent at once.
        schedule();
        return;
    }
    // The pool's thread never touches the feed: the result goes to the application object,
    // which outlives it, and from there, on the GUI thread, to the feed if it is still there.
    QPointer<ScreenFeed> self(this);
    const QString path = new_picture_path();
    // The job holds copies of all it needs. A copied QImage shares its pixels under an atomic
    // count, so handing it to the thread is cheap.
    start_job(*QThreadPool::globalInstance(), [self, generation, path, image] {
        const QByteArray png = encode_png(image);
        QCoreApplication* app = QCoreApplication::instance();
        // The job may end after the application object is gone; its result is then dropped.
        if (!app) return;
        post_call(app, [self, generation, path, png] {
            if (self) self->take_picture(generation, path, png);
        });
    });
}

void ScreenFeed::take_picture(quint64 generation, const QString& path, const QByteArray& png)
{
    if (generation != picture_generation_) return;
    if (png.isEmpty()) {
        emit pictureChanged(QString(), QByteArray());
        picture_.clear();
    } else {
        emit pictureChanged(path, png);
        picture_ = path;
    }
    // Outside any operation of the quiz (this runs from the event loop), so it goes out at once:
    // the server has just let the old picture's path go.
    update();
}

QList<ScreenFeed::TeamShown> ScreenFeed::teams_now() const
{
    QList<TeamShown> shown;
    // The values reach TeamShown by position, and neighbours often share a type, so a swapped pair
    // would still compile.
    for (const HallView::Team& team : hall_.teams())
        shown.append({team.name, hex(team.colour), team.score, team.stake, team.buzz,
                      team.player, team.player_line, team.in_round, team.entered, team.answer, team.verdict, team.right});
    return shown;
}

// Snapshot and changes share these names. Each field is written even when empty, so a stake going
// from "50" back to "" counts as a change.
QJsonObject ScreenFeed::team_json(const TeamShown& team)
{
    return {
        {QStringLiteral("name"), team.name},   {QStringLiteral("colour"), team.colour},
        {QStringLiteral("score"), team.score}, {QStringLiteral("stake"), team.stake},
        {QStringLiteral("buzz"), team.buzz},   {QStringLiteral("round"), team.in_round},
        {QStringLiteral("player"), team.player}, {QStringLiteral("players"), team.player_line},
        {QStringLiteral("entered"), team.entered},
        {QStringLiteral("answer"), team.answer}, {QStringLiteral("verdict"), team.verdict},
        {QStringLiteral("right"), team.right},
    };
}

// Built from the stored copy, not from the hall view as it is now. With seq_ at 7 and an update
// waiting, the viewer gets state 7 and then change 8, which fits on it.
QByteArray ScreenFeed::snapshot() const
{
    QJsonArray teams;
    for (const TeamShown& team : teams_)
        teams.append(team_json(team));
    return compact({
        {QStringLiteral("t"), QStringLiteral("snap")},
        {QStringLiteral("v"), PROTOCOL_VERSION},
        {QStringLiteral("seq"), static_cast<qint64>(seq_)},
        {QStringLiteral("look"), look()},
        {QStringLiteral("screen"), screen_},
        {QStringLiteral("teams"), teams},
    });
}

void ScreenFeed::schedule()
{
    // Several signals before the event loop runs again share one update.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update, so that a signal raised while it runs queues another one
            // and is not lost.
            pending_ = false;
            update();
        },
        Qt::QueuedConnection);
}

// take_picture may call this while a queued update is still waiting; the later run then finds
// nothing new and sends nothing.
void ScreenFeed::update()
{
    const QJsonObject screen = screen_now();
    QJsonObject screen_change;
    for (auto it = screen.begin(); it != screen.end(); ++it)
        if (screen_.value(it.key()) != it.value()) screen_change.insert(it.key(), it.value());

    const QList<TeamShown> teams = teams_now();
    QJsonArray teams_change;
    for (qsizetype i = 0; i < teams.size(); ++i) {
        const QJsonObject now = team_json(teams.at(i));
        // A team with no earlier entry is compared with an empty object, so all its fields go out.
        // Otherwise a score going from "100" to "150" for the third team gives
        // {"i":2,"score":"150"}.
        const QJsonObject before = i < teams_.size() ? team_json(teams_.at(i)) : QJsonObject();
        QJsonObject change;
        for (auto it = now.begin(); it != now.end(); ++it)
            if (before.value(it.key()) != it.value()) change.insert(it.key(), it.value());
        if (change.isEmpty()) continue;
        // Added only after the test for emptiness, or every team would seem changed.
        change.insert(QStringLiteral("i"), static_cast<int>(i));
        teams_change.append(change);
    }
    // No number is used up here, since viewers take a gap in seq for a missed message.
    if (screen_change.isEmpty() && teams_change.isEmpty()) return;

    // The copy and the number move on before the signal, so a snapshot taken by a listener already
    // holds this change.
    screen_ = screen;
    teams_ = teams;
    ++seq_;
    QJsonObject message{{QStringLiteral("t"), QStringLiteral("chg")},
                        {QStringLiteral("seq"), static_cast<qint64>(seq_)}};
    if (!screen_change.isEmpty()) message.insert(QStringLiteral("screen"), screen_change);
    if (!teams_change.isEmpty()) message.insert(QStringLiteral("teams"), teams_change);
    emit changed(compact(message));
}
