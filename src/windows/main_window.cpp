/*
 * Runs the program's full window: buildControls makes the controls of kLayout and fetches its
 * members by name, connectHandlers ties them to handlers that mostly pass the current text or row
 * to the FriendListEditor, and showFields fills the boxes back from it. Form_Load must follow
 * construction; it starts the host, reads the settings, loads the friend list and shows either
 * this window or the compact one. SmallForm, OYATSUED and HIKIOPEN open with this window hidden
 * and are given showAgain, or Main itself, to bring it back. Command2 to Command7 all pass the
 * connection-check option of the settings to the host.
 */
#include "windows/main_window.h"

#include "album/photo_capture.h"
#include "album/picture_folder.h"
#include "album/slide_show.h"
#include "drawers/hikiopen.h"
#include "platform/files.h"
#include "remote/mail_to_friend.h"
#include "remote/remote_command.h"
#include "snack/oyatsued.h"
#include "windows/alt_arrow_keys.h"
#include "windows/control_layout.h"
#include "windows/small_form.h"
#include "windows/twips_layout.h"
#include "windows/window_options.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace korobo {

namespace {

// txtMemo_Change cuts any longer memo to this many characters.
constexpr int kMemoMaxLength = 500;
// Both Return and Enter reach List1_KeyPress as this code, and only this code opens a mail.
constexpr int kReturnKey = 13;

using K = ControlKind;
// The full window's controls, in twips from the client area's top left.
const ControlSpec kLayout[] = {
    {"Label1", K::Label, u"おともだちリスト", {360, 120, 1695, 255}},
    {"List1", K::ListBox, u"", {360, 360, 2295, 2220}},
    {"Up", K::Button, u"↑", {2880, 600, 375, 615}},
    {"Image1", K::Image, u"", {2880, 1440, 15, 15}},
    {"Down", K::Button, u"↓", {2880, 1920, 375, 615}},
    {"Label8",
     K::Label,
     u"マウスかキーボードのカーソルキーでおともだちを選択して、リターンキーを押すと、"
     u"そのおともだちへのメールウィンドウが開きます",
     {120, 2640, 2655, 735}},
    {"Label2", K::Label, u"おともだちの名前", {3600, 120, 1335, 375}},
    {"txtName", K::TextBox, u"", {3600, 360, 2295, 375}},
    {"Label3", K::Label, u"回数", {6360, 120, 1575, 375}},
    {"txtNum", K::TextBox, u"", {6360, 360, 735, 375}},
    {"Label4", K::Label, u"メールアドレス", {3600, 840, 2055, 495}},
    {"txtAddress", K::TextBox, u"", {3600, 1080, 3495, 615}},
    {"Label5", K::Label, u"ペットの名前", {3600, 1800, 1335, 495}},
    {"txtPetName", K::TextBox, u"", {3600, 2040, 1695, 375}},
    {"Label6", K::Label, u"ペットの種類", {5520, 1800, 1215, 375}},
    {"txtPetKind", K::TextBox, u"", {5520, 2040, 1575, 375}},
    {"HIKIDASHI", K::Button, u"引き出しの名前を変える", {4440, 2520, 1455, 495}},
    {"OYATSU", K::Button, u"おやつを増やす", {6120, 2520, 855, 495}},
    {"Command5", K::Button, u"受信簿", {2880, 2760, 735, 615}},
    {"Label7", K::Label, u"メモ", {3840, 2880, 495, 255}},
    {"txtMemo", K::MemoBox, u"", {3720, 3120, 3375, 1695}},
    {"Label9", K::Label, u"", {2400, 3120, 465, 165}},
    {"Command1", K::Button, u"セーブ！", {120, 3360, 1095, 495}},
    {"Command4", K::Button, u"メールチェック", {1320, 3360, 1455, 495}},
    {"Command6", K::Button, u"おやつを出す", {2880, 3480, 735, 615}},
    {"Add", K::Button, u"追加", {120, 3960, 1095, 495}},
    {"Command2", K::Button, u"ペットを呼び戻す", {1320, 3960, 1455, 255}},
    {"Command3", K::Button, u"お風呂", {2880, 4200, 735, 375}},
    {"Take_a_picture", K::Button, u"写真!!", {2160, 4280, 615, 300}},
    {"end", K::Button, u"終了", {1320, 4320, 735, 495}},
    {"Del", K::Button, u"削除", {120, 4560, 735, 255}},
    {"Command8", K::Button, u"アルバム", {2160, 4620, 615, 260}},
    {"Command7", K::Button, u"元気？", {2880, 4680, 735, 375}},
    {"Check1", K::CheckBox, u"", {120, 4920, 135, 180}},
    {"Label10", K::Label, u"手前に表示", {360, 4920, 975, 255}},
    {"Check2", K::CheckBox, u"", {1440, 4920, 135, 180}},
    {"Label11", K::Label, u"Mimittoも終了", {1680, 4920, 1215, 255}},
    {"Check3", K::CheckBox, u"", {3840, 4920, 135, 180}},
    {"Label12", K::Label, u"接続チェックなし", {4080, 4920, 1455, 255}},
    {"shrink", K::Button, u"メモ無し", {6360, 4920, 735, 255}},
};

}  // namespace

