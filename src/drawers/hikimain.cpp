#include "drawers/hikimain.h"

#include "drawers/drawer_table.h"
#include "drawers/return_to_main.h"
#include "drawers/ver_err.h"
#include "platform/files.h"
#include "windows/control_layout.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace korobo {

namespace {

const QString kInstruction = QStringLiteral(
    "変更したい引き出しの名前を変えたら、下の変更ボタンを押して下さい。\u3000"
    "変更をしない場合には、キャンセルボタンを押して下さい。\u3000"
    "いずれの場合でも、Mimittoを自動的に再起動します。");

// Drawers 1..9 are captioned by Label3..Label11; the sent-mail drawers 10..12 by Label15..Label17.
QString captionName(const Drawer& d) {
  return QStringLiteral("Label%1").arg(d.number <= 9 ? d.number + 2 : d.number + 5);
}

}  // namespace

// The chooser at the top, then the drawers in three columns, each caption directly above its
// field: three rows of the received-mail book, the sent-mail heading and its row, the buttons.
// The drawers' captions and limits come from the drawer table.
std::span<const ControlSpec> HIKIMAIN::layout() {
  using K = ControlKind;
  static const ControlSpec table[] = {
      {"Label1",
       K::Label,
       u"まず、Mimitto20.exeを選んで下さい。",
       {120, 120, 6225, 255},
       bindTo<&HIKIMAIN::label1_>},
      {"Text1",
       K::TextBox,
       u"",
       {120, 420, 4305, 315},
       bindTo<&HIKIMAIN::text1_>,
       nullptr,
       "Label1"},
      {"Command1",
       K::Button,
       u"実行ファイルを選ぶ",
       {4545, 390, 1800, 375},
       bindTo<&HIKIMAIN::command1_>},
      {"Label12", K::Label, u"", {120, 840, 6225, 255}, bindTo<&HIKIMAIN::label12_>},
      {"Label2", K::Label, u"", {120, 1140, 6225, 1020}, bindTo<&HIKIMAIN::label2_>},
      {"Label13", K::Label, u"受信簿", {120, 2280, 1200, 255}},
      {"Label3", K::Label, u"", {120, 2580, 1905, 255}},
      {"Text2", K::TextBox, u"", {120, 2835, 1905, 315}, nullptr, nullptr, "Label3"},
      {"Label4", K::Label, u"", {2280, 2580, 1905, 255}},
      {"Text3", K::TextBox, u"", {2280, 2835, 1905, 315}, nullptr, nullptr, "Label4"},
      {"Label5", K::Label, u"", {4440, 2580, 1905, 255}},
      {"Text4", K::TextBox, u"", {4440, 2835, 1905, 315}, nullptr, nullptr, "Label5"},
      {"Label6", K::Label, u"", {120, 3300, 1905, 255}},
      {"Text5", K::TextBox, u"", {120, 3555, 1905, 315}, nullptr, nullptr, "Label6"},
      {"Label7", K::Label, u"", {2280, 3300, 1905, 255}},
      {"Text6", K::TextBox, u"", {2280, 3555, 1905, 315}, nullptr, nullptr, "Label7"},
      {"Label8", K::Label, u"", {4440, 3300, 1905, 255}},
      {"Text7", K::TextBox, u"", {4440, 3555, 1905, 315}, nullptr, nullptr, "Label8"},
      {"Label9", K::Label, u"", {120, 4020, 1905, 255}},
      {"Text8", K::TextBox, u"", {120, 4275, 1905, 315}, nullptr, nullptr, "Label9"},
      {"Label10", K::Label, u"", {2280, 4020, 1905, 255}},
      {"Text9", K::TextBox, u"", {2280, 4275, 1905, 315}, nullptr, nullptr, "Label10"},
      {"Label11", K::Label, u"", {4440, 4020, 1905, 255}},
      {"Text10", K::TextBox, u"", {4440, 4275, 1905, 315}, nullptr, nullptr, "Label11"},
      {"Label14", K::Label, u"送信簿", {120, 4860, 1200, 255}},
      {"Label15", K::Label, u"", {120, 5160, 1905, 255}},
      {"Text11", K::TextBox, u"", {120, 5415, 1905, 315}, nullptr, nullptr, "Label15"},
      {"Label16", K::Label, u"", {2280, 5160, 1905, 255}},
      {"Text12", K::TextBox, u"", {2280, 5415, 1905, 315}, nullptr, nullptr, "Label16"},
      {"Label17", K::Label, u"", {4440, 5160, 1905, 255}},
      {"Text13", K::TextBox, u"", {4440, 5415, 1905, 315}, nullptr, nullptr, "Label17"},
      {"Command2",
       K::Button,
       u"名前を変える！",
       {1200, 6720, 1905, 615},
       bindTo<&HIKIMAIN::command2_>},
      {"Command3", K::Button, u"キャンセル", {3360, 6720, 1905, 615}, bindTo<&HIKIMAIN::command3_>},
  };
  return table;
}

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
  setClientSizeInTwips(this, 6465, 7650);
  createControls(this, layout());

  // Shows the chosen path only; the path that is written is the one that was read. Tab still
  // stops on it, so that a screen reader's user hears which executable was chosen.
  text1_->setReadOnly(true);
  command2_->setEnabled(false);  // until an executable has been read
  setUpDrawerFields();

  connect(command1_, &QPushButton::clicked, this, &HIKIMAIN::Command1_Click);
  connect(command2_, &QPushButton::clicked, this, &HIKIMAIN::Command2_Click);
  connect(command3_, &QPushButton::clicked, this, &HIKIMAIN::Command3_Click);
}

