/*
 * Builds the full window from a twips layout table. It hands the parts both main windows share
 * (list, remote buttons, options, call-back, picture, album, exit) to a MainWindowController. The
 * window itself wires list editing and the doors to the drawer patcher, snack editor, compact
 * window and album. After construction, start() starts the host and removes temporary files left
 * from an earlier run. It then reads the settings, loads the friend list, and shows either this
 * window or the compact one. The memo's signals are blocked whenever the program writes it, so
 * only user edits reach the editor.
 */
#include "shell/main_window.h"

#include "album/picture_folder.h"
#include "album/slide_show.h"
#include "drawers/hikiopen.h"
#include "platform/files.h"
#include "shell/small_form.h"
#include "snack/oyatsued.h"
#include "windows/alt_arrow_keys.h"
#include "windows/control_layout.h"
#include "windows/twips_layout.h"
#include "windows/window_options.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace korobo {

namespace {

// Counted in QString (UTF-16) units; takeMemo cuts longer memo text to this length.
constexpr int kMemoMaxLength = 500;

// Check3 has no label that toggles it.
constexpr OptionBox kOptionBoxes[] = {
    {"Check1", "Label10", WindowOption::KeepInFront},
    {"Check2", "Label11", WindowOption::CloseHostToo},
    {"Check3", nullptr, WindowOption::SkipConnectionCheck},
};

}  // namespace

// Rows built with remoteButton carry a RemoteCommand; the controller turns each of them into a
// button that calls runRemoteCommand. Rows with bindTo name the controls whose pointers Main
// keeps. The table is a function-local static, so the returned span stays valid for every caller.
std::span<const ControlSpec> Main::layout() {
  using K = ControlKind;
  using R = RemoteCommand;
  // In twips from the client area's top left; the order is the tab order.
  static const ControlSpec table[] = {
      {"Label1", K::Label, u"おともだちリスト", {360, 120, 1695, 255}},
      {"List1", K::TextList, u"", {360, 360, 2295, 2220}, nullptr, nullptr, "Label1"},
      {"Up", K::Button, u"↑", {2880, 600, 375, 615}},
      {"Image1", K::Image, u"", {2880, 1440, 15, 15}, nullptr, nullptr, u"写真"},
      {"Down", K::Button, u"↓", {2880, 1920, 375, 615}},
      {"Label8",
       K::Label,
       u"マウスかキーボードのカーソルキーでおともだちを選択して、リターンキーを押すと、"
       u"そのおともだちへのメールウィンドウが開きます",
       {120, 2640, 2655, 735},
       bindTo<&Main::hint_>},
      {"Label2", K::Label, u"おともだちの名前", {3600, 120, 1335, 375}},
      {"txtName", K::TextBox, u"", {3600, 360, 2295, 375}, bindTo<&Main::name_>, nullptr, "Label2"},
      {"Label3", K::Label, u"回数", {6360, 120, 1575, 375}},
      {"txtNum", K::TextBox, u"", {6360, 360, 735, 375}, bindTo<&Main::count_>, nullptr, "Label3"},
      {"Label4", K::Label, u"メールアドレス", {3600, 840, 2055, 495}},
      {"txtAddress",
       K::TextBox,
       u"",
       {3600, 1080, 3495, 615},
       bindTo<&Main::address_>,
       nullptr,
       "Label4"},
      {"Label5", K::Label, u"ペットの名前", {3600, 1800, 1335, 495}},
      {"txtPetName",
       K::TextBox,
       u"",
       {3600, 2040, 1695, 375},
       bindTo<&Main::petName_>,
       nullptr,
       "Label5"},
      {"Label6", K::Label, u"ペットの種類", {5520, 1800, 1215, 375}},
      {"txtPetKind",
       K::TextBox,
       u"",
       {5520, 2040, 1575, 375},
       bindTo<&Main::petKind_>,
       nullptr,
       "Label6"},
      {"HIKIDASHI", K::Button, u"引き出しの名前を変える", {4440, 2520, 1455, 495}},
      {"OYATSU", K::Button, u"おやつを増やす", {6120, 2520, 855, 495}},
      remoteButton("Command5", u"受信簿", {2880, 2760, 735, 615}, R::Inbox),
      {"Label7", K::Label, u"メモ", {3840, 2880, 495, 255}},
      {"txtMemo",
       K::MemoBox,
       u"",
       {3720, 3120, 3375, 1695},
       bindTo<&Main::memo_>,
       nullptr,
       "Label7"},
      {"Label9", K::Label, u"", {2400, 3120, 465, 165}, bindTo<&Main::countdown_>},
      {"Command1", K::Button, u"セーブ！", {120, 3360, 1095, 495}},
      remoteButton("Command4", u"メールチェック", {1320, 3360, 1455, 495}, R::MailCheck),
      remoteButton("Command6", u"おやつを出す", {2880, 3480, 735, 615}, R::Snack),
      {"Add", K::Button, u"追加", {120, 3960, 1095, 495}},
      {"Command2", K::Button, u"ペットを呼び戻す", {1320, 3960, 1455, 255}},
      remoteButton("Command3", u"お風呂", {2880, 4200, 735, 375}, R::Bath),
      {"Take_a_picture", K::Button, u"写真!!", {2160, 4280, 615, 300}},
      {"end", K::Button, u"終了", {1320, 4320, 735, 495}},
      {"Del", K::Button, u"削除", {120, 4560, 735, 255}},
      {"Command8", K::Button, u"アルバム", {2160, 4620, 615, 260}},
      remoteButton("Command7", u"元気？", {2880, 4680, 735, 375}, R::HowIsPet),
      {"Check1", K::CheckBox, u"", {120, 4920, 135, 180}, nullptr, nullptr, "Label10"},
      {"Label10", K::Label, u"手前に表示", {360, 4920, 975, 255}},
      {"Check2", K::CheckBox, u"", {1440, 4920, 135, 180}, nullptr, nullptr, "Label11"},
      {"Label11", K::Label, u"Mimittoも終了", {1680, 4920, 1215, 255}},
      {"Check3", K::CheckBox, u"", {3840, 4920, 135, 180}, nullptr, nullptr, "Label12"},
      {"Label12", K::Label, u"接続チェックなし", {4080, 4920, 1455, 255}},
      {"shrink", K::Button, u"メモ無し", {6360, 4920, 735, 255}},
  };
  return table;
}

