// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/device_keys.h"
#include "buzzers/phone_registry.h"

#include <QJsonObject>
#include <QtTest>

#include <set>

using namespace std::chrono_literals;
using Refusal = DeviceKeys::Refusal;

namespace {

// Three places a team, three keys an address, six keys in all.
PhoneLimits small_limits()
{
    PhoneLimits limits;
    limits.phones_per_team = 3;
    limits.devices_per_address = 3;
    limits.keys_kept = 6;
    return limits;
}

// A phone's key by its name in the script: a well formed secret.
std::string secret(const QString& name)
{
    return (name + QString(22, QLatin1Char('A'))).left(22).toStdString();
}

const DeviceKeys::Time START{std::chrono::milliseconds(1'800'000'000'000)};

// The keys, the time and the phones joined, driven by a script of steps separated by ";":
//   take NAME TEAM ADDRESS RESULT   a new key (ok, locked, team or address)
//   use NAME RESULT                 its phone comes back with it (ok, locked or none)
//   join NAME / leave NAME          its phone joins or leaves
//   lock / unlock / let NAME / away NAME [ADDRESS] / erase / wait 30m|12h / used NAME
struct Hall {
    explicit Hall(const PhoneLimits& limits)
        : keys(limits)
    {
    }

    DeviceKeys::IsLive is_live() const
    {
        return [this](std::uint64_t id) { return live.count(id) > 0; };
    }

    // The first step that did not go as told, or nothing.
    QString run(const QString& script)
    {
        for (const QString& step : script.split(';', Qt::SkipEmptyParts)) {
            const QStringList w = step.simplified().split(' ');
            const QString& what = w[0];
            QString result;
            if (what == "take") {
                const DeviceKeys::Admission a =
                    keys.take(w[2].toInt(), w[3].toStdString(), secret(w[1]), now, is_live());
                if (a.device) ids[w[1]] = a.device->id;
                result = outcome(a);
                if (result != w[4]) return step + " gave " + result;
            } else if (what == "use") {
                const DeviceKeys::Admission a = keys.use(secret(w[1]), now, is_live());
                result =
                    a.refusal == Refusal::None && !a.device ? QStringLiteral("none") : outcome(a);
                if (result != w[2]) return step + " gave " + result;
            } else if (what == "join") {
                live.insert(ids.value(w[1]));
            } else if (what == "leave") {
                live.erase(ids.value(w[1]));
            } else if (what == "lock" || what == "unlock") {
                keys.set_locked(what == "lock", is_live());
            } else if (what == "let") {
                keys.let_in(ids.value(w[1]));
            } else if (what == "away") {
                keys.send_away(ids.value(w[1]), w.size() > 2 ? w[2].toStdString() : std::string());
            } else if (what == "erase") {
                keys.erase_idle(is_live());
            } else if (what == "wait") {
                const int n = w[1].chopped(1).toInt();
                now += w[1].endsWith('h') ? std::chrono::milliseconds(std::chrono::hours(n))
                                          : std::chrono::milliseconds(std::chrono::minutes(n));
            } else if (what == "used") {
                keys.used({ids.value(w[1])}, now);
            } else {
                return "unknown step " + step;
            }
        }
        return {};
    }

    static QString outcome(const DeviceKeys::Admission& a)
    {
        switch (a.refusal) {
        case Refusal::None:
            return QStringLiteral("ok");
        case Refusal::Locked:
            return QStringLiteral("locked");
        case Refusal::TeamFull:
            return QStringLiteral("team");
        case Refusal::AddressFull:
            return QStringLiteral("address");
        }
        return {};
    }

    // The names of the keys kept, in the order they were given.
    QString kept() const
    {
        QStringList names;
        for (const DeviceKeys::Device& device : keys.devices(now))
            names << ids.key(device.id);
        return names.join(' ');
    }

    DeviceKeys keys;
    DeviceKeys::Time now = START;
    std::set<std::uint64_t> live;
    QHash<QString, std::uint64_t> ids;
};

} // namespace

