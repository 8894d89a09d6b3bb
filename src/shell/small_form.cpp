/*
 * Builds the compact frameless window from a fixed table of controls in twips and hands the
 * behaviour it shares with the full window to a MainWindowController. The constructor creates the
 * controls from layout(), then the controller, then wires the expand button, sets small fonts and
 * makes the title label a drag handle. start() must follow construction: it enters the program
 * folder, applies the stored settings and loads the friend list in compact mode. expand() swaps
 * this window for the main one, and a close by the window manager ends the program through the
 * controller.
 */
#include "shell/small_form.h"

#include "shell/main_window.h"
#include "windows/alt_arrow_keys.h"
#include "windows/drag_window.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace korobo {

namespace {

// Each entry ties a check box to the label that toggles it and to the window option it holds; both
// names must match entries in the layout table.
constexpr OptionBox kOptionBoxes[] = {
    {"Check1", "Label10", WindowOption::KeepInFront},
    {"Check2", "Label2", WindowOption::CloseHostToo},
};

}  // namespace

// The table is static, so every call, including both in the constructor, returns a span over the
// same storage.
std::span<const ControlSpec> SmallForm::layout() {
  using K = ControlKind;
  using R = RemoteCommand;
  // In twips from the client area's top left; the order is the tab order.
  static const ControlSpec table[] = {
      {"Label1", K::Label, u"おともだちリスト", {360, 120, 1695, 255}},
      {"List1", K::TextList, u"", {120, 360, 2175, 2400}, nullptr, nullptr, "Label1"},
      {"Label9", K::Label, u"", {840, 2760, 615, 255}},
      {"Image1", K::Image, u"", {1200, 2880, 135, 135}, nullptr, nullptr, u"写真"},
      remoteButton("Command5", u"受信簿", {1560, 2880, 735, 375}, R::Inbox),
      remoteButton("Command4", u"メールチェック", {120, 3000, 1215, 375}, R::MailCheck),
      remoteButton("Command6", u"おやつ", {1560, 3360, 735, 375}, R::Snack),
      {"Command2", K::Button, u"呼び戻す！", {120, 3480, 1215, 255}},
      {"PICTURE", K::Button, u"写真", {720, 3800, 735, 330}},
      remoteButton("Command1", u"お風呂", {1560, 3840, 735, 255}, R::Bath),
      {"Command3", K::Button, u"終了", {120, 3840, 495, 495}},
      {"Command8", K::Button, u"アルバム", {720, 4180, 735, 240}},
      remoteButton("Command7", u"元気？", {1560, 4200, 735, 255}, R::HowIsPet),
      {"Check1", K::CheckBox, u"", {120, 4440, 135, 180}, nullptr, nullptr, "Label10"},
      {"Label10", K::Label, u"手前に表示", {360, 4470, 1335, 255}},
      {"expand", K::Button, u"メモ", {1560, 4560, 735, 255}},
      {"Check2", K::CheckBox, u"", {120, 4680, 135, 180}, nullptr, nullptr, "Label2"},
      {"Label2", K::Label, u"Mimittoも終了", {360, 4700, 1335, 255}},
  };
  return table;
}

SmallForm::SmallForm(Platform& platform, HostCommands& host, Main& main,
                     std::function<void()> endProgram, QWidget* parent)
    : QFrame(parent, Qt::Window | Qt::FramelessWindowHint),
      platform_(platform),
      host_(host),
      main_(main) {
  setObjectName(QStringLiteral("SmallForm"));
  setWindowTitle(QStringLiteral("Korobo"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  useJapaneseFont(this);
  setClientSizeInTwips(this, kClientWidth, kClientHeight);
  createControls(this, layout());
  // The picture and exit buttons are passed by object name, so renaming either in the table needs
  // the same change here.
  const MainWindowControls shared{WindowMode::Compact, layout(),   kOptionBoxes,
                                  "PICTURE",           "Command3", true};
  controller_ = std::make_unique<MainWindowController>(
      *this, shared, platform_, host_, [this] { main_.openAlbum(this); }, std::move(endProgram));
  connect(findChild<QPushButton*>(QStringLiteral("expand")), &QPushButton::clicked, this,
          &SmallForm::expand);

  // Applied after the controls exist, so every push button gets the 7.5-point font, remote buttons
  // included; Label9 and the labels below must stay in the table because findChild results are
  // used unchecked.
  QFont small = font();
  small.setPointSizeF(7.5);
  findChild<QLabel*>(QStringLiteral("Label9"))->setFont(small);
  for (QPushButton* b : findChildren<QPushButton*>()) b->setFont(small);
  ignoreAltArrowKeys(this);
  // The title label is a drag handle; the other labels toggle their boxes or count down instead.
  for (const char* name : {"Label10", "Label2", "Label9"})
    findChild<QLabel*>(QLatin1String(name))->setAttribute(Qt::WA_NoMousePropagation);
  DragWindow(this, {findChild<QLabel*>(QStringLiteral("Label1"))});
}

SmallForm::~SmallForm() = default;

bool SmallForm::start() {
  host_.enterProgramFolder();
  // Settings that cannot be read were reported by the full window's start: defaults here.
  auto read = readSettingsFile(platform_.programFolder);
  // Settings go in before the list loads, so the option boxes are set whether or not the load
  // succeeds.
  controller_->applySettings(read ? *read : Settings{});
  // On a failed load the error text is shown under the title Korobo and start reports false.
  if (auto loaded = controller_->editor().load(FriendListEditor::LoadMode::Compact); !loaded) {
    platform_.dialogs.showError(QStringLiteral("Korobo"), loaded.error().message);
    return false;
  }
  return true;
}

void SmallForm::expand() {
  // Hidden first, so only one of the two windows is visible once the main window shows again.
  hide();
  main_.showAgain();
}

void SmallForm::closeEvent(QCloseEvent* event) {
  // Without a title bar this comes only from the window manager (Alt+F4): end as the exit button.
  event->accept();
  // Accepted rather than ignored, as the controller's exit ends the program anyway.
  controller_->exit();
}

}  // namespace korobo
