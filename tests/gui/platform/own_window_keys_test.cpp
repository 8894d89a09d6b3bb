/*
 * Tests postToFocusedWidget, which turns a parsed KeySequence into Qt key events for the program's
 * focused widget. KeyRecorder and PressRecorder are event filters that record what reaches the
 * fields. The tests check four things: the events are queued rather than delivered during the
 * call; they stay with the widget that had focus when they were posted; each named key maps to a
 * distinct Qt key; and the call is refused when no widget has focus.
 */
#include "platform/qt/own_window_keys.h"

#include "remote/key_notation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace korobo {
namespace {

class KeyRecorder : public QObject {
 public:
  QStringList seen;

 protected:
  // Every event comes through here, but the key fields are read only after the type check, because
  // && short-circuits.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Alt, Shift and Control presses and releases are left out, so the log shows only the keys
    // they modify; their effect still shows in the modifiers column.
    const bool modifier =
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control);
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && !modifier) {
      // An entry reads "objectName press|release key modifiers"; with no modifier held the last
      // part is empty, as in "second press A ".
      seen << QStringLiteral("%1 %2 %3 %4")
                  .arg(watched->objectName(),
                       event->type() == QEvent::KeyPress ? QStringLiteral("press")
                                                         : QStringLiteral("release"),
                       QKeySequence(key->key()).toString(),
                       QKeySequence(key->modifiers().toInt()).toString());
    }
    // Hands back the base filter's result so the event still reaches the field; the recorder only
    // watches.
    return QObject::eventFilter(watched, event);
  }
};

// Two line edits in one laid-out window, both watched by the same recorder, so one list shows
// which field each event went to.
struct TwoFields {
  QWidget window;
  QLineEdit* first = new QLineEdit(&window);
  QLineEdit* second = new QLineEdit(&window);
  KeyRecorder recorder;

  TwoFields() {
    first->setObjectName(QStringLiteral("first"));
    second->setObjectName(QStringLiteral("second"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    first->installEventFilter(&recorder);
    second->installEventFilter(&recorder);
  }
};

// Parses key notation; a parse failure is recorded as a test failure, and an empty KeySequence is
// returned so the test can go on.
KeySequence keys(QStringView notation) {
  auto parsed = parseKeyString(notation);
  EXPECT_TRUE(parsed);
  return parsed.value_or(KeySequence{});
}

TEST(OwnWindowKeys, ArriveInTheFocusedWidgetOnceTheRunningHandlerReturns) {
  TwoFields w;
  w.window.show();
  QApplication::setActiveWindow(&w.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.second->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w.second);

  // As the expected log below shows, "%{DOWN}" arrives as Down with Alt, and "a+b" as a, then b
  // with Shift.
  ASSERT_TRUE(postToFocusedWidget(keys(u"%{DOWN}")));
  ASSERT_TRUE(postToFocusedWidget(keys(u"a+b")));
  // Posted, as typed keys would be: nothing is read before the event loop runs.
  EXPECT_TRUE(w.recorder.seen.isEmpty());
  // A focus that moves meanwhile does not take them: they were meant for the widget focused
  // when they were sent.
  w.first->setFocus();
  // The queued events are delivered only now, and they still go to `second` although `first` holds
  // the focus.
  QCoreApplication::processEvents();

  // The modifier texts come from QKeySequence rather than being written out, so they match however
  // Qt names them on this platform.
  const QString alt = QKeySequence(Qt::AltModifier).toString();
  const QString shift = QKeySequence(Qt::ShiftModifier).toString();
  EXPECT_EQ(w.recorder.seen,
            QStringList({u"second press Down "_qs + alt, u"second release Down "_qs + alt,
                         u"second press A "_qs, u"second release A "_qs,
                         u"second press B "_qs + shift, u"second release B "_qs + shift}))
      << w.recorder.seen.join(u'\n').toStdString();
  // "aB" shows the Shift reached the field as a real modifier, not just as a logged one.
  EXPECT_EQ(w.second->text(), QStringLiteral("aB"));
  EXPECT_TRUE(w.first->text().isEmpty());
}

// The whole key list, modifiers too: each key arrives as a Qt key of its own.
TEST(OwnWindowKeys, EveryNamedKeyArrivesAsAKeyOfItsOwn) {
  // A lone line edit serves as the window, so every posted key has only one place to land.
  QLineEdit field;
  field.show();
  QApplication::setActiveWindow(&field);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  field.setFocus();
  struct PressRecorder : QObject {
    std::vector<int> pressed;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::KeyPress)
        pressed.push_back(static_cast<QKeyEvent*>(event)->key());
      return QObject::eventFilter(watched, event);
    }
  } recorder;
  field.installEventFilter(&recorder);
  std::set<int> seen;
  // Each named key is sent as a press and a release with no modifier, and the events are delivered
  // before the next key is sent.
  for (NamedKey k : kNamedKeys) {
    recorder.pressed.clear();
    KeySequence one;
    one.events = {{KeyEvent::Type::Press, k, 0}, {KeyEvent::Type::Release, k, 0}};
    ASSERT_TRUE(postToFocusedWidget(one));
    QCoreApplication::processEvents();
    // Exactly one press per named key: no extra synthesized key events.
    ASSERT_EQ(recorder.pressed.size(), 1u) << static_cast<int>(k);
    EXPECT_NE(recorder.pressed[0], Qt::Key_unknown) << static_cast<int>(k);
    // insert returns false for a Qt key already seen, so two named keys mapping to one Qt key fail
    // here.
    EXPECT_TRUE(seen.insert(recorder.pressed[0]).second) << static_cast<int>(k);
  }
  // Written out, not read from the list.
  EXPECT_TRUE(seen.contains(Qt::Key_PageDown));
  EXPECT_TRUE(seen.contains(Qt::Key_Return));
  EXPECT_TRUE(seen.contains(Qt::Key_F12));
}

TEST(OwnWindowKeys, NothingIsPostedWhenNoWidgetOfOursHasTheFocus) {
  // Never shown, so no window is active; focusWidget stays null even after setFocus.
  TwoFields w;  // never shown
  w.second->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  // With no focused widget the call returns false, and the empty recorder afterwards shows nothing
  // was queued either.
  EXPECT_FALSE(postToFocusedWidget(keys(u"%{DOWN}")));
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.recorder.seen.isEmpty());
}

}  // namespace
}  // namespace korobo
