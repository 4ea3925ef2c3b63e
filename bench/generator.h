// Writes large, sound definition files for the benchmark: comment lines, setting lines, vars,
// keyword statements with choices, optionals, wildcards and events, and event definitions, in
// a realistic mix; or one of the variants that stress a single aspect.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tarnvell::bench {

enum class Variant {
  Mixed,       // every kind of item, line ends LF
  CrLf,        // the same mix with CR LF line ends
  Statements,  // keyword statements alone (after the opening settings and vars)
  Events,      // event definitions alone (after the opening settings and vars)
  Deep,        // keyword statements whose parts nest deep (up to a few hundred levels)
  Settings,    // setting lines and comment lines alone, lines of a few kilobytes
};

// The variant named "mixed", "crlf", "statements", "events", "deep" or "settings"; false for
// any other name.
bool variantByName(const std::string& name, Variant& variant);

// Writes at least `size` bytes (up to the end of the item that crosses it) to `into`.
void generateDefinition(std::uint64_t size, Variant variant, std::uint64_t seed, std::FILE* into);

// The same into memory.
std::string generateDefinition(std::uint64_t size, Variant variant, std::uint64_t seed);

}  // namespace tarnvell::bench
