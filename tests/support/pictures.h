// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"
#include "support/question_files.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class PictureView;
class QLabel;
class QPushButton;
class QWidget;
struct Ui;

inline const QColor MAGENTA{0xff, 0x00, 0xff};
inline const QColor TEAL{0x00, 0x80, 0x80};

// A picture of one colour.
QImage filled(QSize size, const QColor& colour);
bool write_image(const QString& path, const QImage& image, const char* format);
// A PNG of a few hundred bytes whose header claims width x height: decoded, it would take
// gigabytes.
QByteArray claiming_png(quint32 width, quint32 height);

// A question with the media named, its answer "jawab " and the question.
Question picture_question(const QString& tanya, const QString& gambar,
                          const QString& gambar_jawaban = {}, const QString& suara = {});

// A bank of questions with pictures in a working directory of its own.
struct PictureBank {
    WorkDir dir;
    explicit PictureBank(const QList<Question>& questions)
        : dir(questions)
    {
    }
    QString at(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

// Whether the window's own painting of itself holds the colour anywhere (every third pixel).
bool shows_colour(QWidget* window, const QColor& colour);
// The audience window's picture.
PictureView* picture_display(const Ui& ui);
// A label of the control panel by its object name.
QLabel* panel_label(const Ui& ui, const char* name);
// A click on a button that must be there.
void click(QPushButton* button);
