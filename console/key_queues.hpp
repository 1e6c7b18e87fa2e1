// The two key queues and the key-press signal. Key events arrive on the platform's thread and are
// read on the game thread, so every member takes one short lock; nothing blocks the producer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

namespace ravenmoor {

// An entry of the typed-key queue: a character, or 0 and the scan code of an extended key.
struct TypedKey {
  std::uint8_t character;
  std::uint8_t scanCode;
  friend bool operator==(const TypedKey&, const TypedKey&) = default;
};

// A fixed-size ring; the caller decides what happens when it is full.
template <typename T, std::size_t Capacity>
class Ring {
 public:
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == Capacity; }
  void push(const T& value) {
    slots_[(front_ + size_) % Capacity] = value;
    ++size_;
  }
  T pop() {
    T value = slots_[front_];
    front_ = (front_ + 1) % Capacity;
    --size_;
    return value;
  }
  void clear() { front_ = size_ = 0; }

 private:
  std::array<T, Capacity> slots_{};
  std::size_t front_ = 0;
  std::size_t size_ = 0;
};

class KeyQueues {
 public:
  // At most 15 typed keys wait: the 16th is dropped and the 15 keep their order.
  static constexpr std::size_t kTypedCapacity = 15;
  // At most 8191 key hits wait: one more pushes the oldest out.
  static constexpr std::size_t kHitCapacity = 8191;

  // A key press: its key-hit code and, when the key has one, its typed-key entry. Sets the
  // key-press signal, also for a modifier key alone.
  void press(std::int32_t hitCode, std::optional<TypedKey> typed);
  // A press that enters no queue: only sets the key-press signal.
  void signalPress();
  // A key release: adds minus the press code to the key-hit queue; the signal stays as it is.
  void release(std::int32_t pressCode);

  // The oldest typed key, if any.
  std::optional<TypedKey> takeTyped();
  // The oldest key hit, or 0 when none waits.
  std::int32_t takeHit();

  void clearPressSignal();
  bool pressSignalled() const;

 private:
  mutable std::mutex mutex_;
  Ring<TypedKey, kTypedCapacity> typed_;
  Ring<std::int32_t, kHitCapacity> hits_;
  bool pressSignal_ = false;
};

}  // namespace ravenmoor