Main::Main(Platform& platform, std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent),
      platform_(platform),
      endProgram_(std::move(endProgram)),
      host_(platform),
      callBack_(host_) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QStringLiteral("Korobo Ver1.1"));
  useJapaneseFont(this);
  setClientSizeInTwips(this, 7200, 5220);
  buildControls();
  // Made only after buildControls, because it wraps List1; its shower fills this window's boxes.
  listView_ = std::make_unique<FriendListWidget>(
      List1, [this](const FriendEntry& entry) { showFields(entry); });
  // The editor is given the view made just above, so the view must come first.
  editor_ = std::make_unique<FriendListEditor>(*listView_, platform_);
  // Connected last, once editor_ exists, since most handlers call it.
  connectHandlers();
}

Main::~Main() = default;

void Main::buildControls() {
  // The rows of kLayout carry no binders, so the members are fetched by name from this map.
  QHash<QString, QWidget*> made;
  for (const ControlSpec& spec : kLayout)
    made.insert(QString::fromLatin1(spec.name), createControl(this, spec));
  // A wrong name, or a row whose kind does not make the member's type, leaves nullptr, which the
  // assert catches in debug builds.
  auto get = [&]<class T>(T*& member, const char* name) {
    member = qobject_cast<T*>(made.value(QString::fromLatin1(name)));
    Q_ASSERT(member);
  };
  get(Label1, "Label1");
  get(List1, "List1");
  get(Up, "Up");
  get(Image1, "Image1");
  get(Down, "Down");
  get(Label8, "Label8");
  get(Label2, "Label2");
  get(txtName, "txtName");
  get(Label3, "Label3");
  get(txtNum, "txtNum");
  get(Label4, "Label4");
  get(txtAddress, "txtAddress");
  get(Label5, "Label5");
  get(txtPetName, "txtPetName");
  get(Label6, "Label6");
  get(txtPetKind, "txtPetKind");
  get(HIKIDASHI, "HIKIDASHI");
  get(OYATSU, "OYATSU");
  get(Command5, "Command5");
  get(Label7, "Label7");
  get(txtMemo, "txtMemo");
  get(Label9, "Label9");
  get(Command1, "Command1");
  get(Command4, "Command4");
  get(Command6, "Command6");
  get(Add, "Add");
  get(Command2, "Command2");
  get(Command3, "Command3");
  get(Take_a_picture, "Take_a_picture");
  get(end, "end");
  get(Del, "Del");
  get(Command8, "Command8");
  get(Command7, "Command7");
  get(Check1, "Check1");
  get(Label10, "Label10");
  get(Check2, "Check2");
  get(Label11, "Label11");
  get(Check3, "Check3");
  get(Label12, "Label12");
  get(shrink, "shrink");

  // The hint and the countdown are long for their boxes.
  QFont small = Label8->font();
  small.setPointSizeF(6.0);
  Label8->setFont(small);
  Label9->setFont(small);
  // Label8's font already carries the 6-point size, so only the size is changed here, to 7.5.
  QFont buttons = Label8->font();
  buttons.setPointSizeF(7.5);
  // Found after all the controls are made, so every push button of the window, arrows included,
  // gets the same size.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setFont(buttons);
  txtAddress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  txtMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  // eventFilter watches List1 for Return and the two option labels for clicks.
  List1->installEventFilter(this);
  Label10->installEventFilter(this);
  Label11->installEventFilter(this);
  // Run after all the controls exist, since it reaches only the children present at the call.
  ignoreAltArrowKeys(this);
}