Main::Main(Platform& platform, std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent), platform_(platform), endProgram_(std::move(endProgram)), host_(platform) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QStringLiteral("Korobo Ver1.1"));
  useJapaneseFont(this);
  setClientSizeInTwips(this, kClientWidth, kClientHeight);
  // Must come before the controller, which looks up List1, Label9, Image1 and the buttons by
  // object name and asserts that they exist.
  createControls(this, layout());
  // Full mode is what this window's exit records. With mailOnDoubleClick false, only Return in the
  // list mails a friend here.
  const MainWindowControls shared{WindowMode::Full, layout(), kOptionBoxes,
                                  "Take_a_picture", "end",    false};
  // The exit button and the frame's close both end the program through endProgram_. showFields
  // goes to the list widget, which fills this window's fields.
  controller_ = std::make_unique<MainWindowController>(
      *this, shared, platform_, host_, [this] { openAlbum(this); }, endProgram_,
      [this](const FriendEntry& entry) { showFields(entry); });
  // Needs controller_ to exist, because every editing handler works on its FriendListEditor.
  connectEditing();

  // The hint and the countdown are long for their boxes.
  QFont small = hint_->font();
  // Both sizes start from the hint's font, so they keep its family. The buttons get 7.5 pt and the
  // two labels 6 pt.
  small.setPointSizeF(6.0);
  hint_->setFont(small);
  countdown_->setFont(small);
  QFont buttons = hint_->font();
  buttons.setPointSizeF(7.5);
  // Catches every push button created from the layout, the remote buttons included, so it must
  // follow createControls.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setFont(buttons);
  address_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  ignoreAltArrowKeys(this);
}

Main::~Main() = default;

// Name and address listen to textEdited, which setText does not emit, so showing a friend writes
// nothing back. The memo uses textChanged, which setPlainText does emit; that is why every write
// by the program blocks its signals.
void Main::connectEditing() {
  FriendListEditor& editor = controller_->editor();
  connect(name_, &QLineEdit::textEdited, this, [&editor](const QString& t) { editor.setName(t); });
  connect(address_, &QLineEdit::textEdited, this,
          [&editor](const QString& t) { editor.setAddress(t); });
  connect(memo_, &QPlainTextEdit::textChanged, this, &Main::takeMemo);
  // The list editing and the doors to the other windows; the shared buttons are the controller's.
  const std::pair<const char*, std::function<void()>> buttons[] = {
      {"Command1", [&editor] { (void)editor.save(); }},  // a failure was shown to the user
      {"Add", [&editor] { editor.add(); }},
      {"Del", [&editor] { editor.removeSelected(); }},
      {"Up", [&editor] { editor.moveUp(); }},
      {"Down", [&editor] { editor.moveDown(); }},
      {"HIKIDASHI", [this] { openDrawerLabels(); }},
      {"OYATSU", [this] { openSnackEditor(); }},
      {"shrink", [this] { shrink(); }},
  };
  // findChild searches all descendants by object name, so every name here must exist in layout().
  for (const auto& [name, action] : buttons)
    connect(findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this, action);
}

void Main::startFailed(const QString& reason) {
  platform_.dialogs.showError(QStringLiteral("Korobo"),
                              QStringLiteral("Korobo を起動できませんでした。\n") + reason);
}

