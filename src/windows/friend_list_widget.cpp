#include "windows/friend_list_widget.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace korobo {

// The editor drives the list; blocking the list's signals keeps its changes from coming back to
// the editor as user clicks.

FriendListWidget::FriendListWidget(QListWidget* list, FieldsShower showFields)
    : list_(list), showFields_(std::move(showFields)) {}

void FriendListWidget::setListItems(const QStringList& names) {
  const QSignalBlocker block(list_);
  list_->clear();
  list_->addItems(names);
}

void FriendListWidget::insertListItem(int index, const QString& name) {
  const QSignalBlocker block(list_);
  list_->insertItem(index, name);
}

void FriendListWidget::removeListItem(int index) {
  const QSignalBlocker block(list_);
  delete list_->takeItem(index);
}

void FriendListWidget::setListItemText(int index, const QString& name) {
  if (QListWidgetItem* item = list_->item(index)) item->setText(name);
}

void FriendListWidget::selectListItem(int index) {
  const QSignalBlocker block(list_);
  list_->setCurrentRow(index);
  if (index < 0) list_->clearSelection();
}

void FriendListWidget::showFields(const FriendEntry& entry) {
  if (showFields_) showFields_(entry);
}

void FriendListWidget::clearFields() { showFields(FriendEntry{}); }

}  // namespace korobo
