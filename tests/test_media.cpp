// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bank's media in the running program: bad media told once at load and beside the question,
// F5 reading them again, the thumbnails, a resumed quiz's picture, and the clip menu. How
// pictures are checked, decoded and shown is test_pictures'; how clips play, test_sound's.
#include "app/media_menu.h"
#include "app/question_source.h"
#include "quiz/quiz.h"
#include "quiz/recovery.h"
#include "screens/audience_window.h"
#include "screens/picture_view.h"
#include "screens/question_group.h"
#include "screens/question_media.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/pictures.h"
#include "support/question_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

class MediaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void bad_media_is_told_once_at_load_and_beside_the_question()
    {
        const QTemporaryDir media;
        const QString good = media.filePath(QStringLiteral("baik.png"));
        QVERIFY(write_image(good, filled({40, 30}, MAGENTA), "png"));
        const QString bomb = media.filePath(QStringLiteral("bom.png"));
        QVERIFY(write_file(bomb, claiming_png(50'000, 50'000)));
        const QString noise = media.filePath(QStringLiteral("lagu.mp3"));
        QVERIFY(write_file(noise, QByteArray("bukan suara").repeated(20)));
        PictureBank bank({picture_question(QStringLiteral("Satu"), good),
                          picture_question(QStringLiteral("Dua"), media.filePath("peta.png"), bomb),
                          picture_question(QStringLiteral("Tiga"), {}, {}, noise)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QVERIFY(f.started);
        const QList<ScriptedDialogs::Asked> warned = f.dialogs.warnings();
        QCOMPARE(warned.size(), 1);
        QCOMPARE(warned[0].title, QStringLiteral("Gambar dan Suara"));
        QCOMPARE(warned[0].prompt,
                 QStringLiteral("Soal berikut tetap dapat dipakai, tanpa gambar atau suaranya:\n"
                                "Soal 2: Gambar tidak ditemukan: peta.png; Gambar terlalu besar: "
                                "bom.png\n"
                                "Soal 3: Suara tidak dapat diputar: lagu.mp3"));
        QLabel* faults = panel_label(f.ui, "lbl_media_control");
        QVERIFY(faults && faults->isVisible());
        QCOMPARE(faults->textFormat(), Qt::PlainText);
        QCOMPARE(faults->text(), QString());
        click(f.ui.button(QStringLiteral("Next >>")));
        QCOMPARE(faults->text(), QStringLiteral("Gambar tidak ditemukan: peta.png; "
                                                "Gambar terlalu besar: bom.png"));
        // The question works without them.
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QCOMPARE(whole_text(f.ui.lbl_question_display), QStringLiteral("Dua"));
        QVERIFY(!picture_display(f.ui)->isVisible());
        press(Qt::Key_1);
        QTRY_COMPARE(f.quiz().buzzed_team(), 0);
    }

    // A "poin" or "waktu" that is not a whole number from 1 leaves its question with the
    // contest's, said as a bad picture is; the rest of the file loads.
    void a_bad_point_or_time_is_told_as_bad_media_is()
    {
        WorkDir dir(QByteArray(R"([{"tanya": "Satu", "jawab": "1", "poin": 200},)"
                               R"( {"tanya": "Dua", "jawab": "2", "poin": "100", "waktu": 1.5},)"
                               R"( {"tanya": "Tiga", "jawab": "3", "waktu": 7200}])"));
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QCOMPARE(f.quiz().questions().size(), 3);
        const QList<ScriptedDialogs::Asked> warned = f.dialogs.warnings();
        QCOMPARE(warned.size(), 1);
        QCOMPARE(warned[0].title, QStringLiteral("Isi Soal"));
        QCOMPARE(warned[0].prompt,
                 QStringLiteral("Soal berikut tetap dapat dipakai; yang salah diabaikan:\n"
                                "Soal 2: poin bukan bilangan bulat positif; waktu bukan bilangan "
                                "bulat positif\n"
                                "Soal 3: waktu lebih dari 3600"));
        // Beside the question, although the bank names no media.
        QLabel* faults = panel_label(f.ui, "lbl_media_control");
        click(f.ui.button(QStringLiteral("Next >>")));
        QVERIFY(faults->isVisible());
        QCOMPARE(faults->text(), QStringLiteral("poin bukan bilangan bulat positif; "
                                                "waktu bukan bilangan bulat positif"));
        QCOMPARE(f.ui.entry_timer->text(), QStringLiteral("10"));
        QVERIFY(f.quiz().process_answer(0, true));
        QCOMPARE(f.quiz().team(0).score, Score{100});
        press(Qt::Key_2);
        QTRY_COMPARE(f.quiz().buzzed_team(), 1);
    }

    // A bank without media shows nothing of them on the control panel; read again with pictures,
    // it has their places beside the question, the same on a question without one.
    void a_bank_without_media_has_no_media_row()
    {
        PictureBank bank(THREE);
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QWidget* thumbs = f.ui.root->findChild<QWidget*>(QStringLiteral("media_thumbs"));
        QVERIFY(thumbs && !thumbs->isVisible());
        QVERIFY(!panel_label(f.ui, "lbl_media_control")->isVisible());
        QVERIFY(f.dialogs.warnings().isEmpty());

        const QString path = bank.at(QStringLiteral("jawab.png"));
        QVERIFY(write_image(path, filled({200, 150}, TEAL), "png"));
        QVERIFY(bank.dir.write(bank_of({picture_question(QStringLiteral("Satu"), {}, path),
                                        {QStringLiteral("Dua"), QStringLiteral("2")}})));
        press(Qt::Key_F5);
        QCOMPARE(f.quiz().questions().size(), 2);
        QVERIFY(thumbs->isVisible());
        auto* answer = f.ui.root->findChild<QAbstractButton*>(QStringLiteral("btn_thumb_answer"));
        QVERIFY(answer->isVisible());
        const QRect preview = f.ui.txt_q_operator->geometry();
        click(f.ui.button(QStringLiteral("Next >>")));
        QVERIFY(!answer->isVisible());
        QCOMPARE(f.ui.txt_q_operator->geometry(), preview);
    }

    void thumbnails_show_the_picture_larger_and_give_the_keys_back()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("soal.png"));
        QVERIFY(write_image(path, filled({640, 480}, MAGENTA), "png"));
        PictureBank bank({picture_question(QStringLiteral("Apa ini?"), path)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        auto* thumb = f.ui.root->findChild<QAbstractButton*>(QStringLiteral("btn_thumb_question"));
        auto* answer = f.ui.root->findChild<QAbstractButton*>(QStringLiteral("btn_thumb_answer"));
        QVERIFY(thumb && answer);
        // The question has no picture for its answer, so that thumbnail stays hidden.
        QVERIFY(!answer->isVisible());
        QTRY_VERIFY(thumb->isEnabled());
        QVERIFY(thumb->isVisible());
        QVERIFY(shows_colour(thumb, MAGENTA));
        // The picture, scaled into 160 x 90 with its shape kept: 120 x 90.
        const QImage drawn = thumb->grab().toImage();
        // Counts the magenta pixels along the middle row, which gives the drawn width. A picture
        // stretched to the whole 160 would fail here, while two pixels either way are allowed for
        // rounding.
        int wide = 0;
        for (int x = 0; x < drawn.width(); ++x)
            wide += drawn.pixelColor(x, drawn.height() / 2) == MAGENTA;
        QVERIFY2(qAbs(wide - 120) <= 2, qPrintable(QString::number(wide)));
        QTest::mouseClick(thumb, Qt::LeftButton);
        QCOMPARE(f.dialogs.asked.last().kind, QStringLiteral("picture"));
        QCOMPARE(f.dialogs.asked.last().title, QStringLiteral("Gambar Soal"));
        QCOMPARE(f.dialogs.asked.last().prompt, QStringLiteral("640x480"));
        // Seen by the operator, not by the hall.
        QVERIFY(!picture_display(f.ui)->isVisible());
        // The thumbnail has just been clicked and the dialog answered. The digit still has to
        // reach the buzzers, so neither may keep the keyboard.
        press(Qt::Key_2);
        QTRY_COMPARE(f.quiz().buzzed_team(), 1);
    }

    // F5 reads the media again: a picture changed on disk shows as it is now.
    void reloading_reads_the_media_again()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("soal.png"));
        QVERIFY(write_image(path, filled({200, 150}, MAGENTA), "png"));
        PictureBank bank({picture_question(QStringLiteral("Apa ini?"), path)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QTRY_COMPARE(f.media()->decodes_pending(), 0);
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QVERIFY(shows_colour(f.ui.display_window, MAGENTA));
        // Large, so that its decode is still running when the windows are looked at.
        QVERIFY(write_image(path, filled({6000, 4500}, TEAL), "png"));
        // The old picture goes at once; the new one shows once decoded.
        press(Qt::Key_F5);
        QVERIFY(!shows_colour(f.ui.display_window, MAGENTA));
        QTRY_VERIFY(shows_colour(f.ui.display_window, TEAL));
        QVERIFY(!shows_colour(f.ui.display_window, MAGENTA));

        QVERIFY(QFile::remove(path));
        press(Qt::Key_F5);
        QTRY_VERIFY(!picture_display(f.ui)->isVisible());
        QCOMPARE(f.dialogs.warnings().size(), 1);
        QVERIFY(f.dialogs.warnings()[0].prompt.contains(
            QStringLiteral("Soal 1: Gambar tidak ditemukan: soal.png")));
    }

    // Going on after a stop keeps the question under the cursor; its media come from the file.
    void recovery_keeps_the_question_and_its_picture_follows_from_the_file()
    {
        const QTemporaryDir media;
        QList<Question> questions;
        for (const QColor& colour : {TEAL, MAGENTA}) {
            // The file is named after the colour's hex digits; mid(1) cuts off the leading #, so
            // TEAL becomes 008080.png.
            const QString path = media.filePath(colour.name().mid(1) + QStringLiteral(".png"));
            QVERIFY(write_image(path, filled({300, 200}, colour), "png"));
            questions.append(picture_question(colour.name(), path));
        }
        PictureBank bank(questions);
        // Declared outside the inner block so that it outlives the first application: the second
        // one has to find the record that the first left here.
        QTemporaryDir state;
        {
            AppFixture first(AppFixture::Restart{state.path(), 0, nullptr, {}}, team_names(2));
            QVERIFY(first.started);
            first.quiz().next_question();
            const QString kept = QDir(state.path()).filePath(QStringLiteral("recovery.json"));
            // The record may reach the disk later than the change, so the file is read again until
            // it matches. The check for a record comes first because the comparison dereferences
            // it.
            QTRY_VERIFY(recovery::from_json(read_file(kept)).record &&
                        recovery::from_json(read_file(kept)).record->quiz ==
                            first.quiz().snapshot());
        }
        AppFixture again(AppFixture::Restart{state.path(), 0, nullptr, {}});
        QVERIFY(again.started);
        QCOMPARE(again.quiz().current_q_index(), 1);
        // The cursor is restored but the picture is not put before the audience: it still takes a
        // press of the button.
        QVERIFY(!picture_display(again.ui)->isVisible());
        click(again.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        // MAGENTA belongs to the second question, so finding it shows that the picture was loaded
        // for the restored cursor and not for the first question.
        QTRY_VERIFY(shows_colour(again.ui.display_window, MAGENTA));
    }

    // "TAMPILKAN SOAL" starts the clip, F7 plays it again, Shift+F7 stops it, and so do a new
    // question and a buzz; the panel shows its name and state.
    void the_clip_follows_the_question()
    {
        const QTemporaryDir media;
        const QString clip = media.filePath(QStringLiteral("lagu.ogg"));
        QVERIFY(QFile::copy(QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/media/tone.ogg"), clip));
        PictureBank bank({picture_question(QStringLiteral("Dengar"), {}, {}, clip),
                          {QStringLiteral("Sunyi"), QStringLiteral("-")}});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        RecordingClips& clips = f.clips;
        QLabel* line = panel_label(f.ui, "lbl_clip_control");
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("■ lagu.ogg"));
        QVERIFY(clips.played.isEmpty());

        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QCOMPARE(clips.played, QStringList{clip});
        QCOMPARE(line->text(), QStringLiteral("▶ lagu.ogg 0:12 / 0:30"));
        press(Qt::Key_F7);
        QCOMPARE(clips.played, (QStringList{clip, clip}));
        // Other actions may stop a clip as well, so the count is taken just before the key press
        // and only the difference is compared.
        const int stops = clips.stops;
        press(Qt::Key_F7, Qt::ShiftModifier);
        QCOMPARE(clips.stops, stops + 1);
        QVERIFY(!clips.playing());
        QCOMPARE(line->text(), QStringLiteral("■ lagu.ogg 0:30"));

        press(Qt::Key_F7);
        QVERIFY(clips.playing());
        press(Qt::Key_1);
        QTRY_COMPARE(f.quiz().buzzed_team(), 0);
        QVERIFY(!clips.playing());
        // Lifts the lock left by the buzz before the clip is played again.
        f.desk().reset();

        press(Qt::Key_F7);
        QVERIFY(clips.playing());
        click(f.ui.button(QStringLiteral("Next >>")));
        QVERIFY(!clips.playing());
        QVERIFY(line->text().isEmpty());
        // A question without a clip has none to play.
        press(Qt::Key_F7);
        // One start by the button and three by F7 make four. The press on the question without a
        // clip must not add a fifth.
        QCOMPARE(clips.played.size(), 4);
        QVERIFY(!clips.playing());
        QCOMPARE(f.app->control_panel()->findChild<QAction*>("action_play_clip")->shortcut(),
                 QKeySequence(Qt::Key_F7));
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(MediaTest)
#include "test_media.moc"
