#pragma once

#include "friends/friends_book.h"
#include "text/cp932.h"

namespace korobo::test {

// The worked example's record: たろう / ポチ (イヌ) / abc / 300 mails.
inline const QByteArray kTaroRecord = QByteArray::fromHex(
    "09"      // kind code 9 (イヌ)
    "000000"  // reserved
    "04"
    "837c8360"  // pet name ポチ
    "06"
    "82bd82eb82a4"  // name たろう
    "03"
    "616263"  // address abc
    "2c01"    // count 300, little-endian
    "0000");  // reserved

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
