#pragma once

#include <QByteArray>

namespace korobo::bench {

// A full friends book as the benches use it: 1000 friends with Japanese names and pet names,
// kinds from the table (and some without), counts, and a memo file with a memo for each.
QByteArray thousandFriendsBook();
QByteArray thousandFriendsMemos();

}  // namespace korobo::bench
