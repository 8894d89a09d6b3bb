#include "drawers/hikimain.h"

#include "drawers/drawer_table.h"
#include "drawers/return_to_main.h"
#include "drawers/ver_err.h"
#include "platform/files.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace korobo {

namespace {

constexpr int kClientWidth = 6465;
constexpr int kClientHeight = 7650;
constexpr TwipsRect kLabel1{120, 120, 6225, 255};
constexpr TwipsRect kText1{120, 420, 4305, 315};
constexpr TwipsRect kCommand1{4545, 390, 1800, 375};
constexpr TwipsRect kLabel12{120, 840, 6225, 255};
constexpr TwipsRect kLabel2{120, 1140, 6225, 1020};
constexpr TwipsRect kLabel13{120, 2280, 1200, 255};
constexpr TwipsRect kLabel14{120, 4860, 1200, 255};
constexpr TwipsRect kCommand2{1200, 6720, 1905, 615};
constexpr TwipsRect kCommand3{3360, 6720, 1905, 615};
// Drawer grid: three columns; received-mail rows start at these tops, the sent-mail row below
// its heading. A caption stands directly above its field.
constexpr int kColumnLeft[3] = {120, 2280, 4440};
constexpr int kColumnWidth = 1905;
constexpr int kRowTop[4] = {2580, 3300, 4020, 5160};
constexpr int kCaptionHeight = 255;
constexpr int kFieldHeight = 315;

const QString kFirstPrompt = QStringLiteral("まず、Mimitto20.exeを選んで下さい。");
const QString kInstruction = QStringLiteral(
    "変更したい引き出しの名前を変えたら、下の変更ボタンを押して下さい。\u3000"
    "変更をしない場合には、キャンセルボタンを押して下さい。\u3000"
    "いずれの場合でも、Mimittoを自動的に再起動します。");

template <class W>
W* control(QWidget* parent, const QString& name, const TwipsRect& rect) {
  auto* w = new W(parent);
  w->setObjectName(name);
  placeInTwips(w, rect);
  return w;
}

}  // namespace

HIKIMAIN::HIKIMAIN(Platform& platform, HostCommands& host, std::function<void()> showMain,
                   std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent, Qt::Window),
      platform_(platform),
      host_(host),
      showMain_(std::move(showMain)),
      endProgram_(std::move(endProgram)) {
  setObjectName(QStringLiteral("HIKIMAIN"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("引き出しラベルVer0.3.6"));
  useJapaneseFont(this);
  setClientSizeInTwips(this, kClientWidth, kClientHeight);

  Label1 = control<QLabel>(this, QStringLiteral("Label1"), kLabel1);
  Label1->setText(kFirstPrompt);
  // Shows the chosen path only; the path that is written is the one that was read.
  Text1 = control<QLineEdit>(this, QStringLiteral("Text1"), kText1);
  Text1->setReadOnly(true);
  Text1->setFocusPolicy(Qt::ClickFocus);
  Command1 = control<QPushButton>(this, QStringLiteral("Command1"), kCommand1);
  Command1->setText(QStringLiteral("実行ファイルを選ぶ"));
  Label12 = control<QLabel>(this, QStringLiteral("Label12"), kLabel12);
  Label2 = control<QLabel>(this, QStringLiteral("Label2"), kLabel2);
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label13 = control<QLabel>(this, QStringLiteral("Label13"), kLabel13);
  Label13->setText(QStringLiteral("受信簿"));
  Label14 = control<QLabel>(this, QStringLiteral("Label14"), kLabel14);
  Label14->setText(QStringLiteral("送信簿"));

  const auto& table = drawerTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const Drawer& d = table[i];
    // Drawers 1..9 are Label3..Label11; the sent-mail drawers 10..12 are Label15..Label17.
    const int labelNumber = d.number <= 9 ? d.number + 2 : d.number + 5;
    const int left = kColumnLeft[i % 3];
    const int top = kRowTop[i / 3];
    captions_[i] = control<QLabel>(this, QStringLiteral("Label%1").arg(labelNumber),
                                   {left, top, kColumnWidth, kCaptionHeight});
    captions_[i]->setText(d.caption);
    fields_[i] =
        control<QLineEdit>(this, d.field, {left, top + kCaptionHeight, kColumnWidth, kFieldHeight});
    fields_[i]->setMaxLength(d.limit);
    // A read may show more than the limit (drawer 4 shows six characters): the allowance shrinks
    // back to the limit as the user deletes, so typing never goes beyond the limit.
    QLineEdit* field = fields_[i];
    const int limit = d.limit;
    connect(field, &QLineEdit::textEdited, this, [field, limit](const QString& text) {
      if (field->maxLength() > limit)
        field->setMaxLength(std::max(limit, static_cast<int>(text.size())));
    });
  }
  std::tie(Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11, Label15,
           Label16, Label17) = std::tie(captions_[0], captions_[1], captions_[2], captions_[3],
                                        captions_[4], captions_[5], captions_[6], captions_[7],
                                        captions_[8], captions_[9], captions_[10], captions_[11]);
  std::tie(Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13) =
      std::tie(fields_[0], fields_[1], fields_[2], fields_[3], fields_[4], fields_[5], fields_[6],
               fields_[7], fields_[8], fields_[9], fields_[10], fields_[11]);

  Command2 = control<QPushButton>(this, QStringLiteral("Command2"), kCommand2);
  Command2->setText(QStringLiteral("名前を変える！"));
  Command2->setEnabled(false);  // until an executable has been read
  Command3 = control<QPushButton>(this, QStringLiteral("Command3"), kCommand3);
  Command3->setText(QStringLiteral("キャンセル"));

  QWidget* previous = Command1;
  for (QLineEdit* field : fields_) {
    setTabOrder(previous, field);
    previous = field;
  }
  setTabOrder(previous, Command2);
  setTabOrder(Command2, Command3);

  connect(Command1, &QPushButton::clicked, this, &HIKIMAIN::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &HIKIMAIN::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &HIKIMAIN::Command3_Click);
}

