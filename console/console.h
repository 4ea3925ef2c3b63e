// The terminal as the pager sees it: its size, the frame it shows, and the keys pressed.
// The real one is in console/terminal.cpp; tests fake it.
#pragma once

#include <string_view>

#include "console/keys.h"
#include "console/screen_painter.h"

namespace tarnvell {

class Console {
 public:
  virtual ~Console() = default;
  virtual TerminalSize size() = 0;
  // Shows a line on the terminal's last row below the listing, which stays above it.
  virtual void showListingPrompt(std::string_view line) = 0;
  // Shows the frame on the whole terminal, in place of whatever it showed.
  virtual void show(const Frame& frame) = 0;
  // Waits for the next key press; Repaint when the frame must be shown again meanwhile.
  virtual Key nextKey() = 0;
  // Blanks the terminal at the end of the pager.
  virtual void clear() = 0;
  // Whether the terminal shows UTF-8 text, so that pages are drawn in the UTF-8 layout.
  virtual bool showsUtf8() const { return false; }
};

}  // namespace tarnvell
