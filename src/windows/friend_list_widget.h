#pragma once

#include "friends/friend_list_view.h"

#include <QMetaObject>

#include <functional>

class QListView;
class QStringListModel;

namespace korobo {

// Shows a friend list in a list of texts (a view over a string model) for the editor; the window
// says how the selected friend's fields are shown (the compact window shows none) and hears of
// the rows the user chooses.
class FriendListWidget : public FriendListView {
 public:
  using FieldsShower = std::function<void(const FriendEntry&)>;
  using RowChosen = std::function<void(int row)>;
  // list's model is the string model it was made with. rowChosen hears each change of the
  // current row but those made by the calls below (-1: none).
  FriendListWidget(QListView* list, FieldsShower showFields = {}, RowChosen rowChosen = {});
  ~FriendListWidget() override;

  void setListItems(const QStringList& names) override;
  void insertListItem(int index, const QString& name) override;
  void removeListItem(int index) override;
  void setListItemText(int index, const QString& name) override;
  void selectListItem(int index) override;
  void showFields(const FriendEntry& entry) override;
  void clearFields() override;

 private:
  QListView* list_;
  QStringListModel* model_;
  FieldsShower showFields_;
  RowChosen rowChosen_;
  QMetaObject::Connection rowWatch_;
  bool updating_ = false;
};

}  // namespace korobo
