/*
 * Shared setup for the patcher window tests. It owns the main window, of which the patcher windows
 * are children, logs calls to showMain and endProgram in fp.log, and builds the host image that
 * the windows read. A ShowWatcher on the main window sets mainShownOverPatcher whenever main is
 * shown while any patcher window is still visible.
 */
#include "patcher_fixture.h"

#include "drawers/drawer_table.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>

namespace korobo::test {

class PatcherFixture::ShowWatcher : public QObject {
 public:
  explicit ShowWatcher(bool& flag) : flag_(flag) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && patcherVisible()) flag_ = true;
    // It only observes and never consumes the event.
    return QObject::eventFilter(watched, event);
  }

 private:
  bool& flag_;
};

PatcherFixture::PatcherFixture() : watcher_(std::make_unique<ShowWatcher>(mainShownOverPatcher)) {
  main->setObjectName(QStringLiteral("Main"));
  main->installEventFilter(watcher_.get());
  showMain = [this] {
    fp.log.append(QStringLiteral("showMain"));
    main->show();
  };
  endProgram = [this] { fp.log.append(QStringLiteral("endProgram")); };
}

PatcherFixture::~PatcherFixture() {
  // The patcher's windows are children of the main window and go with it.
  main.reset();
  // Runs pending deleteLater and WA_DeleteOnClose deletions now, so no window outlives the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* PatcherFixture::visibleWindow(const QString& name) {
  // Only top-level widgets are searched, and the first visible match wins.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

bool PatcherFixture::patcherVisible() {
  return visibleWindow(QStringLiteral("HIKIOPEN")) || visibleWindow(QStringLiteral("HIKIMAIN")) ||
         visibleWindow(QStringLiteral("VER_ERR"));
}

void PatcherFixture::press(QWidget* window, const char* name) {
  // A missing button makes the press do nothing rather than fail.
  if (auto* button = child<QPushButton>(window, name)) QTest::mouseClick(button, Qt::LeftButton);
}

QByteArray PatcherFixture::hostImage(qsizetype size) {
  QByteArray image(size, '\0');
  char* data = image.data();
  // Fills byte i with (i*29+3) mod 256, for example 3, 32 and 61 for the first three bytes, giving
  // a fixed pattern to compare against.
  for (qsizetype i = 0; i < size; ++i) data[i] = static_cast<char>((i * 29 + 3) & 0xFF);
  // Only an image of exactly kHostImageSize gets the kana labels; the wrong-size images keep the
  // bare pattern.
  if (size != kHostImageSize) return image;
  // あいうえおがぎぐげご in turn: 82 A0, 82 A2, ... 82 B2.
  for (const Drawer& d : drawerTable())
    for (int k = 0; k < d.primaryWidth / 2; ++k) {
      data[d.primary + 2 * k] = '\x82';
      // For drawer n and character k this is 0xA0 + 2*((n+k) mod 10); drawer 1 with k 0 gives
      // 0xA2.
      data[d.primary + 2 * k + 1] = static_cast<char>(0xA0 + 2 * ((d.number + k) % 10));
    }
  return image;
}

}  // namespace korobo::test
