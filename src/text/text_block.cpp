/*
 * Carves texts out of one preallocated character block: copy writes a text at next(), then take
 * ends it with a '\0' and returns a QString that points into the block.
 */
#include "text/text_block.h"

#include <cstring>

namespace korobo {

TextBlock::TextBlock(qsizetype characters, qsizetype texts)
    : block_(characters + texts, Qt::Uninitialized),
      begin_(reinterpret_cast<char16_t*>(block_.data())) {}

QString TextBlock::take(qsizetype size) {
  if (size <= 0) return {};
  Q_ASSERT(size < roomLeft());
  char16_t* const at = next();
  // The end takes a character too, hence size + 1 below and the strict limit: a text of 10
  // characters needs 11 left.
  at[size] = u'\0';
  used_ += size + 1;
  QString::DataPointer part = block_.data_ptr();  // one more reference to the block
  part.ptr = at;
  part.size = size;
  return QString(std::move(part));
}

QString TextBlock::copy(QStringView text) {
  if (text.isEmpty()) return {};
  // A text that would leave no room for its '\0' gets a string of its own instead.
  if (text.size() >= roomLeft()) return text.toString();
  std::memcpy(next(), text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
  return take(text.size());
}

}  // namespace korobo
