/*
 * Handles every event that queued up during a blocking handler as soon as the guard ends.
 */
#include "remote/queued_events.h"

#include <QCoreApplication>

#include <exception>

namespace korobo {

QueuedEventsFlush::~QueuedEventsFlush() {
  if (QCoreApplication::instance() == nullptr || std::uncaught_exceptions() > 0) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace korobo
