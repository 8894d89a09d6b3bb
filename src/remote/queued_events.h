#pragma once

namespace korobo {

// For a handler that blocks the user-interface thread: when the guard ends, the events that
// queued up meanwhile (clicks, keys) are handled at once, while the handler still counts as
// running, so that a press of its own button among them is seen as one made during its work.
// Does nothing without an application object or while an exception unwinds.
class QueuedEventsFlush {
 public:
  QueuedEventsFlush() = default;
  ~QueuedEventsFlush();
  QueuedEventsFlush(const QueuedEventsFlush&) = delete;
  QueuedEventsFlush& operator=(const QueuedEventsFlush&) = delete;
};

}  // namespace korobo
