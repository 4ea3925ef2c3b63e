// The line reader's reading ahead, holding, put-back and the bulk walks.
#include "reader/line_reader.h"

#include <algorithm>
#include <cstring>

#include "console/out_of_memory.h"


namespace tarnvell {

void LineReader::open(std::unique_ptr<ByteSource> source, std::uint64_t offset) {
  source_ = std::move(source);
  if (owned_ == nullptr) {
    owned_.reset(static_cast<unsigned char*>(allocateOrEnd(kBlock + kKeep)));
    capacity_ = kBlock + kKeep;
  }
  data_ = cur_ = end_ = clean_ = ctrlZ_ = owned_.get();
  base_ = offset;
  holdFrom_ = ~std::uint64_t{0};
  lookedFrom_ = offset;
  behindLooked_[0] = behindLooked_[1] = offset;
  line_ = 1;
  cut_ = Cut{};
  endsDelivered_ = 0;
  endOfInputCounted_ = 0;
  sourceEnded_ = false;
  readError_.clear();
}

void LineReader::openMemory(std::string_view bytes) {
  source_.reset();
  data_ = cur_ = clean_ = reinterpret_cast<const unsigned char*>(bytes.data());
  end_ = data_ + bytes.size();
  const void* ctrlZ = std::memchr(data_, kCtrlZ, bytes.size());
  ctrlZ_ = ctrlZ != nullptr ? static_cast<const unsigned char*>(ctrlZ) : end_;
  base_ = 0;
  holdFrom_ = ~std::uint64_t{0};
  lookedFrom_ = 0;
  line_ = 1;
  cut_ = Cut{};
  endsDelivered_ = 0;
  endOfInputCounted_ = 0;
  sourceEnded_ = true;
  readError_.clear();
}

void LineReader::close() {
  source_.reset();
  owned_.reset();
  capacity_ = 0;
  data_ = cur_ = end_ = clean_ = ctrlZ_ = nullptr;
  sourceEnded_ = true;
}

int LineReader::getSlow() {
  for (;;) {
    if (cur_ >= end_) {
      if (!readMore()) {
        ++endsDelivered_;
        return kEnd;
      }
      continue;
    }
    unsigned char c = *cur_;
    if (c == '\r') {
      ++cur_;
      continue;
    }
    if (c == kCtrlZ) {
      ++endsDelivered_;
      return kEnd;
    }
    ++cur_;
    clean_ = cleanEnd(cur_);
    line_ += (c == '\n');
    return c;
  }
}

// The first carriage return or Ctrl-Z at or after `from`, or the end of what has been read.
// The first Ctrl-Z is found once per read, so that each line of a CR LF file costs one memchr.
const unsigned char* LineReader::cleanEnd(const unsigned char* from) const {
  if (from >= ctrlZ_) return ctrlZ_ > from ? ctrlZ_ : from;
  const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(ctrlZ_ - from));
  return cr != nullptr ? static_cast<const unsigned char*>(cr) : ctrlZ_;
}

// Drops what is neither held nor needed for put-back, and makes the buffer large enough for
// one more block of reading.
void LineReader::makeRoom() {
  unsigned char* buffer = owned_.get();
  std::uint64_t keepFrom = std::min(holdFrom_, putBackLimit());
  bool cutting = cut_.active && keepFrom <= cut_.start && cut_.start >= base_ &&
                 position() > cut_.start + kLineBound + kKeep;
  bool cutOn = cut_.active && cut_.cut && base_ == cut_.countedTo;
  if (cutting || cutOn) {
    // What a report may show of the line is its start, kept aside, and what follows the
    // place, which is still ahead: the rest of what lies behind goes.
    if (cutting) {
      cut_.head.assign(held(cut_.start, cut_.start + kLineBound));
      cut_.countedTo = cut_.start;
      cut_.column = 1;
      cut_.cut = true;
    }
    keepFrom = putBackLimit();
  }
  keepFrom = std::max(keepFrom, base_);
  keepFrom -= std::min<std::uint64_t>(kKeep, keepFrom - base_);
  auto filledBefore = static_cast<std::uint64_t>(end_ - data_);
  if (cutting || cutOn) {
    // Never within a character's bytes, so that the columns counted piece by piece are the
    // columns of the whole.
    while (keepFrom > cut_.countedTo && keepFrom < base_ + filledBefore && (buffer[keepFrom - base_] & 0xC0) == 0x80) --keepFrom;
    cut_.column = cut_.count(cut_.column, held(cut_.countedTo, keepFrom));
    cut_.countedTo = keepFrom;
  }
  auto drop = static_cast<std::size_t>(keepFrom - base_);
  auto filled = static_cast<std::size_t>(end_ - data_);
  std::size_t cur = static_cast<std::size_t>(cur_ - data_) - drop;
  if (drop > 0) {
    std::memmove(buffer, buffer + drop, filled - drop);
    base_ += drop;
    filled -= drop;
  }
  if (capacity_ - filled < kBlock / 2) {
    std::size_t grown = std::max(capacity_ * 2, filled + kBlock);
    auto* bigger = static_cast<unsigned char*>(reallocateOrEnd(buffer, grown));
    (void)owned_.release();
    owned_.reset(bigger);
    buffer = bigger;
    capacity_ = grown;
  }
  data_ = buffer;
  end_ = ctrlZ_ = buffer + filled;
  cur_ = clean_ = buffer + cur;
}

