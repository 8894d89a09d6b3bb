#pragma once

#include <QString>

namespace korobo {

// Message-box styles, valued as the classic message-box flags they stand for: OK/Cancel 1,
// exclamation 48, second button default 256.
enum class MsgBoxStyle {
  OkCancelExclamation = 49,
  OkCancelDefaultCancel = 257,
  OkCancelExclamationDefaultCancel = 305,
};

inline bool showsExclamation(MsgBoxStyle style) { return (static_cast<int>(style) & 48) == 48; }
inline bool cancelIsDefault(MsgBoxStyle style) { return (static_cast<int>(style) & 256) != 0; }

enum class MsgAnswer { Ok = 1, Cancel = 2 };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal confirmation with OK and Cancel.
  virtual MsgAnswer messageBox(const QString& prompt, MsgBoxStyle style, const QString& title) = 0;
  // Modal report of a failure that stops an operation.
  virtual void showError(const QString& title, const QString& text) = 0;
  // Short non-blocking notice (a failed host command, for example).
  virtual void notify(const QString& text) = 0;
  virtual void beep() = 0;
  // A busy cursor and a short notice while a handler waits for something outside (the host
  // coming up); endWait takes both away. Use WaitNotice rather than calling these.
  virtual void beginWait(const QString& text) = 0;
  virtual void endWait() = 0;
  // Open-file dialog listing files whose name matches pattern (case-insensitive); empty when
  // cancelled. The description is shown as the filter's text, followed by the pattern in
  // parentheses unless it already ends with them.
  virtual QString openFile(const QString& filterDescription, const QString& pattern,
                           const QString& startFolder) = 0;
};

// Shows the wait notice for the lifetime of a scope.
class WaitNotice {
 public:
  WaitNotice(Dialogs& dialogs, const QString& text) : dialogs_(dialogs) {
    dialogs_.beginWait(text);
  }
  ~WaitNotice() { dialogs_.endWait(); }
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

 private:
  Dialogs& dialogs_;
};

}  // namespace korobo
