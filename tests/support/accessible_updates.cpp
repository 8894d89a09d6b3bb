/*
 * Records Qt accessibility updates for a test. Construction registers this instance as the one the
 * static handler writes to, switches platform accessibility on and installs that handler.
 * Destruction reinstalls the earlier handler and active state. Tests read the log through
 * namesSent or all.
 */
#include "support/accessible_updates.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace korobo::test {

namespace {

// The one live recorder; the static record has no instance of its own, so it reaches the log
// through this.
AccessibleUpdates* current = nullptr;

QPlatformAccessibility* platformAccessibility() {
  QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  return integration ? integration->accessibility() : nullptr;
}

}  // namespace

AccessibleUpdates::AccessibleUpdates() {
  Q_ASSERT_X(current == nullptr, "AccessibleUpdates", "one recorder at a time");
  current = this;
  // Without a screen reader Qt sends no updates at all; switched on as a bridge would.
  if (QPlatformAccessibility* platform = platformAccessibility()) {
    wasActive_ = platform->isActive();
    platform->setActive(true);
  }
  // Kept so the destructor can reinstall whatever handler was there before.
  previous_ = QAccessible::installUpdateHandler(&AccessibleUpdates::record);
}

AccessibleUpdates::~AccessibleUpdates() {
  QAccessible::installUpdateHandler(previous_);
  if (QPlatformAccessibility* platform = platformAccessibility()) platform->setActive(wasActive_);
  current = nullptr;
}

void AccessibleUpdates::record(QAccessibleEvent* event) {
  if (current == nullptr) return;
  QObject* object = event->object();
  QAccessibleInterface* a = event->accessibleInterface();
  // The name is read now, so a later rename does not change what was logged.
  current->updates_.push_back({event->type(), object ? object->objectName() : QString(),
                               a ? a->text(QAccessible::Name) : QString()});
}

QStringList AccessibleUpdates::namesSent(const QString& objectName, QAccessible::Event type) const {
  QStringList names;
  for (const AccessibleUpdate& u : updates_)
    if (u.type == type && u.objectName == objectName) names << u.name;
  return names;
}

}  // namespace korobo::test
