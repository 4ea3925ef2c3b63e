// Runs the checker for tests: the built program on a file (output and exit status exactly as a
// user sees them), or the same run inside this process over memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/output_sink.h"

namespace tarnvell::test {

struct RunResult {
  std::string output;
  std::string errors;  // standard error
  int status = -1;  // the exit status, or 128 + the signal that ended the program
};

// The banner and its empty line, as every run starts.
std::string banner();
// The banner and the name line of a file that opened.
std::string header(std::string_view name = "t.def");

// Runs the built program with these arguments in a fresh temporary folder, standard input
// from /dev/null (unless given), standard output into a pipe, standard error into a file.
RunResult runProgram(const std::vector<std::string>& args);
// Writes `contents` to t.def in a fresh temporary folder and runs the program on it.
RunResult runOnFile(std::string_view contents);
// Writes each file (name, contents) into a fresh temporary folder and runs the program there.
struct FileToWrite {
  std::string name;
  std::string contents;
};
// What the program reads on standard input: /dev/null, or the bytes through a pipe or from a
// regular file.
struct StandardInput {
  enum class Kind { Null, Pipe, File } kind = Kind::Null;
  std::string bytes;
  bool nonBlocking = false;  // the program gets the pipe's end in non-blocking mode
};
RunResult runOnFiles(const std::vector<FileToWrite>& files, const std::vector<std::string>& args,
                     const StandardInput& input = {});
// Runs `body` inside this process with both outputs captured in the sinks it is given; the
// status is what it returns.
RunResult captureRun(const std::function<int(RunSinks&)>& body);
// The same check inside this process, reading from memory handed out in pieces of `piece`
// bytes (0: all at once); the output is what the program would write after its banner. The
// run is made on one thread and again on several, which must give the same.
RunResult runInProcess(std::string_view contents, std::size_t piece = 0);

}  // namespace tarnvell::test