// Two characters may be given back, and a run of carriage returns may stand between them and
// the position: the bytes from the second character before the position are kept. What the
// last look back found is remembered, so that a long run is looked over only once.
std::uint64_t LineReader::putBackLimit() {
  std::uint64_t at = position();
  std::uint64_t found[2];
  int count = 0;
  const unsigned char* p = cur_;
  const unsigned char* stop = at >= lookedFrom_ && lookedFrom_ >= base_ ? data_ + (lookedFrom_ - base_) : data_;
  while (p > stop && count < 2) {
    --p;
    if (*p != '\r') found[count++] = base_ + static_cast<std::uint64_t>(p - data_);
  }
  if (count < 2 && p == stop && stop != data_) {
    for (int i = 0; count < 2 && i < 2; ++i) found[count++] = behindLooked_[i];
  }
  while (count < 2) found[count++] = base_;
  lookedFrom_ = at;
  behindLooked_[0] = found[0];
  behindLooked_[1] = found[1];
  return found[1];
}

bool LineReader::readMore(bool pastCtrlZ) {
  bool stopped = ctrlZ_ < end_;
  if (sourceEnded_ || (stopped && !pastCtrlZ)) return false;
  std::uint64_t ctrlZAt = base_ + static_cast<std::uint64_t>(ctrlZ_ - data_);
  makeRoom();
  unsigned char* buffer = owned_.get();
  auto filled = static_cast<std::size_t>(end_ - data_);
  std::size_t got = source_->read(buffer + filled, capacity_ - filled);
  if (got == 0) {
    sourceEnded_ = true;
    if (const std::string* error = source_->readError()) readError_ = *error;
    return false;
  }
  const unsigned char* fresh = end_;
  end_ = buffer + filled + got;
  if (stopped) {
    // The first Ctrl-Z stays the end of the input; the room made kept it, as it lies at or
    // after the position.
    ctrlZ_ = data_ + (ctrlZAt - base_);
    return true;
  }
  const void* ctrlZ = std::memchr(fresh, kCtrlZ, got);
  ctrlZ_ = ctrlZ != nullptr ? static_cast<const unsigned char*>(ctrlZ) : end_;
  return true;
}

// The character given back is no carriage return and no Ctrl-Z, so what lay clean after it
// stays clean, unless the step went over a carriage return.
void LineReader::stepBack() {
  bool cleanAfter = true;
  do {
    if (cur_ == data_) return;
    --cur_;
    if (*cur_ == '\r') cleanAfter = false;
  } while (*cur_ == '\r');
  if (!cleanAfter) clean_ = cur_ + 1;
}

void LineReader::putBack(unsigned char c) {
  if (c == 255 && endsDelivered_ > 0) {
    --endsDelivered_;
    return;
  }
  stepBack();
  if (c == '\n') --line_;
}

void LineReader::skipTo(std::uint64_t offset, std::int64_t line) {
  for (;;) {
    std::uint64_t last = base_ + static_cast<std::uint64_t>(end_ - data_);
    if (offset < last || ctrlZ_ < end_) break;
    holdFrom_ = lineStartBefore(last);
    cur_ = clean_ = end_;
    if (!readMore()) break;
  }
  std::uint64_t last = base_ + static_cast<std::uint64_t>(end_ - data_);
  cur_ = clean_ = data_ + (std::clamp(offset, position(), last) - base_);
  line_ = line;
  endsDelivered_ = 0;
  endOfInputCounted_ = 0;
}

void LineReader::moveBackTo(std::uint64_t offset, std::int64_t line) {
  // Nothing is known to be clean behind the old position: get finds out again.
  cur_ = clean_ = data_ + (std::clamp(offset, base_, position()) - base_);
  line_ = line;
  endsDelivered_ = 0;
}

bool LineReader::onlyReturnsLeft() {
  for (;;) {
    while (cur_ < end_ && *cur_ == '\r') ++cur_;
    if (cur_ < end_) return false;
    if (ctrlZ_ < end_) return false;
    if (!readMore()) return ctrlZ_ == end_;
  }
}

void LineReader::cutLineFrom(std::uint64_t lineStart, ColumnCount count) {
  cut_ = Cut{};
  cut_.start = lineStart;
  cut_.count = count;
  cut_.active = true;
}

