/*
 * Wires what both main windows share, finding each control by name among the window's direct
 * children. It builds a FriendListWidget and a FriendListEditor over List1 and connects the
 * remote, call-back, album, picture and exit buttons. It also binds the option boxes and their
 * labels. The Settings live here: the option boxes write into them, and the remote buttons and the
 * call-back read noConnectionCheck. A single event filter handles label clicks, Return in the list
 * and, when enabled, double-clicks on the list.
 */
#include "shell/main_window_controller.h"

#include "album/photo_capture.h"
#include "remote/mail_to_friend.h"
#include "windows/countdown_label.h"
#include "windows/window_options.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace korobo {

namespace {

// Only direct children of the window are searched. A missing name trips the assertion in debug
// builds and yields nullptr otherwise.
template <class T>
T* control(QWidget& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  Q_ASSERT_X(found, "MainWindowController", name);
  return found;
}

template <class F>
void onClick(QWidget& window, const char* name, QObject* context, F handler) {
  QObject::connect(control<QPushButton>(window, name), &QPushButton::clicked, context,
                   std::move(handler));
}

}  // namespace

// listView_ is declared before editor_, so it is built first. Its selection lambda calls editor_
// only when a row is picked, after construction has finished.
MainWindowController::MainWindowController(QWidget& window, const MainWindowControls& controls,
                                           Platform& platform, HostCommands& host,
                                           std::function<void()> openAlbum,
                                           std::function<void()> endProgram,
                                           FriendListWidget::FieldsShower showFields)
    : window_(window),
      mode_(controls.mode),
      platform_(platform),
      host_(host),
      endProgram_(std::move(endProgram)),
      list_(control<QListView>(window, "List1")),
      countdown_(control<QLabel>(window, "Label9")),
      picture_(control<QLabel>(window, "Image1")),
      mailOnDoubleClick_(controls.mailOnDoubleClick),
      listView_(std::make_unique<FriendListWidget>(list_, std::move(showFields),
                                                   [this](int row) { editor_->select(row); })),
      editor_(std::make_unique<FriendListEditor>(*listView_, platform)),
      callBack_(host) {
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Filters the list's key presses for Return and Enter.
  list_->installEventFilter(this);
  // The list's own double-click signal fires on items only; the mail goes out for a double-click
  // anywhere on the list, its empty area included.
  if (mailOnDoubleClick_) list_->viewport()->installEventFilter(this);

  // Every layout row that carries a remote command becomes a button. Each press reads the current
  // noConnectionCheck value.
  for (const ControlSpec& row : controls.layout)
    if (row.remote)
      onClick(window, row.name, this, [this, command = *row.remote] {
        runRemoteCommand(host_, command, isOn(settings_.noConnectionCheck));
      });
  onClick(window, "Command2", this, [this] { callBack(); });
  onClick(window, "Command8", this, std::move(openAlbum));
  onClick(window, controls.pictureButton, this, [this] { takePicture(); });
  onClick(window, controls.exitButton, this, [this] { exit(); });
  for (const OptionBox& option : controls.optionBoxes) bindOptionBox(option);
}

MainWindowController::~MainWindowController() = default;

// toggled also fires on setChecked, so applySettings goes through setOption. A box switched on at
// start-up therefore applies keepInFront at once. A box set to the state it already has emits
// nothing.
void MainWindowController::bindOptionBox(const OptionBox& option) {
  auto* box = control<QCheckBox>(window_, option.box);
  optionBoxes_.emplace_back(option.option, box);
  // A box set by the program acts as a click, as at start-up.
  connect(box, &QCheckBox::toggled, this,
          [this, which = option.option](bool on) { setOption(which, on); });
  if (option.label) {
    auto* label = control<QLabel>(window_, option.label);
    // The label's mouse events go to eventFilter, which toggles the paired box.
    label->installEventFilter(this);
    toggleLabels_.emplace_back(label, box);
  }
}

// SkipConnectionCheck, and any value outside the enum, maps to noConnectionCheck.
OptionValue& MainWindowController::valueOf(WindowOption option) {
  switch (option) {
    case WindowOption::KeepInFront:
      return settings_.keepInFront;
    case WindowOption::CloseHostToo:
      return settings_.closeHostToo;
    case WindowOption::SkipConnectionCheck:
      break;
  }
  return settings_.noConnectionCheck;
}

void MainWindowController::setOption(WindowOption option, bool on) {
  valueOf(option) = on;
  if (option == WindowOption::KeepInFront) keepInFront(&window_, on);
}

void MainWindowController::applySettings(const Settings& settings) {
  // Copied before the boxes are set, so the setOption calls they trigger write the same values
  // back.
  settings_ = settings;
  for (const auto& [option, box] : optionBoxes_) box->setChecked(isOn(valueOf(option)));
  // The window moves to the left and top recorded in the settings.
  moveToSettingsPosition(&window_, settings_.left, settings_.top);
}

void MainWindowController::callBack() {
  callBack_.run(isOn(settings_.noConnectionCheck), [this](const QString& text) {
    showCountdown(countdown_, text);
    countdown_->repaint();  // the call-back does not return to the event loop while it counts
  });
}

void MainWindowController::takePicture() {
  auto picture = korobo::takePicture(platform_, host_);
  // On failure, the user is told and the picture shown before stays.
  if (!picture) {
    platform_.dialogs.notify(picture.error().message);
    return;
  }
  picture_->setPixmap(QPixmap::fromImage(*picture));
  // What a screen reader says of the picture instead of its pixels.
  picture_->setAccessibleDescription(
      QStringLiteral("Mimittoのウィンドウの写真（%1）")
          .arg(platform_.clock.now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))));
}

void MainWindowController::exit() {
  // exit_ lets the sequence run only once. placementOf is read when that sequence runs.
  exit_([this] {
    // Whatever fails here, the program ends: the settings are written first when they can be.
    (void)runExitSequence(host_, settings_, mode_, placementOf(&window_));
    endProgram_();
  });
}

// Label click example: press, release (toggles), double-click, release. The release after the
// double-click finds doubleClickedLabel_ set, clears it and does not toggle, so a double-click
// toggles once. A release outside the label's rectangle never toggles.
bool MainWindowController::eventFilter(QObject* watched, QEvent* event) {
  for (const auto& [label, box] : toggleLabels_) {
    if (watched != label) continue;
    // A label's Click: the left button released over it, once for a double-click too (the
    // release that ends a double-click is not a second click).
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
      doubleClickedLabel_ = label;
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      if (std::exchange(doubleClickedLabel_, nullptr) != label &&
          label->rect().contains(mouse->position().toPoint()))
        toggle(box);
    }
  }
  // Return and Enter both mail the selected friend; with nothing selected, nothing is sent.
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      mailToSelectedFriend(host_, editor_->selectedAddress());
    // Not consumed: the list gets the key as usual.
  }
  // Watches the viewport, so the double-click counts even on the list's empty area.
  if (mailOnDoubleClick_ && watched == list_->viewport() &&
      event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    mailToSelectedFriendWithInputMethod(host_, editor_->selectedAddress());
  // The base filter returns false, so every event still reaches its control.
  return QObject::eventFilter(watched, event);
}

}  // namespace korobo
