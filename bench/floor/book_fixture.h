#pragma once

#include <QByteArray>

namespace korobo::bench {

// A full friends book as the benches use it: 1000 friends with Japanese names and pet names,
// kinds from the table (and some without), counts, and a memo file with a memo for each.
QByteArray friendsBook(int friends);
QByteArray friendsMemos(int friends);
QByteArray thousandFriendsBook();
QByteArray thousandFriendsMemos();
QByteArray oneFriendBook();
QByteArray oneFriendMemos();

}  // namespace korobo::bench
