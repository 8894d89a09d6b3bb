#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace korobo {

namespace {

constexpr int kNoticeMilliseconds = 6000;

QWidget* dialogParent() { return QApplication::activeWindow(); }

// Qt takes a filter's patterns from the parentheses at its end and shows the whole text. A
// description that already ends with the pattern in parentheses, as the executable's does, is
// used as it is; appending the pattern again would show it twice.
QString nameFilterFor(const QString& description, const QString& pattern) {
  const QString inParentheses = QStringLiteral("(%1)").arg(pattern);
  if (description.endsWith(inParentheses)) return description;
  return QStringLiteral("%1 %2").arg(description, inParentheses);
}

}  // namespace

MsgAnswer QtDialogs::messageBox(const QString& prompt, MsgBoxStyle style, const QString& title) {
  QMessageBox box(dialogParent());
  box.setWindowTitle(title);
  box.setText(prompt);
  box.setIcon(showsExclamation(style) ? QMessageBox::Warning : QMessageBox::NoIcon);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(cancelIsDefault(style) ? cancel : ok);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

void QtDialogs::showError(const QString& title, const QString& text) {
  // Also on the error stream: what went wrong stays on record (a session's journal, a test's
  // log) after the box is gone.
  qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::NoButton, dialogParent());
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}

void QtDialogs::notify(const QString& text) {
  // Not modal and gone by itself: a notice must never hold up the command that raised it.
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("ころぼ"), text,
                              QMessageBox::NoButton, dialogParent());
  box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->setObjectName(QStringLiteral("notice"));
  QTimer::singleShot(kNoticeMilliseconds, box, &QMessageBox::close);
  box->show();
}

void QtDialogs::beep() { QApplication::beep(); }

void QtDialogs::beginWait(const QString& text) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A tool tip window takes no focus and is no managed top-level, so it never gets in the way of
  // the keys or of the search for the host's window.
  auto* notice = new QLabel(text, nullptr, Qt::ToolTip);
  notice->setObjectName(QStringLiteral("waitNotice"));
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setFrameStyle(QFrame::Box | QFrame::Plain);
  notice->setMargin(12);
  notice->adjustSize();
  if (QWidget* over = dialogParent()) {
    const QRect frame = over->frameGeometry();
    notice->move(frame.center() - notice->rect().center());
  }
  notice->show();
  waitNotice_ = notice;
  // The handler blocks while it waits: get the notice on the screen first.
  QElapsedTimer shown;
  shown.start();
  while (notice->windowHandle() && !notice->windowHandle()->isExposed() && shown.elapsed() < 200)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  notice->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogs::endWait() {
  if (waitNotice_) waitNotice_->close();
  QApplication::restoreOverrideCursor();
}

QString QtDialogs::openFile(const QString& filterDescription, const QString& pattern,
                            const QString& startFolder) {
  QFileDialog dialog(dialogParent());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDirectory(startFolder);
  // The file model matches name filters ignoring case unless QDir::CaseSensitive is set, so
  // "Mimitto20.exe" also lists "MIMITTO20.EXE".
  dialog.setNameFilter(nameFilterFor(filterDescription, pattern));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("開く"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("場所:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
  dialog.setWindowTitle(QStringLiteral("ファイルを開く"));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

}  // namespace korobo
