/*
 * Tests QtDialogs against real Qt widgets: message-box styles and answers, the non-blocking
 * notice, how a screen reader sees each box, the open-file filter text, and the wait notice with
 * its busy cursor. A blocking call is driven by a zero-delay timer armed just before it. The timer
 * fires inside the dialog's own event loop, inspects the active modal widget, and presses a button
 * or rejects the dialog, so the call returns. Each test builds its own QtDialogs.
 */
#include "platform/qt/qt_dialogs.h"

#include "support/accessible_updates.h"
#include "support/temp_folder.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace korobo {
namespace {

// Runs `inspect` on the message box once it is up, then presses the button it returns.
void whenBoxShows(std::function<QAbstractButton*(QMessageBox&)> inspect) {
  // Armed before the blocking call, because that call does not return until the box is closed. A
  // zero-delay shot runs once the box's event loop is turning.
  QTimer::singleShot(0, [inspect] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QAbstractButton* press = inspect(*box);
    // A null answer rejects the box, which the closing test expects to come back as Cancel.
    if (press)
      press->click();
    else
      box->reject();
  });
}

// One message-box style with the icon it must show and whether Cancel, rather than OK, is the
// default button.
struct StyleCase {
  MsgBoxStyle style;
  QMessageBox::Icon icon;
  bool cancelIsDefault;
};

class MessageBoxStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MessageBoxStyleTest, ShowsTheStyleAndAnswersOkOrCancel) {
  const StyleCase c = GetParam();
  // Each style is run twice, answering OK and then Cancel, with a fresh QtDialogs each time.
  for (const bool pressOk : {true, false}) {
    QtDialogs dialogs;
    // Capturing by reference is fine here: messageBox blocks until this closure has run, inside
    // the same loop pass.
    whenBoxShows([&](QMessageBox& box) -> QAbstractButton* {
      EXPECT_EQ(box.windowTitle(), QStringLiteral("題"));
      EXPECT_EQ(box.text(), QStringLiteral("本文"));
      EXPECT_EQ(box.icon(), c.icon);
      const auto buttons = box.buttons();
      EXPECT_EQ(buttons.size(), 2);
      QAbstractButton* ok = nullptr;
      QAbstractButton* cancel = nullptr;
      for (auto* b : buttons) {
        if (b->text() == QStringLiteral("OK")) ok = b;
        if (b->text() == QStringLiteral("キャンセル")) cancel = b;
      }
      EXPECT_TRUE(ok && cancel);
      // Without both buttons the box is rejected, so the call still returns instead of waiting
      // forever.
      if (!ok || !cancel) return nullptr;
      // For OkCancelDefaultCancel, for example, Cancel must be the default, so pressing Return
      // alone would answer Cancel.
      EXPECT_EQ(box.defaultButton(), c.cancelIsDefault ? cancel : ok);
      return pressOk ? ok : cancel;
    });
    EXPECT_EQ(dialogs.messageBox(QStringLiteral("本文"), c.style, QStringLiteral("題")),
              pressOk ? MsgAnswer::Ok : MsgAnswer::Cancel);
  }
}

// Three styles: Exclamation gives a warning icon, DefaultCancel makes Cancel the default, and the
// third combines both.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxStyleTest,
    ::testing::Values(StyleCase{MsgBoxStyle::OkCancelExclamation, QMessageBox::Warning, false},
                      StyleCase{MsgBoxStyle::OkCancelDefaultCancel, QMessageBox::NoIcon, true},
                      StyleCase{MsgBoxStyle::OkCancelExclamationDefaultCancel, QMessageBox::Warning,
                                true}));

// Closing the box without a button press must be read as Cancel.
TEST(QtDialogsTest, ClosingTheBoxIsCancel) {
  QtDialogs dialogs;
  whenBoxShows([](QMessageBox&) -> QAbstractButton* { return nullptr; });
  EXPECT_EQ(dialogs.messageBox(QStringLiteral("本文"), MsgBoxStyle::OkCancelExclamation,
                               QStringLiteral("題")),
            MsgAnswer::Cancel);
}

// notify must return while its box is still up; the box is then found among the top-level widgets
// by the object name "notice".
TEST(QtDialogsTest, NotifyDoesNotBlockAndShowsTheText) {
  QtDialogs dialogs;
  dialogs.notify(QStringLiteral("ホストを起動できませんでした"));
  QMessageBox* notice = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("notice")) notice = qobject_cast<QMessageBox*>(w);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), QStringLiteral("ホストを起動できませんでした"));
  // Not modal, so the rest of the program stays usable while the notice is shown.
  EXPECT_FALSE(notice->isModal());
  notice->close();
}

// What a screen reader is given of a box: an alert titled by the box's title, with the box's
// text in it to read.
void expectReadAsAlert(QMessageBox& box, const QString& title, const QString& text) {
  // Checks the role and the title first, then gathers the names of all static-text children; other
  // static texts may sit beside the expected one.
  QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
  EXPECT_EQ(alert->text(QAccessible::Name), title);
  QStringList read;
  // A child interface can be null; such children are skipped.
  for (int i = 0; i < alert->childCount(); ++i)
    if (QAccessibleInterface* c = alert->child(i); c && c->role() == QAccessible::StaticText)
      read << c->text(QAccessible::Name);
  EXPECT_TRUE(read.contains(text)) << read.join(u'|').toStdString();
}

