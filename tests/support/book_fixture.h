#pragma once

#include "friends/friends_book.h"
#include "text/cp932.h"

namespace korobo::test {

// A friends-book record from readable texts (the names must be CP932-encodable).
inline BookRecord bookRecord(std::uint8_t kind, const QString& petName, const QString& name,
                             const QByteArray& address, std::uint16_t count) {
  BookRecord r;
  r.kindCode = kind;
  r.petName = toCp932(petName).value_or(QByteArray());
  r.name = toCp932(name).value_or(QByteArray());
  r.address = address;
  r.count = count;
  return r;
}

}  // namespace korobo::test
