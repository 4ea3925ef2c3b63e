// Quick fixes: a fault or a warning with fix-its that meets the range asked about becomes one
// code action of the kind quickfix, with the diagnostic it mends and its fix-its as the edits.
#include <cctype>

#include "diag/gnu_report.h"
#include "lsp/features.h"

namespace tarnvell::lsp {

namespace {

// The diagnostic's range, as offsets of the text.
std::pair<std::uint64_t, std::uint64_t> offsetsOf(const LineIndex& lines, const nlohmann::json& range) {
  auto offset = [&](const nlohmann::json& position) {
    return lines.offset(Position{position.at("line").get<std::int64_t>(), position.at("character").get<std::int64_t>()});
  };
  return {offset(range.at("start")), offset(range.at("end"))};
}

std::string titleOf(const std::vector<FixIt>& fixIts) {
  std::string title;
  for (const FixIt& fixIt : fixIts) {
    if (!title.empty()) title += ", ";
    title += fixItSummary(fixIt);
  }
  if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

}  // namespace

nlohmann::json codeActionsIn(const CheckedText& checked, const std::string& uri, std::uint64_t begin,
                             std::uint64_t end) {
  nlohmann::json actions = nlohmann::json::array();
  auto offer = [&](nlohmann::json diagnostic, const std::vector<FixIt>& fixIts) {
    if (fixIts.empty()) return;
    auto [from, to] = offsetsOf(checked.lines, diagnostic.at("range"));
    if (to < begin || from > end) return;
    nlohmann::json edits = nlohmann::json::array();
    bool preferred = true;
    for (const FixIt& fixIt : fixIts) {
      preferred = preferred && fixIt.machineApplicable;
      edits.push_back({{"range", rangeOf(checked.lines, fixIt.offset, fixIt.offset + fixIt.length)},
                       {"newText", fixIt.replacement}});
    }
    actions.push_back({{"title", titleOf(fixIts)},
                       {"kind", "quickfix"},
                       {"diagnostics", nlohmann::json::array({std::move(diagnostic)})},
                       {"isPreferred", preferred},
                       {"edit", {{"changes", {{uri, std::move(edits)}}}}}});
  };
  inFileOrder(
      checked.diagnostics,
      [&](const Warning& warning) { offer(diagnosticOf(checked, warning, uri), warning.fixIts); },
      [&](const Fault& fault) { offer(diagnosticOf(checked, fault, uri), fault.fixIts); });
  return actions;
}

}  // namespace tarnvell::lsp
