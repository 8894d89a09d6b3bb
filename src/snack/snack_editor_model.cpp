#include "snack/snack_editor_model.h"

#include "platform/files.h"
#include "snack/snack_file.h"
#include "snack/snack_rules.h"
#include "text/number_text.h"

#include <algorithm>
#include <cmath>

namespace korobo {

using namespace snack;

SnackEditorModel::SnackEditorModel(std::unique_ptr<SnackRandom> random)
    : random_(std::move(random)) {}

void SnackEditorModel::setText(Box box, const QString& text) {
  if (texts_[index(box)] == text) return;  // no change, no rule
  texts_[index(box)] = text;
  applyRule(box);
}

void SnackEditorModel::applyRule(Box box) {
  switch (box) {
    case Box::Count:
      applyBoundedRule(box, kCount, kCountCompanion, kCountBound);
      break;
    case Box::BestBefore:
      applyBoundedRule(box, kBestBefore, kBestBeforeCompanion, kBestBeforeBound);
      break;
    case Box::Calories: {
      const int value = caloriesBoxValue(text(box));
      setText(box, numberText(value));
      buffer_.setCalories(value);
      break;
    }
  }
}

void SnackEditorModel::applyBoundedRule(Box box, qsizetype valueOffset, qsizetype companionOffset,
                                        int bound) {
  // An unlimited value cannot be edited: whatever was typed reverts to the marker.
  if (buffer_.at(valueOffset) == kUnlimited) {
    setText(box, kUnlimitedText);
    buffer_.set(valueOffset, kUnlimited);
    buffer_.set(companionOffset, kUnlimited);
    return;
  }
  const int value = boundedBoxValue(text(box), bound);
  setText(box, numberText(value));
  buffer_.set(valueOffset, static_cast<std::uint8_t>(value));
  buffer_.set(companionOffset, 0);
}

void SnackEditorModel::pickKind(int index) {
  if (index < 0 || index >= kindTexts().size()) return;
  kindIndex_ = index;
  buffer_.set(kKind, static_cast<std::uint8_t>(index));
}

void SnackEditorModel::pickSound(int index) {
  if (index < 0 || index >= soundTexts().size()) return;
  soundIndex_ = index;
  buffer_.set(kSound, static_cast<std::uint8_t>(index));
}

static QString shownByte(std::uint8_t value) {
  return value == kUnlimited ? kUnlimitedText : numberText(value);
}

Result<> SnackEditorModel::OpenFile(const QString& path) {
  auto file = readSnackFile(toPath(path));
  if (!file) {
    showNoFile();
    return passUp(std::move(file));
  }
  chosenPath_ = path;
  buffer_.load(file->bytes);

  // Each of these runs the box's rule when the text changes, which may bound the buffer.
  setText(Box::Count, shownByte(buffer_.at(kCount)));
  setText(Box::BestBefore, shownByte(buffer_.at(kBestBefore)));
  // A high byte of 128 or more is beyond what the box can hold: it shows the bytes' unsigned
  // value without running the rule, which would store another value nobody typed.
  if (const std::int16_t calories = buffer_.calories(); calories < 0)
    texts_[index(Box::Calories)] = numberText(static_cast<std::uint16_t>(calories));
  else
    setText(Box::Calories, numberText(calories));

  // Codes without an item leave the lists showing what they showed.
  if (const int kind = buffer_.at(kKind); kind < kindTexts().size()) kindIndex_ = kind;
  if (const int sound = buffer_.at(kSound); sound < soundTexts().size()) soundIndex_ = sound;

  if (buffer_.at(kCount) != kUnlimited) reassignAtRandom();
  return {};
}

void SnackEditorModel::reassignAtRandom() {
  random_->seedFromClock();
  // Held below the top in case a generator ever returns 1.0.
  const int kind = std::clamp(static_cast<int>(std::floor(random_->next() * 5.0)), 0, 4);
  if (buffer_.at(kKind) <= 4) buffer_.set(kKind, static_cast<std::uint8_t>(kind));
  const int sound = std::clamp(static_cast<int>(std::floor(random_->next() * 2.0)), 0, 1);
  buffer_.set(kSound, static_cast<std::uint8_t>(sound));
}

Result<> SnackEditorModel::write() {
  if (!hasFile()) return {};
  // The refilled image goes to disk first; the buffer only changes by the reload.
  const SnackBuffer image = buffer_.refilled();
  KOROBO_TRY(writeSnackFile(toPath(chosenPath_), image.bytes()));
  return OpenFile(chosenPath_);
}

void SnackEditorModel::showNoFile() {
  // Set directly, not through setText: with no file there is nothing for the rules to bound.
  chosenPath_.clear();
  for (auto& t : texts_) t.clear();
  kindIndex_ = -1;
  soundIndex_ = -1;
}

void SnackEditorModel::reset() {
  showNoFile();
  buffer_ = SnackBuffer();
}

}  // namespace korobo
