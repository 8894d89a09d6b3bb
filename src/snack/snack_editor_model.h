#pragma once

#include "common/result.h"
#include "snack/snack_buffer.h"
#include "snack/snack_random.h"

#include <QString>

#include <array>
#include <memory>

namespace korobo {

// The snack editor without its widgets: the texts of the three number boxes, the picks of the
// kind and sound lists, the buffer and the file chosen last. A box's change rule runs whenever
// its text becomes different from what it showed, whether the user typed or a load set it.
class SnackEditorModel {
 public:
  enum class Box { Count, BestBefore, Calories };

  explicit SnackEditorModel(
      std::unique_ptr<SnackRandom> random = std::make_unique<ClockSeededRandom>());

  QString text(Box box) const { return texts_[index(box)]; }
  // Index shown by the kind and sound lists; -1 while they show nothing.
  int kindIndex() const { return kindIndex_; }
  int soundIndex() const { return soundIndex_; }
  const SnackBuffer& buffer() const { return buffer_; }
  // Path of the loaded file; empty while no file is loaded.
  const QString& chosenPath() const { return chosenPath_; }
  bool hasFile() const { return !chosenPath_.isEmpty(); }

  // The box now shows text (typed, pasted or deleted); runs its change rule when it differs.
  void setText(Box box, const QString& text);
  // The user picked an item of the kind or sound list: it overrides the load's random choice.
  void pickKind(int index);
  void pickSound(int index);

  // Loads the file into the buffer and the boxes, then re-assigns kind and sound at random
  // unless the count is unlimited. Calories whose high byte is 128 or more are shown as the
  // unsigned value and kept in the buffer as read until the user types into their box. A refused
  // file leaves the buffer as it was and the editor with no file: boxes and lists empty, nothing to
  // write.
  Result<> OpenFile(const QString& path);

  // Refills the loaded file to 20 pieces in place, then loads it again. Does nothing while no
  // file is loaded; a failed write is returned and changes neither the file nor the buffer.
  Result<> write();

  // Back to the state of a fresh window: no file, empty boxes and lists, a cleared buffer.
  void reset();

  void setRandom(std::unique_ptr<SnackRandom> random) { random_ = std::move(random); }

 private:
  static std::size_t index(Box box) { return static_cast<std::size_t>(box); }
  void applyRule(Box box);
  void applyBoundedRule(Box box, qsizetype valueOffset, qsizetype companionOffset, int bound);
  void reassignAtRandom();
  void showNoFile();

  std::unique_ptr<SnackRandom> random_;
  SnackBuffer buffer_;
  std::array<QString, 3> texts_;
  int kindIndex_ = -1;
  int soundIndex_ = -1;
  QString chosenPath_;
};

}  // namespace korobo
