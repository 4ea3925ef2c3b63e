// The listing of string settings and variables, then the statement pages: into a pipe, or
// through the pager on a terminal.
#include "listing/definition_view.h"

#include <string_view>

#include "console/output_sink.h"
#include "listing/page_pool.h"
#include "listing/pager.h"
#include "listing/statement_pages.h"

namespace tarnvell {

namespace {

// Ties a printed label to one or two indexes into the definition's settings.
struct LabelLine {
  int slot;
  std::string_view label;
  int secondSlot;  // -1 when the setting has no second value
};

// The listing prints these rows in table order, whether or not their settings are present.
constexpr LabelLine kLabelLines[] = {
    {StringCharacter, "String Character", StringCharacter2},
    {OneLineComment, "One Line Comment", -1},
    {StartCommentBlock, "Start Comment Block", -1},
    {EndCommentBlock, "End Comment Block", -1},
    {EndStatement, "End Statement", -1},
    {StartBlock, "Start Block", StartBlock2},
    {EndBlock, "End Block", EndBlock2},
    {DuplicateCharacter, "Duplicate Character", -1},
};

}  // namespace

void writeListing(OutputSink& sink, const Definition& definition) {
  sink.write("\nString constants:\n=================\n\n");
  for (const LabelLine& line : kLabelLines) {
    sink.write(line.label);
    sink.write(": ");
    // An absent setting still gets its line, so the output is then just "End Statement: " with
    // nothing after it.
    if (definition.settings[line.slot]) sink.writeForeign(*definition.settings[line.slot]);
    // The sign test must come first, since -1 would index outside the settings. The second value
    // does not depend on the first being present.
    if (line.secondSlot >= 0 && definition.settings[line.secondSlot]) {
      sink.write(" , ");
      sink.writeForeign(*definition.settings[line.secondSlot]);
    }
    sink.write('\n');
  }
  sink.write("\nVariables:\n==========\n\n");
  const VariableTable& variables = definition.variables;
  for (int i = 0; i < variables.count(); ++i) {
    // Names come from the definition, so they go through writeForeign, which keeps their bytes
    // from acting as terminal controls.
    sink.writeForeign(variables.name(i));
    sink.write('=');
    sink.writeNumber(variables.value(i));
    sink.write('\n');
  }
}

// A null terminal selects pipe output; `pages` matters only there, as the pager draws each page on
// demand.
void DefinitionView::show(OutputSink& sink, Console* terminal, const PageWork& pages) const {
  writeListing(sink, definition);
  if (terminal == nullptr) {
    writePipePages(sink, definition, pages);
    return;
  }
  // Must outlive runPager, whose Pager keeps a reference to it.
  DefinitionPages statementPages(definition);
  runPager(statementPages, *terminal);
}

}  // namespace tarnvell
