// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QString>

#include <array>

// Every font, colour and caption of both windows, in one table. A font without "bold" has the
// regular weight; sizes are in points.
namespace style {

struct FontSpec {
    const char* family;
    int point_size;
    bool bold;
};

// The audience window.
inline constexpr FontSpec FONT_DISPLAY_SCORE{"Arial", 60, true};
inline constexpr FontSpec FONT_DISPLAY_WAGER{"Arial", 20, true};
inline constexpr FontSpec FONT_DISPLAY_OPTION{"Arial", 28, true};
inline constexpr FontSpec FONT_DISPLAY_TALLY{"Arial", 24, true};
inline constexpr FontSpec FONT_DISPLAY_INFO{"Arial", 30, true};
inline constexpr FontSpec FONT_DISPLAY_QUESTION{"Arial", 35, true};
inline constexpr FontSpec FONT_DISPLAY_ANSWER{"Arial", 30, true};
inline constexpr FontSpec FONT_NAME{"Arial", 20, true};
// The player who buzzed, under the team's name: smaller than it, so the team stays first.
inline constexpr FontSpec FONT_PLAYER{"Arial", 16, false};
inline constexpr FontSpec FONT_TIMER{"Impact", 80, false};
inline constexpr FontSpec FONT_JOIN_LINK{"Arial", 12, false};
inline constexpr FontSpec FONT_JOIN_NAME{"Arial", 40, true};

// The control panel.
inline constexpr FontSpec FONT_HEADER{"Arial", 14, true};
inline constexpr FontSpec FONT_MODE_BUTTON{"Arial", 10, true};
inline constexpr FontSpec FONT_GROUP_TITLE{"Arial", 10, true};
inline constexpr FontSpec FONT_COUNTER{"Arial", 10, true};
inline constexpr FontSpec FONT_PREVIEW{"Arial", 10, false};
inline constexpr FontSpec FONT_ANSWER_PREVIEW{"Arial", 11, true};
inline constexpr FontSpec FONT_TIMER_ENTRY{"Arial", 12, false};
inline constexpr FontSpec FONT_TIMER_CONTROL{"Arial", 16, true};
inline constexpr FontSpec FONT_TEAM_SCORE{"Arial", 20, true};
inline constexpr FontSpec FONT_STAKE_BUTTON{"Arial", 8, false};
inline constexpr FontSpec FONT_JUDGE_BUTTON{"Arial", 9, false};
inline constexpr FontSpec FONT_EDIT_BUTTON{"Arial", 8, false};
inline constexpr FontSpec FONT_RESET_BUTTON{"Arial", 10, true};
inline constexpr FontSpec FONT_BUZZ{"Arial", 12, true};
inline constexpr FontSpec FONT_LATE_PRESSES{"Arial", 10, false};
inline constexpr FontSpec FONT_WARNING{"Arial", 10, true};

inline constexpr QColor BLACK{0x00, 0x00, 0x00};
inline constexpr QColor WHITE{0xff, 0xff, 0xff};
inline constexpr QColor RED{0xff, 0x00, 0x00};
inline constexpr QColor BLUE{0x00, 0x00, 0xff};
inline constexpr QColor GREEN{0x00, 0x80, 0x00};
inline constexpr QColor YELLOW{0xff, 0xff, 0x00};
inline constexpr QColor CYAN{0x00, 0xff, 0xff};
inline constexpr QColor ORANGE{0xff, 0xa5, 0x00};
inline constexpr QColor GREY{0x80, 0x80, 0x80};
inline constexpr QColor LIGHT_GREY{0xd3, 0xd3, 0xd3};
inline constexpr QColor LIGHT_GREEN{0x90, 0xee, 0x90};
inline constexpr QColor LIGHT_RED{0xff, 0xcc, 0xcb};
inline constexpr QColor PLUM{0xdd, 0xa0, 0xdd};
inline constexpr QColor LIGHT_CYAN{0xe0, 0xff, 0xff};

inline constexpr QColor COLOR_ACTIVE = YELLOW;               // the panel of the team that buzzed in
inline constexpr QColor COLOR_WAGER_MODE{0xe6, 0xe6, 0xfa};  // team groups in the wager mode
inline constexpr QColor COLOR_DEFAULT_BG{0xf0, 0xf0, 0xf0};  // the control panel, ordinary mode
inline constexpr QColor COLOR_INFO_TEXT{0x00, 0xff, 0x00};   // the audience caption
inline constexpr QColor COLOR_QUESTION_TEXT = WHITE;         // the audience question
inline constexpr QColor COLOR_ANSWER_TEXT{0x7c, 0xfc, 0x00}; // the audience answer
inline constexpr QColor COLOR_WAGER_TEXT{0x80, 0x00, 0x00};  // the audience stake labels
inline constexpr QColor COLOR_QUESTION_GROUP = LIGHT_CYAN;   // "Database Soal"
inline constexpr QColor COLOR_STAKE_IDLE = CYAN;             // a stake button without a stake
inline constexpr QColor COLOR_STAKE_SET = YELLOW;            // a stake button holding a stake
inline constexpr QColor COLOR_KEYS_TAKEN{0xb0, 0x00, 0x00};  // the header while the keys type
inline constexpr QColor COLOR_SLOW_PHONE = COLOR_KEYS_TAKEN; // a phone that holds up every race
inline constexpr QColor COLOR_DISABLED_TEXT{0x60, 0x60, 0x60}; // a disabled stake button's caption
// The control panel's warnings: the web colour darkred.
inline constexpr QColor COLOR_WARNING_STRIP{0x8b, 0x00, 0x00};

// The two modes, as the header's button and the team groups show them.
struct ModeLook {
    const char* button_text;
    QColor button;
    QColor groups;
};
inline constexpr ModeLook MODE_ORDINARY{"Mode: BIASA", LIGHT_GREY, COLOR_DEFAULT_BG};
inline constexpr ModeLook MODE_WAGER{"Mode: PERTARUHAN", PLUM, COLOR_WAGER_MODE};
inline constexpr const ModeLook& mode_look(bool wagering)
{
    return wagering ? MODE_WAGER : MODE_ORDINARY;
}

// Captions. Texts with a number or a name in them take it as %1 (and %2).
inline constexpr const char* TITLE_CONTROL = "Control Panel - %1 Tim Aktif";
inline constexpr const char* TITLE_AUDIENCE = "Layar Penonton";
inline constexpr const char* TEXT_HEADER = "KONTROL OPERATOR";
// The header while a text field holds the keyboard and the digits type instead of buzzing.
inline constexpr const char* TEXT_KEYS_TAKEN = "Bel tidak aktif — Esc untuk kembali";
inline constexpr const char* TITLE_QUESTIONS = "Database Soal";
inline constexpr const char* TEXT_PREV = "<< Prev";
inline constexpr const char* TEXT_NEXT = "Next >>";
inline constexpr const char* TEXT_COUNTER = "Soal %1 / %2";
inline constexpr const char* TEXT_HIDE = "SEMBUNYIKAN";
inline constexpr const char* TEXT_SHOW_QUESTION = "TAMPILKAN SOAL";
inline constexpr const char* TEXT_SHOW_ANSWER = "LIHAT JAWABAN";
inline constexpr const char* TEXT_ANSWER_PREVIEW = "Jawaban: %1";
inline constexpr const char* TEXT_ANSWER_SHOWN = "Jawab: %1";
inline constexpr const char* TITLE_TIMER = "Timer";
inline constexpr const char* TEXT_SET = "Set";
inline constexpr const char* TEXT_START = "START";
inline constexpr const char* TEXT_STOP = "STOP";
inline constexpr const char* TEXT_COUNT_AT_START = "00";
inline constexpr const char* TITLE_TEAM = "%1 (Key: %2)";
inline constexpr const char* TEXT_STAKE_UNTOUCHED = "TARUHAN";
inline constexpr const char* TEXT_STAKE_EMPTY = "INPUT TARUHAN";
inline constexpr const char* TEXT_STAKE_SET = "TARUHAN: %1";
inline constexpr const char* TEXT_STAKE_SHOWN = "Taruhan: %1";
inline constexpr const char* TEXT_RIGHT = "Benar";
inline constexpr const char* TEXT_WRONG = "Salah";
inline constexpr const char* TEXT_EDIT = "Edit";
inline constexpr const char* TITLE_SYSTEM = "Sistem";
inline constexpr const char* TEXT_RESET = "RESET BEL (Spasi)";
inline constexpr const char* TEXT_CAPTION_ENTRY = "PENYISIHAN";
inline constexpr const char* TEXT_UPDATE_CAPTION = "Update Teks";
inline constexpr const char* TEXT_BUZZ = "BEL: %1";
inline constexpr const char* TEXT_LATE_PRESSES = "Menyusul: %1";
inline constexpr const char* TEXT_LATE_PRESS = "%1 %2 s";
// After the late presses that fit the header, how many more came.
inline constexpr const char* TEXT_LATE_MORE = "+%1";
// The line beside "Update Teks": the last thing done to a score, a stake or the mode, and the
// score it left. A judgement and a stake with their team (%1) and points (%2), then "→ skor";
// an undo or a redo names what it took back or made again.
inline constexpr const char* TEXT_LAST = QT_TRANSLATE_NOOP("style", "Terakhir: %1");
inline constexpr const char* TEXT_LAST_SCORE = QT_TRANSLATE_NOOP("style", "Terakhir: %1 → skor %2");
inline constexpr const char* TEXT_LAST_UNDONE = QT_TRANSLATE_NOOP("style", "Terakhir: urungkan %1");
inline constexpr const char* TEXT_LAST_UNDONE_SCORE =
    QT_TRANSLATE_NOOP("style", "Terakhir: urungkan %1 → skor %2");
inline constexpr const char* TEXT_LAST_REDONE = QT_TRANSLATE_NOOP("style", "Terakhir: ulangi %1");
inline constexpr const char* TEXT_LAST_REDONE_SCORE =
    QT_TRANSLATE_NOOP("style", "Terakhir: ulangi %1 → skor %2");
inline constexpr const char* TEXT_DID_RIGHT = QT_TRANSLATE_NOOP("style", "%1 Benar %2");
inline constexpr const char* TEXT_DID_WRONG = QT_TRANSLATE_NOOP("style", "%1 Salah %2");
inline constexpr const char* TEXT_DID_WAGER_WON =
    QT_TRANSLATE_NOOP("style", "%1 taruhan menang %2");
inline constexpr const char* TEXT_DID_WAGER_LOST =
    QT_TRANSLATE_NOOP("style", "%1 taruhan kalah %2");
// An "Edit" from the score it overwrote; undone or redone, the score it leaves says the rest.
inline constexpr const char* TEXT_DID_EDIT = QT_TRANSLATE_NOOP("style", "%1 Edit %2");
inline constexpr const char* TEXT_DID_EDIT_AGAIN = QT_TRANSLATE_NOOP("style", "%1 Edit");
// A stake and a mode switch are named as the menu "Sunting" names them (TEXT_STEP_STAKE,
// TEXT_STEP_MODE).

// The menu bar's menus, in the order of ControlPanel::Menu.
inline constexpr std::array<const char*, 6> MENU_TITLES{"Berkas", "Sunting", "Tampilan",
                                                        "Soal",   "Bel",     "Lomba"};

// The menu "Sunting", its items naming the step they would take back or do again: "Urungkan:
// Beta +100", "Urungkan: Beta 300 → 250", "Ulangi: Beta taruhan 200", "Ulangi: ganti mode".
inline constexpr const char* TEXT_UNDO = "Urungkan";
inline constexpr const char* TEXT_REDO = "Ulangi";
inline constexpr const char* TEXT_UNDO_STEP = "Urungkan: %1";
inline constexpr const char* TEXT_REDO_STEP = "Ulangi: %1";
inline constexpr const char* TEXT_STEP_JUDGED = "%1 %2";
inline constexpr const char* TEXT_STEP_EDITED = "%1 %2 → %3";
inline constexpr const char* TEXT_STEP_STAKE = "%1 taruhan %2";
inline constexpr const char* TEXT_STEP_MODE = "ganti mode";
inline constexpr const char* TEXT_STEP_ROUND = QT_TRANSLATE_NOOP("style", "nilai semua");
inline constexpr const char* TEXT_STEP_STAKES = QT_TRANSLATE_NOOP("style", "buka taruhan");
inline constexpr const char* TEXT_STEP_ROSTER = QT_TRANSLATE_NOOP("style", "%1 atur pemain");
inline constexpr const char* TEXT_STEP_SUBSTITUTION =
    QT_TRANSLATE_NOOP("style", "%1 ganti pemain %2");

// The questions that the control panel asks, and its warning.
inline constexpr const char* TITLE_EDIT = "Input";
inline constexpr const char* PROMPT_EDIT = "Skor baru %1:";
inline constexpr const char* TITLE_STAKE = "Input Taruhan";
inline constexpr const char* PROMPT_STAKE = "Nilai %1:";
inline constexpr const char* TITLE_WARNING = "Peringatan";
inline constexpr const char* TEXT_NO_STAKE = "Input taruhan dulu!";

// The menus' actions.
inline constexpr const char* TEXT_OPEN_FILE = "Buka Soal…";
inline constexpr const char* TEXT_RELOAD_FILE = "Muat Ulang Soal";
inline constexpr const char* TEXT_FULL_SCREEN = "Layar Penuh";
inline constexpr const char* TEXT_NEXT_SCREEN = "Pindah Layar";
// In the status line, when "Pindah Layar" finds no monitor to go to.
inline constexpr const char* TEXT_ONLY_ONE_SCREEN = "Hanya satu layar";

// The question file: its chooser, and the warning when another file cannot be used. The bank in
// use then stays; broken JSON also says where the reader stopped. A spreadsheet's rows that were
// left out, or its missing header, are told once the bank is in use, at most so many lines.
inline constexpr const char* TITLE_CHOOSE_FILE = "Pilih File Soal";
inline constexpr const char* FILTER_QUESTION_FILES =
    QT_TRANSLATE_NOOP("style", "Berkas soal (*.json *.xlsx *.ods *.csv);;Berkas JSON (*.json);;"
                               "Lembar kerja (*.xlsx *.ods *.csv)");
// The chooser's "Jenis" column for the kinds of question file.
inline constexpr const char* TYPE_JSON_FILE = QT_TRANSLATE_NOOP("style", "Berkas JSON");
inline constexpr const char* TYPE_XLSX_FILE = QT_TRANSLATE_NOOP("style", "Lembar kerja Excel");
inline constexpr const char* TYPE_ODS_FILE =
    QT_TRANSLATE_NOOP("style", "Lembar kerja OpenDocument");
inline constexpr const char* TYPE_CSV_FILE = QT_TRANSLATE_NOOP("style", "Berkas CSV");
inline constexpr const char* TYPE_FOLDER = QT_TRANSLATE_NOOP("style", "Folder");
inline constexpr const char* TEXT_FILE_WARNINGS =
    QT_TRANSLATE_NOOP("style", "Soal dimuat, dengan catatan berikut:");
inline constexpr int FILE_WARNING_LINES = 20;
inline constexpr const char* TEXT_MORE_FILE_WARNINGS =
    QT_TRANSLATE_NOOP("style", "… dan %1 catatan lainnya");
inline constexpr const char* TITLE_OPEN_FILE = "Buka Soal";
inline constexpr const char* TITLE_RELOAD_FILE = "Muat Ulang Soal";
inline constexpr const char* TEXT_FILE_STOPPED_AT = "%1 (baris %2, kolom %3)";
inline constexpr const char* TEXT_BANK_KEPT = "Soal yang sedang dipakai tidak diganti.";

// The buzzers on game controllers: their dialog, its menu entry and the status line.
inline constexpr const char* MENU_BUZZER_SETUP = "Atur Bel…";
inline constexpr const char* TITLE_BUZZER_SETUP = "Atur Bel";
inline constexpr const char* PROMPT_BUZZER = "Tekan bel untuk %1";
inline constexpr const char* TEXT_BUZZER_KEYS =
    "Esc: biarkan bel tim ini    Backspace: hapus bel tim ini";
inline constexpr const char* TEXT_BUZZER_DONE = "Selesai";
inline constexpr const char* TEXT_NO_BUZZER = "-";
inline constexpr const char* TEXT_BUZZER = "%1, tombol %2";
inline constexpr const char* TEXT_BUZZER_LABELLED = "%1, tombol %2 (%3)";
inline constexpr const char* TEXT_BUZZER_UNPLUGGED = "%1 (tidak terhubung)";
inline constexpr const char* STATUS_CONTROLLERS = "Bel: %1 pengontrol";
inline constexpr const char* STATUS_NO_CONTROLLERS = "Bel: tidak ada pengontrol";
inline constexpr FontSpec FONT_BUZZER_PROMPT{"Arial", 14, true};

// A buzzer box on a serial port: its part of "Atur Bel" and its status line.
inline constexpr const char* TEXT_SERIAL_GROUP = "Kotak bel serial";
inline constexpr const char* TEXT_SERIAL_PORT = "Port";
inline constexpr const char* TEXT_SERIAL_SPEED = "Kecepatan";
inline constexpr const char* TEXT_SERIAL_PROTOCOL = "Protokol";
inline constexpr const char* TEXT_SERIAL_NO_PORTS = "(tidak ada port serial)";
inline constexpr const char* TEXT_SERIAL_PORT_ENTRY = "%1 — %2";
inline constexpr const char* TEXT_SERIAL_BIND = "Pakai";
inline constexpr const char* TEXT_SERIAL_UNBIND = "Lepas";
inline constexpr const char* TEXT_SERIAL_REFRESH = "Segarkan";
inline constexpr const char* TEXT_SERIAL_NONE = "Tidak ada kotak bel";
inline constexpr const char* TEXT_SERIAL_BOUND = "%1, %2 bps, %3";
inline constexpr const char* STATUS_SERIAL = "Kotak bel: %1";

// "Uji Bel": every buzzer tried before the contest, with no buzz.
inline constexpr const char* MENU_BUZZER_CHECK = "Uji Bel";
inline constexpr const char* TITLE_BUZZER_CHECK = "Uji Bel";
inline constexpr const char* TEXT_BUZZER_CHECK_HINT =
    "Tekan setiap bel: tidak ada bunyi, tidak ada skor.    Esc atau F9: selesai";
inline constexpr const char* TEXT_BUZZER_CHECK_WAITING = "belum ditekan";
inline constexpr FontSpec FONT_CHECK_TITLE{"Arial", 28, true};
inline constexpr FontSpec FONT_CHECK_HINT{"Arial", 14, false};
inline constexpr FontSpec FONT_CHECK_TEAM{"Arial", 26, true};
inline constexpr FontSpec FONT_CHECK_SOURCE{"Arial", 16, false};
inline constexpr QColor COLOR_CHECK_BG{0x20, 0x20, 0x20};
inline constexpr QColor COLOR_CHECK_IDLE{0x50, 0x50, 0x50};

// Closing the control panel while scores or stakes are in play.
inline constexpr const char* TITLE_END = "Velundra";
inline constexpr const char* TEXT_END = "Akhiri kuis?";
inline constexpr const char* TEXT_END_DETAIL = "Hasil akan disimpan di %1";
inline constexpr const char* TEXT_END_YES = "Akhiri";
inline constexpr const char* TEXT_END_NO = "Batal";

// The menu "Lomba": the contest's rules, its history and its standings.
inline constexpr const char* TEXT_RULES = "Aturan Lomba…";
inline constexpr const char* TEXT_HISTORY = "Riwayat";
inline constexpr const char* TEXT_STANDINGS = "Klasemen";
inline constexpr const char* TEXT_SAVE_RESULTS = "Simpan Hasil…";

// The rules dialog.
inline constexpr const char* TITLE_RULES = "Aturan Lomba";
inline constexpr const char* LABEL_CONTEST_NAME = "Nama lomba";
inline constexpr const char* LABEL_POINTS_RIGHT = "Poin jawaban benar";
inline constexpr const char* LABEL_POINTS_WRONG = "Poin dikurangi jika salah (0: tidak dikurangi)";
inline constexpr const char* LABEL_COUNTDOWN = "Waktu hitung mundur (detik)";
inline constexpr const char* LABEL_BUZZ_ONLY_RUNNING = "Bel hanya saat waktu berjalan";
inline constexpr const char* LABEL_FALSE_START = "Hukuman bel terlalu cepat (detik, 0: tidak ada)";
inline constexpr const char* LABEL_REBOUND = "Jawaban salah";
inline constexpr std::array<const char*, 3> REBOUND_CHOICES{"Bel dibuka lagi", "Tim salah dikunci",
                                                            "Lempar ke berikutnya"};
inline constexpr const char* LABEL_ANSWER_TIME = "Waktu jawab (detik, 0: tidak ada)";
inline constexpr const char* LABEL_WRITTEN_WRONG_DEDUCTED =
    QT_TRANSLATE_NOOP("style", "Jawaban tulis salah dikurangi");
inline constexpr const char* TEXT_OK = "OK";
inline constexpr const char* TEXT_CANCEL = "Batal";

// The line under the control panel's header, and in "Pemulihan", while the rules differ from the
// defaults: each rule that differs, in this order, joined by the separator.
inline constexpr const char* TEXT_RULES_LINE = QT_TRANSLATE_NOOP("style", "Aturan: %1");
inline constexpr const char* TEXT_RULES_SEPARATOR = QT_TRANSLATE_NOOP("style", " · ");
// A right answer's points, then what a wrong one gives ("−5", or "0" without a deduction).
inline constexpr const char* TEXT_RULES_POINTS = QT_TRANSLATE_NOOP("style", "+%1 / %2");
// A wrong answer's rule other than "Bel dibuka lagi" is named by REBOUND_CHOICES.
inline constexpr const char* TEXT_RULES_BUZZ_ONLY_RUNNING =
    QT_TRANSLATE_NOOP("style", "bel saat waktu berjalan");
inline constexpr const char* TEXT_RULES_FALSE_START =
    QT_TRANSLATE_NOOP("style", "hukuman bel terlalu cepat %1 s");
inline constexpr const char* TEXT_RULES_NO_FALSE_START =
    QT_TRANSLATE_NOOP("style", "tanpa hukuman bel terlalu cepat");
inline constexpr const char* TEXT_RULES_COUNTDOWN =
    QT_TRANSLATE_NOOP("style", "hitung mundur %1 s");
inline constexpr const char* TEXT_RULES_ANSWER_TIME =
    QT_TRANSLATE_NOOP("style", "waktu jawab %1 s");
inline constexpr const char* TEXT_RULES_WRITTEN_WRONG_DEDUCTED =
    QT_TRANSLATE_NOOP("style", "jawaban tulis salah dikurangi");
inline constexpr FontSpec FONT_RULES_LINE{"Arial", 9, true};
// Dark blue on the panel's grey: worth a look, not an alarm.
inline constexpr QColor COLOR_RULES_TEXT{0x00, 0x00, 0x8b};

// A press refused, in the line "Menyusul": made while the buzzers were closed, while the team
// served a false start's time, by a team judged wrong and kept out, or before the reset; with
// how many times when more than once ("Beta terlalu cepat (2×)").
inline constexpr const char* TEXT_FALSE_START = "%1 terlalu cepat";
inline constexpr const char* TEXT_REFUSED_PENALTY = QT_TRANSLATE_NOOP("style", "%1 masih dihukum");
inline constexpr const char* TEXT_REFUSED_LOCKED_OUT = QT_TRANSLATE_NOOP("style", "%1 dikunci");
inline constexpr const char* TEXT_REFUSED_BEFORE_RESET =
    QT_TRANSLATE_NOOP("style", "%1 sebelum reset");
inline constexpr const char* TEXT_REFUSED_ANSWER_ROUND =
    QT_TRANSLATE_NOOP("style", "%1 saat semua tim menjawab");
inline constexpr const char* TEXT_REFUSED_TIMES = QT_TRANSLATE_NOOP("style", "%1 (%2×)");

// The history: its window, its columns and what each event says.
inline constexpr const char* TITLE_HISTORY = "Riwayat";
inline constexpr std::array<const char*, 7> HISTORY_COLUMNS{"Waktu",     "Soal", "Kejadian",  "Tim",
                                                            "Perubahan", "Skor", "Diurungkan"};
inline constexpr const char* TEXT_UNDONE_MARK = "diurungkan";
inline constexpr const char* TEXT_CLOSE = "Tutup";
inline constexpr const char* EVENT_BUZZ = "Bel";
inline constexpr const char* EVENT_FOLLOW = "Menyusul %1 s";
inline constexpr const char* EVENT_FALSE_START = "Bel terlalu cepat";
inline constexpr const char* EVENT_RIGHT = "Benar";
inline constexpr const char* EVENT_WRONG = "Salah";
inline constexpr const char* EVENT_EDIT = "Edit %1 → %2";
inline constexpr const char* EVENT_STAKE = "Taruhan %1";
inline constexpr const char* EVENT_MODE_WAGER = "Ganti mode: PERTARUHAN";
inline constexpr const char* EVENT_MODE_ORDINARY = "Ganti mode: BIASA";
inline constexpr const char* EVENT_UNDO = "Urungkan: %1";
inline constexpr const char* EVENT_REDO = "Ulangi: %1";
inline constexpr const char* EVENT_QUESTION_SHOWN = "Soal ditampilkan";
inline constexpr const char* EVENT_ANSWER_SHOWN = "Jawaban ditampilkan";
inline constexpr const char* EVENT_TIMER_STARTED = "Waktu mulai (%1 s)";
inline constexpr const char* EVENT_TIMER_STOPPED = "Waktu berhenti (%1 s)";
inline constexpr const char* EVENT_TIMER_EXPIRED = "Waktu habis";
// An answer round and the secret stakes, as the history tells them. An answer is shown as it
// came; a secret stake's amount is not, until "Buka Taruhan".
inline constexpr const char* EVENT_ROUND_OPENED = QT_TRANSLATE_NOOP("style", "Jawaban dibuka");
inline constexpr const char* EVENT_ROUND_CLOSED = QT_TRANSLATE_NOOP("style", "Jawaban ditutup");
inline constexpr const char* EVENT_ROUND_CLOSED_TIME =
    QT_TRANSLATE_NOOP("style", "Jawaban ditutup: waktu habis");
inline constexpr const char* EVENT_ROUND_CLOSED_MOVED =
    QT_TRANSLATE_NOOP("style", "Jawaban ditutup: soal berganti");
inline constexpr const char* EVENT_ROUND_REOPENED =
    QT_TRANSLATE_NOOP("style", "Jawaban dibuka lagi");
inline constexpr const char* EVENT_ANSWER = QT_TRANSLATE_NOOP("style", "Jawaban: %1");
inline constexpr const char* EVENT_ANSWER_TYPED = QT_TRANSLATE_NOOP("style", "Jawaban diketik: %1");
inline constexpr const char* EVENT_ANSWER_LATE =
    QT_TRANSLATE_NOOP("style", "Jawaban terlambat: %1");
// A choice's answer: its letter and its text.
inline constexpr const char* EVENT_OPTION = QT_TRANSLATE_NOOP("style", "%1. %2");
inline constexpr const char* EVENT_MARKED = QT_TRANSLATE_NOOP("style", "Tanda: %1");
inline constexpr const char* MARK_RIGHT = "✓";
inline constexpr const char* MARK_WRONG = "✗";
inline constexpr const char* MARK_UNSURE = "?";
inline constexpr const char* EVENT_ROUND_SCORED =
    QT_TRANSLATE_NOOP("style", "Nilai Semua: %1 benar");
inline constexpr const char* EVENT_ROUND_RIGHT = QT_TRANSLATE_NOOP("style", "Benar: %1");
inline constexpr const char* EVENT_ROUND_WRONG = QT_TRANSLATE_NOOP("style", "Salah: %1");
inline constexpr const char* EVENT_ROUND_NO_ANSWER = QT_TRANSLATE_NOOP("style", "Tanpa jawaban");
inline constexpr const char* EVENT_STAKES_ASKED = QT_TRANSLATE_NOOP("style", "Taruhan Rahasia");
inline constexpr const char* EVENT_STAKE_SECRET =
    QT_TRANSLATE_NOOP("style", "Taruhan rahasia masuk");
inline constexpr const char* EVENT_STAKES_REVEALED = QT_TRANSLATE_NOOP("style", "Buka Taruhan");
// The players: a roster set by "Atur Pemain", a substitution, and the team's cell of an event
// with its player ("SMA 1 — Rina").
inline constexpr const char* EVENT_ROSTER = QT_TRANSLATE_NOOP("style", "Pemain: %1");
inline constexpr const char* EVENT_ROSTER_EMPTY = QT_TRANSLATE_NOOP("style", "Pemain: tidak ada");
inline constexpr const char* EVENT_SUBSTITUTION =
    QT_TRANSLATE_NOOP("style", "Ganti Pemain: %1 → %2");
inline constexpr const char* TEXT_TEAM_PLAYER = QT_TRANSLATE_NOOP("style", "%1 — %2");

// The standings on the audience window and in the results.
inline constexpr const char* TITLE_STANDINGS = "KLASEMEN";
inline constexpr FontSpec FONT_STANDINGS_TITLE{"Arial", 30, true};
inline constexpr FontSpec FONT_STANDINGS_ROW{"Arial", 36, true};
// "Klasemen" page "Pemain": every player's record, ranked by points.
inline constexpr const char* TITLE_PLAYER_STANDINGS = QT_TRANSLATE_NOOP("style", "PEMAIN");
inline constexpr const char* TEXT_PLAYER_STANDINGS = QT_TRANSLATE_NOOP("style", "Klasemen Pemain");
inline constexpr const char* HEAD_PLAYER_TEAM = QT_TRANSLATE_NOOP("style", "Tim");
inline constexpr const char* HEAD_PLAYER_NAME = QT_TRANSLATE_NOOP("style", "Pemain");
inline constexpr const char* HEAD_PLAYER_BUZZES = QT_TRANSLATE_NOOP("style", "Bel");
inline constexpr const char* HEAD_PLAYER_RIGHT = QT_TRANSLATE_NOOP("style", "Benar");
inline constexpr const char* HEAD_PLAYER_WRONG = QT_TRANSLATE_NOOP("style", "Salah");
inline constexpr const char* HEAD_PLAYER_POINTS = QT_TRANSLATE_NOOP("style", "Poin");
// Beside a player off the roster (substituted), whose record still counts.
inline constexpr const char* TEXT_PLAYER_BENCHED = QT_TRANSLATE_NOOP("style", "%1 (diganti)");

// The results: their chooser, the files' names and what a failed save says.
inline constexpr const char* TITLE_SAVE_RESULTS = "Simpan Hasil";
inline constexpr const char* FILTER_RESULTS = "Berkas PDF (*.pdf)";
inline constexpr const char* TEXT_RESULTS_NAME = "Hasil";
inline constexpr const char* TEXT_RESULTS_FAILED = "Hasil tidak dapat disimpan:\n%1";
inline constexpr const char* TEXT_RESULTS_NO_FOLDER =
    QT_TRANSLATE_NOOP("style", "%1 tidak dapat dibuat");
inline constexpr const char* TEXT_RESULTS_NO_PDF =
    QT_TRANSLATE_NOOP("style", "%1: PDF tidak dapat dibuat");
inline constexpr const char* TEXT_RESULTS_TITLE = "Hasil Lomba";
inline constexpr const char* TEXT_RESULTS_WHEN = "Disimpan %1";
inline constexpr const char* TEXT_RESULTS_STANDINGS = "Klasemen";
inline constexpr const char* TEXT_RESULTS_HISTORY = "Riwayat";
inline constexpr const char* TEXT_RESULTS_SCORES_ONLY =
    "Riwayat (penilaian dan edit; riwayat lengkap di %1)";
inline constexpr std::array<const char*, 3> STANDINGS_COLUMNS{"Peringkat", "Tim", "Skor"};
// The history's columns on the page, in per cent of its width, the same on every page.
inline constexpr std::array<int, 7> RESULTS_HISTORY_WIDTHS{11, 6, 27, 19, 13, 10, 14};
// The results' answers of the written and multiple-choice questions: one table per question.
inline constexpr const char* TEXT_RESULTS_ANSWERS = QT_TRANSLATE_NOOP("style", "Jawaban Tim");
inline constexpr const char* TEXT_RESULTS_ANSWER_QUESTION = QT_TRANSLATE_NOOP("style", "Soal %1: %2");
inline constexpr const char* TEXT_RESULTS_RIGHT_ANSWER =
    QT_TRANSLATE_NOOP("style", "Jawaban benar: %1");
// A round whose marks "Nilai Semua" has not given yet: they are not in the scores.
inline constexpr const char* TEXT_RESULTS_NOT_SCORED = QT_TRANSLATE_NOOP("style", "belum dinilai");
inline constexpr const char* TEXT_RESULTS_SCORED = QT_TRANSLATE_NOOP("style", "dinilai");
inline constexpr std::array<const char*, 4> RESULTS_ANSWER_COLUMNS{
    QT_TRANSLATE_NOOP("style", "Tim"), QT_TRANSLATE_NOOP("style", "Jawaban"),
    QT_TRANSLATE_NOOP("style", "Tanda"), QT_TRANSLATE_NOOP("style", "Terlambat")};
inline constexpr std::array<int, 4> RESULTS_ANSWER_WIDTHS{24, 44, 8, 24};
// The CSV's: one row per team and question, after the history and an empty line.
inline constexpr std::array<const char*, 8> RESULTS_ANSWER_CSV_COLUMNS{
    QT_TRANSLATE_NOOP("style", "Soal"),          QT_TRANSLATE_NOOP("style", "Pertanyaan"),
    QT_TRANSLATE_NOOP("style", "Jawaban Benar"), QT_TRANSLATE_NOOP("style", "Status"),
    QT_TRANSLATE_NOOP("style", "Tim"),           QT_TRANSLATE_NOOP("style", "Jawaban"),
    QT_TRANSLATE_NOOP("style", "Tanda"),         QT_TRANSLATE_NOOP("style", "Terlambat")};
// The foot of the results, where the jury and the organiser sign: the place is written by hand.
inline constexpr const char* TEXT_RESULTS_PLACE_DATE = QT_TRANSLATE_NOOP("style", "……………, %1");
inline constexpr const char* TEXT_RESULTS_JURY = QT_TRANSLATE_NOOP("style", "Dewan Juri");
inline constexpr const char* TEXT_RESULTS_CHAIR = QT_TRANSLATE_NOOP("style", "Ketua Panitia");
inline constexpr const char* TEXT_RESULTS_SIGNER_NAME = QT_TRANSLATE_NOOP("style", "Nama");
inline constexpr const char* TEXT_RESULTS_SIGNATURE = QT_TRANSLATE_NOOP("style", "Tanda tangan");
inline constexpr int RESULTS_JURY_LINES = 3;
// A date as the page says it: "3 Januari 2027".
inline constexpr const char* TEXT_RESULTS_DATE = QT_TRANSLATE_NOOP("style", "%1 %2 %3");
inline constexpr std::array<const char*, 12> MONTH_NAMES{
    QT_TRANSLATE_NOOP("style", "Januari"),   QT_TRANSLATE_NOOP("style", "Februari"),
    QT_TRANSLATE_NOOP("style", "Maret"),     QT_TRANSLATE_NOOP("style", "April"),
    QT_TRANSLATE_NOOP("style", "Mei"),       QT_TRANSLATE_NOOP("style", "Juni"),
    QT_TRANSLATE_NOOP("style", "Juli"),      QT_TRANSLATE_NOOP("style", "Agustus"),
    QT_TRANSLATE_NOOP("style", "September"), QT_TRANSLATE_NOOP("style", "Oktober"),
    QT_TRANSLATE_NOOP("style", "November"),  QT_TRANSLATE_NOOP("style", "Desember")};
// The status line after "Simpan Hasil…": the folder, then the files.
inline constexpr const char* STATUS_RESULTS_SAVED =
    QT_TRANSLATE_NOOP("style", "Hasil disimpan di %1: %2, %3");

// At start, when the last run did not end by the operator's choice.
inline constexpr const char* TITLE_RESUME = "Pemulihan";
inline constexpr const char* TEXT_RESUME = "Kuis sebelumnya terhenti. Lanjutkan?";
// Each team with its score, then when it was kept: "Alfa 300 · Beta 150 — disimpan 14:32".
inline constexpr const char* TEXT_RESUME_TEAM = "%1 %2";
inline constexpr const char* TEXT_RESUME_TEAMS_SEPARATOR = " · ";
inline constexpr const char* TEXT_RESUME_SAVED = "%1 — disimpan %2";
inline constexpr const char* FORMAT_RESUME_TIME_TODAY = "HH:mm";
inline constexpr const char* FORMAT_RESUME_TIME = "dd/MM/yyyy HH:mm";
inline constexpr const char* TEXT_RESUME_QUESTION_FILE = "Soal: %1";
inline constexpr const char* TEXT_RESUME_YES = "Lanjutkan";
inline constexpr const char* TEXT_RESUME_NO = "Mulai Baru";

// The phone buzzers: the menu "Bel", the control panel's links, the audience's join screen.
inline constexpr const char* TEXT_PHONES = "Bel HP";
inline constexpr const char* TEXT_SHOW_QR = "Tampilkan QR";
inline constexpr const char* TEXT_NEW_LINKS = "Tautan Baru";
inline constexpr const char* TEXT_QR_NEXT = "Kode QR Tim Berikutnya";
inline constexpr const char* TEXT_QR_PREVIOUS = "Kode QR Tim Sebelumnya";
inline constexpr const char* TEXT_PHONE_PORT = "Port Bel HP…";
inline constexpr const char* TEXT_PHONES_MISSING = "Bel HP (tidak tersedia di versi ini)";
inline constexpr const char* TITLE_PHONES = "Bel HP";
inline constexpr const char* PROMPT_PHONE_PORT = "Port untuk Bel HP (1024 sampai 65535):";
inline constexpr const char* TEXT_PORT_IN_USE =
    "Port %1 sedang dipakai program lain, jadi Bel HP tidak dapat dimulai.\n"
    "Pilih port lain lewat \"Port Bel HP…\" di menu Bel.";
inline constexpr const char* TEXT_PHONES_FAILED = "Bel HP tidak dapat dimulai di port %1:\n%2";
inline constexpr const char* TEXT_PAGE_MISSING = "Halaman Bel HP tidak ditemukan:\n%1";
inline constexpr const char* STATUS_PHONES = "Bel HP di port %1: %2 HP tersambung";
inline constexpr const char* STATUS_PHONES_ALONE =
    "Bel HP di port %1: %2 HP tersambung (komputer ini tidak ada di jaringan)";
inline constexpr const char* TITLE_PHONE_LINKS = "Tautan Bel HP";
inline constexpr const char* TEXT_LINK_PHONES = "%1 HP";
inline constexpr const char* TEXT_JOIN_TITLE = "PINDAI KODE QR TIM ANDA UNTUK BEL HP";
inline constexpr const char* TEXT_JOIN_CODE = "Kode QR %1";
inline constexpr const char* TEXT_LOCK_JOINING = "Kunci Pendaftaran";
inline constexpr const char* TEXT_CONNECTED_PHONES = "HP Tersambung";
inline constexpr const char* TITLE_CONNECTED_PHONES = "HP Tersambung";
inline constexpr const char* TEXT_SEND_AWAY = "Keluarkan";
inline constexpr const char* TEXT_SEND_AWAY_TIP =
    QT_TRANSLATE_NOOP("style", "Keluarkan HP ini, dan setiap kunci timnya dari alamat yang sama");
inline constexpr const char* TEXT_CLOSE_LIST = "Tutup";
inline constexpr const char* TEXT_NO_PHONES = "Belum ada HP yang tersambung.";
// The best round trip of the last few, then how far the others lie over it.
inline constexpr const char* TEXT_ROUND_TRIP = QT_TRANSLATE_NOOP("style", "%1 ms, jitter %2 ms");
inline constexpr const char* TEXT_ROUND_TRIP_UNKNOWN = "… ms";
// Over 40 ms, every race waits for this phone.
inline constexpr const char* TEXT_ROUND_TRIP_SLOW = QT_TRANSLATE_NOOP("style", "%1 — lambat");
// Its pongs vary more than an honest link's: its presses count at their arrival, or nearly.
inline constexpr const char* TEXT_ROUND_TRIP_IRREGULAR =
    QT_TRANSLATE_NOOP("style", "%1 — tidak stabil");
inline constexpr const char* TEXT_ROUND_TRIP_SLOW_IRREGULAR =
    QT_TRANSLATE_NOOP("style", "%1 — lambat, tidak stabil");
// The device keys of phones not joined now, under the joined ones.
inline constexpr const char* TEXT_IDLE_KEYS =
    QT_TRANSLATE_NOOP("style", "Kunci HP yang tidak tersambung:");
inline constexpr const char* TEXT_NO_IDLE_KEYS =
    QT_TRANSLATE_NOOP("style", "Tidak ada kunci HP yang tidak tersambung.");
inline constexpr const char* TEXT_KEY_USED = QT_TRANSLATE_NOOP("style", "terakhir %1");
inline constexpr const char* FORMAT_KEY_USED = "dd/MM HH:mm";
inline constexpr const char* TEXT_LET_IN = QT_TRANSLATE_NOOP("style", "Izinkan");
inline constexpr const char* TEXT_LET_IN_TIP = QT_TRANSLATE_NOOP(
    "style", "Biarkan HP dengan kunci ini masuk lagi walaupun pendaftaran dikunci");
inline constexpr const char* TEXT_ERASE_IDLE_KEYS = QT_TRANSLATE_NOOP("style", "Hapus Kunci Lama");
inline constexpr const char* TEXT_ERASE_IDLE_KEYS_ASK = QT_TRANSLATE_NOOP(
    "style", "Hapus %1 kunci HP yang tidak tersambung? HP itu harus memindai kode QR lagi, dan "
             "tidak bisa masuk selama pendaftaran dikunci.");
inline constexpr const char* TEXT_ERASE_IDLE_KEYS_YES = QT_TRANSLATE_NOOP("style", "Hapus");
inline constexpr const char* TEXT_ERASE_IDLE_KEYS_NO = QT_TRANSLATE_NOOP("style", "Batal");
inline constexpr const char* TEXT_TEAM_PHONES = "%1 HP tersambung";
// The links of the phones and of the browser screen, in a dialog of their own.
inline constexpr const char* TEXT_LINKS = QT_TRANSLATE_NOOP("style", "Tautan…");
inline constexpr const char* TITLE_LINKS = QT_TRANSLATE_NOOP("style", "Tautan");
inline constexpr const char* TEXT_NEW_LINKS_ASK =
    "Buat tautan baru? Semua HP harus memindai ulang.";
inline constexpr const char* TEXT_NEW_LINKS_YES = "Buat Baru";
inline constexpr const char* TEXT_NEW_LINKS_NO = "Batal";

// The audience screen in a browser: the menu "Tampilan", its section on the control panel, its QR.
inline constexpr const char* TEXT_SCREEN_BROWSER = "Layar di Browser";
inline constexpr const char* TEXT_SHOW_SCREEN_QR = "Tampilkan QR Layar";
inline constexpr const char* TEXT_NEW_SCREEN_LINK = "Tautan Layar Baru";
inline constexpr const char* TEXT_SCREEN_MISSING = "Layar di Browser (tidak tersedia di versi ini)";
inline constexpr const char* TITLE_SCREEN_BROWSER = "Layar di Browser";
inline constexpr const char* TEXT_SCREEN_PORT_IN_USE =
    "Port %1 sedang dipakai program lain, jadi Layar di Browser tidak dapat dimulai.\n"
    "Pilih port lain lewat \"Port Bel HP…\" di menu Bel.";
inline constexpr const char* TEXT_SCREEN_FAILED =
    "Layar di Browser tidak dapat dimulai di port %1:\n%2";
inline constexpr const char* TEXT_SCREEN_PAGE_MISSING =
    "Halaman Layar di Browser tidak ditemukan:\n%1";
inline constexpr const char* TEXT_SCREEN_LINK = "Layar";
inline constexpr const char* TEXT_SCREEN_OVERLAY_LINK = "Overlay";
inline constexpr const char* TEXT_SCREEN_VIEWERS = "%1 penonton tersambung";
inline constexpr const char* TEXT_SCREEN_QR_HINT =
    "Pindai untuk membuka layar penonton di browser:";
inline constexpr const char* TEXT_SCREEN_QR_OVERLAY = "Overlay untuk siaran:";
inline constexpr const char* TEXT_NEW_SCREEN_LINK_ASK =
    "Buat tautan layar baru? Setiap browser yang membuka layar harus memakai tautan baru.";
inline constexpr const char* TEXT_NEW_SCREEN_LINK_YES = "Buat Baru";
inline constexpr const char* TEXT_NEW_SCREEN_LINK_NO = "Batal";

// The sound line at the foot of the control panel, shown only when something is wrong.
inline constexpr const char* TEXT_NO_SOUND_DEVICE = "Suara: tidak ada perangkat";
inline constexpr const char* TEXT_CUES_MISSING = "Suara: %1 tidak ditemukan";

// Shown while the quiz is not on disk, so that the operator knows a crash would lose it.
inline constexpr const char* TEXT_RECOVERY_NOT_KEPT = "Pemulihan: tidak tersimpan";
// The same for the history beside it, from which the results' history comes.
inline constexpr const char* TEXT_HISTORY_NOT_KEPT =
    QT_TRANSLATE_NOOP("style", "Riwayat: tidak tersimpan");
// Said when the writes stop reaching the disk, with the system's reason.
inline constexpr const char* TEXT_RECOVERY_WRITE_FAILED =
    "Kuis tidak dapat disimpan untuk pemulihan: %1.\n"
    "Kuis tetap berjalan, tetapi bila program berhenti, perubahan sejak ini tidak dapat "
    "dipulihkan.";
// Said at start when no recovery file can be kept.
inline constexpr const char* TEXT_RECOVERY_HELD =
    "Velundra lain sedang berjalan; kuis ini tidak akan dipulihkan.";
inline constexpr const char* TEXT_RECOVERY_NO_FOLDER =
    "Folder pemulihan %1 tidak dapat dibuat; kuis ini tidak akan dipulihkan.";
// Its recovery.lock is no file (a link, a folder) or cannot be opened.
inline constexpr const char* TEXT_RECOVERY_NO_LOCK = QT_TRANSLATE_NOOP(
    "style", "Kunci pemulihan %1 tidak dapat dipakai; kuis ini tidak akan dipulihkan.");
// Said at start when the last run's file cannot be used.
inline constexpr const char* TEXT_RECOVERY_SET_ASIDE =
    "Berkas pemulihan %1 tidak dapat dipakai (%2), jadi dipindahkan ke %3.";
inline constexpr const char* TEXT_RECOVERY_NOT_MOVED =
    "Berkas pemulihan %1 tidak dapat dipakai (%2) dan tidak dapat dipindahkan.";
// A resumed quiz whose question file is gone: the chooser opens next.
inline constexpr const char* TEXT_RESUME_FILE_GONE =
    "Berkas soal kuis ini, %1, tidak ada atau tidak dapat dibaca.\nPilih berkas soalnya.";

// The strip of warnings under the control panel's header, white on dark red, one line each: what
// the operator must put right before the next question.
inline constexpr const char* TEXT_WARNING_RECOVERY = "Pemulihan gagal disimpan";
inline constexpr const char* TEXT_WARNING_RECOVERY_WHY = "Pemulihan gagal disimpan: %1";
inline constexpr const char* TEXT_WARNING_HISTORY_WHY =
    QT_TRANSLATE_NOOP("style", "Riwayat gagal disimpan: %1");
// phones.json and layar.token: until they are written, the links hold only until the program ends.
inline constexpr const char* TEXT_WARNING_PHONE_LINKS_WHY =
    QT_TRANSLATE_NOOP("style", "Tautan HP gagal disimpan: %1");
inline constexpr const char* TEXT_WARNING_SCREEN_LINK_WHY =
    QT_TRANSLATE_NOOP("style", "Tautan layar gagal disimpan: %1");
inline constexpr const char* TEXT_WARNING_UNPLUGGED = "Pengontrol terlepas: %1";
inline constexpr const char* TEXT_WARNING_SERIAL = "Kotak bel terlepas: %1";
inline constexpr const char* TEXT_WARNING_NO_PHONE = "Belum ada HP: %1";
inline constexpr const char* TEXT_WARNING_TEAMS_SEPARATOR = ", ";

// Every dialog's buttons and the file chooser's labels, in Indonesian like the rest.
inline constexpr const char* TEXT_BUTTON_OK = "OK";
inline constexpr const char* TEXT_BUTTON_CANCEL = "Batal";
inline constexpr const char* TEXT_CHOOSER_LOOK_IN = "Lihat di:";
inline constexpr const char* TEXT_CHOOSER_FILE_NAME = "Nama berkas:";
inline constexpr const char* TEXT_CHOOSER_FILE_TYPE = "Jenis berkas:";
inline constexpr const char* TEXT_CHOOSER_OPEN = "Buka";

// What the number dialog says when it refuses an entry and asks again.
inline constexpr const char* TITLE_BAD_NUMBER = "Input Salah";
inline constexpr const char* TEXT_NOT_WHOLE = "Masukkan bilangan bulat!";
inline constexpr const char* TEXT_BELOW_MINIMUM = "Nilai minimal %1!";
inline constexpr const char* TEXT_ABOVE_MAXIMUM = "Nilai maksimal %1!";

// The pictures and the clip of a question: what the control panel says beside the question when
// one cannot be used, the warning at load that lists them all, the menu "Soal" and the clip's
// line ("▶ lagu.mp3 0:12 / 0:30").
inline constexpr const char* TEXT_PICTURE_MISSING = "Gambar tidak ditemukan: %1";
inline constexpr const char* TEXT_PICTURE_BROKEN = "Gambar rusak: %1";
inline constexpr const char* TEXT_PICTURE_TOO_LARGE = "Gambar terlalu besar: %1";
inline constexpr const char* TEXT_CLIP_UNPLAYABLE = "Suara tidak dapat diputar: %1";
inline constexpr const char* TITLE_BAD_MEDIA = "Gambar dan Suara";
inline constexpr const char* TEXT_BAD_MEDIA =
    "Soal berikut tetap dapat dipakai, tanpa gambar atau suaranya:";
inline constexpr const char* TEXT_BAD_MEDIA_LINE = "Soal %1: %2";
// The same warning when a "poin" or "waktu" was left out too.
inline constexpr const char* TITLE_BAD_MEMBERS = QT_TRANSLATE_NOOP("style", "Isi Soal");
inline constexpr const char* TEXT_BAD_MEMBERS =
    QT_TRANSLATE_NOOP("style", "Soal berikut tetap dapat dipakai; yang salah diabaikan:");
inline constexpr const char* TEXT_PLAY_CLIP = "Putar Suara";
// The menu "Soal": the answer rounds and the secret stakes.
inline constexpr const char* TEXT_CLOSE_ANSWERS = QT_TRANSLATE_NOOP("style", "Tutup Jawaban");
inline constexpr const char* TEXT_REOPEN_ANSWERS = QT_TRANSLATE_NOOP("style", "Buka Lagi");
inline constexpr const char* TEXT_SCORE_ALL = QT_TRANSLATE_NOOP("style", "Nilai Semua");
inline constexpr const char* TEXT_ASK_STAKES = QT_TRANSLATE_NOOP("style", "Taruhan Rahasia");
inline constexpr const char* TEXT_REVEAL_STAKES = QT_TRANSLATE_NOOP("style", "Buka Taruhan");
// What the operator's table "Jawaban Tim" and the hall both show of a round and of the stakes.
inline constexpr const char* TITLE_ANSWERS = QT_TRANSLATE_NOOP("style", "Jawaban Tim");
inline constexpr const char* TEXT_ANSWERS_IN = QT_TRANSLATE_NOOP("style", "Jawaban masuk: %1 / %2");
inline constexpr const char* TEXT_STAKES_IN = QT_TRANSLATE_NOOP("style", "Taruhan masuk: %1 / %2");
inline constexpr const char* TEXT_MARK_RIGHT = "✓";
inline constexpr const char* TEXT_MARK_WRONG = "✗";
inline constexpr const char* TEXT_MARK_UNSURE = "?";
// What the hall sees of a round and of the stakes on a team's panel: that the team's is in, never
// what it is, until "LIHAT JAWABAN" and "Buka Taruhan".
inline constexpr const char* TEXT_HALL_ANSWERED = QT_TRANSLATE_NOOP("style", "Sudah menjawab");
inline constexpr const char* TEXT_HALL_STAKED = QT_TRANSLATE_NOOP("style", "Sudah bertaruh");
inline constexpr const char* TEXT_HALL_NO_ANSWER = QT_TRANSLATE_NOOP("style", "Tanpa jawaban");
// An option of a multiple-choice question, lettered: "A. Jakarta".
inline constexpr const char* TEXT_HALL_OPTION = QT_TRANSLATE_NOOP("style", "%1. %2");
inline constexpr QColor COLOR_HALL_TALLY = CYAN;                 // "Jawaban masuk: 3 / 5"
inline constexpr QColor COLOR_HALL_ANSWERED{0x00, 0x00, 0x80}; // "Sudah menjawab" on a panel
inline constexpr QColor COLOR_HALL_TEAM_ANSWER = BLACK;        // a team's answer on its panel
inline constexpr QColor COLOR_HALL_RIGHT{0x00, 0x64, 0x00};    // ✓ beside it
inline constexpr QColor COLOR_HALL_WRONG{0xb0, 0x00, 0x00};    // ✗ beside it
inline constexpr const char* TEXT_STOP_CLIP = "Hentikan Suara";
inline constexpr const char* TEXT_CLIP_PLAYING = "▶ %1 %2 / %3";
inline constexpr const char* TEXT_CLIP_STOPPED = "■ %1";
inline constexpr const char* TEXT_CLIP_STOPPED_LENGTH = "■ %1 %2";
inline constexpr const char* TEXT_CLIP_UNKNOWN_LENGTH = "-:--";
inline constexpr const char* TITLE_PICTURE_QUESTION = "Gambar Soal";
inline constexpr const char* TITLE_PICTURE_ANSWER = "Gambar Jawaban";
inline constexpr const char* TEXT_PICTURE_WAITING = "…";

// A caption of the table, in the operator's language. The table's texts are the Indonesian
// source texts; a new one is written as QT_TRANSLATE_NOOP("style", "…") so that lupdate finds it.
inline QString text(const char* caption)
{
    return QCoreApplication::translate("style", caption);
}

} // namespace style
