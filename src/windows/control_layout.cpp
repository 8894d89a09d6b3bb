#include "windows/control_layout.h"

#include "windows/twips_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korobo {

QWidget* createControl(QWidget* window, const ControlSpec& spec) {
  const QString caption = QString::fromUtf16(spec.caption);
  QWidget* w = nullptr;
  switch (spec.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(caption, window);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = label;
      break;
    }
    case ControlKind::ListBox:
      w = new QListWidget(window);
      break;
    case ControlKind::Button:
      w = new QPushButton(caption, window);
      break;
    case ControlKind::TextBox:
      w = new QLineEdit(window);
      break;
    case ControlKind::MemoBox:
      w = new QPlainTextEdit(window);
      break;
    case ControlKind::Image: {
      auto* image = new QLabel(window);
      image->setScaledContents(true);
      w = image;
      break;
    }
    case ControlKind::CheckBox:
      w = new QCheckBox(window);
      break;
  }
  w->setObjectName(QString::fromLatin1(spec.name));
  placeInTwips(w, spec.rect);
  return w;
}

}  // namespace korobo
