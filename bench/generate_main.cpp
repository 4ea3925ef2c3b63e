// tarnvell_generate SIZE [VARIANT [SEED]]: writes a sound definition file of about SIZE bytes
// (a number with an optional k, M or G suffix, powers of 1000) to standard output.
// VARIANT: mixed (the default), crlf, statements, events, deep or settings.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/generator.h"

int main(int argc, char** argv) {
  using namespace tarnvell::bench;
  if (argc < 2) {
    std::fputs("usage: tarnvell_generate SIZE [mixed|crlf|statements|events|deep|settings [SEED]]\n", stdout);
    return 2;
  }
  char* unit = nullptr;
  double size = std::strtod(argv[1], &unit);
  std::string suffix = unit;
  if (suffix == "k") size *= 1e3;
  if (suffix == "M") size *= 1e6;
  if (suffix == "G") size *= 1e9;
  Variant variant = Variant::Mixed;
  if (argc > 2 && !variantByName(argv[2], variant)) {
    std::fprintf(stdout, "unknown variant: %s\n", argv[2]);
    return 2;
  }
  std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  generateDefinition(static_cast<std::uint64_t>(size), variant, seed, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
