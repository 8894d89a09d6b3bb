#include "windows/friend_list_widget.h"
#include "windows/control_layout.h"

#include <QListView>
#include <QStringListModel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace korobo;

namespace {

// The editor's own changes to the list never come back to it as the user's choice of a row,
// even those that move the current row (removing the current name); the user's choices do, each
// once, and the rows hold the texts the editor gave them.
TEST(FriendListWidgetTest, OnlyTheUsersChoiceOfARowComesBack) {
  const ControlSpec rows[] = {{"List1", ControlKind::TextList, u"", {0, 0, 2295, 2220}}};
  QWidget window;
  createControls(&window, rows);
  auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
  ASSERT_NE(list, nullptr);
  QList<int> chosen;
  FriendListWidget friends(list, {}, [&](int row) { chosen << row; });
  const auto texts = [&] { return qobject_cast<QStringListModel*>(list->model())->stringList(); };

  friends.setListItems({u"たろう"_qs, u"はなこ"_qs, u"じろう"_qs});
  friends.selectListItem(1);
  EXPECT_EQ(list->currentIndex().row(), 1);
  friends.removeListItem(1);  // the current row goes
  friends.insertListItem(2, u"けんた"_qs);
  friends.setListItemText(0, u"タロウ"_qs);
  friends.selectListItem(-1);
  EXPECT_EQ(list->currentIndex().row(), -1);
  friends.setListItems({u"あ"_qs, u"い"_qs});
  friends.selectListItem(0);
  EXPECT_EQ(chosen, QList<int>());

  list->setCurrentIndex(list->model()->index(1, 0));  // as a click on the row does
  EXPECT_EQ(chosen, QList<int>{1});
  EXPECT_EQ(texts(), (QStringList{u"あ"_qs, u"い"_qs}));

  friends.setListItems({u"たろう"_qs, u"はなこ"_qs, u"じろう"_qs});
  friends.removeListItem(0);
  friends.insertListItem(2, u"けんた"_qs);
  friends.setListItemText(0, u"ハナコ"_qs);
  EXPECT_EQ(texts(), (QStringList{u"ハナコ"_qs, u"じろう"_qs, u"けんた"_qs}));
  EXPECT_EQ(chosen, QList<int>{1});
  // Not editable in place: a double-click or F2 is the window's.
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
}

}  // namespace
