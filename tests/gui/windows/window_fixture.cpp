/*
 * Prepares a temporary host folder holding the host program's file and a friends book of three
 * records, then provides small helpers that window tests share. NameList reads and drives the
 * "List1" view by row through its model and selection model. visibleState takes a snapshot of the
 * focus, list rows, texts and box states that the user could see change. deliverAltDownToFocus and
 * showActive tie the fake host and the window system to real key events and window activation.
 */
#include "window_fixture.h"

#include "support/book_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

namespace korobo::test {

WindowFixture::WindowFixture() {
  // The host program must exist in the folder for Main to start it.
  folder.write(QStringLiteral("Mimitto20.EXE"), QByteArray("stand-in"));
  folder.write(
      kFriendsBookName,
      writeBook({
          bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"), "taro@example.jp", 300),
          bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"), "hanako@example.jp", 12),
          bookRecord(0, QString(), QStringLiteral("じろう"), "jiro@example.jp", 0),
      }));
}

void WindowFixture::writeSettings(const QByteArray& line) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), line);
}

std::vector<BookRecord> WindowFixture::bookOnDisk() const {
  // Reads the book back as written, so tests can compare what was saved.
  return parseBook(folder.read(kFriendsBookName)).records;
}

QStringList visibleState(QWidget* window) {
  QStringList state;
  // An empty string stands for no focus, so a change to or from no focus still shows.
  state << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
  for (auto* list : window->findChildren<QListView*>())
    state << QStringLiteral("%1=%2").arg(list->objectName()).arg(list->currentIndex().row());
  for (auto* edit : window->findChildren<QLineEdit*>()) state << edit->text();
  for (auto* edit : window->findChildren<QPlainTextEdit*>()) state << edit->toPlainText();
  for (auto* box : window->findChildren<QCheckBox*>()) state << QString::number(box->isChecked());
  return state;
}

NameList::NameList(QWidget* window)
    : view_(window->findChild<QListView*>(QStringLiteral("List1"))) {
  EXPECT_NE(view_, nullptr);
}

int NameList::count() const { return view_->model()->rowCount(); }

int NameList::currentRow() const { return view_->currentIndex().row(); }

QString NameList::text(int row) const { return view_->model()->index(row, 0).data().toString(); }

QRect NameList::rowRect(int row) const { return view_->visualRect(view_->model()->index(row, 0)); }

void NameList::setCurrentRow(int row) {
  // ClearAndSelect drops any earlier selection, so only the given row is selected and current.
  view_->selectionModel()->setCurrentIndex(view_->model()->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect);
}

void deliverAltDownToFocus(FakeHostControl& host) {
  // Replaces any earlier onSend; only the "%{DOWN}" sequence is turned into a key click, and only
  // when some widget has focus.
  host.onSend = [](const KeySequence& keys) {
    if (keys.source == QStringLiteral("%{DOWN}") && QApplication::focusWidget())
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
  };
}

bool showActive(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  // Returns false if the window did not become active before the wait ended; callers assert on it.
  return QTest::qWaitForWindowActive(window);
}

}  // namespace korobo::test