void HIKIMAIN::Command1_Click() {
  const QString path = platform_.dialogs.openFile(
      QStringLiteral("Mimitto2001実行ファイル (Mimitto20.exe)"), QStringLiteral("Mimitto20.exe"),
      toQString(platform_.programFolder));
  switch (session_.choose(path)) {
    case DrawerLabelSession::ChooseOutcome::NothingChosen:
    case DrawerLabelSession::ChooseOutcome::Unavailable:
      return;  // silently, with everything shown as it was
    case DrawerLabelSession::ChooseOutcome::WrongVersion:
      refuseVersion();
      return;
    case DrawerLabelSession::ChooseOutcome::ReadFailed:
    case DrawerLabelSession::ChooseOutcome::Read:
      break;
  }
  Text1->setText(session_.chosenPath());
  Label1->setText(QString());
  Label2->setText(kInstruction);
  Command2->setEnabled(session_.hasImage());
  if (session_.hasImage()) showLabels();
}

void HIKIMAIN::showLabels() {
  Label12->setText(session_.infoLine());
  const auto& labels = session_.labels();
  const auto& table = drawerTable();
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Raised first where the label is longer than the limit, so that setText keeps all of it.
    fields_[i]->setMaxLength(std::max(table[i].limit, static_cast<int>(labels[i].size())));
    fields_[i]->setText(labels[i]);
  }
}

void HIKIMAIN::refuseVersion() {
  leaving_ = true;
  hide();
  platform_.dialogs.beep();
  auto* refusal = new VER_ERR(endProgram_, parentWidget());
  refusal->show();
  close();
}

void HIKIMAIN::Command2_Click() {
  if (!session_.hasImage()) return;
  if (auto r = session_.write(fieldTexts()); !r) {
    // The window stays open with the names as typed, so the user can close the host and retry.
    platform_.dialogs.showError(QStringLiteral("引き出しラベル"), r.error().message);
    return;
  }
  leaveToMain();
}

void HIKIMAIN::Command3_Click() { leaveToMain(); }

void HIKIMAIN::leaveToMain() {
  leaving_ = true;
  hide();
  returnToMain(host_, platform_.dialogs, showMain_);
  close();
}

void HIKIMAIN::closeEvent(QCloseEvent* event) {
  if (!leaving_) {
    leaving_ = true;
    hide();  // the main window is never shown beside the patcher
    returnToMain(host_, platform_.dialogs, showMain_);
  }
  event->accept();
}

std::array<QString, 12> HIKIMAIN::fieldTexts() const {
  std::array<QString, 12> texts;
  for (size_t i = 0; i < fields_.size(); ++i) texts[i] = fields_[i]->text();
  return texts;
}

}  // namespace korobo
