#pragma once

#include <QString>

namespace korobo {

// Texts written one after another into one block of characters, each ended by a '\0' as every
// text is, and each sharing the block instead of holding a copy: a thousand friends' texts cost
// one allocation instead of thousands. A text changed later gets characters of its own, as any
// shared text does; the block lives as long as one of its texts.
class TextBlock {
 public:
  // Room for `characters` characters of texts and `texts` ends.
  TextBlock(qsizetype characters, qsizetype texts);

  // Where the next text's characters go; at most the room left.
  char16_t* next() { return begin_ + used_; }
  qsizetype roomLeft() const { return block_.size() - used_; }
  // The text of the `size` characters just written at next(); an empty one shares nothing.
  QString take(qsizetype size);
  // A copy of `text` in the block.
  QString copy(QStringView text);

 private:
  QString block_;
  char16_t* begin_;
  qsizetype used_ = 0;
};

}  // namespace korobo
