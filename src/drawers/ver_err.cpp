/*
 * Shows the version refusal built from a control table and ends the program from either its button
 * or a frame close. Both paths run their action through end_, so the close() at the end of the
 * button's action does not end the program a second time in closeEvent.
 */
#include "drawers/ver_err.h"

#include "windows/control_layout.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace korobo {

std::span<const ControlSpec> VER_ERR::layout() {
  using K = ControlKind;
  static const ControlSpec table[] = {
      {"Label1",
       K::Label,
       u"Mimitto20.exeのバージョンが異なります。このバージョンでは、引き出しラベルは使えません。"
       u"Ver2.06へバージョンアップしてからもう一度試してください。",
       {240, 240, 4320, 1200}},
      {"Command1",
       K::Button,
       u"引き出しラベルの終了",
       {1320, 1560, 2160, 495},
       bindTo<&VER_ERR::command1_>},
  };
  return table;
}

VER_ERR::VER_ERR(std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent, Qt::Window), endProgram_(std::move(endProgram)) {
  setObjectName(QStringLiteral("VER_ERR"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("バージョンエラー"));
  useJapaneseFont(this);
  setClientSizeInTwips(this, 4800, 2280);
  createControls(this, layout());
  // The refusal is the window's whole point: a screen reader says it with the window's title,
  // before the button that has the focus.
  setAccessibleDescription(findChild<QLabel*>(QStringLiteral("Label1"))->text());

  connect(command1_, &QPushButton::clicked, this, &VER_ERR::Command1_Click);
}

void VER_ERR::Command1_Click() { endProgramOnce(); }

void VER_ERR::endProgramOnce() {
  end_([this] {
    hide();
    // An empty endProgram_ is skipped; calling it would throw std::bad_function_call.
    if (endProgram_) endProgram_();
    close();
  });
}

void VER_ERR::closeEvent(QCloseEvent* event) {
  end_([this] {
    // The window is already closing, so it is neither hidden nor closed here.
    if (endProgram_) endProgram_();
  });
  event->accept();
}

}  // namespace korobo
