/*
 * Builds the main window as a title, two framed groups holding the twelve drawer labels, a counter
 * line and a read-only list of received lines, with the counters shown at zero. Closing the window
 * emits closing before it accepts, which is where the owner logs and quits.
 */
#include "host_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace hostsim {

HostWindow::HostWindow(QWidget* parent)
    : QWidget(parent), counters_(new QLabel(this)), received_(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("Mimitto2001"));
  setObjectName(QStringLiteral("HostWindow"));

  auto* title = new QLabel(QStringLiteral("Mimitto2001（代役）: ころぼのテスト用ホスト"), this);
  auto* inbox = new QGroupBox(QStringLiteral("受信簿の引き出し"), this);
  auto* outbox = new QGroupBox(QStringLiteral("送信簿の引き出し"), this);
  auto* inGrid = new QGridLayout(inbox);
  auto* outGrid = new QGridLayout(outbox);
  // Labels 0 to 8 fill the first group three per row, so i=5 goes to row 1, column 2. Labels 9 to
  // 11 form the second group's single row, in columns 0 to 2.
  for (int i = 0; i < 12; ++i) {
    drawers_[i] = new QLabel(this);
    drawers_[i]->setObjectName(QStringLiteral("drawer%1").arg(i + 1));
    drawers_[i]->setFrameShape(QFrame::Box);
    if (i < 9)
      inGrid->addWidget(drawers_[i], i / 3, i % 3);
    else
      outGrid->addWidget(drawers_[i], 0, i - 9);
  }
  counters_->setObjectName(QStringLiteral("counters"));
  received_->setObjectName(QStringLiteral("received"));
  received_->setReadOnly(true);
  // With NoFocus, Tab and arrow keys never land in the received list. The list keeps at most 500
  // lines and drops the oldest first.
  received_->setFocusPolicy(Qt::NoFocus);
  received_->setMaximumBlockCount(500);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(inbox);
  layout->addWidget(outbox);
  layout->addWidget(counters_);
  layout->addWidget(received_, 1);
  setCounters(0, 0, 0);
  resize(520, 460);
}

void HostWindow::setDrawerLabels(const std::array<QString, 12>& labels) {
  for (int i = 0; i < 12; ++i)
    drawers_[i]->setText(labels[i].isEmpty() ? QStringLiteral("（なし）") : labels[i]);
}

void HostWindow::showLine(const QString& line) { received_->appendPlainText(line); }

void HostWindow::setCounters(int mailChecks, int downKeys, int altDownKeys) {
  counters_->setText(QStringLiteral("メールチェック %1 回　↓ %2 回　Alt+↓ %3 回")
                         .arg(mailChecks)
                         .arg(downKeys)
                         .arg(altDownKeys));
}

void HostWindow::closeEvent(QCloseEvent* event) {
  emit closing();
  event->accept();
}

}  // namespace hostsim