// The cut line is known while nothing but its own bytes was let go since it was cut.
bool LineReader::cutLine(std::uint64_t lineStart, std::string_view& head, std::int64_t& column) const {
  if (!cut_.cut || base_ != cut_.countedTo || lineStart != cut_.start) return false;
  head = cut_.head;
  column = cut_.column;
  return true;
}

std::uint64_t LineReader::lineStartBefore(std::uint64_t offset) const {
  bool onCut = cut_.cut && base_ == cut_.countedTo;
  if (offset <= base_) return onCut ? cut_.start : base_;
  auto at = static_cast<std::size_t>(offset - base_);
  const void* newline = memrchr(data_, '\n', at);
  if (newline == nullptr) return onCut ? cut_.start : base_;
  return base_ + static_cast<std::uint64_t>(static_cast<const unsigned char*>(newline) + 1 - data_);
}

std::uint64_t LineReader::lineEndAfter(std::uint64_t offset, std::uint64_t notPast) {
  std::uint64_t at = std::max(offset, base_);
  for (;;) {
    const unsigned char* limit = ctrlZ_;
    if (notPast >= base_ && notPast - base_ < static_cast<std::uint64_t>(limit - data_)) limit = data_ + (notPast - base_);
    const unsigned char* p = data_ + std::min<std::uint64_t>(at - base_, static_cast<std::uint64_t>(limit - data_));
    const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(limit - p));
    p = feed != nullptr ? static_cast<const unsigned char*>(feed) : limit;
    if (p < limit || ctrlZ_ < end_) return base_ + static_cast<std::uint64_t>(p - data_);
    at = base_ + static_cast<std::uint64_t>(p - data_);
    if (at >= notPast) return notPast;
    if (!readMore()) return at;
  }
}

std::uint64_t LineReader::lineFeedAfter(std::uint64_t offset, std::uint64_t notPast) {
  std::uint64_t at = std::max(offset, base_);
  for (;;) {
    std::uint64_t last = base_ + static_cast<std::uint64_t>(end_ - data_);
    if (at < last) {
      const unsigned char* from = data_ + (at - base_);
      std::uint64_t upTo = std::min(last, std::max(notPast, at));
      const void* feed = std::memchr(from, '\n', static_cast<std::size_t>(upTo - at));
      if (feed != nullptr) return base_ + static_cast<std::uint64_t>(static_cast<const unsigned char*>(feed) - data_);
      at = upTo;
    }
    if (at >= notPast) return notPast;
    if (!readMore(true)) return std::max(at, last);
  }
}

std::string_view LineReader::held(std::uint64_t from, std::uint64_t to) const {
  std::uint64_t last = base_ + static_cast<std::uint64_t>(end_ - data_);
  from = std::clamp(from, base_, last);
  to = std::clamp(to, from, last);
  return {reinterpret_cast<const char*>(data_ + (from - base_)), static_cast<std::size_t>(to - from)};
}

// The first stop or carriage return in [p, end), or end; the newlines before it are added to
// `newlines`.
static const unsigned char* findStop(const unsigned char* p, const unsigned char* end,
                                     const StopSet& stops, std::int64_t& newlines) {
  return scanFor(p, end, end, stops, true, newlines);
}

// The walk keeps its place in locals, so that storing the text cannot make the compiler
// reload the reader's fields for every character. It steps over carriage returns itself, up
// to the first Ctrl-Z or the end of the buffer, which go through get.
void LineReader::walkUntil(std::string* into, const StopSet& stops) {
  for (;;) {
    const unsigned char* start = cur_;
    const unsigned char* limit = ctrlZ_ > start ? ctrlZ_ : start;
    std::int64_t newlines = 0;
    const unsigned char* p = findStop(start, limit, stops, newlines);
    if (into != nullptr) into->append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
    line_ += newlines;
    if (p < limit && *p == '\r') {
      cur_ = p + 1;  // a carriage return is dropped
      if (clean_ < cur_) clean_ = cur_;
      continue;
    }
    if (clean_ < p) clean_ = p;  // nothing clean is known past a carriage return stepped over
    cur_ = p;
    if (p < limit) return;  // at a stop
    int c = get();
    if (c == kEnd) {
      putBack(255);
      return;
    }
    if (stops.has(static_cast<unsigned char>(c))) {
      putBack(static_cast<unsigned char>(c));
      return;
    }
    if (into != nullptr) into->push_back(static_cast<char>(c));
  }
}

void LineReader::readLine(std::string& into, unsigned char delimiter) {
  into.clear();
  appendUntil(into, StopSet{delimiter});
  // A line read to its newline is counted also when the input ends before the newline.
  if (get() == kEnd && delimiter == '\n') {
    ++line_;
    ++endOfInputCounted_;
  }
}

}  // namespace tarnvell
