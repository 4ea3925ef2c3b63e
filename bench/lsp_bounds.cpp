// The language server's answers that could grow faster than their text: a hover over one huge
// statement (`.` + x·W + `?(` + `a?/`·W + `?)?.`, whose drawing is W rows by W columns), the
// answers that walk the whole text (symbols, tokens, folds, code actions) over that statement
// and over many small ones, and one didChange of many one-character ranged changes of a large
// text (of short lines, and of one line). Each case runs in a child of its own, so that its peak memory is its own; each line
// gives the answer's size, the time and that peak.
// Usage: tarnvell_lsp_bounds [W...]   (default 10000 30000 100000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/session.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const char kUri[] = "file:///bounds.def";

// Keeps only the size of what the session sends.
struct Sizes : tarnvell::lsp::Outbox {
  std::size_t last = 0;
  void send(const json& message) override { last = message.dump(-1, ' ', false, json::error_handler_t::replace).size(); }
  void sendText(std::string message) override { last = message.size(); }
};

json opened(std::string text) {
  return {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
          {"params", {{"textDocument", {{"uri", kUri}, {"languageId", "tarnvell"}, {"version", 1}, {"text", std::move(text)}}}}}};
}
json asked(int id, const std::string& method, json params) {
  params["textDocument"] = {{"uri", kUri}};
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

std::string hugeStatement(std::size_t width) {
  std::string text = "." + std::string(width, 'x') + "?(";
  for (std::size_t i = 0; i < width; ++i) text += "a?/";
  return text + "?)?.\n";
}

std::string manyStatements(std::size_t count) {
  std::string text = "vars = depth\n";
  for (std::size_t i = 0; i < count; ++i) text += ".s" + std::to_string(i) + "?(a?/b?)?depth+1.?.\n.'k' put(depth).\n";
  return text;
}

// Runs `work` in a child and prints NAME, the size it returns, its time and the child's peak.
void measure(const std::string& name, const std::function<std::size_t()>& work) {
  int report[2];
  if (pipe(report) != 0) return;
  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    Clock::time_point start = Clock::now();
    std::size_t size = work();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    char line[256];
    int length = std::snprintf(line, sizeof line, "%-44s %12.3f MB %10.1f ms %10.1f MiB peak\n", name.c_str(),
                               static_cast<double>(size) / 1e6, ms, static_cast<double>(usage.ru_maxrss) / 1024.0);
    if (write(report[1], line, static_cast<std::size_t>(length)) < 0) _exit(1);
    _exit(0);
  }
  close(report[1]);
  std::string line;
  char block[256];
  ssize_t got;
  while ((got = read(report[0], block, sizeof block)) > 0) line.append(block, static_cast<std::size_t>(got));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (line.empty()) line = name + ": the child ended without a figure (status " + std::to_string(status) + ")\n";
  std::fputs(line.c_str(), stdout);
}

// The size of the answer to one request over the text, which is opened and checked first
// (outside the time, when `checkFirst`).
std::size_t answerOver(const std::string& text, const json& request) {
  Sizes sizes;
  tarnvell::lsp::Session session(sizes);
  session.receive({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", json::object()}});
  session.receive(opened(text));
  session.receive(request);
  return sizes.last;
}

// 10 000 one-character changes at random places of a text of `megabytes`, in one didChange;
// the size is that of the diagnostics published after it.
// With `oneLine`, the text is one comment line.
std::size_t manyChanges(std::size_t megabytes, std::size_t changes, bool oneLine) {
  std::string line = oneLine ? std::string("' ") + std::string(megabytes * 1000000, 'c') + "\n"
                             : "' a comment line of some length, as a file has many\n";
  std::string text;
  while (text.size() < megabytes * 1000000) text += line;
  std::size_t lines = text.size() / line.size();
  std::mt19937 random(7);
  json contentChanges = json::array();
  for (std::size_t i = 0; i < changes; ++i) {
    int at = static_cast<int>(random() % lines);
    int character = 2 + static_cast<int>(random() % (line.size() - 3));
    contentChanges.push_back({{"range", {{"start", {{"line", at}, {"character", character}}},
                                         {"end", {{"line", at}, {"character", character + 1}}}}},
                              {"text", i % 2 == 0 ? "y" : "z"}});
  }
  json change = {{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                 {"params", {{"textDocument", {{"uri", kUri}, {"version", 2}}}, {"contentChanges", contentChanges}}}};
  Sizes sizes;
  tarnvell::lsp::Session session(sizes);
  session.receive({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", json::object()}});
  session.receive(opened(text));
  session.settle();
  Clock::time_point start = Clock::now();
  session.receive(std::move(change));
  session.settle();
  std::printf("  (didChange applied and checked in %.1f ms)\n",
              std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  return sizes.last;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::size_t> widths;
  for (int i = 1; i < argc; ++i) widths.push_back(static_cast<std::size_t>(std::atol(argv[i])));
  if (widths.empty()) widths = {10000, 30000, 100000};
  std::printf("%-44s %15s %13s %19s\n", "case", "answer", "time", "memory");
  const json hoverAtStart = {{"position", {{"line", 0}, {"character", 1}}}};
  const json wholeRange = {{"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 1000000}, {"character", 0}}}}},
                           {"context", {{"diagnostics", json::array()}}}};
  for (std::size_t width : widths) {
    std::string text = hugeStatement(width);
    std::string w = " W=" + std::to_string(width);
    measure("hover of one statement" + w, [&] { return answerOver(text, asked(1, "textDocument/hover", hoverAtStart)); });
    for (const char* method : {"documentSymbol", "semanticTokens/full", "foldingRange"}) {
      measure(std::string(method) + " of one statement" + w,
              [&] { return answerOver(text, asked(1, std::string("textDocument/") + method, json::object())); });
    }
    measure("codeAction of one statement" + w, [&] { return answerOver(text, asked(1, "textDocument/codeAction", wholeRange)); });
  }
  for (std::size_t count : {10000, 100000}) {
    std::string text = manyStatements(count);
    std::string n = " N=" + std::to_string(count);
    for (const char* method : {"documentSymbol", "semanticTokens/full", "foldingRange"}) {
      measure(std::string(method) + " of statements" + n,
              [&] { return answerOver(text, asked(1, std::string("textDocument/") + method, json::object())); });
    }
    measure("codeAction of statements" + n, [&] { return answerOver(text, asked(1, "textDocument/codeAction", wholeRange)); });
  }
  measure("10000 ranged changes of a 10 MB text", [] { return manyChanges(10, 10000, false); });
  measure("10000 ranged changes of a 10 MB line", [] { return manyChanges(10, 10000, true); });
  return 0;
}
