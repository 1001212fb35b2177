#pragma once

#include <QString>

#include <optional>

// Money typed in yuan and kept in fen. Amounts are parsed as exact decimals,
// never through floating point: 19.99 yuan is 1999 fen, not 1998.

// Yuan text to whole fen, rounded half up on the third decimal ("19.99" ->
// 1999, "0.005" -> 1, "5." -> 500, ".5" -> 50). Blanks around the text are
// ignored. Nothing for an empty text, a sign, a second point, any other
// character, or an amount too large for qint64.
[[nodiscard]] std::optional<qint64> yuanToFen(const QString &yuan);

// A price kept as fen in decimal text that may carry a fraction ("990.0",
// "110.00000000000001"), to whole fen rounded half up. Nothing when it is no
// such number.
[[nodiscard]] std::optional<qint64> fenTextToFen(const QString &fen);

// Fen as yuan with exactly two decimals: 1999 -> "19.99", 5 -> "0.05".
[[nodiscard]] QString fenToYuanText(qint64 fen);

// Fen as yuan in the shortest exact form: no trailing zeros and no point for
// whole yuan (12340 -> "123.4", 10000 -> "100", 1 -> "0.01", 0 -> "0").
[[nodiscard]] QString fenToYuanShort(qint64 fen);
