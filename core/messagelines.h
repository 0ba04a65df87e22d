// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QString>

namespace quillo {

// Longest line, in UTF-8 bytes, that the message window takes from the editor.
constexpr qsizetype maxMessageLineBytes = 4096;

// Cuts a line to at most maxBytes of UTF-8 without splitting a character.
QString cutLineToBytes(const QString &line, qsizetype maxBytes = maxMessageLineBytes);

// The text the message window shows for an editor text: a line break at the very end
// makes no empty line of its own, and each line is cut to maxMessageLineBytes. Taken by
// value: unless a line has to be cut, the editor's text is handed on without a copy.
QString shownMessage(QString editorText);

} // namespace quillo
