// The pager's console on a real terminal. The drawing goes into a screen model; the model is
// painted on the terminal whenever a key is awaited, and painted again after a resumption or
// a change of the terminal's size. Until the first page the terminal shows the listing, which
// was written as plain lines; a copy of it is kept to show it again after a resumption.
#include "console/terminal.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "console/controlling_terminal.h"
#include "console/end_run.h"
#include "console/output_sink.h"
#include "console/screen.h"
#include "console/screen_painter.h"

namespace tarnvell {

namespace {

class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(bool keysReadable) : keysReadable_(keysReadable) {
    out().copySentInto(&listing_);
  }
  ~TerminalConsole() override {
    out().copySentInto(nullptr);
    giveBackControllingTerminal();
  }

  void clear() override {
    if (onListing_) {
      onListing_ = false;
      std::string().swap(listing_);
    }
    screen_.clear();
    out().writeRaw(kClearTerminal);
  }
  void place(long long column, long long row) override { screen_.place(column, row); }
  long long column() const override { return screen_.column(); }
  long long row() const override { return screen_.row(); }
  void write(unsigned char byte) override { screen_.write(byte); }
  void write(std::string_view bytes) override { screen_.write(bytes); }

  void waitKey() override {
    show(false);
    for (;;) {
      KeyWait wait = keysReadable_ ? readKey(terminalKeys()) : KeyWait::NoKey;
      TerminalNews news = takeTerminalNews();
      if (news.resumed || (news.resized && !onListing_)) show(true);
      if (wait != KeyWait::Interrupted) return;
    }
  }

 private:
  // Shows what the terminal should hold now; `again` after the terminal was used meanwhile.
  void show(bool again) {
    OutputSink& sink = out();
    if (onListing_) {
      if (again) {
        sink.writeRaw(kClearTerminal);
        sink.writeRaw(listing_);
      }
      sink.flush();
      sink.copySentInto(nullptr);
      return;
    }
    sink.writeRaw(paintScreen(screen_, terminalSize()));
    markPaintUnderWay(true);
    sink.flush();
    markPaintUnderWay(false);
  }

  Screen screen_;
  std::string listing_;
  bool onListing_ = true;
  bool keysReadable_;
};

}  // namespace

bool outputIsTerminal() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) == 1 && term != nullptr && term[0] != '\0' &&
         std::strcmp(term, "dumb") != 0;
}

std::unique_ptr<Console> openTerminalConsole() {
  if (!outputIsTerminal()) return nullptr;
  bool keysReadable = takeControllingTerminal();
  if (keysReadable) setRunCleanup(giveBackControllingTerminal);
  return std::make_unique<TerminalConsole>(keysReadable);
}

}  // namespace tarnvell
