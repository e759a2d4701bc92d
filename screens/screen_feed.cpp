// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/screen_feed.h"

#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "screens/standings_text.h"
#include "screens/style.h"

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

// Turns the state of the quiz and the countdown into JSON messages. Signals call schedule, which
// queues one update; update builds the screen and the teams anew, compares them with the copies
// last sent, screen_ and teams_, and emits the differences under the next seq_. snapshot serves
// those same copies, not the live state, so that the next change fits what a new viewer holds.
// Pictures take a longer way: set_picture encodes on a pool thread, and take_picture hands over
// the bytes before update names their path. Apart from the encoding, the feed's work belongs on
// one thread, since its members have no lock.
QString hex(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

QJsonObject look()
{
    // Sent in snapshots only: update does not compare these values, so a viewer keeps the look it
    // joined with.
    return {
        {QStringLiteral("title"), style::text(style::TITLE_AUDIENCE)},
        {QStringLiteral("bg"), hex(style::BLACK)},
        {QStringLiteral("caption"), hex(style::COLOR_INFO_TEXT)},
        {QStringLiteral("question"), hex(style::COLOR_QUESTION_TEXT)},
        {QStringLiteral("answer"), hex(style::COLOR_ANSWER_TEXT)},
        {QStringLiteral("stake"), hex(style::COLOR_WAGER_TEXT)},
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
    // Six words of 4 bytes make 24, a multiple of 3, so base64 needs no padding and gives 32
    // characters.
    std::array<quint32, 6> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    // The URL alphabet has - and _ in place of + and /, so the name cannot add a slash to the
    // path.
    return QStringLiteral("/layar/gambar/%1.png")
        .arg(QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding |
                                                QByteArray::OmitTrailingEquals)));
}

// Always a PNG made from the pixels, never the file's own bytes: the page gets no SVG to run,
// no animation and nothing that a file may hide beside its picture.
QByteArray encode_png(QImage image)
{
    // Only shrinks: 3840 x 1080 becomes 1920 x 540, and a smaller picture keeps its size.
    if (image.width() > ScreenFeed::PICTURE_BOUND.width() ||
        image.height() > ScreenFeed::PICTURE_BOUND.height())
        image = image.scaled(ScreenFeed::PICTURE_BOUND, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // take_picture treats an empty array as no picture.
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}

} // namespace

ScreenFeed::ScreenFeed(const Quiz& quiz, const Countdown& countdown, QObject* parent)
    : QObject(parent)
    , quiz_(quiz)
    // The audience window's count shows "00" until the countdown first ticks.
    , timer_(countdown.seconds() == 0 ? style::text(style::TEXT_COUNT_AT_START)
                                      : QString::number(countdown.seconds()))
{
    // The state at the start counts as already sent, so snapshot works before any signal and the
    // first change holds only what differs from it.
    screen_ = screen_now();
    teams_ = teams_now();
    // The list has to hold pointers of a single type, so a signal with other parameters needs a
    // connect of its own.
    for (auto signal :
         {&Quiz::questionChanged, &Quiz::revealChanged, &Quiz::buzzerReset, &Quiz::snapshotChanged})
        connect(&quiz, signal, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::captionChanged, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::scoreChanged, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::stakeChanged, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::modeChanged, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::buzzedIn, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::rulesChanged, this, &ScreenFeed::schedule);
    connect(&countdown, &Countdown::secondsChanged, this, [this](Score seconds) {
        // Kept as text because the feed holds no reference to the countdown. A later return to
        // zero reads "0", not the opening text.
        timer_ = QString::number(seconds);
        schedule();
    });
}

QJsonObject ScreenFeed::screen_now() const
{
    const Question& question = quiz_.current_question();
    return {
        {QStringLiteral("caption"), quiz_.caption()},
        {QStringLiteral("question"), quiz_.question_shown() ? question.tanya : QString()},
        {QStringLiteral("answer"), quiz_.answer_shown()
                                       ? style::text(style::TEXT_ANSWER_SHOWN).arg(question.jawab)
                                       : QString()},
        {QStringLiteral("picture"), picture_},
        {QStringLiteral("timer"), timer_},
        {QStringLiteral("mode"),
         quiz_.wagering_mode() ? QStringLiteral("pertaruhan") : QStringLiteral("biasa")},
        {QStringLiteral("standings"), standings_now()},
    };
}

