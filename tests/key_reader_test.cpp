// Grouping key bytes into key presses, against a fake terminal that hands out bytes at chosen
// moments on a fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/key_reader.h"

namespace tarnvell {
namespace {

using Outcome = KeyBytes::Outcome;

// Plays scripted arrivals to readKey in place of a terminal and checks which bytes it joins into
// one key press. The fake hands the arrivals out in list order and moves its clock only inside
// await, so the tests run without real waiting. One test compares the sequence of wait results,
// the other the bytes gathered for each key. Both call readKey until NoKey, which ends each
// script.
struct Arrival {
  long long atMs;
  Outcome outcome;
};

class FakeKeyBytes : public KeyBytes {
 public:
  explicit FakeKeyBytes(std::vector<Arrival> arrivals) : arrivals_(std::move(arrivals)) {}
  Outcome await(int timeoutMs, std::string& into) override {
    if (next_ == arrivals_.size()) return Outcome::Closed;
    const Arrival& arrival = arrivals_[next_];
    // A negative timeout waits without limit. An arrival exactly at the deadline is still
    // delivered, and one that times out stays next in line for a later call.
    if (timeoutMs >= 0 && arrival.atMs > now_ + timeoutMs) {
      now_ += timeoutMs;
      return Outcome::TimedOut;
    }
    // An arrival whose time has already passed is delivered at once; max keeps the clock from
    // running backwards.
    now_ = std::max(now_, arrival.atMs);
    // Signals use up an index too, so a signal as the fourth arrival skips 'd' and the byte after
    // it is 'e'.
    ++next_;
    // each arrival brings a byte of its own: a, b, c...
    if (arrival.outcome == Outcome::Bytes) into += static_cast<char>('a' + next_ - 1);
    return arrival.outcome;
  }
  long long nowMs() override { return now_; }

 private:
  std::vector<Arrival> arrivals_;
  std::size_t next_ = 0;
  long long now_ = 0;
};

TEST(KeyReader, GroupsTheBytesOfOneKeyPress) {
  constexpr Outcome B = Outcome::Bytes;
  constexpr KeyWait Key = KeyWait::Key;
  constexpr KeyWait Signal = KeyWait::Interrupted;
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    std::vector<KeyWait> waits;  // until the first NoKey
  } cases[] = {
      {"one byte", {{0, B}}, {Key}},
      {"an arrow key in three pieces", {{0, B}, {5, B}, {12, B}}, {Key}},
      {"a byte just inside the window", {{0, B}, {kKeyWindowMs, B}}, {Key}},
      {"a lone Esc, then a letter", {{0, B}, {kKeyWindowMs + 20, B}}, {Key, Key}},
      {"the window counts from the first byte",
       {{0, B}, {kKeyWindowMs * 3 / 4, B}, {kKeyWindowMs * 3 / 2, B}},
       {Key, Key}},
      {"two keys far apart", {{0, B}, {1000, B}}, {Key, Key}},
      {"a signal before the key", {{0, Outcome::Interrupted}, {10, B}}, {Signal, Key}},
      {"a signal inside the window keeps the key whole",
       {{0, B}, {3, Outcome::Interrupted}, {6, B}},
       {Key}},
      {"the end of the input after a key", {{0, B}, {2, Outcome::Closed}}, {Key}},
      {"no input at all", {}, {}},
  };
  for (const Case& c : cases) {
    FakeKeyBytes input(c.arrivals);
    std::vector<KeyWait> waits;
    std::string bytes;
    for (KeyWait wait = readKey(input, bytes); wait != KeyWait::NoKey;
         wait = readKey(input, bytes)) {
      waits.push_back(wait);
      // Leaves the test at the tenth result, so a reader that did not get to NoKey could not loop
      // forever.
      ASSERT_LT(waits.size(), 10u) << c.what;
    }
    EXPECT_EQ(waits, c.waits) << c.what;
  }
}

TEST(KeyReader, AKeyHoldsTheBytesOfItsPiecesAndNoneOfTheKeyBefore) {
  constexpr Outcome B = Outcome::Bytes;
  FakeKeyBytes input({{0, B}, {5, B}, {12, B}, {1000, Outcome::Interrupted}, {1010, B}});
  // Starts dirty to show that readKey drops old contents instead of appending to them.
  std::string bytes = "left over";
  std::vector<std::string> keys;
  for (KeyWait wait = readKey(input, bytes); wait != KeyWait::NoKey; wait = readKey(input, bytes)) {
    if (wait == KeyWait::Key) keys.push_back(bytes);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"abc", "e"}));
}

}  // namespace
}  // namespace tarnvell
