/*
 * Adapts a list view over a string model to the editor's FriendListView calls, and passes the
 * fields to show on to the window's shower. Each call that adds, removes or replaces rows, or
 * moves the selection, sets updating_ for its duration. The one currentRowChanged connection then
 * reports to rowChosen only the moves the user makes.
 */
#include "windows/friend_list_widget.h"

#include <QListView>
#include <QScopedValueRollback>
#include <QStringListModel>

namespace korobo {

// The editor drives the list; a change of row that its own calls make does not come back to it
// as the user's choice.

FriendListWidget::FriendListWidget(QListView* list, FieldsShower showFields, RowChosen rowChosen)
    : list_(list),
      model_(qobject_cast<QStringListModel*>(list->model())),
      showFields_(std::move(showFields)),
      rowChosen_(std::move(rowChosen)) {
  // Without a string model, no call below can work, so this is checked at once.
  Q_ASSERT_X(model_, "FriendListWidget", "a list of texts");
  // The connection is kept so that the destructor can cut it: the lambda captures this, and the
  // list, which this object does not own, may outlive it.
  rowWatch_ = QObject::connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged,
                               [this](const QModelIndex& current) {
                                 if (!updating_ && rowChosen_) rowChosen_(current.row());
                               });
}

FriendListWidget::~FriendListWidget() { QObject::disconnect(rowWatch_); }

void FriendListWidget::setListItems(const QStringList& names) {
  // The guard puts updating_ back on every way out; any change of the current row that replacing
  // every row causes is kept from rowChosen.
  const QScopedValueRollback guard(updating_, true);
  model_->setStringList(names);
}

void FriendListWidget::insertListItem(int index, const QString& name) {
  const QScopedValueRollback guard(updating_, true);
  // setData runs only when the row was made: an index below 0 or past the last row makes
  // insertRows fail, and nothing changes.
  if (model_->insertRows(index, 1)) model_->setData(model_->index(index), name);
}

void FriendListWidget::removeListItem(int index) {
  const QScopedValueRollback guard(updating_, true);
  model_->removeRows(index, 1);
}

// No guard is needed: changing a row's text leaves the current row where it is.
void FriendListWidget::setListItemText(int index, const QString& name) {
  model_->setData(model_->index(index), name);
}

void FriendListWidget::selectListItem(int index) {
  const QScopedValueRollback guard(updating_, true);
  // A negative index clears both the selection and the current row.
  if (index < 0)
    list_->selectionModel()->clear();
  else
    list_->selectionModel()->setCurrentIndex(model_->index(index),
                                             QItemSelectionModel::ClearAndSelect);
}

void FriendListWidget::showFields(const FriendEntry& entry) {
  if (showFields_) showFields_(entry);
}

// An empty entry blanks every field through the same shower.
void FriendListWidget::clearFields() { showFields(FriendEntry{}); }

}  // namespace korobo
