#pragma once

#include <QString>

namespace korobo {

// One friend as the windows show it. count is number text (" 12"), or empty for a friend added
// here; petKind is one of the kind texts or empty; memo comes from the memo side file.
struct FriendEntry {
  QString name, address, count, petName, petKind, memo;
};

}  // namespace korobo
