#include "drawers/hikiopen.h"

#include "drawers/hikimain.h"
#include "drawers/return_to_main.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace korobo {

namespace {

// From top to bottom: title, introduction, the warning heading and text, the hint that the host
// will be closed, the two buttons side by side.
constexpr int kClientWidth = 5400;
constexpr int kClientHeight = 5175;
constexpr TwipsRect kLabel3{120, 120, 5160, 480};
constexpr TwipsRect kLabel1{120, 720, 5160, 900};
constexpr TwipsRect kLabel5{120, 1680, 5160, 300};
constexpr TwipsRect kLabel4{120, 2040, 5160, 1260};
constexpr TwipsRect kLabel2{120, 3360, 5160, 900};
constexpr TwipsRect kCommand1{765, 4440, 1815, 495};
constexpr TwipsRect kCommand2{2820, 4440, 1815, 495};

QLabel* label(QWidget* parent, const char16_t* name, const QString& text, const TwipsRect& rect) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromUtf16(name));
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeInTwips(l, rect);
  return l;
}

}  // namespace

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
  setClientSizeInTwips(this, kClientWidth, kClientHeight);

  Label3 = label(this, u"Label3", QStringLiteral("引き出しラベルVer0.3.6"), kLabel3);
  QFont titleFont = Label3->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.75);
  Label3->setFont(titleFont);
  Label1 = label(this, u"Label1",
                 QStringLiteral("Mimitto2001ver2.06専用の引き出しラベルです。"
                                "\u3000それぞれの引き出しに所定の字数以内で自由な名前を付けられま"
                                "す。"),
                 kLabel1);
  Label5 = label(this, u"Label5", QStringLiteral("<<重要>>"), kLabel5);
  Label5->setTextFormat(Qt::PlainText);  // the angle brackets are text, not markup
  QFont boldFont = Label5->font();
  boldFont.setBold(true);
  Label5->setFont(boldFont);
  Label4 = label(this, u"Label4",
                 QStringLiteral("\u3000このプログラムは、Mimitto2001の実行ファイル本体を書き換える"
                                "ので、この先に進む前に、必ずMimitto2001がインストールされている"
                                "フォルダ全体のバックアップを取っておいて下さい。"),
                 kLabel4);
  Label2 = label(this, u"Label2",
                 QStringLiteral("\u3000バックアップが終わったら、下のボタンを押して下さい。"
                                "\u3000\u3000\u3000自動的にMimitto2001を終了します。"),
                 kLabel2);

  Command1 = new QPushButton(QStringLiteral("先へ進む"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  placeInTwips(Command1, kCommand1);
  Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  placeInTwips(Command2, kCommand2);

  connect(Command1, &QPushButton::clicked, this, &HIKIOPEN::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &HIKIOPEN::Command2_Click);
}

void HIKIOPEN::Command1_Click() {
  // With no host window to activate there is nothing to close; the patcher goes on regardless.
  (void)host_.closeHost();
  leaving_ = true;
  hide();
  // Shown before this window closes, so that a visible window is always left.
  auto* next = new HIKIMAIN(platform_, host_, showMain_, endProgram_, parentWidget());
  next->show();
  close();
}

void HIKIOPEN::Command2_Click() {
  leaving_ = true;
  hide();
  returnToMain(host_, platform_.dialogs, showMain_);
  close();
}

void HIKIOPEN::closeEvent(QCloseEvent* event) {
  if (!leaving_) {
    leaving_ = true;
    hide();  // the main window is never shown beside the patcher
    returnToMain(host_, platform_.dialogs, showMain_);
  }
  event->accept();
}

}  // namespace korobo
