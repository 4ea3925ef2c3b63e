// The TextMate grammar as VS Code runs it (vscode-textmate on the Oniguruma engine): the
// shipped examples are tokenized line by line, chosen tokens must carry their scopes, no
// token of a sound file is marked illegal, and every item ends where the file's next item
// begins (no begin/end pair runs on past it).
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");
const textmate = require("vscode-textmate");
const { loadGrammar } = require("./textmate");

const root = process.env.TARNVELL_SOURCE_DIR || path.join(__dirname, "..", "..", "..");

// Every token of a text: line (from 1), text, scopes.
function tokenize(grammar, text) {
  const tokens = [];
  let state = textmate.INITIAL;
  const lines = text.split("\n");
  lines.forEach((line, index) => {
    const result = grammar.tokenizeLine(line, state);
    for (const token of result.tokens) {
      tokens.push({ line: index + 1, text: line.slice(token.startIndex, token.endIndex), scopes: token.scopes });
    }
    state = result.ruleStack;
    // At the start of a line that begins an item, the state must be the file's own.
    const next = lines[index + 1];
    if (next !== undefined && /^[.'A-Za-z0-9_]/.test(next) && !/^\s/.test(next) && state.depth !== 1) {
      const open = lines.slice(0, index + 1).length;
      throw new Error(`line ${open + 1} begins an item inside an unfinished one`);
    }
  });
  return tokens;
}

// [file, line, token text, a scope the token must carry]
const expected = [
  ["sample.def", 1, "'", "punctuation.definition.comment.tarnvell"],
  ["sample.def", 1, " sample", "comment.line.quote.tarnvell"],
  ["sample.def", 2, "tabs", "variable.language.tarnvell"],
  ["sample.def", 2, "4", "constant.numeric.tarnvell"],
  ["sample.def", 3, "vars", "keyword.other.vars.tarnvell"],
  ["sample.def", 3, "depth", "variable.other.declaration.tarnvell"],
  ["sample.def", 4, "endstatement", "keyword.other.setting.tarnvell"],
  ["sample.def", 4, ";", "string.quoted.double.tarnvell"],
  ["sample.def", 5, "begin", "string.unquoted.pattern.tarnvell"],
  ["sample.def", 5, "?[", "keyword.operator.pattern.tarnvell"],
  ["sample.def", 5, "?$", "variable.language.wildcard.tarnvell"],
  ["sample.def", 5, "?]", "keyword.operator.pattern.tarnvell"],
  ["sample.def", 5, "depth", "meta.event.tarnvell"],
  ["sample.def", 5, "depth", "variable.other.tarnvell"],
  ["sample.def", 5, "+", "keyword.operator.tarnvell"],
  ["sample.def", 5, "1", "constant.numeric.tarnvell"],
  ["sample.def", 5, "?.", "keyword.operator.pattern.end.tarnvell"],
  ["sample.def", 6, "{", "entity.name.function.event.tarnvell"],
  ["sample.def", 6, "put", "support.function.tarnvell"],
  ["sample.def", 6, "{", "string.quoted.double.tarnvell"],
  ["clike.def", 5, "\\\"", "constant.character.escape.tarnvell"],
  ["clike.def", 12, "\\\\", "constant.character.escape.tarnvell"],
  ["clike.def", 22, "?(", "keyword.operator.pattern.tarnvell"],
  ["clike.def", 22, "?/", "keyword.operator.pattern.tarnvell"],
  ["clike.def", 22, "?*", "variable.language.wildcard.tarnvell"],
  ["clike.def", 22, "<", "string.unquoted.pattern.tarnvell"],
  ["clike.def", 23, "...", "variable.language.wildcard.tarnvell"],
  ["clike.def", 30, "if", "keyword.control.conditional.tarnvell"],
  ["clike.def", 30, "<", "keyword.operator.comparison.tarnvell"],
  ["clike.def", 30, "16", "constant.numeric.tarnvell"],
  ["clike.def", 30, "<", "punctuation.section.block.tarnvell"],
  ["clike.def", 30, ">", "punctuation.section.block.tarnvell"],
  ["clike.def", 31, "'", "string.unquoted.pattern.tarnvell"],
  ["clike.def", 38, "?(", "keyword.operator.pattern.tarnvell"],
  ["clike.def", 40, "??", "constant.character.escape.tarnvell"],
  ["clike.def", 41, "\\n", "constant.character.escape.tarnvell"],
  ["clike.def", 41, "outdelspaces", "support.function.tarnvell"],
  ["clike.def", 41, ";", "string.quoted.double.tarnvell"],
  ["clike.def", 41, "?.", "keyword.operator.pattern.end.tarnvell"],
  ["clike.def", 45, "}", "entity.name.function.event.tarnvell"],
  ["clike.def", 46, "<", "keyword.operator.comparison.tarnvell"],
  ["clike.def", 47, "outdeltabs", "meta.event.definition.tarnvell"],
  ["clike.def", 49, "&", "keyword.operator.logical.tarnvell"],
  ["clike.def", 49, "-", "keyword.operator.tarnvell"],
  ["clike.def", 50, ">=", "keyword.operator.comparison.tarnvell"],
  ["clike.def", 50, "outgoback", "support.function.tarnvell"],
  ["clike.def", 50, "column", "variable.other.tarnvell"],
  ["clike.def", 50, ".", "punctuation.terminator.actions.tarnvell"],
];

// A full stop inside a put string or after a backslash does not end an action text; a
// statement's "??" before "." is a question mark, not the end.
const fixture = [
  ".'a' put(\"x.y\").",
  ".b?put(\"?.\")\\..c ???.",
  "tabs = 1",
].join("\n");
expected.push(
  ["fixture", 1, "x.y", "string.quoted.double.tarnvell"],
  ["fixture", 1, ".", "punctuation.terminator.actions.tarnvell"],
  ["fixture", 2, "?.", "string.quoted.double.tarnvell"],
  ["fixture", 2, "\\.", "constant.character.escape.tarnvell"],
  ["fixture", 2, "??", "constant.character.escape.tarnvell"],
  ["fixture", 2, "?.", "keyword.operator.pattern.end.tarnvell"],
  ["fixture", 3, "tabs", "variable.language.tarnvell"],
);

(async () => {
  const grammar = await loadGrammar();
  const byFile = { fixture: tokenize(grammar, fixture) };
  for (const file of ["sample.def", "clike.def"]) {
    byFile[file] = tokenize(grammar, fs.readFileSync(path.join(root, "examples", file), "utf8"));
    const illegal = byFile[file].filter((t) => t.scopes.some((s) => s.startsWith("invalid.")));
    assert.deepStrictEqual(illegal, [], `${file}: tokens marked illegal`);
  }
  let failures = 0;
  for (const [file, line, text, scope] of expected) {
    const tokens = byFile[file].filter((t) => t.line === line && t.text === text);
    if (!tokens.some((t) => t.scopes.includes(scope))) {
      failures++;
      const seen = byFile[file].filter((t) => t.line === line).map((t) => `${JSON.stringify(t.text)} ${t.scopes.join(" ")}`);
      console.error(`FAIL ${file}:${line} ${JSON.stringify(text)} lacks ${scope}; the line's tokens:\n  ${seen.join("\n  ")}`);
    }
  }
  if (failures > 0) process.exit(1);
  console.log(`PASS: ${expected.length} tokens of the examples carry their scopes`);
})().catch((error) => {
  console.error(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
