#pragma once

#include "platform/dialogs.h"

#include <QLabel>
#include <QPointer>

namespace korobo {

// Message boxes, notices and the open-file dialog as Qt widgets, with Japanese buttons.
class QtDialogs : public Dialogs {
 public:
  MsgAnswer messageBox(const QString& prompt, MsgBoxStyle style, const QString& title) override;
  void showError(const QString& title, const QString& text) override;
  void notify(const QString& text) override;
  void beep() override;
  void beginWait(const QString& text) override;
  void endWait() override;
  QString openFile(const QString& filterDescription, const QString& pattern,
                   const QString& startFolder) override;

 private:
  QPointer<QLabel> waitNotice_;
};

}  // namespace korobo