void Main::connectHandlers() {
  // currentRowChanged also fires when the program moves the row, so List1_Click hears those moves
  // too.
  connect(List1, &QListWidget::currentRowChanged, this, &Main::List1_Click);
  // textEdited fires only for the user's typing, not for setText, so showFields filling the boxes
  // is never sent back to the editor.
  connect(txtName, &QLineEdit::textEdited, this, &Main::txtName_Change);
  connect(txtAddress, &QLineEdit::textEdited, this, &Main::txtAddress_Change);
  // A plain text edit has only textChanged, which also fires for setPlainText; showFields and the
  // cut in txtMemo_Change block it for that reason.
  connect(txtMemo, &QPlainTextEdit::textChanged, this, &Main::txtMemo_Change);
  connect(Add, &QPushButton::clicked, this, &Main::Add_Click);
  connect(Del, &QPushButton::clicked, this, &Main::Del_Click);
  connect(Up, &QPushButton::clicked, this, &Main::Up_Click);
  connect(Down, &QPushButton::clicked, this, &Main::Down_Click);
  connect(Command1, &QPushButton::clicked, this, &Main::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &Main::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &Main::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &Main::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &Main::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &Main::Command6_Click);
  connect(Command7, &QPushButton::clicked, this, &Main::Command7_Click);
  connect(Command8, &QPushButton::clicked, this, &Main::Command8_Click);
  connect(Take_a_picture, &QPushButton::clicked, this, &Main::Take_a_picture_Click);
  connect(HIKIDASHI, &QPushButton::clicked, this, &Main::HIKIDASHI_Click);
  connect(OYATSU, &QPushButton::clicked, this, &Main::OYATSU_Click);
  connect(shrink, &QPushButton::clicked, this, &Main::shrink_Click);
  connect(end, &QPushButton::clicked, this, &Main::end_Click);
  // A box set by the program acts as a click, as at start-up.
  connect(Check1, &QCheckBox::toggled, this, &Main::Check1_Click);
  connect(Check2, &QCheckBox::toggled, this, &Main::Check2_Click);
  connect(Check3, &QCheckBox::toggled, this, &Main::Check3_Click);
}

bool Main::eventFilter(QObject* watched, QEvent* event) {
  // A release on a caption label counts as a click, whichever button it was.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == Label10) Label10_Click();
    if (watched == Label11) Label11_Click();
  }
  if (watched == List1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Both keys count as Return.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) List1_KeyPress(kReturnKey);
    // Not consumed: the list gets the key as usual.
  }
  // Every event, handled here or not, still goes on to its target.
  return QWidget::eventFilter(watched, event);
}

void Main::startFailed(const QString& reason) {
  platform_.dialogs.showError(QStringLiteral("Korobo"),
                              QStringLiteral("Korobo を起動できませんでした。\n") + reason);
}