// Runs once, after construction. The order matters: the host must be started first, the settings
// are applied before the list loads, and a window is shown before the collected notices.
bool Main::start() {
  const auto startedAt = std::filesystem::file_time_type::clock::now();
  // If the host cannot start, start-up ends here before any file is read or removed.
  if (auto started = host_.startHost(); !started) {
    startFailed(started.error().message);
    return false;
  }
  host_.enterProgramFolder();
  // What a save, an exit, a drawer-label write or a capture cut short by a crash left behind.
  removeStaleTemporaryFiles(platform_.programFolder, startedAt);
  removeStaleTemporaryFiles(pictureFolderPath(platform_.programFolder), startedAt);
  QStringList notices;
  Settings settings;
  // Unreadable settings are not fatal: the defaults stay in place and a notice is kept for later.
  if (auto read = readSettingsFile(platform_.programFolder)) {
    settings = *read;
  } else {
    notices.append(
        QStringLiteral("設定を読み込めなかったので、初めての起動と同じ設定で始めます。\n") +
        read.error().message);
  }
  controller_->applySettings(settings);
  host_.enterProgramFolder();
  FriendListEditor& editor = controller_->editor();
  // Unlike the settings, a friend list that cannot load ends start-up.
  if (auto loaded = editor.load(FriendListEditor::LoadMode::Full); !loaded) {
    startFailed(loaded.error().message);
    return false;
  }
  notices += editor.notices();
  // Warns now that the exit will not be able to write the settings.
  if (auto can = checkCanReplace(settingsFilePath(platform_.programFolder)); !can)
    notices.append(
        QStringLiteral("このフォルダかファイルに書き込めないので、終了のとき設定（ウィンドウの"
                       "位置とオプション）を保存できません。\n") +
        can.error().message);
  // In compact mode the full window stays hidden. A host that fails to start only causes a notice
  // here, but a SmallForm that fails to start ends start-up.
  if (settings.windowMode == WindowMode::Compact) {
    // The compact window was in use when the program last ended.
    if (auto again = host_.startHost(); !again) platform_.dialogs.notify(again.error().message);
    hide();
    smallForm_ = std::make_unique<SmallForm>(platform_, host_, *this, endProgram_);
    if (!smallForm_->start()) return false;
    smallForm_->show();
  } else {
    show();
  }
  // All notices go in one box, separated by blank lines, after the chosen window is shown.
  if (!notices.isEmpty()) platform_.dialogs.notify(notices.join(QStringLiteral("\n\n")));
  return true;
}

// For example, pasting text that makes the memo 520 units long cuts it to 500. The box is
// rewritten with signals blocked so that this handler does not run again. The cursor goes to the
// end, and the editor receives the cut text.
void Main::takeMemo() {
  QString text = memo_->toPlainText();
  if (text.size() > kMemoMaxLength) {
    text.truncate(kMemoMaxLength);
    const QSignalBlocker block(memo_);
    memo_->setPlainText(text);
    memo_->moveCursor(QTextCursor::End);
  }
  controller_->editor().setMemo(text);
}

void Main::openAlbum(QWidget* opener) {
  // Created on first use and reused by both main windows.
  if (!slideShow_) slideShow_ = std::make_unique<SlideShow>(platform_);
  slideShow_->openBeside(opener);
}

void Main::openDrawerLabels() {
  hide();
  // The patcher's windows close themselves (and are deleted) when they hand back to Main.
  auto* opening = new HIKIOPEN(
      platform_, host_, [this] { showAgain(); }, endProgram_, this);
  opening->show();
  opening->raise();
}

void Main::openSnackEditor() {
  hide();
  // Created once and kept; each later press shows the same editor, which brings Main back through
  // showAgain.
  if (!oyatsued_) oyatsued_ = std::make_unique<OYATSUED>(platform_, host_, [this] { showAgain(); });
  oyatsued_->show();
  oyatsued_->raise();
}

void Main::shrink() {
  hide();
  // The compact window is created and started only on its first use. If its start fails, the full
  // window comes back; later presses reuse the window without starting it again.
  if (!smallForm_) {
    smallForm_ = std::make_unique<SmallForm>(platform_, host_, *this, endProgram_);
    if (!smallForm_->start()) {
      showAgain();
      return;
    }
  }
  smallForm_->show();
  smallForm_->raise();
}

void Main::showAgain() {
  show();
  raise();
  activateWindow();
}

// Whatever the controller's exit does, the close is accepted.
void Main::closeEvent(QCloseEvent* event) {
  // Closing the full window by its frame ends the program the way the exit button does.
  event->accept();
  controller_->exit();
}

void Main::showFields(const FriendEntry& entry) {
  // Keeps setPlainText from reaching takeMemo; the line edits need no blocker because setText does
  // not emit textEdited.
  const QSignalBlocker blockMemo(memo_);
  name_->setText(entry.name);
  count_->setText(entry.count);
  address_->setText(entry.address);
  petName_->setText(entry.petName);
  petKind_->setText(entry.petKind);
  memo_->setPlainText(entry.memo);
}

}  // namespace korobo