class DeviceKeysTest : public QObject {
    Q_OBJECT

private slots:
    // A team's token and a device key are compared byte for byte over their whole length: one
    // wrong character anywhere, the first and the last included, is a wrong secret.
    void a_secret_matches_only_whole_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<bool>("same");
        QTest::newRow("the same") << QByteArray("Xk3_pQ9-aZ") << true;
        QTest::newRow("the first character wrong") << QByteArray("Yk3_pQ9-aZ") << false;
        QTest::newRow("the last character wrong") << QByteArray("Xk3_pQ9-aY") << false;
        QTest::newRow("one in the middle wrong") << QByteArray("Xk3_pR9-aZ") << false;
        QTest::newRow("its start only") << QByteArray("Xk3_pQ9-a") << false;
        QTest::newRow("one character more") << QByteArray("Xk3_pQ9-aZz") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void a_secret_matches_only_whole()
    {
        QFETCH(QByteArray, given);
        QFETCH(bool, same);
        const std::string_view kept("Xk3_pQ9-aZ");
        const std::string_view sent(given.constData(), static_cast<std::size_t>(given.size()));
        QCOMPARE(PhoneRegistry::same_secret(sent, kept), same);
        QCOMPARE(PhoneRegistry::same_secret(kept, sent), same);
        // An empty secret kept (a team without a token) matches nothing, not even nothing.
        QVERIFY(!PhoneRegistry::same_secret({}, {}));
    }

