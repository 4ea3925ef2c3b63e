// Why a file cannot be read: the reason the gnu and json reports give for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "reader/byte_source.h"

namespace tarnvell::test {
namespace {

// Checks openFileSource against real paths: each test gets a new temporary folder, which is
// removed with its contents afterwards. Failed opens go through one helper that expects a null
// source and hands back the reason text for comparison.
class FileSourceReason : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/tarnvell-source-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

  std::string reasonFor(const std::string& name) {
    std::string reason;
    EXPECT_EQ(openFileSource(name, reason), nullptr) << name;
    return reason;
  }

  std::string folder_;
};

TEST_F(FileSourceReason, TheSystemsWordsOrNotARegularFile) {
  EXPECT_EQ(reasonFor(folder_ + "/missing.def"), "No such file or directory");
  EXPECT_EQ(reasonFor(folder_ + "/missing/x.def"), "No such file or directory");
  EXPECT_EQ(reasonFor(folder_), "Is a directory");
  EXPECT_EQ(reasonFor("/dev/null"), "not a regular file");
  std::string fifo = folder_ + "/fifo";
  // Nobody opens the other end, so a plain blocking open for reading would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(reasonFor(fifo), "not a regular file");
}

TEST_F(FileSourceReason, PermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string locked = folder_ + "/locked.def";
  // The temporary stream closes at the end of this statement, before chmod removes all
  // permissions.
  std::ofstream(locked) << "tabs = 4\n";
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  EXPECT_EQ(reasonFor(locked), "Permission denied");
}

TEST_F(FileSourceReason, ARegularFileOpensAndLeavesNoReason) {
  std::string name = folder_ + "/t.def";
  std::ofstream(name) << "tabs = 4\n";
  std::string reason;
  std::unique_ptr<ByteSource> source = openFileSource(name, reason);
  ASSERT_NE(source, nullptr);
  unsigned char bytes[16];
  // "tabs = 4" and its newline make 9 bytes, fewer than the 16 asked for.
  EXPECT_EQ(source->read(bytes, sizeof bytes), 9u);
  EXPECT_EQ(reason, "");
}

}  // namespace
}  // namespace tarnvell::test
