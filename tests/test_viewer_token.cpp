// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewer_token.h"
#include "support/stderr_capture.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QString kept_in(const QTemporaryDir& dir)
{
    QFile file(QDir(dir.path()).filePath(QString::fromLatin1(ViewerToken::FILE_NAME)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

mode_t mode_of(const QTemporaryDir& dir)
{
    struct stat st {};
    const QByteArray path =
        QFile::encodeName(QDir(dir.path()).filePath(QString::fromLatin1(ViewerToken::FILE_NAME)));
    if (::stat(path.constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

} // namespace

class TestViewerToken : public QObject {
    Q_OBJECT

private slots:
    // Made at the first start, kept for the owner alone, the same after a restart until renewed.
    void kept_across_starts_until_renewed()
    {
        QTemporaryDir dir;
        QString first;
        {
            ViewerToken token(dir.path());
            first = token.value();
            QVERIFY(ViewerToken::well_formed(first));
            token.flush();
            QCoreApplication::processEvents();
            QVERIFY(token.file()->kept());
            QCOMPARE(kept_in(dir), first);
            QCOMPARE(mode_of(dir), mode_t(0600));
        }
        ViewerToken again(dir.path());
        QCOMPARE(again.value(), first);
        again.renew();
        QVERIFY(again.value() != first);
        again.flush();
        QCOMPARE(kept_in(dir), again.value());
        QCOMPARE(mode_of(dir), mode_t(0600));
        QVERIFY(!again.matches(first));
        QCOMPARE(ViewerToken(dir.path()).value(), again.value());
    }

    // A file that does not hold a token is replaced by a new one; a kept file made readable by
    // others is closed again.
    void a_spoilt_file_gets_a_new_token_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short") << QByteArray("abc");
        QTest::newRow("one too long") << QByteArray(ViewerToken::LENGTH + 1, 'a');
        QTest::newRow("not base64url") << (QByteArray(ViewerToken::LENGTH - 1, 'a') + '+');
        QTest::newRow("binary") << QByteArray(ViewerToken::LENGTH, '\0');
    }
    void a_spoilt_file_gets_a_new_token()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(ViewerToken::FILE_NAME)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ViewerToken token(dir.path());
        QVERIFY(ViewerToken::well_formed(token.value()));
        token.flush();
        QCOMPARE(kept_in(dir), token.value());
        QCOMPARE(mode_of(dir), mode_t(0600));
    }
    void an_open_file_is_closed_again()
    {
        QTemporaryDir dir;
        const QString first = ViewerToken(dir.path()).value();
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(ViewerToken::FILE_NAME));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        QCOMPARE(ViewerToken(dir.path()).value(), first);
        QCOMPARE(mode_of(dir), mode_t(0600));
    }

    // Only the whole token matches: no prefix, no longer string, no single character off.
    void matches_only_the_whole_token()
    {
        QTemporaryDir dir;
        const ViewerToken token(dir.path());
        const QString v = token.value();
        QVERIFY(token.matches(v));
        QVERIFY(!token.matches(QString()));
        QVERIFY(!token.matches(v.left(8)));
        QVERIFY(!token.matches(v.left(ViewerToken::LENGTH - 1)));
        QVERIFY(!token.matches(v + QLatin1Char('a')));
        for (int at : {0, 7, 8, ViewerToken::LENGTH - 1}) {
            QString off = v;
            off[at] = off[at] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
            QVERIFY2(!token.matches(off), qPrintable(QString::number(at)));
        }
    }

    // At least 128 bits each, from the system's source: many tokens, no two alike, and every
    // character of the alphabet in use (a generator stuck on a few values shows here).
    void tokens_are_random()
    {
        QVERIFY(ViewerToken::BYTES * 8 >= 128);
        QSet<QString> seen;
        QSet<QChar> characters;
        for (int i = 0; i < 2000; ++i) {
            const QString token = ViewerToken::make();
            QVERIFY(ViewerToken::well_formed(token));
            seen.insert(token);
            for (QChar c : token)
                characters.insert(c);
        }
        QCOMPARE(seen.size(), 2000);
        QCOMPARE(characters.size(), 64);
    }

    // Without a state folder the token lives as long as the program, and nothing is written.
    void without_a_folder_nothing_is_kept()
    {
        ViewerToken token{QString()};
        QVERIFY(ViewerToken::well_formed(token.value()));
        const QString first = token.value();
        token.renew();
        QVERIFY(token.value() != first);
        QVERIFY(!token.file());
    }

    // A folder that cannot be written: the token still works, and the reason is given.
    void an_unwritable_folder_is_reported()
    {
        StderrCapture quiet;
        ViewerToken token(QStringLiteral("/proc/velundra-no-such-folder"));
        QVERIFY(ViewerToken::well_formed(token.value()));
        token.flush();
        QTRY_VERIFY(!token.file()->kept());
        QVERIFY2(token.file()->problem().contains(QStringLiteral("tidak dapat dibuat")),
                 qPrintable(token.file()->problem()));
    }
};

QTEST_MAIN(TestViewerToken)
#include "test_viewer_token.moc"
