// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_answers.h"

#include <QCoreApplication>
#include <QString>

#include <array>

namespace phone_answers {

namespace {

// Turns a reason for not serving a browser into a complete HTTP answer. The enum value is the
// index into one constant table, which gives both the status and the Indonesian source text, so
// the two cannot drift apart. The text is then looked up in the installed translations, escaped
// and set into a fixed HTML frame. No state is kept between calls.
struct Said {
    unsigned status;
    const char* text;
};

// In the order of Refusal.
constexpr std::array<Said, REFUSALS> ANSWERS{{
    {403, QT_TRANSLATE_NOOP("phone_pages",
                            "Tautan ini tidak berlaku lagi. Pindai kode QR tim Anda lagi.")},
    {404, QT_TRANSLATE_NOOP("phone_pages", "Tautan layar ini tidak berlaku lagi. Minta tautan "
                                           "yang baru kepada operator.")},
    {403, QT_TRANSLATE_NOOP("phone_pages", "Tautan layar ini tidak berlaku lagi. Minta tautan "
                                           "yang baru kepada operator.")},
    {404,
     QT_TRANSLATE_NOOP("phone_pages", "Halaman ini tidak ada. Buka tautan dari kode QR tim Anda.")},
    {503, QT_TRANSLATE_NOOP("phone_pages", "Bel HP sedang tidak aktif. Tunggu operator "
                                           "menyalakannya, lalu muat ulang halaman ini.")},
    {503, QT_TRANSLATE_NOOP("phone_pages", "Layar di Browser sedang tidak aktif. Tunggu operator "
                                           "menyalakannya, lalu muat ulang halaman ini.")},
    {503, QT_TRANSLATE_NOOP("phone_pages",
                            "Server sedang penuh. Tunggu sebentar, lalu muat ulang halaman ini.")},
    {400, QT_TRANSLATE_NOOP("phone_pages", "Permintaan browser ini tidak dikenali. Muat ulang "
                                           "halaman ini, atau pindai kode QR tim Anda lagi.")},
    {431, QT_TRANSLATE_NOOP("phone_pages", "Permintaan browser ini terlalu besar. Tutup halaman "
                                           "ini, lalu pindai kode QR tim Anda lagi.")},
}};

//: The language of these pages, as a BCP 47 tag for the html element.
const char* const LANGUAGE = QT_TRANSLATE_NOOP("phone_pages", "id");

// The context must be the one the texts are marked with above. Without a matching translation Qt
// returns the source text, so a page still says something.
QString translated(const char* text)
{
    return QCoreApplication::translate("phone_pages", text);
}

} // namespace

unsigned status(Refusal refusal)
{
    // The table is indexed unchecked: PhonesOff is 4 and so reads the fifth row, 503.
    return ANSWERS[static_cast<std::size_t>(refusal)].status;
}

std::string page(Refusal refusal)
{
    const QString text = translated(ANSWERS[static_cast<std::size_t>(refusal)].text);
    // Both values go into one arg() call, which replaces in a single pass: a "%1" inside a
    // translation stays as it is. They are escaped because a translation may hold markup
    // characters.
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Velundra</title>\n<style>body { margin: 0; padding: 6vmin; "
                       "background: #000000; color: #ffffff; font-family: system-ui, sans-serif; "
                       "font-size: clamp(18px, 5vmin, 40px); line-height: 1.4; }</style>\n"
                       "</head>\n<body>\n<p>%2</p>\n</body>\n</html>\n")
            .arg(translated(LANGUAGE).toHtmlEscaped(), text.toHtmlEscaped());
    // toStdString gives UTF-8, as the page's meta charset declares.
    return html.toStdString();
}

::Answer answer(Refusal refusal)
{
    return {status(refusal), page(refusal), CSP};
}

} // namespace phone_answers
