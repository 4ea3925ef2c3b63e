// The test runners.
#include "tests/runner.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "console/output_sink.h"
#include "driver/run.h"
#include "reader/byte_source.h"

#include <gtest/gtest.h>

namespace tarnvell::test {

// Runs the checker for tests in two ways and returns its output, error text and status as one
// RunResult. The first way makes a temporary folder, forks, executes the built binary there with
// its standard descriptors redirected, drains the output pipe, then waits for the child and
// removes the folder. The second calls the viewing code in this process, with sinks that capture
// into strings and a memory source for the file. That path puts the banner before what it
// captured, so one expected text serves for both ways.
std::string banner() { return kBanner; }

std::string header(std::string_view name) {
  return banner() + "Definition file:\t" + std::string(name) + "\n";
}

static std::string makeTempFolder() {
  // mkdtemp replaces the X's in place, so this string must be writable and holds the folder's real
  // name afterwards.
  std::string pattern = "/tmp/tarnvell-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

static std::string readWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

static RunResult runIn(const std::string& folder, const std::vector<std::string>& args,
                       const StandardInput& input = {}) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  // The -1 marks that there is no input pipe; the child and the parent both test for it below.
  int inputEnds[2] = {-1, -1};
  std::string inputPath = "/dev/null";
  if (input.kind == StandardInput::Kind::Pipe && pipe(inputEnds) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (input.kind == StandardInput::Kind::File) {
    inputPath = folder + ".stdin";
    // The stream closes at the end of this block, so the bytes are in the file before the child
    // opens it.
    std::ofstream file(inputPath, std::ios::binary);
    file.write(input.bytes.data(), static_cast<std::streamsize>(input.bytes.size()));
  }
  // Standard error goes to a file beside the folder, so that the run's own folder holds only
  // what the test put there.
  std::string errorsPath = folder + ".stderr";
  pid_t child = fork();
  if (child == 0) {
    // Relative names in the arguments are looked up in the test's folder. _exit leaves the forked
    // copy without running the test process's exit handlers.
    if (chdir(folder.c_str()) != 0) _exit(127);
    int inputFile = inputEnds[0] >= 0 ? inputEnds[0] : open(inputPath.c_str(), O_RDONLY);
    int errorsFile = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(inputFile, 0);
    if (input.nonBlocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    // If the child kept its copy of the write end, it would never see the end of its own input.
    if (inputEnds[1] >= 0) close(inputEnds[1]);
    dup2(errorsFile, 2);
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> argv;
    std::string program = TARNVELL_BINARY;
    argv.push_back(program.data());
    // execv wants writable character pointers. The copies are not touched after their addresses
    // are taken, so the pointers hold until the call.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While this process holds a write end, the read loop below cannot reach the end of the output.
  close(pipeEnds[1]);
  // The input is written beside the reading of the output, so that neither pipe fills up
  // while the other waits; a program that stops reading early ends the writing.
  std::thread writer;
  if (inputEnds[0] >= 0) {
    close(inputEnds[0]);
    writer = std::thread([&input, fd = inputEnds[1]] {
      // Without this, writing to a child that has closed its input would kill the test process;
      // now write fails and the loop ends.
      std::signal(SIGPIPE, SIG_IGN);
      std::size_t done = 0;
      while (done < input.bytes.size()) {
        ssize_t n = write(fd, input.bytes.data() + done, input.bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    });
  }
  RunResult result;
  char block[65536];
  ssize_t n;
  while ((n = read(pipeEnds[0], block, sizeof block)) > 0) result.output.append(block, static_cast<size_t>(n));
  close(pipeEnds[0]);
  // The thread uses `input` by reference, so it must end before this function returns.
  if (writer.joinable()) writer.join();
  if (input.kind == StandardInput::Kind::File) unlink(inputPath.c_str());
  int status = 0;
  // The wait comes after the output is drained, because a child blocked on a full pipe would never
  // exit. A child ended by signal 11 gives the status 139.
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.errors = readWhole(errorsPath);
  unlink(errorsPath.c_str());
  return result;
}

RunResult runProgram(const std::vector<std::string>& args) {
  std::string folder = makeTempFolder();
  RunResult result = runIn(folder, args);
  std::system(("rm -rf '" + folder + "'").c_str());
  return result;
}

RunResult runOnFiles(const std::vector<FileToWrite>& files, const std::vector<std::string>& args,
                     const StandardInput& input) {
  std::string folder = makeTempFolder();
  for (const FileToWrite& each : files) {
    std::ofstream file(folder + "/" + each.name, std::ios::binary);
    file.write(each.contents.data(), static_cast<std::streamsize>(each.contents.size()));
  }
  RunResult result = runIn(folder, args, input);
  std::system(("rm -rf '" + folder + "'").c_str());
  return result;
}

RunResult runOnFile(std::string_view contents) {
  return runOnFiles({{"t.def", std::string(contents)}}, {"t.def"});
}

RunResult captureRun(const std::function<int(RunSinks&)>& body) {
  // Declared before the sinks, which hold pointers to its strings, so that it outlives them.
  RunResult result;
  OutputSink out(-1);
  OutputSink errors(-1);
  out.captureInto(&result.output);
  errors.captureInto(&result.errors);
  RunSinks sinks{out, errors};
  result.status = body(sinks);
  out.flush();
  errors.flush();
  return result;
}

static RunResult runWith(std::string_view contents, std::size_t piece, unsigned jobs,
                         std::size_t statementsPerChunk, std::size_t chunkBytes) {
  LoadOptions options;
  options.jobs = jobs;
  options.chunkBytes = chunkBytes;
  RunResult result = captureRun([&](RunSinks& sinks) {
    return viewDefinition(sinks, "t.def", std::make_unique<MemorySource>(std::string(contents), piece),
                          nullptr, options, statementsPerChunk);
  });
  result.output = banner() + result.output;
  return result;
}

// Each run is made twice: on this thread alone, and with three threads that check the file
// in some 64 chunks (of 40 bytes at least) and draw the pages a few statements at a time, so
// that every test crosses the threads; the two must agree.
RunResult runInProcess(std::string_view contents, std::size_t piece) {
  RunResult alone = runWith(contents, piece, 1, PageWork{}.statementsPerChunk, 1);
  // A file of 6400 bytes gets chunks of 100 bytes; one of 640 bytes would get 10 and is held at
  // 40.
  RunResult threaded = runWith(contents, piece, 3, 2, std::max<std::size_t>(40, contents.size() / 64));
  EXPECT_EQ(threaded.status, alone.status) << "with threads and without";
  EXPECT_TRUE(threaded.output == alone.output) << "with threads and without, the outputs differ";
  return alone;
}

}  // namespace tarnvell::test
