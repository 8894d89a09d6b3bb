#pragma once

#include "friends/friend_entry.h"

#include <QString>
#include <QStringList>

namespace korobo {

// What a window shows of the friend list; the window implements it.
// These calls only display: they never call back into the editor (the window blocks its own
// signals while it runs them).
class FriendListView {
 public:
  virtual ~FriendListView() = default;
  virtual void setListItems(const QStringList& names) = 0;
  virtual void insertListItem(int index, const QString& name) = 0;  // index == count appends
  virtual void removeListItem(int index) = 0;
  virtual void setListItemText(int index, const QString& name) = 0;
  virtual void selectListItem(int index) = 0;             // -1: nothing selected
  virtual void showFields(const FriendEntry& entry) = 0;  // the six text boxes
  virtual void clearFields() = 0;                         // all six boxes empty
};

}  // namespace korobo
