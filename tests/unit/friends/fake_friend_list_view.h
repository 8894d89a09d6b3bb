#pragma once

#include "friends/friend_list_editor.h"
#include "friends/friend_list_view.h"

#include <QStringList>

namespace korobo::test {

// Holds what a window would show: the list items, the selected item and the six boxes.
class FakeFriendListView : public FriendListView {
 public:
  void setListItems(const QStringList& names) override {
    items = names;
    selected = -1;
  }
  void insertListItem(int index, const QString& name) override { items.insert(index, name); }
  void removeListItem(int index) override {
    items.removeAt(index);
    if (selected >= items.size()) selected = -1;
  }
  void setListItemText(int index, const QString& name) override { items[index] = name; }
  void selectListItem(int index) override { selected = index; }
  void showFields(const FriendEntry& entry) override {
    fields = entry;
    ++shown;
  }
  void clearFields() override { fields = FriendEntry{}; }

  // The user clicks item index: the list shows it selected, then the window runs the handler.
  void userClicks(FriendListEditor& editor, int index) {
    selected = index;
    editor.select(index);
  }

  QStringList items;
  int selected = -1;
  FriendEntry fields{QStringLiteral("(untouched)"), {}, {}, {}, {}, {}};
  int shown = 0;
};

}  // namespace korobo::test
