// Running out of memory: the program on a file larger than its address-space limit ends with
// the one line and 255, no abort; in process, operator new and the program's own allocations
// on any thread end the same way, with the line on the stream chosen and the terminal cleanup
// run. Skipped under the sanitizers, whose allocators reserve address space and report failed
// allocations themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "bench/generator.h"
#include "console/end_run.h"
#include "console/out_of_memory.h"

namespace tarnvell::test {
namespace {

#ifdef TARNVELL_SANITIZED
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers' allocators reserve address space"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

std::string readWhole(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, n);
    std::fclose(file);
  }
  return text;
}

TEST(OutOfMemory, TheProgramEndsWithOneLineUnderAnAddressSpaceLimit) {
  SKIP_UNDER_SANITIZERS();
  // Keyword statements are kept whatever else is not, so a file of them alone, larger than the
  // limit, cannot be checked within it.
  constexpr rlim_t kLimit = 64 << 20;
  std::string folder = "/tmp/tarnvell-memory-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::string file = folder + "/big.def";
  std::FILE* into = std::fopen(file.c_str(), "wb");
  ASSERT_NE(into, nullptr);
  bench::generateDefinition(2 * kLimit, bench::Variant::Statements, 1, into);
  ASSERT_EQ(std::fclose(into), 0);

  pid_t child = fork();
  if (child == 0) {
    struct rlimit limit = {kLimit, kLimit};
    struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    int output = open((folder + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int errors = open((folder + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(output, 1);
    dup2(errors, 2);
    execl(TARNVELL_BINARY, TARNVELL_BINARY, file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::string output = readWhole(folder + "/out");
  std::string errors = readWhole(folder + "/err");
  std::system(("rm -rf '" + folder + "'").c_str());

  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "; " << errors;
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(output, "tarnvell: out of memory\n");
  EXPECT_EQ(errors, "");
}

// More than a 47-bit address space can hold, so that no overcommit setting grants it.
volatile std::size_t tooMuch = std::size_t{1} << 48;

void cleanupSaysSo() {
  static const char kSaid[] = "terminal given back\n";
  if (::write(STDERR_FILENO, kSaid, sizeof kSaid - 1) < 0) _exit(3);
}

// Kept where the compiler must store it, so that the new expression is not left out.
char* volatile newBlock = nullptr;

struct Exhaustion {
  const char* name;
  void (*exhaust)();
};
void PrintTo(const Exhaustion& exhaustion, std::ostream* to) { *to << exhaustion.name; }

const Exhaustion kExhaustions[] = {
    {"OperatorNew", [] { delete[] (newBlock = new char[tooMuch]); }},
    {"Allocate", [] { std::free(allocateOrEnd(tooMuch)); }},
    {"AllocateAligned", [] { std::free(allocateAlignedOrEnd(1 << 21, tooMuch)); }},
    {"Reallocate", [] { std::free(reallocateOrEnd(allocateOrEnd(16), tooMuch)); }},
};

class Exhausted : public ::testing::TestWithParam<std::tuple<Exhaustion, bool>> {};

TEST_P(Exhausted, GivesTheTerminalBackAndEndsWithTheLineOnStandardError) {
  SKIP_UNDER_SANITIZERS();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto [exhaustion, onWorker] = GetParam();
  EXPECT_EXIT(
      {
        installOutOfMemoryHandler();
        setOutOfMemoryStream(OutOfMemoryStream::StandardError);
        setRunCleanup(cleanupSaysSo);
        if (onWorker) {
          std::thread(exhaustion.exhaust).join();
        } else {
          exhaustion.exhaust();
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(255), "^terminal given back\ntarnvell: out of memory\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Allocations, Exhausted,
    ::testing::Combine(::testing::ValuesIn(kExhaustions), ::testing::Bool()),
    [](const ::testing::TestParamInfo<Exhausted::ParamType>& test) {
      return std::string(std::get<0>(test.param).name) +
             (std::get<1>(test.param) ? "OnAWorker" : "OnTheMainThread");
    });

}  // namespace
}  // namespace tarnvell::test
