#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Scores and stakes are 64-bit so that no realistic quiz (and no absurd dialog entry) wraps around.
using Score = std::int64_t;

struct FontSpec {
    const char* family;
    int point_size;
    bool bold;
};

inline constexpr Score DEFAULT_SCORE_WIN = 100;
inline constexpr Score DEFAULT_SCORE_LOSE = -50;
// The largest score or stake in either direction: the number dialogs accept no more, and sums
// stop there, so a score never wraps and always fits its label.
inline constexpr Score SCORE_LIMIT = 999'999'999'999'999;

inline constexpr FontSpec FONT_DISPLAY_SCORE{"Arial", 60, true};
inline constexpr FontSpec FONT_DISPLAY_WAGER{"Arial", 20, true};
inline constexpr FontSpec FONT_DISPLAY_INFO{"Arial", 30, true};
inline constexpr FontSpec FONT_DISPLAY_QUESTION{"Arial", 35, true};
inline constexpr FontSpec FONT_DISPLAY_ANSWER{"Arial", 30, true};
inline constexpr FontSpec FONT_NAME{"Arial", 20, true};
inline constexpr FontSpec FONT_TIMER{"Impact", 80, false};

inline constexpr const char* COLOR_ACTIVE = "#ffff00";
inline constexpr const char* COLOR_WAGER_MODE = "#e6e6fa";
inline constexpr const char* COLOR_DEFAULT_BG = "#f0f0f0";
inline constexpr const char* COLOR_INFO_TEXT = "#00ff00";
inline constexpr const char* COLOR_QUESTION_TEXT = "#ffffff";
inline constexpr const char* COLOR_ANSWER_TEXT = "#7cfc00";
inline constexpr const char* COLOR_WAGER_TEXT = "#800000";

inline constexpr std::array<const char*, 7> TEAM_COLORS{"#ffcccc", "#ccffcc", "#ccccff", "#ffffcc",
                                                        "#ffccff", "#ccffff", "#e0e0e0"};

inline constexpr int MIN_TEAMS = 2;
inline constexpr int MAX_TEAMS = 10;

struct Team {
    QString name;
    Score score = 0;
    Score wager = 0; // 0: no stake set
    QString orig_color;
    QString shortcut; // the key text that buzzes the team in
};

struct Question {
    QString tanya;
    QString jawab;
};
