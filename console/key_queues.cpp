/*
 * Guards two rings and a flag with one mutex, so a reader sees a press's queue entries and signal
 * appear together. Ring checks no bounds itself, so each push or pop here tests for full or empty
 * first. Taking keys leaves the signal set until clearPressSignal.
 */
#include "console/key_queues.hpp"

namespace ravenmoor {

void KeyQueues::press(std::int32_t hitCode, std::optional<TypedKey> typed) {
  std::lock_guard lock(mutex_);
  if (hits_.full()) hits_.pop();
  hits_.push(hitCode);
  if (typed && !typed_.full()) typed_.push(*typed);
  pressSignal_ = true;
}

void KeyQueues::signalPress() {
  std::lock_guard lock(mutex_);
  pressSignal_ = true;
}

void KeyQueues::release(std::int32_t pressCode) {
  std::lock_guard lock(mutex_);
  if (hits_.full()) hits_.pop();
  hits_.push(-pressCode);
}

std::optional<TypedKey> KeyQueues::takeTyped() {
  std::lock_guard lock(mutex_);
  if (typed_.empty()) return std::nullopt;
  return typed_.pop();
}

std::int32_t KeyQueues::takeHit() {
  std::lock_guard lock(mutex_);
  return hits_.empty() ? 0 : hits_.pop();
}

void KeyQueues::clearPressSignal() {
  std::lock_guard lock(mutex_);
  pressSignal_ = false;
}

bool KeyQueues::pressSignalled() const {
  std::lock_guard lock(mutex_);
  return pressSignal_;
}

}  // namespace ravenmoor
