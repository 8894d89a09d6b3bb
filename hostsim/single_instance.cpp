#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace hostsim {

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent) {
  const QByteArray hash =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  name_ = QStringLiteral("mimitto-hostsim-") + QString::fromLatin1(hash);
  lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(name_ + QStringLiteral(".lock")));
  lock_->setStaleLockTime(0);  // only a dead owner makes the lock stale
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

bool SingleInstance::claim() {
  if (lock_->tryLock(0)) {
    QLocalServer::removeServer(name_);  // left over by a host that was killed
    server_.listen(name_);
    return true;
  }
  // The first one may still be starting up: give it a moment to listen.
  QDeadlineTimer deadline(3000);
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(200)) {
      socket.write("raise\n");
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      return false;
    }
    QThread::msleep(20);
  }
  return false;
}

void SingleInstance::release() {
  server_.close();
  lock_->unlock();
}

void SingleInstance::onConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    emit raiseRequested();
  }
}

}  // namespace hostsim
