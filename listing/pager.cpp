// The pager's keys and frames. The page shows in the window from the view's cell; the prompt
// stands on row 18 as it always has while the page leaves that row free, and on the window's
// last row otherwise, so that it never hides part of a drawing.
#include "listing/pager.h"

#include <algorithm>
#include <string_view>

#include "console/glyphs.h"
#include "listing/pager_keys.h"

namespace tarnvell {

namespace {

constexpr std::string_view kPrompt = "Hit any key to see the next Keyword statment...";
constexpr std::string_view kHelpReturn = "Any key returns to the page.";
constexpr int kPromptRow = 18;
constexpr long long kColumnStep = 8;
constexpr std::size_t kMaxNumberDigits = 20;

bool isDigit(const Key& key) {
  return key.kind == KeyKind::Text && key.text.size() == 1 && key.text[0] >= '0' &&
         key.text[0] <= '9';
}

TerminalSize atLeastOneCell(TerminalSize size) {
  return {std::max(size.columns, 1), std::max(size.rows, 1)};
}

// Puts the line on a frame row and the cursor after it.
// Puts the line on a frame row and the cursor after it; a UTF-8 frame gets its text as shown.
void putPromptRow(Frame& frame, int row, std::string_view line) {
  std::string& cells = frame.rows[static_cast<std::size_t>(row - 1)];
  std::size_t columns = line.size();
  if (frame.utf8) {
    cells.clear();
    columns = appendUtf8Glyphs(line, cells, false);
  } else {
    cells = std::string(line);
  }
  frame.cursorColumn = static_cast<int>(std::min<std::size_t>(columns + 1, 1 << 20));
  frame.cursorRow = row;
}

}  // namespace

// Where the page and the prompt go in a window of a given size.
struct Pager::Layout {
  int promptRow;
  long long pageRows;       // window rows above the prompt
  long long maxViewColumn;  // the view's offsets that still show the page's far edges
  long long maxViewRow;
  bool fits;                // the whole page shows at once
};

const Canvas& Pager::page() {
  if (drawn_ != current_) {
    pages_.draw(current_, canvas_);
    drawn_ = current_;
  }
  return canvas_;
}

Pager::Layout Pager::layoutFor(TerminalSize size) {
  size = atLeastOneCell(size);
  const Canvas& canvas = page();
  long long width = canvas.width();
  long long height = canvas.height();
  Layout layout{};
  layout.promptRow = size.rows >= kPromptRow && height < kPromptRow ? kPromptRow : size.rows;
  layout.pageRows = layout.promptRow - 1;
  layout.maxViewColumn = std::max(0LL, width - size.columns);
  layout.maxViewRow = std::max(0LL, height - layout.pageRows);
  layout.fits = layout.maxViewColumn == 0 && layout.maxViewRow == 0;
  return layout;
}

std::string Pager::listingPrompt() const {
  std::size_t count = pages_.count();
  if (count == 0) return "No keyword statements follow: any key ends the run.";
  if (count == 1) return "1 keyword statement follows: any key shows it, q quits.";
  return std::to_string(count) + " keyword statements follow: any key shows the first, q quits.";
}

std::string Pager::listingLine() const {
  if (!message_.empty()) return message_;
  if (mode_ == Mode::Number) return "Go to statement: " + entry_;
  return listingPrompt();
}

void Pager::show(std::size_t statement) {
  current_ = statement;
  viewColumn_ = 0;
  viewRow_ = 0;
  mode_ = Mode::Page;
}

bool Pager::next() {
  if (current_ + 1 >= pages_.count()) return false;
  show(current_ + 1);
  return true;
}

void Pager::search(const std::string& text) {
  std::size_t count = pages_.count();
  for (std::size_t step = 1; step <= count; ++step) {
    std::size_t candidate = (current_ + step) % count;
    if (pages_.sourceHolds(candidate, text)) {
      show(candidate);
      return;
    }
  }
  message_ = "Not found: " + text;
}

bool Pager::press(const Key& key, TerminalSize size) {
  message_.clear();
  switch (mode_) {
    case Mode::Listing:
      return pressOnListing(key);
    case Mode::Help:
      mode_ = Mode::Page;
      return true;
    case Mode::Number: {
      bool goesOn = true;
      pressInNumber(key, size, goesOn);
      return goesOn;
    }
    case Mode::Search:
      pressInSearch(key);
      return true;
    case Mode::Page:
      break;
  }
  return pressOnPage(key, size);
}

// Digits start a number, as on a page; any other key but q shows the first statement.
bool Pager::pressOnListing(const Key& key) {
  if (key.is('q') || pages_.count() == 0) return false;
  if (isDigit(key)) {
    mode_ = Mode::Number;
    numberOnListing_ = true;
    entry_ = key.text;
    return true;
  }
  show(0);
  return true;
}

// Back to where the number was begun: the listing or the page.
void Pager::leaveNumber() {
  mode_ = numberOnListing_ ? Mode::Listing : Mode::Page;
  numberOnListing_ = false;
}

bool Pager::pressOnPage(const Key& key, TerminalSize size) {
  if (key.is('q')) return false;
  if (key.is('b') || key.is('p') || key.kind == KeyKind::PageUp) {
    if (current_ > 0) show(current_ - 1);
    return true;
  }
  if (key.is('g') || key.kind == KeyKind::Home) {
    show(0);
    return true;
  }
  if (key.is('G') || key.kind == KeyKind::End) {
    show(pages_.count() - 1);
    return true;
  }
  if (key.is('h') || key.is('?')) {
    mode_ = Mode::Help;
    return true;
  }
  if (isDigit(key)) {
    mode_ = Mode::Number;
    entry_ = key.text;
    return true;
  }
  if (key.is('/')) {
    mode_ = Mode::Search;
    entry_.clear();
    return true;
  }
  if (key.is('n')) {
    if (lastSearch_.empty()) {
      message_ = "No search to repeat: / starts one.";
    } else {
      search(lastSearch_);
    }
    return true;
  }
  bool arrow = key.kind == KeyKind::Up || key.kind == KeyKind::Down ||
               key.kind == KeyKind::Left || key.kind == KeyKind::Right;
  if (!arrow) return next();
  Layout layout = layoutFor(size);
  bool forward = key.kind == KeyKind::Right || key.kind == KeyKind::Down;
  if (layout.fits) {
    if (forward) return next();
    if (current_ > 0) show(current_ - 1);
    return true;
  }
  viewColumn_ = std::min(viewColumn_, layout.maxViewColumn);
  viewRow_ = std::min(viewRow_, layout.maxViewRow);
  switch (key.kind) {
    case KeyKind::Right: viewColumn_ = std::min(viewColumn_ + kColumnStep, layout.maxViewColumn); break;
    case KeyKind::Left: viewColumn_ = std::max(viewColumn_ - kColumnStep, 0LL); break;
    case KeyKind::Down: viewRow_ = std::min(viewRow_ + 1, layout.maxViewRow); break;
    default: viewRow_ = std::max(viewRow_ - 1, 0LL); break;
  }
  return true;
}

void Pager::pressInNumber(const Key& key, TerminalSize size, bool& goesOn) {
  if (isDigit(key)) {
    if (entry_.size() < kMaxNumberDigits) entry_ += key.text;
    return;
  }
  if (key.kind == KeyKind::Backspace) {
    entry_.pop_back();
    if (entry_.empty()) leaveNumber();
    return;
  }
  bool onListing = numberOnListing_;
  leaveNumber();
  if (key.kind == KeyKind::Escape) return;
  if (key.kind != KeyKind::Enter) {
    // Any other key gives the number up and does what it does where the number was begun.
    goesOn = onListing ? pressOnListing(key) : pressOnPage(key, size);
    return;
  }
  std::size_t digits = entry_.find_first_not_of('0');
  std::string_view significant =
      digits == std::string::npos ? std::string_view() : std::string_view(entry_).substr(digits);
  std::string count = std::to_string(pages_.count());
  bool inRange = !significant.empty() &&
                 (significant.size() < count.size() ||
                  (significant.size() == count.size() && significant <= count));
  if (!inRange) {
    message_ = "There is no statement " + entry_ + " (1-" + count + ").";
    return;
  }
  show(std::stoull(std::string(significant)) - 1);
}

void Pager::pressInSearch(const Key& key) {
  switch (key.kind) {
    case KeyKind::Text:
      entry_ += key.text;
      return;
    case KeyKind::Backspace:
      if (entry_.empty()) mode_ = Mode::Page;
      else entry_.pop_back();
      return;
    case KeyKind::Escape:
    case KeyKind::Closed:
      mode_ = Mode::Page;
      return;
    case KeyKind::Enter:
      mode_ = Mode::Page;
      if (!entry_.empty()) lastSearch_ = entry_;
      if (!lastSearch_.empty()) search(lastSearch_);
      return;
    default:
      return;  // the other keys do not belong in a search text
  }
}

std::string Pager::promptLine() const {
  if (!message_.empty()) return message_;
  if (mode_ == Mode::Number) return "Go to statement: " + entry_;
  if (mode_ == Mode::Search) return "/" + entry_;
  return std::string(kPrompt) + "  " + std::to_string(current_ + 1) + "/" +
         std::to_string(pages_.count());
}

Frame Pager::frame(TerminalSize size) {
  size = atLeastOneCell(size);
  Frame frame;
  frame.rows.assign(static_cast<std::size_t>(size.rows), std::string());
  frame.utf8 = canvas_.layout() == CellLayout::Utf8;
  if (mode_ == Mode::Help) {
    std::string_view help = kPagerKeysHelp;
    for (std::size_t row = 0; row + 1 < frame.rows.size() && !help.empty(); ++row) {
      std::size_t end = help.find('\n');
      frame.rows[row] = std::string(help.substr(0, end));
      help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
    }
    putPromptRow(frame, size.rows, kHelpReturn);
    return frame;
  }
  // A window grown since the view was moved shows the page's far edges without a gap; the
  // view itself stays, for the window may shrink again.
  Layout layout = layoutFor(size);
  long long viewColumn = std::min(viewColumn_, layout.maxViewColumn);
  long long viewRow = std::min(viewRow_, layout.maxViewRow);
  const Canvas& canvas = page();
  for (long long row = 1; row <= size.rows; ++row) {
    frame.rows[static_cast<std::size_t>(row - 1)] =
        canvas.rowText(viewRow + row, viewColumn + 1, size.columns);
  }
  putPromptRow(frame, layout.promptRow, promptLine());
  return frame;
}

void runPager(const StatementPages& pages, Console& terminal) {
  Pager pager(pages, terminal.showsUtf8() ? CellLayout::Utf8 : CellLayout::Bytes);
  terminal.showListingPrompt(pager.listingPrompt());
  for (;;) {
    Key key = terminal.nextKey();
    if (key.kind == KeyKind::Repaint) {
      if (!pager.onListing()) terminal.show(pager.frame(terminal.size()));
      continue;
    }
    if (!pager.press(key, terminal.size())) {
      terminal.clear();
      return;
    }
    if (pager.onListing()) {
      terminal.showListingPrompt(pager.listingLine());
    } else {
      terminal.show(pager.frame(terminal.size()));
    }
  }
}

}  // namespace tarnvell
