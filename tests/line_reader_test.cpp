// The line reader's counting, text mode, position and put-back, over memory handed out in
// chosen pieces so that every case also falls across buffer edges; and the character classes.
#include <gtest/gtest.h>

#include <string>

#include "reader/char_class.h"
#include "reader/line_reader.h"

namespace tarnvell {
namespace {

LineReader readerOver(const std::string& bytes, std::size_t piece = 0) {
  LineReader reader;
  reader.open(std::make_unique<MemorySource>(bytes, piece));
  return reader;
}

// Takes everything and returns what was delivered.
std::string drain(LineReader& reader) {
  std::string taken;
  for (int c; (c = reader.get()) != LineReader::kEnd;) taken.push_back(static_cast<char>(c));
  return taken;
}

TEST(LineReader, CountsNewlinesTakenAndGivenBack) {
  LineReader reader = readerOver("a\nb");
  EXPECT_EQ(reader.line(), 1);
  EXPECT_EQ(reader.get(), 'a');
  EXPECT_EQ(reader.get(), '\n');
  EXPECT_EQ(reader.get(), 'b');
  EXPECT_EQ(reader.line(), 2);
  reader.putBack('b');
  EXPECT_EQ(reader.line(), 2);
  reader.putBack('\n');
  EXPECT_EQ(reader.line(), 1);
  EXPECT_EQ(reader.get(), '\n');
  EXPECT_EQ(reader.line(), 2);
}

TEST(LineReader, CrLfReadsLikeLfButPositionCountsEveryByte) {
  for (std::size_t piece : {0, 1, 2, 3}) {
    LineReader lf = readerOver("ab\ncd\n", piece);
    LineReader crlf = readerOver("ab\r\ncd\r\n", piece);
    EXPECT_EQ(drain(lf), "ab\ncd\n");
    EXPECT_EQ(drain(crlf), "ab\ncd\n");
    EXPECT_EQ(crlf.position(), 8u);
    EXPECT_EQ(crlf.line(), 3);
  }
}

TEST(LineReader, CarriageReturnCountsOnceSteppedOver) {
  LineReader reader = readerOver("-\r\nx");
  EXPECT_EQ(reader.get(), '-');
  EXPECT_EQ(reader.position(), 1u);
  EXPECT_EQ(reader.get(), '\n');
  EXPECT_EQ(reader.position(), 3u);
}

TEST(LineReader, CtrlZEndsTheInputShortOfTheSize) {
  for (std::size_t piece : {0, 1, 4}) {
    LineReader reader = readerOver("abc\x1a" "def", piece);
    EXPECT_EQ(drain(reader), "abc");
    EXPECT_EQ(reader.position(), 3u);
    EXPECT_EQ(reader.get(), LineReader::kEnd);
    EXPECT_EQ(reader.position(), 3u);
  }
}

TEST(LineReader, EndOfInputAndByte255CanBothBeGivenBack) {
  LineReader reader = readerOver("a\xff");
  EXPECT_EQ(reader.get(), 'a');
  EXPECT_EQ(reader.get(), 255);
  EXPECT_EQ(reader.get(), LineReader::kEnd);
  reader.putBack(255);  // the end
  reader.putBack(255);  // the byte
  EXPECT_EQ(reader.position(), 1u);
  EXPECT_EQ(reader.get(), 255);
  EXPECT_EQ(reader.get(), LineReader::kEnd);
  EXPECT_EQ(reader.get(), LineReader::kEnd);
}

TEST(LineReader, TwoCharactersGivenBackAcrossEdgesAndCarriageReturns) {
  // Every split of the input into pieces puts a buffer edge somewhere in the run.
  for (std::size_t piece = 1; piece <= 6; ++piece) {
    LineReader reader = readerOver("x?\r\r\n.y", piece);
    EXPECT_EQ(reader.get(), 'x');
    EXPECT_EQ(reader.get(), '?');
    EXPECT_EQ(reader.get(), '\n');
    EXPECT_EQ(reader.get(), '.');
    reader.putBack('.');
    reader.putBack('\n');
    EXPECT_EQ(reader.line(), 1);
    EXPECT_EQ(reader.position(), 4u) << piece;
    EXPECT_EQ(reader.get(), '\n');
    EXPECT_EQ(reader.get(), '.');
    EXPECT_EQ(reader.get(), 'y');
    EXPECT_EQ(reader.line(), 2);
  }
}

TEST(LineReader, PutBackAfterALongRunOfCarriageReturns) {
  // Far more carriage returns than one block holds lie between the two characters.
  std::string bytes = "?" + std::string(700000, '\r') + ".";
  LineReader reader = readerOver(bytes, 4096);
  EXPECT_EQ(reader.get(), '?');
  EXPECT_EQ(reader.get(), '.');
  reader.putBack('.');
  reader.putBack('?');
  EXPECT_EQ(reader.position(), 0u);
  EXPECT_EQ(reader.get(), '?');
  EXPECT_EQ(reader.get(), '.');
  EXPECT_EQ(reader.position(), bytes.size());
}

TEST(LineReader, ReadLineStopsAtTheDelimiterAndCounts) {
  std::string text;
  LineReader lines = readerOver("ab\nc");
  lines.readLine(text, '\n');
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(lines.line(), 2);
  lines.readLine(text, '\n');
  EXPECT_EQ(text, "c");
  EXPECT_EQ(lines.line(), 3);  // a last line without its newline still counts

  LineReader dots = readerOver("x\ny.z");
  dots.readLine(text, '.');
  EXPECT_EQ(text, "x\ny");
  EXPECT_EQ(dots.line(), 2);
}

// What a report quotes comes from held bytes: the line around an offset, carriage returns
// and all, read on to its end when the position has not got there yet.
TEST(LineReader, HeldLinesAreReadOnToTheirEnd) {
  LineReader reader = readerOver("one\r\ntwo words\r\nthree", 3);
  reader.holdFrom(0);
  EXPECT_EQ(reader.get(), 'o');
  EXPECT_EQ(reader.lineEndAfter(0), 4u);
  for (int i = 0; i < 5; ++i) reader.get();
  EXPECT_EQ(reader.position(), 7u);
  EXPECT_EQ(reader.lineStartBefore(7), 5u);
  EXPECT_EQ(reader.lineEndAfter(7), 15u);
  EXPECT_EQ(reader.held(5, 15), "two words\r");
  EXPECT_EQ(reader.lineEndAfter(16), 21u);  // the last line ends with the input
  EXPECT_EQ(reader.position(), 7u);
  EXPECT_EQ(reader.line(), 2);
  EXPECT_EQ(drain(reader), "o words\nthree");
}

TEST(LineReader, OnlyReturnsLeftAtTheEndButNotAtACtrlZ) {
  LineReader returns = readerOver("ab\n\r\r", 1);
  EXPECT_EQ(drain(returns).size(), 3u);
  EXPECT_TRUE(returns.onlyReturnsLeft());
  LineReader more = readerOver("\r\rx", 1);
  EXPECT_FALSE(more.onlyReturnsLeft());
  EXPECT_EQ(more.get(), 'x');
  LineReader ctrlZ = readerOver("a\r\x1a\r", 1);
  EXPECT_EQ(ctrlZ.get(), 'a');
  EXPECT_FALSE(ctrlZ.onlyReturnsLeft());
  EXPECT_EQ(ctrlZ.get(), LineReader::kEnd);
  EXPECT_FALSE(ctrlZ.onlyReturnsLeft());
  EXPECT_TRUE(readerOver("").onlyReturnsLeft());
}

TEST(CharClasses, ClassifyInRangeSkipBlanks) {
  EXPECT_EQ(classify('_'), CharClass::Word);
  EXPECT_EQ(classify('7'), CharClass::Word);
  EXPECT_EQ(classify('Q'), CharClass::Word);
  for (int c : {13, int('-'), int('?'), 200, 0, 26}) EXPECT_EQ(classify(static_cast<unsigned char>(c)), CharClass::Symbol) << c;
  for (unsigned char c : {9, 10, 32}) EXPECT_EQ(classify(c), CharClass::Blank);
  EXPECT_EQ(classify(255), CharClass::EndOfInput);
  for (int c = 128; c <= 255; ++c) EXPECT_FALSE(inRange(static_cast<unsigned char>(c), '0', '9'));
  EXPECT_EQ(skipBlanks(" \t\n", 0), 3u);
  EXPECT_EQ(skipBlanks(" \tx ", 0), 2u);
}

}  // namespace
}  // namespace tarnvell
