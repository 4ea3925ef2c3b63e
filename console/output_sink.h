// The buffered writers to standard output and standard error. Everything the program writes
// goes through one of them, handed down from main; each flushes only when its buffer is full,
// when asked, or when the run ends. Bytes that come from outside (the definition file, the
// command line) are written with writeForeign, so that a terminal never receives them as
// control characters. A descriptor that refuses a write fails its sink for the rest of the
// run: what follows is dropped, and the run ends with 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnvell {

class OutputSink {
 public:
  explicit OutputSink(int fd) : fd_(fd) {}

  // Writes the program's own text.
  void write(std::string_view text);
  void write(char byte);
  void writeNumber(long long value);
  // Writes the texts one after the other, as write would each; long ones go to the
  // descriptor together, without a copy.
  void write(const std::string_view* texts, std::size_t count);
  // Writes text that comes from outside; on a terminal it is shown through printable glyphs.
  void writeForeign(std::string_view text);
  // Writes bytes that must reach the terminal as they are (control sequences, glyphs).
  void writeRaw(std::string_view bytes) { write(bytes); }
  // Sends what is buffered; false when the descriptor refused it, now or before.
  bool flush();

  // Whether foreign text is shown through glyphs (the descriptor is a terminal).
  void setTerminal(bool terminal) { terminal_ = terminal; }
  bool terminal() const { return terminal_; }
  // Whether, short of that, foreign control bytes are shown through glyphs, other bytes left as
  // they are (standard error on a terminal, where the gnu report's UTF-8 must stay readable).
  void setControlGlyphs(bool on) { controlGlyphs_ = on; }
  // Whether foreign text is shown as a UTF-8 terminal shows it (before either of the above):
  // its printable characters as they are, every other byte through its glyph.
  void setUtf8(bool on) { utf8_ = on; }
  bool utf8() const { return utf8_; }
  // Whether a write to the descriptor has failed during this run.
  bool failed() const { return failed_; }

  // Tests and the fuzz target collect the output in memory instead of writing it.
  void captureInto(std::string* capture) { capture_ = capture; }
  // Keeps a copy of every byte sent from now on, what is buffered included
  // (none: stops), so that the pager can show the listing again after a suspension.
  void copySentInto(std::string* copy) { copy_ = copy; }

 private:
  void flushIfFull() {
    if (buffer_.size() >= kFlushAt) flush();
  }
  // Writes the bytes to the descriptor; a refusal fails the sink (a closed pipe ends the
  // process as SIGPIPE does).
  void send(const char* bytes, std::size_t size);
  // The same for several runs of bytes at once.
  void sendAll(const std::string_view* texts, std::size_t count);
  static constexpr std::size_t kFlushAt = 1 << 16;

  int fd_;
  std::string buffer_;
  std::string* capture_ = nullptr;
  std::string* copy_ = nullptr;
  bool terminal_ = false;
  bool controlGlyphs_ = false;
  bool utf8_ = false;
  bool failed_ = false;
};

// The two sinks of a run: standard output, and standard error (the gnu reports and the command
// line's complaints).
struct RunSinks {
  OutputSink& out;
  OutputSink& errors;
  bool failed() const { return out.failed() || errors.failed(); }
};

}  // namespace tarnvell
