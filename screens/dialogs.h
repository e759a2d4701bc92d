#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

// Every modal question the program asks goes through this seam, so that tests can answer from a
// script while the program uses real Qt dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A whole number; nullopt when cancelled. Anything else is refused and asked again.
    virtual std::optional<std::int64_t> ask_integer(QWidget* parent, const QString& title,
                                                    const QString& prompt,
                                                    std::optional<std::int64_t> initial,
                                                    std::optional<std::int64_t> minimum,
                                                    std::optional<std::int64_t> maximum) = 0;
    // A line of text; nullopt when cancelled.
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                            const QString& prompt) = 0;
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
};

class QtDialogs final : public Dialogs {
public:
    std::optional<std::int64_t> ask_integer(QWidget* parent, const QString& title,
                                            const QString& prompt,
                                            std::optional<std::int64_t> initial,
                                            std::optional<std::int64_t> minimum,
                                            std::optional<std::int64_t> maximum) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                    const QString& prompt) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
};
