/*
 * Lays out the mail window with the address and subject in a form above the body. Leaving the
 * address with Tab emits addressEntered with its text, and closing emits closed before the normal
 * close handling.
 */
#include "mail_window.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QVBoxLayout>

namespace hostsim {

MailWindow::MailWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      address(new QLineEdit(this)),
      subject(new QLineEdit(this)),
      body(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("メールを書く"));
  setObjectName(QStringLiteral("MailWindow"));
  address->setObjectName(QStringLiteral("address"));
  subject->setObjectName(QStringLiteral("subject"));
  body->setObjectName(QStringLiteral("body"));
  // In the body, Tab moves focus on instead of inserting a tab character.
  body->setTabChangesFocus(true);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("あて先:"), address);
  form->addRow(QStringLiteral("件名:"), subject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(body);
  resize(420, 300);

  address->installEventFilter(this);
  address->setFocus();
}

bool MailWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only a Tab-caused focus loss emits, so clicking away or closing the window does not.
  if (watched == address && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason)
    emit addressEntered(address->text());
  return QWidget::eventFilter(watched, event);
}

void MailWindow::closeEvent(QCloseEvent* event) {
  emit closed();
  QWidget::closeEvent(event);
}

}  // namespace hostsim
