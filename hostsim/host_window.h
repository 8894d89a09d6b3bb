#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <array>

namespace hostsim {

// The stand-in host's main window "Mimitto2001": its drawer labels, what it has received and
// its counters.
class HostWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HostWindow(QWidget* parent = nullptr);

  void setDrawerLabels(const std::array<QString, 12>& labels);
  void showLine(const QString& line);
  void setCounters(int mailChecks, int downKeys, int altDownKeys);

 signals:
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::array<QLabel*, 12> drawers_{};
  QLabel* counters_;
  QPlainTextEdit* received_;
};

}  // namespace hostsim
