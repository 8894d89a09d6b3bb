#pragma once

#include <QString>
#include <QStringList>

#include <QtGlobal>
#include <cstdint>

namespace korobo::snack {

// The part of a snack file the editor holds: offsets 0 to 2048 inclusive.
inline constexpr qsizetype kBufferSize = 2049;
// Every field the editor touches lies below this offset; a shorter file is no snack file.
inline constexpr qsizetype kMinimumFileSize = 904;

// Field offsets; everything else is carried through unchanged.
inline constexpr qsizetype kKind = 880;
inline constexpr qsizetype kCount = 881;
inline constexpr qsizetype kCountCompanion = 882;  // 255 with an unlimited count, else 0
inline constexpr qsizetype kBestBefore = 883;
inline constexpr qsizetype kBestBeforeCompanion = 884;
inline constexpr qsizetype kCalories = 885;  // signed 16 bits, little-endian (885 low, 886 high)
inline constexpr qsizetype kClearedFirst = 889;
inline constexpr qsizetype kClearedLast = 902;
inline constexpr qsizetype kSound = 903;

inline constexpr std::uint8_t kUnlimited = 255;
inline constexpr int kRefillCount = 20;
inline constexpr int kCountBound = 20;
inline constexpr int kBestBeforeBound = 30;
inline constexpr int kCaloriesBound = 32000;
// What a calories value above the bound becomes (not the bound itself).
inline constexpr int kCaloriesOverBound = 9999;

inline const QString kUnlimitedText = QStringLiteral("無限");

// Kind codes 0 to 4 in order; codes 5 and above have no text and are never shown.
inline QStringList kindTexts() {
  return {QStringLiteral("子供もの?"), QStringLiteral("渋いもの?"), QStringLiteral("ゲテモノ?"),
          QStringLiteral("高級品?"), QStringLiteral("万能食")};
}

// Eating-sound codes 0 and 1 in order.
inline QStringList soundTexts() {
  return {QStringLiteral("じゅるっ!"), QStringLiteral("バリバリッ!")};
}

}  // namespace korobo::snack
