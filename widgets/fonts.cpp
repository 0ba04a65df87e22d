// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

#include <initializer_list>

namespace quillo::widgets {

namespace {
// The first of the faces that is installed. Asking for a missing face by name sends the
// font matcher through its whole fallback search, which costs more than the rest of
// start-up together.
QString installedFamily(std::initializer_list<const char *> faces, QFontDatabase::SystemFont fallback)
{
    // Looked up in the list of installed families: hasFamily() first runs each name through
    // the font matcher's alias rules, a tenth of the start-up's instructions here.
    const QStringList installed = QFontDatabase::families();
    for (const char *face : faces) {
        QString family = QString::fromLatin1(face);
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QFontDatabase::systemFont(fallback).family();
}
} // namespace

QFont dialogFont()
{
    static const QString family = installedFamily({"MS Sans Serif", "DejaVu Sans"}, QFontDatabase::GeneralFont);
    QFont font(family);
    font.setPixelSize(11);
    return font;
}

void useDialogFaceThroughout()
{
    QFont font = QApplication::font();
    font.setFamily(dialogFont().family());
    // Without a class this replaces the fonts the platform set for boxes and menus too.
    QApplication::setFont(font);
}

QFont monospaceFont(const QString &preferredFamily, bool bold)
{
    static const QString courier = installedFamily({"Courier", "DejaVu Sans Mono"}, QFontDatabase::FixedFont);
    static const QString lucida = installedFamily({"Lucida Console", "DejaVu Sans Mono"}, QFontDatabase::FixedFont);
    QFont font(preferredFamily == QLatin1String("Lucida Console") ? lucida : courier);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    font.setBold(bold);
    return font;
}

} // namespace quillo::widgets