void HIKIMAIN::setUpDrawerFields() {
  const auto& table = drawerTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const Drawer& d = table[i];
    auto* caption = findChild<QLabel*>(captionName(d));
    fields_[i] = findChild<QLineEdit*>(d.field);
    Q_ASSERT(caption && fields_[i]);
    caption->setText(d.caption);
    QLineEdit* field = fields_[i];
    field->setMaxLength(d.limit);
    // A read may show more than the limit (drawer 4 shows six characters): the allowance shrinks
    // back to the limit as the user deletes, so typing never goes beyond the limit.
    const int limit = d.limit;
    connect(field, &QLineEdit::textEdited, this, [field, limit](const QString& text) {
      if (field->maxLength() > limit)
        field->setMaxLength(std::max(limit, static_cast<int>(text.size())));
    });
  }
}

void HIKIMAIN::Command1_Click() { chooseExecutable(); }

void HIKIMAIN::Command2_Click() { writeLabels(); }

void HIKIMAIN::Command3_Click() { leaveToMain(); }

void HIKIMAIN::chooseExecutable() {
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
  text1_->setText(session_.chosenPath());
  label1_->setText(QString());
  label2_->setText(kInstruction);
  command2_->setEnabled(session_.hasImage());
  if (session_.hasImage()) showLabels();
}

void HIKIMAIN::showLabels() {
  label12_->setText(session_.infoLine());
  const auto& labels = session_.labels();
  const auto& table = drawerTable();
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Raised first where the label is longer than the limit, so that setText keeps all of it.
    fields_[i]->setMaxLength(std::max(table[i].limit, static_cast<int>(labels[i].size())));
    fields_[i]->setText(labels[i]);
  }
}

void HIKIMAIN::refuseVersion() {
  // VER_ERR takes over: this window closes without going back to the main window.
  leave_.markLeft();
  hide();
  platform_.dialogs.beep();
  auto* refusal = new VER_ERR(endProgram_, parentWidget());
  refusal->show();
  close();
}

void HIKIMAIN::writeLabels() {
  if (!session_.hasImage()) return;
  if (auto r = session_.write(fieldTexts()); !r) {
    // The window stays open with the names as typed, so the user can close the host and retry.
    platform_.dialogs.showError(QStringLiteral("引き出しラベル"), r.error().message);
    return;
  }
  leaveToMain();
}

void HIKIMAIN::leaveToMain() {
  leave_([this] {
    hide();  // the main window is never shown beside the patcher
    returnToMain(host_, platform_.dialogs, showMain_);
    close();
  });
}

void HIKIMAIN::closeEvent(QCloseEvent* event) {
  leave_([this] {
    hide();
    returnToMain(host_, platform_.dialogs, showMain_);
  });
  event->accept();
}

std::array<QString, 12> HIKIMAIN::fieldTexts() const {
  std::array<QString, 12> texts;
  for (size_t i = 0; i < fields_.size(); ++i) texts[i] = fields_[i]->text();
  return texts;
}

}  // namespace korobo
