// The language server's re-check of a large file: a 1 MB definition is opened, then changed
// again and again, each change timed from the moment its didChange is written to the moment
// its publishDiagnostics has been read back, through the server's pipes and both its threads.
// Prints the figures of a sound text replaced whole, of one character of its first line
// replaced by a ranged change, and of a text with a fault near its end.
// Usage: tarnvell_lsp_bench [CHANGES [FILE GOAL_MS]]: without a file, a generated 1 MB text;
// the goal is judged on the ranged change's median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/generator.h"
#include "lsp/framing.h"
#include "lsp/server.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const char kUri[] = "file:///bench.def";

void writeAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::string message(const json& body) { return tarnvell::lsp::frameMessage(body.dump()); }

// Reads messages until one that publishes diagnostics; returns how many diagnostics it had.
std::size_t awaitDiagnostics(int fd, tarnvell::lsp::FrameReader& frames) {
  char block[1 << 16];
  for (;;) {
    while (auto frame = frames.next()) {
      json got = json::parse(frame->body);
      if (got.value("method", "") == "textDocument/publishDiagnostics") return got["params"]["diagnostics"].size();
    }
    ssize_t n = read(fd, block, sizeof block);
    if (n <= 0) return 0;
    frames.feed(std::string_view(block, static_cast<std::size_t>(n)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  double goal = argc > 3 ? std::atof(argv[3]) : 50;
  std::string sound;
  if (argc > 2) {
    std::ifstream file(argv[2], std::ios::binary);
    sound.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (sound.empty()) return 1;
  } else {
    sound = tarnvell::bench::generateDefinition(1 << 20, tarnvell::bench::Variant::Mixed, 1);
  }
  // The same text with a character that starts no item on its last line.
  std::string faulty = sound + "-\n";

  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return 1;
  int status = 0;
  std::thread server([&] {
    status = tarnvell::serveLanguage(in[0], out[1]);
    close(out[1]);
  });
  tarnvell::lsp::FrameReader frames;

  writeAll(in[1], message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}}));
  writeAll(in[1], message({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                           {"params", {{"textDocument", {{"uri", kUri}, {"languageId", "tarnvell"}, {"version", 0}, {"text", sound}}}}}}));
  awaitDiagnostics(out[0], frames);

  std::printf("file: %.2f MB, %d changes each\n", static_cast<double>(sound.size()) / 1e6, rounds);
  std::printf("%-10s %10s %10s %10s %12s\n", "text", "min_ms", "median_ms", "max_ms", "diagnostics");
  int version = 0;
  // One change, timed from its didChange written to its publishDiagnostics read.
  auto timed = [&](const json& changes, std::size_t& diagnostics) {
    std::string framed = message({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                                  {"params", {{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                              {"contentChanges", changes}}}});
    Clock::time_point start = Clock::now();
    std::thread writer([&] { writeAll(in[1], framed); });
    diagnostics = awaitDiagnostics(out[0], frames);
    Clock::time_point end = Clock::now();
    writer.join();
    return std::chrono::duration<double, std::milli>(end - start).count();
  };
  auto report = [](const char* name, std::vector<double>& times, std::size_t diagnostics) {
    std::sort(times.begin(), times.end());
    std::printf("%-10s %10.2f %10.2f %10.2f %12zu\n", name, times.front(), times[times.size() / 2], times.back(),
                diagnostics);
    return times[times.size() / 2];
  };
  std::size_t diagnostics = 0;
  std::vector<double> times;
  // The whole text again; the JSON of the change is built before the clock starts, but the
  // server still reads all of it.
  json whole = json::array({{{"text", sound}}});
  for (int round = 0; round < rounds; ++round) times.push_back(timed(whole, diagnostics));
  report("whole", times, diagnostics);
  times.clear();
  // One character of the first line (a comment's) replaced, alternately two ways.
  double ranged = 0;
  for (int round = 0; round < rounds; ++round) {
    json change = json::array({{{"range", {{"start", {{"line", 0}, {"character", 2}}}, {"end", {{"line", 0}, {"character", 3}}}}},
                                {"text", round % 2 == 0 ? "x" : "y"}}});
    times.push_back(timed(change, diagnostics));
  }
  ranged = report("ranged", times, diagnostics);
  times.clear();
  json faulty_change = json::array({{{"text", faulty}}});
  for (int round = 0; round < rounds; ++round) times.push_back(timed(faulty_change, diagnostics));
  report("faulty", times, diagnostics);

  writeAll(in[1], message({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}}));
  writeAll(in[1], message({{"jsonrpc", "2.0"}, {"method", "exit"}}));
  close(in[1]);
  char drain[4096];
  while (read(out[0], drain, sizeof drain) > 0) {
  }
  server.join();
  std::printf("goal: a ranged change's median within %.0f ms: %.2f, %s\n", goal, ranged,
              ranged <= goal ? "met" : "MISSED");
  return status;
}
