// One key press from a stream of key bytes: its first byte and every byte that arrives within
// kKeyWindowMs of it, so that an arrow key or a UTF-8 letter counts once and a lone Esc is a
// key of its own.
#pragma once

#include <string>

namespace tarnvell {

inline constexpr int kKeyWindowMs = 40;

// Where key bytes come from (the terminal, or a fake in tests).
class KeyBytes {
 public:
  enum class Outcome {
    Bytes,        // some bytes arrived and were taken
    TimedOut,     // nothing arrived in time
    Interrupted,  // a signal came first
    Closed,       // no byte will ever come (end of input, an error)
  };
  virtual ~KeyBytes() = default;
  // Waits up to timeoutMs (-1: without limit) for bytes and appends all that have arrived
  // to `into`.
  virtual Outcome await(int timeoutMs, std::string& into) = 0;
  // A monotonic clock in milliseconds.
  virtual long long nowMs() = 0;
};

enum class KeyWait {
  Key,          // a key was pressed
  Interrupted,  // a signal came before any key byte
  NoKey,        // no key can be read
};

// Waits for one key and takes all its bytes, in place of what `bytes` held.
KeyWait readKey(KeyBytes& input, std::string& bytes);

}  // namespace tarnvell
