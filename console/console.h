// The text console that the drawing and the pager use: 80 columns, 25 rows, 1-based
// coordinates. A placement outside the screen leaves the cursor where it is.
#pragma once

#include <string_view>

namespace tarnvell {

class Console {
 public:
  virtual ~Console() = default;
  // Blanks every cell and puts the cursor at column 1, row 1.
  virtual void clear() = 0;
  // Puts the cursor at (column, row); outside 1..80 x 1..25 nothing moves.
  virtual void place(long long column, long long row) = 0;
  virtual long long column() const = 0;
  virtual long long row() const = 0;
  // Writes one byte at the cursor (a newline moves to the start of the next row).
  virtual void write(unsigned char byte) = 0;
  // Writes the bytes one after the other, as write(byte) would.
  virtual void write(std::string_view bytes) {
    for (char c : bytes) write(static_cast<unsigned char>(c));
  }
  // Waits for one key press; the key is not examined.
  virtual void waitKey() = 0;
};

}  // namespace tarnvell
