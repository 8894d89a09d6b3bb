#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace hostsim {

// One host per folder, as the real host runs once: the first start holds a lock named after the
// folder and listens; a later start asks it to come forward and ends.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(const QString& folder, QObject* parent = nullptr);

  // True for the first start. Otherwise the running one has been asked to come forward.
  bool claim();
  // Lets a new start become the first while this one is closing.
  void release();

 signals:
  void raiseRequested();

 private:
  void onConnection();

  QString name_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace hostsim
