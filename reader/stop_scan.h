// The search for the end of a run of text among clean bytes (no carriage return, no Ctrl-Z):
// the first byte of a stop set, with the newlines before it counted, sixteen bytes at a time
// where the set is listed. Inline, so that a constant set costs no setting up at each run.
#pragma once

#include <cstdint>
#include <initializer_list>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarnvell {

// A set of characters at which a run of text ends (see LineReader::appendUntil). Up to four
// characters are also kept as a list, so that runs are searched for them 16 bytes at a time.
class StopSet {
 public:
  static constexpr int kListed = 4;

  constexpr StopSet(std::initializer_list<unsigned char> stops) : stops_(), listed_(), count_(0) {
    for (unsigned char c : stops) {
      stops_[c] = true;
      if (count_ < kListed) listed_[count_] = c;
      ++count_;
    }
    for (int i = count_; i < kListed; ++i) listed_[i] = listed_[0];
  }
  constexpr bool has(unsigned char c) const { return stops_[c]; }
  // The listed characters, when they are the whole set; otherwise null.
  constexpr const unsigned char* listed() const {
    return count_ >= 1 && count_ <= kListed ? listed_ : nullptr;
  }

 private:
  bool stops_[256];
  unsigned char listed_[kListed];
  int count_;
};

// Most runs hold no newline, so the count is taken only when there is one.
inline int countSetBits(unsigned mask) {
  int count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

// The first byte of `stops` (or, with `orReturn`, a carriage return) in [p, end), or end;
// the newlines before it are added to `newlines`. Bytes up to `readable` (at or after end)
// may be read.
inline const unsigned char* scanFor(const unsigned char* p, const unsigned char* end,
                                    const unsigned char* readable, const StopSet& stops,
                                    bool orReturn, std::int64_t& newlines) {
#ifdef __SSE2__
  if (const unsigned char* listed = stops.listed()) {
    const __m128i s0 = _mm_set1_epi8(static_cast<char>(listed[0]));
    const __m128i s1 = _mm_set1_epi8(static_cast<char>(listed[1]));
    const __m128i s2 = _mm_set1_epi8(static_cast<char>(listed[2]));
    const __m128i s3 = _mm_set1_epi8(static_cast<char>(listed[3]));
    const __m128i s4 = _mm_set1_epi8(static_cast<char>(orReturn ? '\r' : listed[0]));
    const __m128i newline = _mm_set1_epi8('\n');
    while (p < end && readable - p >= 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, s0), _mm_cmpeq_epi8(bytes, s1)),
                                  _mm_or_si128(_mm_cmpeq_epi8(bytes, s2), _mm_cmpeq_epi8(bytes, s3)));
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, s4));
      auto stopMask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      auto newlineMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)));
      std::ptrdiff_t left = end - p;
      if (left < 16) {
        unsigned inside = (1u << left) - 1;
        stopMask &= inside;
        newlineMask &= inside;
      }
      if (stopMask != 0) {
        int at = __builtin_ctz(stopMask);
        newlineMask &= (1u << at) - 1;
        if (newlineMask != 0) newlines += countSetBits(newlineMask);
        return p + at;
      }
      if (newlineMask != 0) newlines += countSetBits(newlineMask);
      if (left <= 16) return end;
      p += 16;
    }
  }
#endif
  while (p < end && !stops.has(*p) && !(orReturn && *p == '\r')) {
    newlines += (*p == '\n');
    ++p;
  }
  return p;
}

// The first byte of `stops` among clean bytes in [p, end), or end, as scanFor.
inline const unsigned char* scanClean(const unsigned char* p, const unsigned char* end,
                                      const unsigned char* readable, const StopSet& stops,
                                      std::int64_t& newlines) {
  return scanFor(p, end, readable, stops, false, newlines);
}

}  // namespace tarnvell
