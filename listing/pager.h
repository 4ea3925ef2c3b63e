// The pager over the keyword statements on a terminal: what each key does, and the frame the
// terminal shows after it. A page is drawn when it is shown, and kept while it stays.
#pragma once

#include <cstddef>
#include <string>

#include "console/canvas.h"
#include "console/console.h"
#include "listing/statement_pages.h"

namespace tarnvell {

class Pager {
 public:
  // Pages are drawn in the given layout: the UTF-8 one for a terminal that shows UTF-8.
  explicit Pager(const StatementPages& pages, CellLayout layout = CellLayout::Bytes) : pages_(pages) {
    canvas_.setLayout(layout);
  }

  // The line shown below the listing, before the first page.
  std::string listingPrompt() const;
  // What that line shows now: the prompt, a number being typed, or a message.
  std::string listingLine() const;
  // Acts on one key, with the terminal at this size; false when the run ends.
  bool press(const Key& key, TerminalSize size);
  // What the terminal shows now, at this size.
  Frame frame(TerminalSize size);

  // Whether the listing is still shown (also while a number is typed on its line).
  bool onListing() const {
    return mode_ == Mode::Listing || (mode_ == Mode::Number && numberOnListing_);
  }
  // The statement shown (0-based), and the canvas cell at the window's top-left corner
  // (0-based offsets).
  std::size_t current() const { return current_; }
  long long viewColumn() const { return viewColumn_; }
  long long viewRow() const { return viewRow_; }

 private:
  enum class Mode { Listing, Page, Help, Number, Search };
  struct Layout;

  const Canvas& page();
  Layout layoutFor(TerminalSize size);
  bool pressOnPage(const Key& key, TerminalSize size);
  bool pressOnListing(const Key& key);
  void pressInNumber(const Key& key, TerminalSize size, bool& goesOn);
  void leaveNumber();
  void pressInSearch(const Key& key);
  void show(std::size_t statement);
  bool next();
  void search(const std::string& text);
  std::string promptLine() const;

  const StatementPages& pages_;
  Mode mode_ = Mode::Listing;
  std::size_t current_ = 0;
  long long viewColumn_ = 0;
  long long viewRow_ = 0;
  std::string entry_;       // the digits or the search text being typed
  bool numberOnListing_ = false;  // the number is typed on the listing, not on a page
  std::string message_;     // shown on the prompt row until the next key
  std::string lastSearch_;
  Canvas canvas_;
  std::size_t drawn_ = kNone;  // the statement on canvas_
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};

// Runs the pager on the terminal from the listing to the end of the run.
void runPager(const StatementPages& pages, Console& terminal);

}  // namespace tarnvell
