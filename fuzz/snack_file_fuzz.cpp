// The snack file reader, the editor's box rules and the write on any bytes and any typed texts.
// Input: the two random draws (one byte each), then up to three texts typed into the count,
// best-before and calories boxes (UTF-8, one a line), a zero byte, and the snack file itself.
//
// Checked: a file of at least 904 bytes always loads; a load changes no byte of the buffer but
// the fields, and keeps calories whose high byte is 128 or more; the boxes keep their bounds
// whatever is typed; a write keeps the file's length and changes only the fields.
#include "fuzz_support.h"
#include "snack/snack_editor_model.h"
#include "snack/snack_layout.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <set>

using namespace korobo;
using namespace korobo::snack;

namespace {

class FixedDraws : public SnackRandom {
 public:
  FixedDraws(double first, double second) : draws_{first, second} {}
  void seedFromClock() override {}
  double next() override { return draws_[n_++ % 2]; }

 private:
  double draws_[2];
  unsigned n_ = 0;
};

std::uint8_t byteAt(QByteArrayView bytes, qsizetype i) {
  return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;
}

bool boundedOrUnlimited(std::uint8_t value, int bound) {
  return value <= bound || value == kUnlimited;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto [texts, file] = fuzz::splitAtZero(data + 2, size - 2);
  if (file.size() > 8192) return 0;
  const std::filesystem::path path = fuzz::scratchFolder() / "a.pac";
  fuzz::putFile(path, file);

  SnackEditorModel model(std::make_unique<FixedDraws>(data[0] / 256.0, data[1] / 256.0));
  const auto opened = model.OpenFile(QString::fromStdString(path.string()));
  KOROBO_FUZZ_CHECK(opened.has_value() == (file.size() >= kMinimumFileSize));
  if (!opened) {
    KOROBO_FUZZ_CHECK(!model.hasFile() && model.text(SnackEditorModel::Box::Count).isEmpty());
    return 0;
  }

  // A load: the fields may change, every other byte is the file's (0 past its end).
  const std::set<qsizetype> loadFields = {
      kKind,     kCount,        kCountCompanion, kBestBefore, kBestBeforeCompanion,
      kCalories, kCalories + 1, kSound};
  const SnackBuffer& buffer = model.buffer();
  for (qsizetype i = 0; i < kBufferSize; ++i)
    if (!loadFields.contains(i)) KOROBO_FUZZ_CHECK(buffer.at(i) == byteAt(file, i));
  KOROBO_FUZZ_CHECK(boundedOrUnlimited(buffer.at(kCount), kCountBound));
  KOROBO_FUZZ_CHECK(boundedOrUnlimited(buffer.at(kBestBefore), kBestBeforeBound));
  if (byteAt(file, kKind) > 4) KOROBO_FUZZ_CHECK(buffer.at(kKind) == byteAt(file, kKind));
  if (byteAt(file, kCalories + 1) >= 128) {
    KOROBO_FUZZ_CHECK(buffer.at(kCalories) == byteAt(file, kCalories));
    KOROBO_FUZZ_CHECK(buffer.at(kCalories + 1) == byteAt(file, kCalories + 1));
  }

  // Typing into the boxes keeps every value within its bounds.
  const QStringList typed = QString::fromUtf8(texts).split(u'\n');
  const SnackEditorModel::Box boxes[] = {SnackEditorModel::Box::Count,
                                         SnackEditorModel::Box::BestBefore,
                                         SnackEditorModel::Box::Calories};
  bool caloriesTyped = false;
  for (qsizetype k = 0; k < typed.size() && k < 3; ++k) {
    const QString before = model.text(boxes[k]);
    model.setText(boxes[k], typed[k]);
    if (k == 2 && typed[k] != before) caloriesTyped = true;
  }
  KOROBO_FUZZ_CHECK(boundedOrUnlimited(buffer.at(kCount), kCountBound));
  KOROBO_FUZZ_CHECK(boundedOrUnlimited(buffer.at(kBestBefore), kBestBeforeBound));
  if (caloriesTyped)
    KOROBO_FUZZ_CHECK(buffer.at(kCalories) + 256 * buffer.at(kCalories + 1) <= 32000);

  // The write: same length, only the fields differ, the count refilled.
  const SnackBuffer image = buffer;
  KOROBO_FUZZ_CHECK(model.write().has_value());
  const QByteArray after = fuzz::getFile(path);
  KOROBO_FUZZ_CHECK(after.size() == file.size());
  for (qsizetype i = 0; i < after.size(); ++i) {
    const bool field = loadFields.contains(i) || (i >= kClearedFirst && i <= kClearedLast);
    if (!field) KOROBO_FUZZ_CHECK(after[i] == file[i]);
  }
  KOROBO_FUZZ_CHECK(static_cast<std::uint8_t>(after[kCount]) == kRefillCount &&
                    after[kCountCompanion] == 0);
  for (qsizetype i = kClearedFirst; i <= kClearedLast; ++i) KOROBO_FUZZ_CHECK(after[i] == 0);
  for (const qsizetype i : {kKind, kBestBefore, kCalories, kCalories + 1, kSound})
    KOROBO_FUZZ_CHECK(static_cast<std::uint8_t>(after[i]) == image.at(i));
  return 0;
}
