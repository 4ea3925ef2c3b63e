// Throughput of the line reader alone: LineReader::get over a generated definition held in
// memory and over the same bytes in a file (warm in the page cache), LF and CR LF.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/generator.h"
#include "reader/byte_source.h"
#include "reader/line_reader.h"

namespace {

using tarnvell::LineReader;
using tarnvell::bench::Variant;

constexpr std::uint64_t kSize = 64 * 1000 * 1000;

// Both texts are built on the first call, whichever variant is asked for, and live until the
// program ends, so the returned references stay valid. The benchmarks fetch their sample before
// the timing loop, which keeps generation out of the figures.
const std::string& sample(Variant variant) {
  static const std::string lf = tarnvell::bench::generateDefinition(kSize, Variant::Mixed, 7);
  static const std::string crlf = tarnvell::bench::generateDefinition(kSize, Variant::CrLf, 7);
  return variant == Variant::CrLf ? crlf : lf;
}

// The sample written once to a file beside the benchmark's working folder.
const std::string& sampleFile(Variant variant) {
  // An empty name marks a file not written yet, so each is written once. The process id in the
  // name keeps runs sharing a folder apart.
  static std::string names[2];
  std::string& name = names[variant == Variant::CrLf ? 1 : 0];
  if (name.empty()) {
    name = "reader_bench_" + std::to_string(getpid()) + (variant == Variant::CrLf ? "_crlf" : "") +
           ".def";
    std::FILE* file = std::fopen(name.c_str(), "wb");
    const std::string& bytes = sample(variant);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return name;
}

// The sum gives the loop a result for callers to pass to DoNotOptimize, so the reads cannot be
// dropped. It needs 64 bits: 64 million characters of code 100 already add up to 6.4 billion.
std::int64_t drain(LineReader& reader) {
  std::int64_t sum = 0;
  for (int c = reader.get(); c != LineReader::kEnd; c = reader.get()) sum += c;
  return sum;
}

void readerOverMemory(benchmark::State& state, Variant variant) {
  const std::string& bytes = sample(variant);
  for (auto _ : state) {
    // Creating and opening the reader is left out of the time here, whereas readerOverFile counts
    // opening as part of each pass.
    state.PauseTiming();
    LineReader reader;
    reader.open(std::make_unique<tarnvell::MemorySource>(bytes));
    state.ResumeTiming();
    benchmark::DoNotOptimize(drain(reader));
    benchmark::DoNotOptimize(reader.line());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void readerOverFile(benchmark::State& state, Variant variant) {
  const std::string& name = sampleFile(variant);
  for (auto _ : state) {
    LineReader reader;
    std::string reason;
    reader.open(tarnvell::openFileSource(name, reason));
    benchmark::DoNotOptimize(drain(reader));
    benchmark::DoNotOptimize(reader.line());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample(variant).size()));
}

BENCHMARK_CAPTURE(readerOverMemory, lf, Variant::Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readerOverMemory, crlf, Variant::CrLf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readerOverFile, lf, Variant::Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readerOverFile, crlf, Variant::CrLf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs after the benchmarks, once no reader needs the files; sampleFile still holds their names.
  for (Variant variant : {Variant::Mixed, Variant::CrLf}) std::remove(sampleFile(variant).c_str());
  return 0;
}
