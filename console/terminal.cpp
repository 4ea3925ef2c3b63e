// The pager's console on a real terminal. Until the first frame the terminal shows the
// listing, which was written as plain lines, with a prompt on its last row; a copy of the
// listing is kept to show it again after a resumption or a resize. A frame is painted when
// the pager gives it; after a resumption or a resize the pager is asked for it again.
#include "console/terminal.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <string>
#include <unistd.h>

#include "console/controlling_terminal.h"
#include "console/end_run.h"
#include "console/glyphs.h"
#include "console/key_reader.h"
#include "console/output_sink.h"

namespace tarnvell {

namespace {

class TerminalConsole : public Console {
 public:
  TerminalConsole(OutputSink& sink, bool keysReadable, bool utf8)
      : sink_(sink), keysReadable_(keysReadable), utf8_(utf8) {
    sink_.copySentInto(&listing_);
  }
  ~TerminalConsole() override {
    sink_.copySentInto(nullptr);
    giveBackControllingTerminal();
  }

  TerminalSize size() override { return terminalSize(); }

  void showListingPrompt(std::string_view line) override {
    listingPrompt_ = std::string(line);
    paintListing(false);
  }

  void show(const Frame& frame) override {
    OutputSink& sink = sink_;
    if (onListing_) {
      onListing_ = false;
      std::string().swap(listing_);
      sink.writeRaw(kClearTerminal);
    }
    sink.writeRaw(paintFrame(frame, terminalSize()));
    markPaintUnderWay(true);
    sink.flush();
    markPaintUnderWay(false);
  }

  Key nextKey() override {
    while (queued_.empty()) {
      KeyWait wait = keysReadable_ ? readKey(terminalKeys(), keyBytes_) : KeyWait::NoKey;
      if (wait == KeyWait::Key) {
        for (Key& key : decodeKeys(keyBytes_)) queued_.push_back(std::move(key));
      }
      TerminalNews news = takeTerminalNews();
      if (news.resumed || news.resized) {
        if (!onListing_) return Key{KeyKind::Repaint, {}};  // the keys read stay queued
        paintListing(true);
      }
      if (wait == KeyWait::NoKey) return Key{KeyKind::Closed, {}};
    }
    Key key = std::move(queued_.front());
    queued_.pop_front();
    return key;
  }

  void clear() override { sink_.writeRaw(kClearTerminal); }
  bool showsUtf8() const override { return utf8_; }

 private:
  // The listing (again, after the terminal was used meanwhile) and its prompt on the last row.
  void paintListing(bool again) {
    OutputSink& sink = sink_;
    if (again) {
      sink.writeRaw(kClearTerminal);
      sink.writeRaw(listing_);
    }
    sink.flush();
    sink.copySentInto(nullptr);
    TerminalSize size = terminalSize();
    std::string line;
    appendPlace(1, size.rows, line);
    std::size_t room = static_cast<std::size_t>(std::max(size.columns - 1, 0));
    appendPlainLineGlyphs(std::string_view(listingPrompt_).substr(0, room), line);
    line += "\x1b[K";
    sink.writeRaw(line);
    sink.flush();
  }

  OutputSink& sink_;
  std::string listing_;
  std::string listingPrompt_;
  std::string keyBytes_;
  std::deque<Key> queued_;  // keys that arrived together, handed out one at a time
  bool onListing_ = true;
  bool keysReadable_;
  bool utf8_;
};

}  // namespace

bool outputIsTerminal() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) == 1 && term != nullptr && term[0] != '\0' &&
         std::strcmp(term, "dumb") != 0;
}

bool localeUsesUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string previous = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

std::unique_ptr<Console> openTerminalConsole(OutputSink& sink, bool utf8) {
  if (!outputIsTerminal()) return nullptr;
  bool keysReadable = takeControllingTerminal();
  if (keysReadable) setRunCleanup(giveBackControllingTerminal);
  return std::make_unique<TerminalConsole>(sink, keysReadable, utf8);
}

}  // namespace tarnvell
