// The line reader's block loading, put-back and seeking.
#include "reader/line_reader.h"

#include <algorithm>
#include <cstring>

#include "console/out_of_memory.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarnvell {

// Reads until the span is full or the source has no more (a source may hand out less per call).
static std::size_t readFully(ByteSource& source, std::uint64_t offset, unsigned char* into,
                             std::size_t capacity) {
  std::size_t got = 0;
  while (got < capacity) {
    std::size_t n = source.readAt(offset + got, into + got, capacity - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

LineReader::Buffer::Buffer(std::size_t size)
    : bytes(static_cast<unsigned char*>(allocateOrEnd(size))), length(size) {}

LineReader::LineReader() : buffer_(kBlock + kKeep) {
  cur_ = end_ = clean_ = ctrlZ_ = buffer_.data();
}

void LineReader::open(std::unique_ptr<ByteSource> source) {
  owned_ = std::move(source);
  openBorrowed(*owned_);
}

void LineReader::openBorrowed(ByteSource& source) {
  source_ = &source;
  stop_ = source_->size();
  base_ = 0;
  cur_ = end_ = clean_ = ctrlZ_ = buffer_.data();
  line_ = 1;
  endsDelivered_ = 0;
  reachedEnd_ = false;
}

void LineReader::close() {
  source_ = nullptr;
  owned_.reset();
}

int LineReader::getSlow() {
  for (;;) {
    if (cur_ >= end_) {
      if (!loadNext()) {
        ++endsDelivered_;
        reachedEnd_ = true;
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
      stop_ = position();
      end_ = clean_ = ctrlZ_ = cur_;
      ++endsDelivered_;
      reachedEnd_ = true;
      return kEnd;
    }
    ++cur_;
    clean_ = cleanEnd(cur_);
    line_ += (c == '\n');
    return c;
  }
}

// The first carriage return or Ctrl-Z at or after `from`, or the end of the buffer's input.
// The first Ctrl-Z is found once per load, so that each line of a CR LF file costs one memchr.
const unsigned char* LineReader::cleanEnd(const unsigned char* from) const {
  if (from >= ctrlZ_) return ctrlZ_ > from ? ctrlZ_ : from;
  const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(ctrlZ_ - from));
  return cr != nullptr ? static_cast<const unsigned char*>(cr) : ctrlZ_;
}

void LineReader::findCtrlZ() {
  const unsigned char* buffer = buffer_.data();
  const void* found = std::memchr(buffer, kCtrlZ, static_cast<std::size_t>(end_ - buffer));
  ctrlZ_ = found != nullptr ? static_cast<const unsigned char*>(found) : end_;
}

bool LineReader::loadNext() {
  std::uint64_t at = position();
  if (source_ == nullptr || at >= stop_) return false;
  unsigned char* buffer = buffer_.data();
  std::size_t keep = std::min<std::size_t>(kKeep, static_cast<std::size_t>(cur_ - buffer));
  std::memmove(buffer, cur_ - keep, keep);
  std::size_t got = source_->readAt(at, buffer + keep, buffer_.size() - keep);
  base_ = at - keep;
  cur_ = clean_ = buffer + keep;
  if (got == 0) {  // the file is shorter than it was when opened
    stop_ = at;
    end_ = ctrlZ_ = cur_;
    return false;
  }
  end_ = buffer + keep + static_cast<std::size_t>(std::min<std::uint64_t>(got, stop_ - at));
  findCtrlZ();
  return true;
}

void LineReader::loadAround(std::uint64_t offset, std::uint64_t newBase) {
  unsigned char* buffer = buffer_.data();
  std::size_t got = source_ ? readFully(*source_, newBase, buffer, buffer_.size()) : 0;
  base_ = newBase;
  std::uint64_t deliverable = stop_ > newBase ? std::min<std::uint64_t>(got, stop_ - newBase) : 0;
  end_ = buffer + deliverable;
  cur_ = clean_ = buffer + std::min<std::uint64_t>(offset - newBase, deliverable);
  findCtrlZ();
}

// The character given back is no carriage return and no Ctrl-Z, so what lay clean after it
// stays clean, unless the step went over a carriage return or reloaded the buffer.
void LineReader::stepBack() {
  bool cleanAfter = true;
  do {
    if (cur_ == buffer_.data()) {
      if (base_ == 0) return;
      std::uint64_t at = base_;
      loadAround(at, at > kBlock / 2 ? at - kBlock / 2 : 0);
      cleanAfter = false;
    }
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

// Most runs hold no newline, so the count is taken only when there is one.
static int countBits(unsigned mask) {
  int count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

// The first stop or carriage return in [p, end), or end; the newlines before it are added to
// `newlines`.
static const unsigned char* findStop(const unsigned char* p, const unsigned char* end,
                                     const StopSet& stops, std::int64_t& newlines) {
#ifdef __SSE2__
  if (const unsigned char* listed = stops.listed()) {
    const __m128i s0 = _mm_set1_epi8(static_cast<char>(listed[0]));
    const __m128i s1 = _mm_set1_epi8(static_cast<char>(listed[1]));
    const __m128i s2 = _mm_set1_epi8(static_cast<char>(listed[2]));
    const __m128i s3 = _mm_set1_epi8(static_cast<char>(listed[3]));
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i newline = _mm_set1_epi8('\n');
    while (end - p >= 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, s0), _mm_cmpeq_epi8(bytes, s1)),
                                  _mm_or_si128(_mm_cmpeq_epi8(bytes, s2), _mm_cmpeq_epi8(bytes, s3)));
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, carriageReturn));
      auto stopMask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      auto newlineMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
      if (stopMask != 0) {
        int at = __builtin_ctz(stopMask);
        newlineMask &= (1u << at) - 1;
        if (newlineMask != 0) newlines += countBits(newlineMask);
        return p + at;
      }
      if (newlineMask != 0) newlines += countBits(newlineMask);
      p += 16;
    }
  }
#endif
  while (p < end && !stops.has(*p) && *p != '\r') {
    newlines += (*p == '\n');
    ++p;
  }
  return p;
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
  if (get() == kEnd && delimiter == '\n') ++line_;
}

void LineReader::readQuotedLine(std::string& into) {
  std::int64_t line = line_;
  readLine(into, '\n');
  line_ = line;
}

void LineReader::seek(std::uint64_t offset) {
  loadAround(offset, offset);
  endsDelivered_ = 0;
}

void LineReader::startAt(std::uint64_t offset, std::int64_t line) {
  seek(offset);
  line_ = line;
  reachedEnd_ = false;
}

void LineReader::appendRaw(std::uint64_t from, std::string& into) {
  std::uint64_t to = position();
  if (from >= to) return;
  if (from < base_) {
    // The start has left the buffer (a long item): those bytes are read again.
    std::size_t before = into.size();
    std::size_t count = static_cast<std::size_t>(base_ - from);
    into.resize(before + count);
    std::size_t got = source_ ? readFully(*source_, from, reinterpret_cast<unsigned char*>(&into[before]), count) : 0;
    into.resize(before + got);
    from = base_;
  }
  const unsigned char* start = buffer_.data() + (from - base_);
  into.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(to - from));
}

std::uint64_t LineReader::lengthBeforeTrailingReturns() const {
  if (source_ == nullptr) return 0;
  std::uint64_t end = source_->size();
  unsigned char block[4096];
  while (end > 0) {
    std::uint64_t from = end > sizeof block ? end - sizeof block : 0;
    std::size_t got = readFully(*source_, from, block, static_cast<std::size_t>(end - from));
    if (got < end - from) return end;  // a short read: take the length as it stands
    std::size_t i = got;
    while (i > 0 && block[i - 1] == '\r') --i;
    if (i > 0) return from + i;
    end = from;
  }
  return 0;
}

}  // namespace tarnvell