// Each of Korobo's boxes is announced to a screen reader as it shows and read with its text.
TEST(QtDialogsTest, EveryBoxIsAnAlertThatAScreenReaderReadsWithItsText) {
  const QString notice = QStringLiteral("ホストを起動できませんでした");
  // One row per kind of box; `modal` defaults to true, and only the notify row sets it to false.
  const struct {
    const char* kind;
    std::function<void(QtDialogs&)> show;
    QString title;
    QString text;
    bool modal = true;
  } boxes[] = {
      {"messageBox",
       [](QtDialogs& d) {
         (void)d.messageBox(QStringLiteral("本文"), MsgBoxStyle::OkCancelExclamation,
                            QStringLiteral("題"));
       },
       QStringLiteral("題"), QStringLiteral("本文")},
      {"showError",
       [](QtDialogs& d) {
         // The title given to showError must become both the box's title and the alert's name.
         d.showError(QStringLiteral("Korobo"), QStringLiteral("おともだち帳が読めません"));
       },
       QStringLiteral("Korobo"), QStringLiteral("おともだち帳が読めません")},
      {"notify", [&](QtDialogs& d) { d.notify(notice); }, QStringLiteral("ころぼ"), notice, false},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.kind);
    // Built fresh for each row, so an alert raised by an earlier box cannot count for this one.
    test::AccessibleUpdates updates;
    QtDialogs dialogs;
    QMessageBox* shown = nullptr;
    // The timer is armed only for boxes that block; notify returns at once and has no modal widget
    // to press.
    if (b.modal) {
      whenBoxShows([&](QMessageBox& box) -> QAbstractButton* {
        shown = &box;
        expectReadAsAlert(box, b.title, b.text);
        return nullptr;
      });
    }
    b.show(dialogs);
    if (b.modal) {
      EXPECT_NE(shown, nullptr);
    } else {  // up when notify returns
      // Lets queued events run before the notice is looked up and read.
      QCoreApplication::processEvents();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("notice") && w->isVisible())
          shown = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(shown, nullptr);
      expectReadAsAlert(*shown, b.title, b.text);
      // Closed so the notice does not linger as a visible top-level window.
      shown->close();
    }
    bool alerted = false;
    for (const test::AccessibleUpdate& u : updates.all())
      alerted = alerted || (u.type == QAccessible::Alert && u.name == b.title);
    EXPECT_TRUE(alerted);
  }
}

// The description and pattern given to openFile, and the text the file-type list must show for
// them.
struct FilterCase {
  const char16_t* description;
  const char16_t* pattern;
  const char16_t* shown;  // the text of the file-type list
};

class OpenFileFilterTest : public ::testing::TestWithParam<FilterCase> {};

// The file-type list shows the pattern once, and Qt still takes the pattern from the filter.
TEST_P(OpenFileFilterTest, ShowsThePatternOnce) {
  const FilterCase c = GetParam();
  test::TempFolder folder;
  QStringList filters;
  QStringList patterns;
  QString shown;
  // Reads the dialog's name filters, its file model's patterns and the combo box's text, then
  // rejects the dialog so openFile returns.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    // The patterns the dialog's file model lists by.
    if (auto* model = dialog->findChild<QFileSystemModel*>()) patterns = model->nameFilters();
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
      shown = types->currentText();
    dialog->reject();
  });
  QtDialogs dialogs;
  // A rejected dialog gives an empty path.
  EXPECT_EQ(dialogs.openFile(QString::fromUtf16(c.description), QString::fromUtf16(c.pattern),
                             QString::fromStdString(folder.path().string())),
            QString());
  EXPECT_EQ(filters, QStringList{QString::fromUtf16(c.shown)});
  EXPECT_EQ(shown, QString::fromUtf16(c.shown));
  EXPECT_EQ(patterns, QStringList{QString::fromUtf16(c.pattern)});
}

// In the first case the description already ends in "(Mimitto20.exe)" and is shown as given. In
// the second, " (*.pac)" is appended to the bare description.
INSTANTIATE_TEST_SUITE_P(
    Filters, OpenFileFilterTest,
    ::testing::Values(FilterCase{u"Mimitto2001実行ファイル (Mimitto20.exe)", u"Mimitto20.exe",
                                 u"Mimitto2001実行ファイル (Mimitto20.exe)"},
                      FilterCase{u"おやつファイル", u"*.pac", u"おやつファイル (*.pac)"}),
    [](const auto& info) {
      // Names each case by its index, so failures read by meaning rather than by number.
      return std::string(info.index == 0 ? "PatternInTheDescription" : "PatternAppended");
    });

}  // namespace
}  // namespace korobo

namespace korobo {
namespace {

// While a WaitNotice is in scope, one visible label named "waitNotice" shows its text and the
// override cursor is a wait cursor. Once it goes out of scope, both are gone.
TEST(QtDialogsTest, WaitNoticeShowsABusyCursorAndTheTextUntilTheWaitEnds) {
  QtDialogs dialogs;
  // Searched again at each call, so every check sees the widgets as they are at that moment.
  const auto notices = [] {
    QList<QLabel*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("waitNotice") && w->isVisible())
        shown.append(qobject_cast<QLabel*>(w));
    return shown;
  };
  {
    const WaitNotice wait(dialogs, QStringLiteral("Mimittoの起動を待っています…"));
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices().front()->text(), QStringLiteral("Mimittoの起動を待っています…"));
    // It must not take the focus the keys are about to go to.
    EXPECT_TRUE(notices().front()->windowFlags().testFlag(Qt::ToolTip));
    // The busy cursor is checked through Qt's override-cursor stack; it is null when nothing is
    // pushed.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  // The WaitNotice has been destroyed by now, and the label must be hidden or gone with it.
  EXPECT_TRUE(notices().isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace korobo
