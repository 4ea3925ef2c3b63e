// Grouping key bytes into key presses.
#include "console/key_reader.h"

namespace tarnvell {

KeyWait readKey(KeyBytes& input, std::string& bytes) {
  bytes.clear();
  switch (input.await(-1, bytes)) {
    case KeyBytes::Outcome::Bytes:
      break;
    case KeyBytes::Outcome::Closed:
      return KeyWait::NoKey;
    case KeyBytes::Outcome::TimedOut:
    case KeyBytes::Outcome::Interrupted:
      return KeyWait::Interrupted;
  }
  // A signal inside the window does not end the key: the rest of its bytes may still come.
  long long windowEnd = input.nowMs() + kKeyWindowMs;
  for (;;) {
    long long left = windowEnd - input.nowMs();
    if (left <= 0) break;
    KeyBytes::Outcome more = input.await(static_cast<int>(left), bytes);
    if (more == KeyBytes::Outcome::TimedOut || more == KeyBytes::Outcome::Closed) break;
  }
  return KeyWait::Key;
}

}  // namespace tarnvell
