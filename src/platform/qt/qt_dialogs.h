#pragma once

#include "platform/dialogs.h"

namespace korobo {

// Message boxes, notices and the open-file dialog as Qt widgets, with Japanese buttons.
class QtDialogs : public Dialogs {
 public:
  int messageBox(const QString& prompt, int style, const QString& title) override;
  void showError(const QString& title, const QString& text) override;
  void notify(const QString& text) override;
  void beep() override;
  QString openFile(const QString& filterDescription, const QString& pattern,
                   const QString& startFolder) override;
};

}  // namespace korobo
