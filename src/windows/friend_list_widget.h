#pragma once

#include "friends/friend_list_view.h"

#include <functional>

class QListWidget;

namespace korobo {

// Shows a friend list in a list box for the editor; the window says how the selected friend's
// fields are shown (the compact window shows none).
class FriendListWidget : public FriendListView {
 public:
  using FieldsShower = std::function<void(const FriendEntry&)>;
  FriendListWidget(QListWidget* list, FieldsShower showFields = {});

  void setListItems(const QStringList& names) override;
  void insertListItem(int index, const QString& name) override;
  void removeListItem(int index) override;
  void setListItemText(int index, const QString& name) override;
  void selectListItem(int index) override;
  void showFields(const FriendEntry& entry) override;
  void clearFields() override;

 private:
  QListWidget* list_;
  FieldsShower showFields_;
};

}  // namespace korobo
