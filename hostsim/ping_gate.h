#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <functional>
#include <vector>

namespace hostsim {

// A window manager ping is answered once the host has finished with the keys before it. Qt
// answers at once; but when a key opens a window, the host is finished only once that window
// has the focus, so that keys typed next land in it (as in the real host, which opens its
// window while handling the key). Answers go out from the next turn of the event loop, and
// after holdUntil only once its condition holds.
class PingGate : public QAbstractNativeEventFilter {
 public:
  PingGate();
  ~PingGate() override;

  // Answers held from now on are sent once ready() holds, or after timeoutMs.
  void holdUntil(std::function<bool()> ready, int timeoutMs);
  // Every answer goes out no sooner than this long after its ping came, as from a busy host
  // that reads its messages late (keys are still handled at once).
  void answerLate(int delayMs) { lateMs_ = delayMs; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void check();
  void releaseDue();

  bool active_ = false;
  unsigned int wmProtocols_ = 0;
  unsigned int ping_ = 0;
  std::function<bool()> ready_;
  QElapsedTimer since_;
  int timeoutMs_ = 0;
  int lateMs_ = 0;
  QTimer poll_;
  QElapsedTimer clock_;
  struct Held {
    std::array<unsigned char, 32> message;  // the xcb client message, as received
    qint64 arrived = 0;                     // clock_'s milliseconds
  };
  std::vector<Held> held_;
};

}  // namespace hostsim
