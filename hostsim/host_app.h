#pragma once

#include "command_recognizer.h"
#include "host_log.h"
#include "host_window.h"
#include "mail_window.h"
#include "ping_gate.h"

#include <QObject>
#include <QPointer>

#include <filesystem>

namespace hostsim {

// The stand-in host: watches every key that reaches one of its windows, logs it, runs the
// shortcuts it knows and shows what it did.
class HostApp : public QObject {
  Q_OBJECT

 public:
  HostApp(std::filesystem::path folder, HostLog& log);
  ~HostApp() override;

  void show();
  void bringForward();

  // Called once the window is being closed, before the application quits.
  std::function<void()> onClosing;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void run(HostCommand command, QObject* window);
  void openMailWindow();
  void updateCounters();

  std::filesystem::path folder_;
  HostLog& log_;
  HostWindow window_;
  QPointer<MailWindow> mail_;
  CommandRecognizer recognizer_;
  PingGate gate_;
  struct PressId {
    quint64 timestamp = 0;
    int key = 0;
    quint32 scanCode = 0;
    friend bool operator==(const PressId&, const PressId&) = default;
  };
  PressId lastPress_;
  bool readyLogged_ = false;
  int mailChecks_ = 0;
  int downs_ = 0;
  int altDowns_ = 0;
};

}  // namespace hostsim
