#pragma once

#include <QColor>
#include <QString>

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
inline constexpr FontSpec FONT_DISPLAY_INFO{"Arial", 30, true};
inline constexpr FontSpec FONT_DISPLAY_QUESTION{"Arial", 35, true};
inline constexpr FontSpec FONT_DISPLAY_ANSWER{"Arial", 30, true};
inline constexpr FontSpec FONT_NAME{"Arial", 20, true};
inline constexpr FontSpec FONT_TIMER{"Impact", 80, false};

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
inline constexpr QColor COLOR_DISABLED_TEXT{0x60, 0x60, 0x60}; // a disabled stake button's caption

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

// The questions that the control panel asks, and its warning.
inline constexpr const char* TITLE_EDIT = "Input";
inline constexpr const char* PROMPT_EDIT = "Skor baru %1:";
inline constexpr const char* TITLE_STAKE = "Input Taruhan";
inline constexpr const char* PROMPT_STAKE = "Nilai %1:";
inline constexpr const char* TITLE_WARNING = "Peringatan";
inline constexpr const char* TEXT_NO_STAKE = "Input taruhan dulu!";

// The sound line at the foot of the control panel, shown only when something is wrong.
inline constexpr const char* TEXT_NO_SOUND_DEVICE = "Suara: tidak ada perangkat";
inline constexpr const char* TEXT_CUES_MISSING = "Suara: %1 tidak ditemukan";

// What the number dialog says when it refuses an entry and asks again.
inline constexpr const char* TITLE_BAD_NUMBER = "Input Salah";
inline constexpr const char* TEXT_NOT_WHOLE = "Masukkan bilangan bulat!";
inline constexpr const char* TEXT_BELOW_MINIMUM = "Nilai minimal %1!";
inline constexpr const char* TEXT_ABOVE_MAXIMUM = "Nilai maksimal %1!";

// A caption of the table, with its arguments.
inline QString text(const char* caption)
{
    return QString::fromUtf8(caption);
}

} // namespace style