// False when the program cannot start: the host does not start, the friend list cannot be loaded
// or the compact window fails. Problems that still allow a start are gathered in notices and shown
// once, at the end.
bool Main::Form_Load() {
  // Taken before any work, so that the stale-file removal can tell files older than this start.
  const auto startedAt = std::filesystem::file_time_type::clock::now();
  if (auto started = host_.startHost(); !started) {
    startFailed(started.error().message);
    return false;
  }
  host_.enterProgramFolder();
  // What a save, an exit, a drawer-label write or a capture cut short by a crash left behind.
  removeStaleTemporaryFiles(platform_.programFolder, startedAt);
  removeStaleTemporaryFiles(pictureFolderPath(platform_.programFolder), startedAt);
  QStringList notices;
  if (auto read = readSettingsFile(platform_.programFolder)) {
    // When reading fails, settings_ keeps its defaults, which the lines below then apply.
    settings_ = *read;
  } else {
    notices.append(
        QStringLiteral("設定を読み込めなかったので、初めての起動と同じ設定で始めます。\n") +
        read.error().message);
  }
  // Setting a box runs its Check*_Click handler through toggled, so keeping in front takes effect
  // now; a box that is already unchecked emits nothing.
  Check1->setChecked(settings_.keepInFront == QStringLiteral("1"));
  Check2->setChecked(settings_.closeHostToo == QStringLiteral("1"));
  Check3->setChecked(settings_.noConnectionCheck == QStringLiteral("1"));
  moveToSettingsPosition(this, settings_.left, settings_.top);
  host_.enterProgramFolder();
  if (auto loaded = editor_->load(FriendListEditor::LoadMode::Full); !loaded) {
    startFailed(loaded.error().message);
    return false;
  }
  notices += editor_->notices();
  // A write that cannot work at exit is told now, while the program still runs.
  if (auto can = checkCanReplace(settingsFilePath(platform_.programFolder)); !can)
    notices.append(
        QStringLiteral("このフォルダかファイルに書き込めないので、終了のとき設定（ウィンドウの"
                       "位置とオプション）を保存できません。\n") +
        can.error().message);
  // The window mode "0" opens the compact window in place of this one.
  if (settings_.windowMode == QStringLiteral("0")) {
    // The compact window was in use when the program last ended.
    if (auto again = host_.startHost(); !again) platform_.dialogs.notify(again.error().message);
    hide();
    smallForm_ = std::make_unique<SmallForm>(platform_, host_, *this, endProgram_);
    // The compact window's own start must succeed before it is shown.
    if (!smallForm_->Form_Load()) return false;
    smallForm_->show();
  } else {
    show();
  }
  // All the notices arrive in one message, separated by blank lines.
  if (!notices.isEmpty()) platform_.dialogs.notify(notices.join(QStringLiteral("\n\n")));
  return true;
}

// currentRow() is -1 when no row is current.
void Main::List1_Click() { editor_->List1_Click(List1->currentRow()); }

void Main::List1_KeyPress(int keyAscii) {
  // The mail goes to the editor's selected address, not to anything read from the list's own rows.
  if (keyAscii == kReturnKey) mailToFriendA(host_, editor_->selectedAddress());
}

void Main::txtName_Change() { editor_->txtName_Change(txtName->text()); }

void Main::txtAddress_Change() { editor_->txtAddress_Change(txtAddress->text()); }

void Main::txtMemo_Change() {
  QString text = txtMemo->toPlainText();
  // A paste can overshoot by many characters: a 520-character text is cut to 500 and put back,
  // with the cursor at its end.
  if (text.size() > kMemoMaxLength) {
    text.truncate(kMemoMaxLength);
    // Blocked so that putting the cut text back does not run this handler again.
    const QSignalBlocker block(txtMemo);
    txtMemo->setPlainText(text);
    txtMemo->moveCursor(QTextCursor::End);
  }
  // The editor always gets at most kMemoMaxLength characters.
  editor_->txtMemo_Change(text);
}

void Main::Add_Click() { editor_->Add_Click(); }
void Main::Del_Click() { editor_->Del_Click(); }
void Main::Up_Click() { editor_->Up_Click(); }
void Main::Down_Click() { editor_->Down_Click(); }
void Main::Command1_Click() { (void)editor_->Command1_Click(); }

void Main::Command2_Click() {
  // The callback shows each new countdown text in Label9.
  callBack_.run(settings_.noConnectionCheck, [this](const QString& text) {
    Label9->setText(text);
    Label9->repaint();  // the call-back does not return to the event loop while it counts
  });
}

