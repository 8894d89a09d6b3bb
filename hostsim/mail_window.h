#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace hostsim {

// The host's new-mail window "メールを書く": the address first, Tab moves on to the subject.
class MailWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MailWindow(QWidget* parent = nullptr);

  QLineEdit* address;
  QLineEdit* subject;
  QPlainTextEdit* body;

 signals:
  // The address field was left with Tab, holding this text.
  void addressEntered(const QString& address);
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace hostsim
