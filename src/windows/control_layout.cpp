#include "windows/control_layout.h"

#include "windows/twips_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace korobo {

namespace {

// A button whose caption wraps onto several lines when it is wider than the button, as captions
// in these small fixed layouts must.
class CaptionButton : public QPushButton {
 public:
  CaptionButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const int shift = isDown() ? 1 : 0;
    const QRect area = rect().adjusted(1 + shift, 1 + shift, -1 + shift, -1 + shift);
    // One line when it fits, else wrapped; a caption too long for both is made smaller.
    QFont font = painter.font();
    int flags = Qt::AlignCenter;
    if (painter.fontMetrics().horizontalAdvance(text()) > area.width()) {
      const QRect wrapped =
          painter.fontMetrics().boundingRect(area, flags | Qt::TextWordWrap, text());
      if (wrapped.height() <= area.height()) {
        flags |= Qt::TextWordWrap;
      } else {
        while (font.pointSizeF() > 5.0 &&
               QFontMetrics(font).horizontalAdvance(text()) > area.width())
          font.setPointSizeF(font.pointSizeF() - 0.5);
      }
    }
    painter.setFont(font);
    painter.drawText(area, flags, text());
  }
};

// One line of text per row: laid out from the first row's size alone, not by measuring each of a
// thousand names before the window shows. A text wider than the list is cut at its edge, as in a
// list box of the host's.
template <class List>
List* oneLineRows(List* list) {
  list->setUniformItemSizes(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return list;
}

}  // namespace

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
      w = oneLineRows(new QListWidget(window));
      break;
    case ControlKind::TextList: {
      auto* list = oneLineRows(new QListView(window));
      list->setModel(new QStringListModel(list));
      // The model's texts are editable, the list's rows are not: a double-click or F2 on a row
      // is the window's to handle.
      list->setEditTriggers(QAbstractItemView::NoEditTriggers);
      w = list;
      break;
    }
    case ControlKind::Button:
      w = new CaptionButton(caption, window);
      break;
    case ControlKind::TextBox:
      w = new QLineEdit(window);
      break;
    case ControlKind::MemoBox: {
      auto* memo = new QPlainTextEdit(window);
      // Tab goes on to the next control, as from every other box: a keyboard user is never held
      // in a memo (a memo has no use for tab characters).
      memo->setTabChangesFocus(true);
      w = memo;
      break;
    }
    case ControlKind::Image: {
      auto* image = new QLabel(window);
      image->setScaledContents(true);
      w = image;
      break;
    }
    case ControlKind::CheckBox:
      w = new QCheckBox(window);
      break;
    case ControlKind::PictureBox: {
      auto* box = new QScrollArea(window);
      box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // It takes the focus (its arrow keys scroll a large picture) but its frame would not show
      // it: a keyboard user must see where the focus is.
      box->setStyleSheet(
          QStringLiteral("QScrollArea:focus { border: 2px solid palette(highlight); }"));
      w = box;
      break;
    }
    case ControlKind::DropDownList:
      w = new QComboBox(window);
      break;
    case ControlKind::Frame:
      w = new QGroupBox(caption, window);
      break;
  }
  w->setObjectName(QString::fromLatin1(spec.name));
  placeInTwips(w, spec.rect);
  return w;
}

void createControls(QWidget* window, std::span<const ControlSpec> table) {
  for (const ControlSpec& spec : table) {
    QWidget* parent = window;
    if (spec.container) {
      parent = window->findChild<QWidget*>(QString::fromLatin1(spec.container));
      Q_ASSERT_X(parent, "createControls", "a frame comes before the controls inside it");
    }
    QWidget* control = createControl(parent, spec);
    if (spec.bind) spec.bind(window, control);
  }
  for (const ControlSpec& spec : table) {
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(spec.name));
    if (spec.namedBy.words) {
      control->setAccessibleName(QString::fromUtf16(spec.namedBy.words));
      // On Linux a drop-down list's name is its choice: the words also go into its description.
      if (qobject_cast<QComboBox*>(control))
        control->setAccessibleDescription(QString::fromUtf16(spec.namedBy.words));
      continue;
    }
    if (!spec.namedBy.label) continue;
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(spec.namedBy.label));
    Q_ASSERT_X(label && control, "createControls", "a caption names a label of the table");
    label->setBuddy(control);
    // Text boxes take their name from their buddy, as it reads at the time (the drawer labels
    // are set once the executable has been read); lists, drop-down lists and option boxes take
    // none from a buddy and are named outright.
    if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QPlainTextEdit*>(control))
      control->setAccessibleName(label->text());
  }
}

}  // namespace korobo