QJsonValue ScreenFeed::standings_now() const
{
    // An explicit null, not a missing key: update walks the keys of the new screen, so a key that
    // vanished would never be reported.
    if (!standings_shown_) return QJsonValue::Null;
    const StandingsText shown = standings_text(quiz_);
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

void ScreenFeed::set_standings_shown(bool on)
{
    if (on == standings_shown_) return;
    standings_shown_ = on;
    schedule();
}

void ScreenFeed::set_picture(const QImage& image)
{
    // A null image takes a number too, so that a picture still being encoded cannot appear after
    // it was taken away.
    const quint64 generation = ++picture_generation_;
    if (image.isNull()) {
        emit pictureChanged(QString(), QByteArray());
        picture_.clear();
        // Queued, since the caller may still be inside an operation of the quiz.
        schedule();
        return;
    }
    // The pool's thread never touches the feed: the result goes to the application object,
    // which outlives it, and from there, on the GUI thread, to the feed if it is still there.
    QPointer<ScreenFeed> self(this);
    const QString path = new_picture_path();
    QThreadPool::globalInstance()->start([self, generation, path, image] {
        const QByteArray png = encode_png(image);
        QCoreApplication* app = QCoreApplication::instance();
        // The application object may be gone by the time the encoding ends; the result is then
        // dropped.
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [self, generation, path, png] {
                if (self) self->take_picture(generation, path, png);
            },
            Qt::QueuedConnection);
    });
}

void ScreenFeed::take_picture(quint64 generation, const QString& path, const QByteArray& png)
{
    // If picture 2 is asked for while picture 1 is still being encoded, the counter stands at 2
    // and the result for 1 ends here, whichever finishes first.
    if (generation != picture_generation_) return;
    if (png.isEmpty()) {
        emit pictureChanged(QString(), QByteArray());
        picture_.clear();
    } else {
        // Until this point picture_ named the earlier picture, which viewers go on showing during
        // the encoding.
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
    for (int i = 0; i < quiz_.team_count(); ++i) {
        const Team& team = quiz_.team(i);
        // The values follow the order of TeamShown's fields; the first four are all strings, so a
        // swap would compile unnoticed.
        shown.append({team.name, hex(QColor::fromString(team.orig_color)),
                      QString::number(team.score),
                      team.stake_status == StakeStatus::Set
                          ? style::text(style::TEXT_STAKE_SHOWN).arg(team.wager)
                          : QString(),
                      quiz_.buzzed_team() == i});
    }
    return shown;
}

// snapshot and update both take their fields from here, so a field added here reaches both. The
// key "i" is taken: update adds it for the team's index.
QJsonObject ScreenFeed::team_json(const TeamShown& team)
{
    return {
        {QStringLiteral("name"), team.name},   {QStringLiteral("colour"), team.colour},
        {QStringLiteral("score"), team.score}, {QStringLiteral("stake"), team.stake},
        {QStringLiteral("buzz"), team.buzz},
    };
}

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
    // The first signal of an operation queues the update and the others return here, so they share
    // one message.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before update, so that a signal raised while changed is being handled queues
            // another pass and is not lost.
            pending_ = false;
            update();
        },
        Qt::QueuedConnection);
}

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
        const QJsonObject before = i < teams_.size() ? team_json(teams_.at(i)) : QJsonObject();
        QJsonObject change;
        for (auto it = now.begin(); it != now.end(); ++it)
            if (before.value(it.key()) != it.value()) change.insert(it.key(), it.value());
        if (change.isEmpty()) continue;
        // Added after the check for an empty change, since the index alone is no news. If only the
        // score of team 2 went to 150, the entry holds "i" 2 and "score" "150".
        change.insert(QStringLiteral("i"), static_cast<int>(i));
        teams_change.append(change);
    }
    // Reached when a signal altered nothing visible, or when take_picture's update already sent
    // it. No number is used up, so the sequence has no gaps.
    if (screen_change.isEmpty() && teams_change.isEmpty()) return;

    // Stored and numbered before the emit, so that a slot calling snapshot or sequence gets the
    // state this message leads to.
    screen_ = screen;
    teams_ = teams;
    ++seq_;
    QJsonObject message{{QStringLiteral("t"), QStringLiteral("chg")},
                        {QStringLiteral("seq"), static_cast<qint64>(seq_)}};
    if (!screen_change.isEmpty()) message.insert(QStringLiteral("screen"), screen_change);
    if (!teams_change.isEmpty()) message.insert(QStringLiteral("teams"), teams_change);
    emit changed(compact(message));
}