    void who_may_use_a_key_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a team's places count its phones joined, not its keys")
            << "take a 0 x ok; take b 0 y ok; take c 0 z ok; take d 0 w ok; join a; join b; join c;"
               "take e 0 v team; leave b; take e 0 v ok; take f 1 u ok"
            << "a b c d e f";
        QTest::newRow("an address's key used longest ago, not joined, gives its place")
            << "take a 0 x ok; wait 20m; take b 1 x ok; wait 20m; take c 2 x ok; wait 20m;"
               "use a ok; take d 0 x ok; join a; join c; join d; take e 1 x address"
            << "a c d";
        QTest::newRow("a join refused for its team's places erases no key")
            << "take a 1 x ok; take b 0 x ok; take f 2 x ok; join b; join f; take c 0 y ok;"
               "join c; take d 0 z ok; join d; take e 0 x team"
            << "a b f c d";
        QTest::newRow("a key unused for 12 hours lapses, not while its phone is joined")
            << "take a 0 x ok; take b 0 y ok; join b; take c 0 z ok; wait 12h; use c ok; wait 1m;"
               "use a none; use b ok; use c ok"
            << "b c";
        QTest::newRow("a phone in use keeps its key past 12 hours")
            << "take a 0 x ok; join a; wait 11h; used a; leave a; wait 11h; use a ok"
            << "a";
        QTest::newRow("a lapsed key takes no place of its address")
            << "take a 0 x ok; take b 0 x ok; take e 0 x ok; wait 13h; take c 0 x ok;"
               "take d 0 x ok"
            << "c d";
        QTest::newRow("the lock lets in the phones joined when it was set")
            << "take a 0 x ok; take b 0 y ok; join a; lock; leave a; use a ok; use b locked;"
               "take c 0 z locked"
            << "a b";
        QTest::newRow("a key let in comes back under the lock")
            << "take a 0 x ok; take b 0 y ok; lock; use b locked; let b; use b ok; use a locked"
            << "a b";
        QTest::newRow("locking again counts anew")
            << "take a 0 x ok; take b 0 y ok; join a; lock; unlock; leave a; join b; lock;"
               "use a locked; use b ok; unlock; use a ok"
            << "a b";
        QTest::newRow("a lapsed key under the lock: the phone is new, and locked out")
            << "take a 0 x ok; join a; lock; leave a; wait 13h; use a none; take a 0 x locked"
            << "";
        QTest::newRow("sending away takes every key of its address for its team")
            << "take a 0 x ok; take b 0 x ok; take c 1 x ok; take d 0 y ok; join b; away a"
            << "c d";
        QTest::newRow("and every key for its team from where it is now")
            << "take a 0 x ok; take b 0 y ok; take c 1 y ok; take d 0 z ok; away a y"
            << "c d";
        QTest::newRow("sending away a key not kept changes nothing")
            << "take a 0 x ok; take b 0 x ok; away a; away b"
            << "";
        QTest::newRow("erasing the idle keys leaves the joined ones")
            << "take a 0 x ok; take b 1 y ok; take c 2 z ok; join b; erase; use a none"
            << "b";
        QTest::newRow("past the keys kept, the key used longest ago, not joined, gives its place")
            << "take a 0 p ok; wait 1m; take b 0 q ok; wait 1m; take c 0 r ok; wait 1m;"
               "take d 1 s ok; wait 1m; take e 1 t ok; wait 1m; take f 1 u ok; join a;"
               "take g 2 v ok; use b none"
            << "a c d e f g";
        QTest::newRow("a key is compared whole") << "take a 0 x ok; use ab none; use b none"
                                                 << "a";
    }
    void who_may_use_a_key()
    {
        QFETCH(QString, script);
        QFETCH(QString, kept);
        Hall hall(small_limits());
        const QString fault = hall.run(script);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(hall.kept(), kept);
    }

    // What changes a key is kept; a use within minutes of the last, or a join refused, is not
    // worth writing the file for.
    void only_a_change_is_kept()
    {
        Hall hall(small_limits());
        const auto live = hall.is_live();
        QVERIFY(hall.keys.take(0, "x", secret("a"), hall.now, live).changed);
        QVERIFY(!hall.keys.use(secret("a"), hall.now + 5min, live).changed);
        QVERIFY(hall.keys.use(secret("a"), hall.now + 10min, live).changed);
        QVERIFY(!hall.keys.used({1}, hall.now + 12min));
        QVERIFY(hall.keys.used({1}, hall.now + 20min));
        QVERIFY(!hall.keys.use(secret("b"), hall.now, live).changed);
        hall.keys.set_locked(true, live);
        QVERIFY(!hall.keys.take(0, "y", secret("b"), hall.now, live).changed);
        // Erasing a lapsed key is.
        QVERIFY(hall.keys.use(secret("a"), hall.now + 13h, live).changed);
    }

    // The file keeps every key with its team, its address, its last use and whether the lock lets
    // it in; what is not a key of ours is dropped.
    void keys_survive_the_file()
    {
        Hall hall(small_limits());
        QCOMPARE(hall.run("take a 0 x ok; wait 30m; take b 2 y ok; join a; lock; wait 1h"),
                 QString());
        const QJsonArray kept = hall.keys.to_json();
        DeviceKeys read(small_limits());
        read.read_json(kept, 3, true, hall.now);
        const std::vector<DeviceKeys::Device> devices = read.devices(hall.now);
        QCOMPARE(devices.size(), std::size_t(2));
        QCOMPARE(devices[0].key, secret("a"));
        QCOMPARE(devices[0].team, 0);
        QCOMPARE(devices[0].address, std::string("x"));
        QCOMPARE(devices[0].last_use, START);
        QVERIFY(devices[0].let_in);
        QCOMPARE(devices[1].last_use, START + 30min);
        QVERIFY(!devices[1].let_in);
        QVERIFY(read.locked());
        QCOMPARE(read.use(secret("b"), hall.now, [](std::uint64_t) { return false; }).refusal,
                 Refusal::Locked);

        QJsonArray odd = kept;
        QJsonObject no_key = kept[0].toObject();
        no_key["key"] = "short";
        QJsonObject other_team = kept[0].toObject();
        other_team["key"] = QString::fromStdString(secret("c"));
        other_team["team"] = 3;
        QJsonObject old = kept[0].toObject();
        old["key"] = QString::fromStdString(secret("d"));
        old["used"] = double((START - 13h).time_since_epoch().count());
        // A file from before last use and admission were kept, under a lock that was on.
        QJsonObject before{
            {"key", QString::fromStdString(secret("e"))}, {"team", 1}, {"address", "z"}};
        for (const QJsonObject& entry : {no_key, other_team, old, before})
            odd.append(entry);
        read.read_json(odd, 3, true, hall.now);
        QStringList names;
        for (const DeviceKeys::Device& device : read.devices(hall.now))
            names << QString::fromStdString(device.key).left(1);
        // The lapsed one is not listed, nor let back.
        QCOMPARE(names, (QStringList{"a", "b", "e"}));
        QCOMPARE(read.size(), 4);
        QVERIFY(!read.use(secret("d"), hall.now, [](std::uint64_t) { return false; }).device);
        QCOMPARE(read.size(), 3);
        QCOMPARE(read.devices(hall.now)[2].last_use, hall.now);
        QVERIFY(read.devices(hall.now)[2].let_in);
        // No more than the keys kept.
        QJsonArray many;
        for (int i = 0; i < 10; ++i) {
            QJsonObject entry = kept[0].toObject();
            entry["key"] = QString::fromStdString(secret(QString(QChar('a' + i))));
            many.append(entry);
        }
        read.read_json(many, 3, false, hall.now);
        QCOMPARE(read.size(), small_limits().keys_kept);
    }
};

QTEST_GUILESS_MAIN(DeviceKeysTest)
#include "test_device_keys.moc"
