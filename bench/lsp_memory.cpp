// The language server's memory for a large text: `tarnvell --lsp` is started as a child,
// opens the text, publishes its diagnostics and answers every request that walks the whole
// text (symbols, semantic tokens, folding ranges); its peak resident memory is then read from
// the system and printed beside the text's size.
// Usage: tarnvell_lsp_memory TARNVELL [MB | FILE]...: each argument a generated size in MB
// (the dense mix) or a file to read; by default 10 MB.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/generator.h"
#include "lsp/framing.h"

namespace {

using nlohmann::json;

void writeAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string message(const json& value) { return tarnvell::lsp::frameMessage(value.dump()); }

// Reads answers until the one with this id; returns its body's size.
std::size_t awaitAnswer(int fd, tarnvell::lsp::FrameReader& frames, int id) {
  char block[1 << 16];
  for (;;) {
    while (auto frame = frames.next()) {
      json body = json::parse(frame->body, nullptr, false);
      if (body.is_object() && body.value("id", -1) == id) return frame->body.size();
    }
    ssize_t got = read(fd, block, sizeof block);
    if (got <= 0) return 0;
    frames.feed(std::string_view(block, static_cast<std::size_t>(got)));
  }
}

// Peak resident memory of the served text, in MiB.
double servePeak(const char* binary, const std::string& text) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    execl(binary, binary, "--lsp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  const std::string uri = "file:///big.def";
  std::string opening = message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}}) +
                        message({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                                 {"params", {{"textDocument", {{"uri", uri}, {"languageId", "tarnvell"},
                                                               {"version", 1}, {"text", text}}}}}});
  std::thread writer([&] { writeAll(in[1], opening); });
  tarnvell::lsp::FrameReader frames;
  awaitAnswer(out[0], frames, 1);
  writer.join();
  int id = 2;
  for (const char* method : {"textDocument/documentSymbol", "textDocument/semanticTokens/full",
                             "textDocument/foldingRange"}) {
    writeAll(in[1], message({{"jsonrpc", "2.0"}, {"id", id}, {"method", method},
                             {"params", {{"textDocument", {{"uri", uri}}}}}}));
    std::size_t size = awaitAnswer(out[0], frames, id++);
    std::printf("  %-34s answer %8.1f MB\n", method, static_cast<double>(size) / 1e6);
  }
  writeAll(in[1], message({{"jsonrpc", "2.0"}, {"id", 99}, {"method", "shutdown"}}) +
                      message({{"jsonrpc", "2.0"}, {"method", "exit"}}));
  close(in[1]);
  char drain[4096];
  while (read(out[0], drain, sizeof drain) > 0) {
  }
  close(out[0]);
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarnvell_lsp_memory TARNVELL [MB | FILE]...\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> sources;
  for (int i = 2; i < argc; ++i) sources.emplace_back(argv[i]);
  if (sources.empty()) sources.emplace_back("10");
  for (const std::string& source : sources) {
    std::string text;
    char* end = nullptr;
    double megabytes = std::strtod(source.c_str(), &end);
    if (end != source.c_str() && *end == '\0') {
      text = tarnvell::bench::generateDefinition(static_cast<std::uint64_t>(megabytes * 1e6),
                                                 tarnvell::bench::Variant::Mixed, 1);
    } else {
      std::ifstream file(source, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::printf("%s: %.1f MB text\n", source.c_str(), static_cast<double>(text.size()) / 1e6);
    double peak = servePeak(argv[1], text);
    std::printf("  server peak memory %.1f MiB, %.2f times the text\n", peak,
                peak * 1048576.0 / static_cast<double>(text.size()));
  }
  return 0;
}
