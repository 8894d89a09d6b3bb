#include "drawers/hikiopen.h"

#include "drawers/hikimain.h"
#include "drawers/return_to_main.h"
#include "windows/control_layout.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace korobo {

// From top to bottom: title, introduction, the warning heading and text, the hint that the host
// will be closed, the two buttons side by side.
std::span<const ControlSpec> HIKIOPEN::layout() {
  using K = ControlKind;
  static const ControlSpec table[] = {
      {"Label3",
       K::Label,
       u"引き出しラベルVer0.3.6",
       {120, 120, 5160, 480},
       bindTo<&HIKIOPEN::label3_>},
      {"Label1",
       K::Label,
       u"Mimitto2001ver2.06専用の引き出しラベルです。\u3000それぞれの引き出しに所定の字数以内で"
       u"自由な名前を付けられます。",
       {120, 720, 5160, 900}},
      {"Label5", K::Label, u"<<重要>>", {120, 1680, 5160, 300}, bindTo<&HIKIOPEN::label5_>},
      {"Label4",
       K::Label,
       u"\u3000このプログラムは、Mimitto2001の実行ファイル本体を書き換えるので、この先に進む前"
       u"に、必ずMimitto2001がインストールされているフォルダ全体のバックアップを取っておいて下"
       u"さい。",
       {120, 2040, 5160, 1260}},
      {"Label2",
       K::Label,
       u"\u3000バックアップが終わったら、下のボタンを押して下さい。\u3000\u3000\u3000自動的に"
       u"Mimitto2001を終了します。",
       {120, 3360, 5160, 900}},
      {"Command1", K::Button, u"先へ進む", {765, 4440, 1815, 495}, bindTo<&HIKIOPEN::command1_>},
      {"Command2", K::Button, u"キャンセル", {2820, 4440, 1815, 495}, bindTo<&HIKIOPEN::command2_>},
  };
  return table;
}

HIKIOPEN::HIKIOPEN(Platform& platform, HostCommands& host, std::function<void()> showMain,
                   std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent, Qt::Window),
      platform_(platform),
      host_(host),
      showMain_(std::move(showMain)),
      endProgram_(std::move(endProgram)) {
  setObjectName(QStringLiteral("HIKIOPEN"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("引き出しラベル（オープニング）"));
  useJapaneseFont(this);
  setClientSizeInTwips(this, 5400, 5175);
  createControls(this, layout());

  QFont titleFont = label3_->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.75);
  label3_->setFont(titleFont);
  label5_->setTextFormat(Qt::PlainText);  // the angle brackets are text, not markup
  QFont boldFont = label5_->font();
  boldFont.setBold(true);
  label5_->setFont(boldFont);

  connect(command1_, &QPushButton::clicked, this, &HIKIOPEN::Command1_Click);
  connect(command2_, &QPushButton::clicked, this, &HIKIOPEN::Command2_Click);
}

void HIKIOPEN::Command1_Click() { proceedToLabels(); }

void HIKIOPEN::Command2_Click() { cancelToMain(); }

void HIKIOPEN::proceedToLabels() {
  // Taken as a whole, so that a close by the frame while the host closes does not also go back.
  leave_([this] {
    // With no host window to activate there is nothing to close; the patcher goes on regardless.
    (void)host_.closeHost();
    hide();
    // Shown before this window closes, so that a visible window is always left.
    auto* next = new HIKIMAIN(platform_, host_, showMain_, endProgram_, parentWidget());
    next->show();
    close();
  });
}

void HIKIOPEN::cancelToMain() {
  leave_([this] {
    hide();  // the main window is never shown beside the patcher
    returnToMain(host_, platform_.dialogs, showMain_);
    close();
  });
}

void HIKIOPEN::closeEvent(QCloseEvent* event) {
  leave_([this] {
    hide();
    returnToMain(host_, platform_.dialogs, showMain_);
  });
  event->accept();
}

}  // namespace korobo
