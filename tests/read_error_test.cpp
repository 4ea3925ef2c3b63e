// A read that fails part-way through the file ends its check with the read error, never with
// a sound status or with a fault that only the missing rest would explain; wherever the
// failure falls, whatever the sizes of the pieces the source hands out and of the chunks the
// threads check, the run gives the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "diag/gnu_report.h"
#include "diag/json_report.h"
#include "driver/run.h"
#include "loader/definition.h"
#include "reader/byte_source.h"
#include "tests/runner.h"

namespace tarnvell {
namespace {

// Hands out the bytes `piece` at a time (0: as many as asked), and fails the read that would
// go past the first `failAfter` of them.
class FailingSource : public ByteSource {
 public:
  FailingSource(std::string bytes, std::size_t failAfter, std::size_t piece)
      : bytes_(std::move(bytes)), failAfter_(std::min(failAfter, bytes_.size())), piece_(piece) {}
  std::size_t read(unsigned char* into, std::size_t capacity) override {
    std::size_t n = std::min(capacity, failAfter_ - next_);
    if (piece_ != 0) n = std::min(n, piece_);
    if (n == 0) {
      failReading("Input/output error");
      return 0;
    }
    std::memcpy(into, bytes_.data() + next_, n);
    next_ += n;
    return n;
  }
  std::uint64_t sizeHint() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t failAfter_;
  std::size_t piece_;
  std::size_t next_ = 0;
};

struct Reading {
  std::size_t piece;
  unsigned jobs;
  std::size_t chunkBytes;
};

// Pieces of every small size, and threads with chunks small enough that the failure falls in
// the loader's chunk, in a worker's, and on a chunk's edge.
const Reading kReadings[] = {{0, 1, 0},  {1, 1, 0},  {2, 1, 0},  {3, 1, 0},  {5, 1, 0},
                             {7, 1, 0},  {64, 1, 0}, {0, 3, 8},  {1, 3, 8},  {0, 3, 13},
                             {3, 3, 13}, {0, 3, 32}, {2, 3, 32}, {0, 2, 64}};

test::RunResult viewFailing(const std::string& file, std::size_t failAfter, const Reading& reading) {
  LoadOptions options;
  options.jobs = static_cast<int>(reading.jobs);
  options.chunkBytes = reading.chunkBytes;
  return test::captureRun([&](RunSinks& sinks) {
    return viewDefinition(sinks, "t.def",
                          std::make_unique<FailingSource>(file, failAfter, reading.piece), nullptr,
                          options, 2);
  });
}

const char kNotReadable[] = "Definition file:\tt.def\nDefinition file not readable: t.def\n";

TEST(ReadError, ASoundFileWhoseReadFailsAnywhereIsNotReadable) {
  const std::string file =
      "' a comment\nvars = depth\ntabs = 4\n.if?(?$?/x?)then?depth+1.?.\n"
      ".'k' if(depth>0)< put(\"a\")\n>.\nendstatement =\";\"\n.b?[c?]?.\n";
  for (std::size_t failAfter = 0; failAfter <= file.size(); ++failAfter) {
    for (const Reading& reading : kReadings) {
      test::RunResult run = viewFailing(file, failAfter, reading);
      SCOPED_TRACE("failing after " + std::to_string(failAfter) + " bytes, pieces of " +
                   std::to_string(reading.piece) + ", " + std::to_string(reading.jobs) +
                   " threads, chunks of " + std::to_string(reading.chunkBytes));
      EXPECT_EQ(run.output, kNotReadable);
      EXPECT_EQ(run.status, 255);
    }
  }
}

// A fault whose line lies wholly before the failure is the file's; one that the reader met
// before it had all of its line is not.
TEST(ReadError, AFaultIsReportedOnlyWhenItsLineWasReadWhole) {
  const std::string file = "tabs = 1\n\tbad\nspaces = 2\n.a?.\n";
  const std::size_t lineEnd = file.find('\n', 9);
  const std::string fault = "Definition file:\tt.def\nError in Line 2:Illegal character found.\n\"\tbad\"\n";
  for (std::size_t failAfter = 0; failAfter <= file.size(); ++failAfter) {
    for (const Reading& reading : kReadings) {
      test::RunResult run = viewFailing(file, failAfter, reading);
      SCOPED_TRACE("failing after " + std::to_string(failAfter) + " bytes, pieces of " +
                   std::to_string(reading.piece) + ", " + std::to_string(reading.jobs) + " threads");
      EXPECT_EQ(run.output, failAfter > lineEnd ? fault : kNotReadable);
      EXPECT_EQ(run.status, 255);
    }
  }
}

// After an unknown variable the rest of the file is read on for a late declaration of it: a
// read that fails there changes nothing of the report.
TEST(ReadError, AFailureAfterAnUnknownVariableLeavesItsFault) {
  const std::string file = ".'a' count+1.\ntabs = 1\nvars = count\n";
  const std::string fault = "Definition file:\tt.def\nError in Line 1: ( expected.\n\"+1\"\n";
  for (std::size_t failAfter = file.find('\n') + 1; failAfter <= file.size(); ++failAfter) {
    for (const Reading& reading : kReadings) {
      test::RunResult run = viewFailing(file, failAfter, reading);
      SCOPED_TRACE("failing after " + std::to_string(failAfter) + " bytes, pieces of " + std::to_string(reading.piece));
      EXPECT_EQ(run.output, fault);
      EXPECT_EQ(run.status, 255);
    }
  }
}

// The input ends at a Ctrl-Z before the failing read: nothing after it is read, so the run
// is the one of the whole file.
TEST(ReadError, ACtrlZBeforeTheFailureEndsTheFileFirst) {
  const std::string file = std::string("tabs = 1\n.a?.\n\x1a") + "anything";
  test::RunResult whole = test::runInProcess(file);
  for (const Reading& reading : kReadings) {
    test::RunResult run = viewFailing(file, file.find('\x1a') + 1, reading);
    EXPECT_EQ(test::banner() + run.output, whole.output);
    EXPECT_EQ(run.status, whole.status);
  }
}

TEST(ReadError, TheGnuAndJsonFormsGiveTheSystemsReason) {
  Definition definition;
  LoadOptions options;
  options.warnings = true;
  Diagnostics found = definition.load(
      std::make_unique<FailingSource>("vars = unused\n.a?.\n", 12, 4), options);
  ASSERT_EQ(found.readError, std::optional<std::string>("Input/output error"));
  EXPECT_TRUE(found.warnings.empty());
  EXPECT_FALSE(found.fault);
  EXPECT_FALSE(found.sound());

  std::string gnu;
  OutputSink sink(-1);
  sink.captureInto(&gnu);
  writeGnuDiagnostics(sink, "t.def", found);
  sink.flush();
  EXPECT_EQ(gnu, "tarnvell: t.def: Input/output error\n");
  EXPECT_EQ(jsonReportLine("t.def", found, nullptr),
            "{\"file\":\"t.def\",\"sound\":false,\"diagnostics\":["
            "{\"severity\":\"error\",\"code\":-1,\"message\":\"Input/output error\"}]}\n");
}

}  // namespace
}  // namespace tarnvell
