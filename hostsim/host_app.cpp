#include "host_app.h"

#include "drawers/drawer_labels.h"
#include "friends/friends_book.h"
#include "key_text.h"
#include "mail_counts.h"
#include "platform/files.h"
#include "windows_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace hostsim {

namespace {

// How long a new window may take to get the focus before keys are let through anyway.
constexpr int kFocusWaitMs = 3000;

}  // namespace

HostApp::HostApp(std::filesystem::path folder, HostLog& log)
    : folder_(std::move(folder)), log_(log) {
  log_.onLine = [this](const QString& line) { window_.showLine(line); };
  // The labels as they stand in our own executable's slots.
  if (auto image = korobo::readWholeFile("/proc/self/exe")) {
    const auto labels = korobo::decodeLabels(*image);
    window_.setDrawerLabels(labels);
    log_.write(QStringLiteral("labels ") + QStringList(labels.begin(), labels.end()).join(u'|'));
  }
  connect(&window_, &HostWindow::closing, this, [this] {
    log_.write(QStringLiteral("command close"));
    if (mail_) mail_->close();
    const auto finish = [this] {
      if (onClosing) onClosing();
      QCoreApplication::quit();
    };
    // A file "slow-close" beside the host: it takes 1.5 s to close, as a host saving its mail
    // on a busy machine, its window gone and its single-instance claim still held.
    std::error_code ec;
    if (std::filesystem::exists(folder_ / "slow-close", ec))
      QTimer::singleShot(1500, this, finish);
    else
      finish();
  });
  // A file "slow-ping" beside the host holds milliseconds: every ping is answered that late, as
  // by a host busy with its mail.
  if (auto late = korobo::readWholeFile(folder_ / "slow-ping"))
    gate_.answerLate(late->trimmed().toInt());
  qApp->installEventFilter(this);
}

HostApp::~HostApp() { qApp->removeEventFilter(this); }

void HostApp::show() {
  window_.show();
  window_.windowHandle()->installEventFilter(this);
}

void HostApp::bringForward() {
  log_.write(QStringLiteral("raised"));
  window_.showNormal();
  window_.raise();
  window_.activateWindow();
}

bool HostApp::eventFilter(QObject* watched, QEvent* event) {
  // Keys reach the window object first and then the focus widget; count them once, at the
  // window.
  if (!watched->isWindowType()) return false;
  switch (event->type()) {
    case QEvent::Expose:
      if (!readyLogged_ && watched == window_.windowHandle() &&
          window_.windowHandle()->isExposed()) {
        readyLogged_ = true;
        // Once the window has painted itself (it does so on this expose): from the next turn.
        QMetaObject::invokeMethod(
            this, [this] { log_.write(QStringLiteral("ready")); }, Qt::QueuedConnection);
      }
      return false;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // A press no widget took comes back to the window a second time; it is one key. A new
      // press of the same key in the same millisecond comes after its release, which clears this.
      const PressId id{key->timestamp(), key->key(), key->nativeScanCode()};
      if (id == lastPress_) return false;
      lastPress_ = id;
      // A shortcut names a Windows virtual key, which the layout decides.
      const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
      const int pressed =
          shortcut ? windowsKey(key->key(), keysymsOf(key->nativeScanCode())) : key->key();
      const QString text = keyText(pressed, key->modifiers(), key->text());
      if (!text.isEmpty()) log_.write(QStringLiteral("key ") + text);
      const HostCommand command = recognizer_.press(pressed, key->modifiers());
      if (command != HostCommand::None) {
        run(command, watched);
        // Down goes on to the focused field as well; the shortcuts are the host's own.
        return command != HostCommand::Down;
      }
      return recognizer_.fileMenuOpen();
    }
    case QEvent::KeyRelease:
      lastPress_ = {};
      recognizer_.release(static_cast<QKeyEvent*>(event)->key());
      return false;
    default:
      return false;
  }
}

void HostApp::run(HostCommand command, QObject* window) {
  const QString name = commandName(command);
  // Closing is logged by the main window's close, which a window manager's Alt+F4 also reaches.
  if (!name.isEmpty() && command != HostCommand::Close)
    log_.write(QStringLiteral("command ") + name);
  switch (command) {
    case HostCommand::MailCheck: {
      ++mailChecks_;
      const auto raised = raiseMailCounts(folder_ / korobo::toPath(korobo::kFriendsBookName));
      log_.write(raised ? QStringLiteral("mail-counts friends=%1").arg(*raised)
                        : QStringLiteral("mail-counts error ") + raised.error().message);
      break;
    }
    case HostCommand::NewMail:
      openMailWindow();
      break;
    case HostCommand::Close:
      if (mail_ && window == mail_->windowHandle())
        mail_->close();
      else
        window_.close();
      break;
    case HostCommand::Down:
      ++downs_;
      break;
    case HostCommand::AltDown:
      ++altDowns_;
      break;
    case HostCommand::Inbox:
    case HostCommand::Bath:
    case HostCommand::HowIsPet:
    case HostCommand::Snack:
    case HostCommand::None:
      break;
  }
  updateCounters();
}

void HostApp::openMailWindow() {
  if (!mail_) {
    mail_ = new MailWindow;
    mail_->setAttribute(Qt::WA_DeleteOnClose);
    connect(mail_, &MailWindow::addressEntered, this, [this](const QString& address) {
      log_.write(QStringLiteral("mail-window address=") + address);
    });
    connect(mail_, &MailWindow::closed, this,
            [this] { log_.write(QStringLiteral("mail-window closed")); });
  }
  mail_->address->clear();
  mail_->show();
  mail_->raise();
  mail_->activateWindow();
  mail_->address->setFocus();
  QPointer<MailWindow> mail = mail_;
  gate_.holdUntil([mail] { return mail && mail->isActiveWindow(); }, kFocusWaitMs);
}

void HostApp::updateCounters() { window_.setCounters(mailChecks_, downs_, altDowns_); }

}  // namespace hostsim
