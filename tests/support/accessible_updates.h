#pragma once

// What a screen reader is told as it happens: Qt's accessibility switched on, as a screen
// reader's bridge switches it on, and every update recorded in place of being sent.

#include <QAccessible>
#include <QString>
#include <QStringList>

#include <vector>

namespace korobo::test {

struct AccessibleUpdate {
  QAccessible::Event type;
  QString objectName;
  QString name;  // the object's accessible name as the update was sent
};

// One at a time; the previous handler and state come back at its end.
class AccessibleUpdates {
 public:
  AccessibleUpdates();
  ~AccessibleUpdates();
  AccessibleUpdates(const AccessibleUpdates&) = delete;
  AccessibleUpdates& operator=(const AccessibleUpdates&) = delete;

  // The names sent with each update of that type for the object of that name, in order.
  QStringList namesSent(const QString& objectName, QAccessible::Event type) const;
  const std::vector<AccessibleUpdate>& all() const { return updates_; }

 private:
  static void record(QAccessibleEvent* event);

  std::vector<AccessibleUpdate> updates_;
  QAccessible::UpdateHandler previous_ = nullptr;
  bool wasActive_ = false;
};

}  // namespace korobo::test
