#pragma once

#include <QByteArray>

namespace korobo::e2e {

// A friends book both stand-in hosts start with: kind 9 (イヌ), pet "ポチ", name "たろう",
// address "abc", count 300; and an empty record with count 65535, which stays there.
inline QByteArray twoFriends() {
  return QByteArray::fromHex(
      "09000000"        // kind 9, three reserved bytes
      "04837c8360"      // L1 = 4, ポチ
      "0682bd82eb82a4"  // L2 = 6, たろう
      "03616263"        // L3 = 3, abc
      "2c010000"        // count 300, two reserved bytes
      "00000000"        // kind 0
      "000000"          // no pet name, name, address
      "ffff0000");      // count 65535
}

}  // namespace korobo::e2e
