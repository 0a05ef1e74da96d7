// The queue of events a toolkit keeps until the program waits for them, the
// same for every toolkit. The events Windows passes through the toolkit's own
// queue (close requests, size events, the drop-down list's change of
// selection, a string field's own focus kinds) go in with PostOwn: one equal
// to the last event waiting is not queued twice.
#pragma once

#include <deque>
#include <utility>

#include "platform/toolkit.h"

namespace quillbox::toolkit {

class EventQueue {
 public:
  void Post(Event event) { events_.push_back(std::move(event)); }
  void PostOwn(Event event) {
    if (!events_.empty() && events_.back() == event) return;
    events_.push_back(std::move(event));
  }
  bool Empty() const { return events_.empty(); }
  // The oldest event; the queue must not be empty.
  Event Take() {
    Event event = std::move(events_.front());
    events_.pop_front();
    return event;
  }
  void Clear() { events_.clear(); }

 private:
  std::deque<Event> events_;
};

}  // namespace quillbox::toolkit
