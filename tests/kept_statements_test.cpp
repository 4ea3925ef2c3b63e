// Kept statement bytes: each statement read back whole wherever its block lies, the bytes of a
// check on another thread moved into the pool and taken over with their lines moved, and
// pool pieces that never overlap, small or larger than a region.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "loader/kept_statements.h"

namespace tarnvell {
namespace {

std::string statementOf(std::size_t i) { return std::string(1 + i % 7, static_cast<char>('a' + i % 26)) + "?."; }

TEST(KeptStatements, ReadBackEveryStatementWholeAcrossBlocks) {
  KeptStatements kept(std::make_shared<BytePool>(), 16);  // most blocks hold two or three
  for (std::size_t i = 0; i < 200; ++i) kept.add(statementOf(i), i * 10, static_cast<std::int64_t>(i) + 1, static_cast<int>(i % 200));
  kept.add(std::string(40, 'z') + "?.", 5000, 999, 3);  // longer than a block
  ASSERT_EQ(kept.count(), 201u);
  for (std::size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(kept.bytes(i), statementOf(i)) << i;
    EXPECT_EQ(kept.line(i), static_cast<std::int64_t>(i) + 1);
    EXPECT_EQ(kept.variablesBefore(i), static_cast<int>(i % 200));
  }
  EXPECT_EQ(kept.bytes(200), std::string(40, 'z') + "?.");
  EXPECT_EQ(kept.fileOffset(200), 5000u);
}

TEST(KeptStatements, TakeOverAWorkersStatementsMovedIntoThePool) {
  KeptStatements loader;
  loader.add("first?.", 0, 1, 0);
  KeptStatements worker(nullptr, 8);
  for (std::size_t i = 0; i < 5; ++i) worker.add(statementOf(i), 100 + i, static_cast<std::int64_t>(i) + 1, 2);
  worker.moveInto(*loader.pool());
  loader.takeFrom(worker, 2, 40);  // the worker's first two were read from a false start
  loader.add("last?.", 900, 90, 2);
  EXPECT_EQ(worker.count(), 0u);
  ASSERT_EQ(loader.count(), 5u);
  EXPECT_EQ(loader.bytes(0), "first?.");
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(loader.bytes(i - 1), statementOf(i));
    EXPECT_EQ(loader.line(i - 1), static_cast<std::int64_t>(i) + 41);
    EXPECT_EQ(loader.fileOffset(i - 1), 100 + i);
  }
  EXPECT_EQ(loader.bytes(4), "last?.");
}

TEST(KeptStatements, CountOnlyKeepsNoBytesButCountsWhatIsTakenOver) {
  KeptStatements kept;
  kept.countOnly();
  kept.add("a?.", 0, 1, 0);
  KeptStatements worker(nullptr);
  worker.countOnly();
  worker.add("b?.", 5, 2, 0);
  worker.add("c?.", 9, 3, 0);
  kept.takeFrom(worker, 1, 0);
  EXPECT_EQ(kept.count(), 2u);
}

TEST(BytePool, PiecesNeverOverlapWhateverTheirSize) {
  BytePool pool;
  std::vector<std::pair<char*, std::size_t>> pieces;
  // 9 MiB is over a quarter of a region: it has one of its own.
  const std::size_t sizes[] = {1, 15, 16, 4096, std::size_t{9} << 20, 3, std::size_t{5} << 20, 17};
  for (int round = 0; round < 4; ++round) {
    for (std::size_t size : sizes) {
      char* piece = pool.take(size);
      piece[0] = piece[size - 1] = static_cast<char>(round + 1);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % 16, 0u);
      pieces.emplace_back(piece, size);
    }
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      bool apart = pieces[i].first + pieces[i].second <= pieces[j].first ||
                   pieces[j].first + pieces[j].second <= pieces[i].first;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  // Each piece still holds what its round wrote.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    char expected = static_cast<char>(i / (sizeof sizes / sizeof sizes[0]) + 1);
    EXPECT_EQ(pieces[i].first[0], expected);
    EXPECT_EQ(pieces[i].first[pieces[i].second - 1], expected);
  }
}

}  // namespace
}  // namespace tarnvell
