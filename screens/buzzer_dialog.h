// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QVBoxLayout;

// A serial port as the dialog lists it.
struct SerialPortEntry {
    QString name;        // "ttyACM0"
    QString description; // the device's own words, or empty
};

// "Atur Bel": walks the teams in order, asking for each team's buzzer ("Tekan bel untuk ...")
// and showing every team's current one. The button pressed reaches it from outside, through
// whoever reads the controllers; Escape keeps the team's buzzer and goes on, Backspace asks for
// it to be removed. It closes itself after the last team.
class BuzzerDialog final : public QDialog {
    Q_OBJECT

public:
    // One caption per team, as its group on the control panel shows it.
    BuzzerDialog(const QStringList& team_captions, const QStringList& team_names, QWidget* parent);

    // The team asked for, or -1 once past the last.
    int current_team() const { return current_; }
    void show_buzzer(int team, const QString& text);
    // On to the next team; closes after the last.
    void next_team();

    // The part for a buzzer box on a serial port: the ports, the speeds and the protocols to
    // choose from, the one chosen first, and what is bound now.
    void show_serial(const QList<SerialPortEntry>& ports, const QList<int>& speeds,
                     const QStringList& protocols);
    void choose_serial(const QString& port, int speed, const QString& protocol);
    void show_serial_binding(const QString& text);

signals:
    void removeRequested(int team);
    void serialBindRequested(const QString& port, int speed, const QString& protocol);
    void serialUnbindRequested();
    void serialRefreshRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show_current();

    QStringList names_;
    QLabel* prompt_ = nullptr;
    QList<QLabel*> markers_;
    QList<QLabel*> captions_;
    QList<QLabel*> buzzers_;
    QVBoxLayout* layout_ = nullptr;
    QComboBox* ports_ = nullptr;
    QComboBox* speeds_ = nullptr;
    QComboBox* protocols_ = nullptr;
    QLabel* serial_binding_ = nullptr;
    int current_ = 0;
};
