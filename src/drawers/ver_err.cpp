#include "drawers/ver_err.h"

#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace korobo {

namespace {

constexpr int kClientWidth = 4800;
constexpr int kClientHeight = 2280;
constexpr TwipsRect kLabel1{240, 240, 4320, 1200};
constexpr TwipsRect kCommand1{1320, 1560, 2160, 495};

}  // namespace

VER_ERR::VER_ERR(std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent, Qt::Window), endProgram_(std::move(endProgram)) {
  setObjectName(QStringLiteral("VER_ERR"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("バージョンエラー"));
  useJapaneseFont(this);
  setClientSizeInTwips(this, kClientWidth, kClientHeight);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setText(QStringLiteral(
      "Mimitto20.exeのバージョンが異なります。このバージョンでは、引き出しラベルは使えません。"
      "Ver2.06へバージョンアップしてからもう一度試してください。"));
  placeInTwips(Label1, kLabel1);

  Command1 = new QPushButton(QStringLiteral("引き出しラベルの終了"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  placeInTwips(Command1, kCommand1);

  connect(Command1, &QPushButton::clicked, this, &VER_ERR::Command1_Click);
}

void VER_ERR::Command1_Click() {
  ending_ = true;
  hide();
  if (endProgram_) endProgram_();
  close();
}

void VER_ERR::closeEvent(QCloseEvent* event) {
  if (!ending_) {
    ending_ = true;
    if (endProgram_) endProgram_();
  }
  event->accept();
}

}  // namespace korobo
