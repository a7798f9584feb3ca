#pragma once

#include "UniqueFd.h"

namespace varkel::test {

// A latch on an eventfd: once triggered it stays readable, so every thread
// that polls it next to its socket wakes up and none blocks in accept/recv.
class StopSignal {
 public:
  StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  void Trigger();
  bool Triggered() const;
  int fd() const { return fd_.get(); }

  // Sleeps for ms milliseconds; false when the signal fired first.
  bool SleepFor(int ms) const;

 private:
  UniqueFd fd_;
};

}  // namespace varkel::test