void Main::Command3_Click() {
  runRemoteCommand(host_, RemoteCommand::Bath, settings_.noConnectionCheck);
}
void Main::Command4_Click() {
  runRemoteCommand(host_, RemoteCommand::MailCheck, settings_.noConnectionCheck);
}
void Main::Command5_Click() {
  runRemoteCommand(host_, RemoteCommand::Inbox, settings_.noConnectionCheck);
}
void Main::Command6_Click() {
  runRemoteCommand(host_, RemoteCommand::Snack, settings_.noConnectionCheck);
}
void Main::Command7_Click() {
  runRemoteCommand(host_, RemoteCommand::HowIsPet, settings_.noConnectionCheck);
}

void Main::Command8_Click() { openAlbum(this); }

void Main::openAlbum(QWidget* opener) {
  // The slide show is made on first use and kept, so each later opening reuses it.
  if (!slideShow_) slideShow_ = std::make_unique<SlideShow>(platform_);
  slideShow_->openBeside(opener);
}

void Main::Take_a_picture_Click() {
  auto picture = takePicture(platform_, host_);
  if (!picture) {
    platform_.dialogs.notify(picture.error().message);
    return;
  }
  // Image1 scales the picture to its own size.
  Image1->setPixmap(QPixmap::fromImage(*picture));
}

void Main::HIKIDASHI_Click() {
  // Hidden first; HIKIOPEN brings this window back through showAgain.
  hide();
  // The patcher's windows close themselves (and are deleted) when they hand back to Main.
  auto* opening = new HIKIOPEN(
      platform_, host_, [this] { showAgain(); }, endProgram_, this);
  opening->show();
  opening->raise();
}

void Main::OYATSU_Click() {
  hide();
  // Made once and kept, so each later click shows the same window again.
  if (!oyatsued_) oyatsued_ = std::make_unique<OYATSUED>(platform_, host_, [this] { showAgain(); });
  oyatsued_->show();
  oyatsued_->raise();
}

void Main::shrink_Click() {
  hide();
  if (!smallForm_) {
    // The compact window is made on first use and kept; when its load fails, this window is shown
    // again.
    smallForm_ = std::make_unique<SmallForm>(platform_, host_, *this, endProgram_);
    if (!smallForm_->Form_Load()) {
      showAgain();
      return;
    }
  }
  smallForm_->show();
  smallForm_->raise();
}

// Raising and activating bring the window to the front and give it the keyboard.
void Main::showAgain() {
  show();
  raise();
  activateWindow();
}

void Main::end_Click() {
  // ending_ keeps the exit to one run: closeEvent calls back here, and endProgram_ may close this
  // window while the exit still runs.
  if (ending_) return;
  ending_ = true;
  // Whatever fails here, the program ends: the settings are written first when they can be.
  (void)runExitSequence(host_, settings_, QStringLiteral("1"), placementOf(this));
  endProgram_();
}

void Main::closeEvent(QCloseEvent* event) {
  // Closing the full window by its frame ends the program the way the exit button does.
  event->accept();
  end_Click();
}

void Main::Check1_Click() {
  // Applied to the window at once and kept in the settings as option text.
  keepInFront(this, Check1->isChecked());
  settings_.keepInFront = optionText(Check1->isChecked());
}

void Main::Check2_Click() { settings_.closeHostToo = optionText(Check2->isChecked()); }

void Main::Check3_Click() { settings_.noConnectionCheck = optionText(Check3->isChecked()); }

// Toggling the box runs Check1_Click through toggled, as a click on the box does.
void Main::Label10_Click() { toggle(Check1); }

// The same as Label10_Click, here for Check2 and Check2_Click.
void Main::Label11_Click() { toggle(Check2); }

void Main::showFields(const FriendEntry& entry) {
  // Only the memo is blocked: the line edits report textEdited, which setText does not emit.
  const QSignalBlocker b1(txtMemo);
  txtName->setText(entry.name);
  txtNum->setText(entry.count);
  txtAddress->setText(entry.address);
  txtPetName->setText(entry.petName);
  txtPetKind->setText(entry.petKind);
  txtMemo->setPlainText(entry.memo);
}

}  // namespace korobo
