// Folding ranges: each item that runs over several lines (a keyword statement, an event
// definition), and each run of two or more comment lines. Below a fault they are those of the
// items read after it.
#include "lsp/features.h"

namespace tarnvell::lsp {

namespace {

// The line of an item's last byte, its line end and carriage returns aside.
std::int64_t lastLine(const CheckedText& checked, const ItemSpan& item) {
  std::uint64_t last = item.end;
  while (last > item.begin + 1 && (checked.text[last - 1] == '\n' || checked.text[last - 1] == '\r')) --last;
  return checked.lines.position(last - 1).line;
}

void appendFold(std::string& out, std::int64_t from, std::int64_t to, const char* kind) {
  if (out.size() > 1) out.push_back(',');
  out += "{\"startLine\":" + std::to_string(from) + ",\"endLine\":" + std::to_string(to);
  if (kind != nullptr) out += std::string(",\"kind\":\"") + kind + "\"";
  out.push_back('}');
}

}  // namespace

std::string foldingRangesOf(const CheckedText& checked) {
  std::string out = "[";
  std::int64_t commentsFrom = -1;
  std::int64_t commentsTo = -1;
  auto endComments = [&] {
    if (commentsTo > commentsFrom) appendFold(out, commentsFrom, commentsTo, "comment");
    commentsFrom = commentsTo = -1;
  };
  for (const ItemSpan& item : checked.outline.items) {
    std::int64_t line = checked.lines.position(item.begin).line;
    if (item.kind == ItemKind::Comment) {
      if (commentsTo < 0 || line != commentsTo + 1) {
        endComments();
        commentsFrom = line;
      }
      commentsTo = line;
      continue;
    }
    endComments();
    if (item.kind != ItemKind::Statement && item.kind != ItemKind::EventDefinition) continue;
    std::int64_t to = lastLine(checked, item);
    if (to > line) appendFold(out, line, to, nullptr);
  }
  endComments();
  out.push_back(']');
  return out;
}

}  // namespace tarnvell::lsp
