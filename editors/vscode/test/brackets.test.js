// The bracket pairs of language-configuration.json, matched as VS Code's bracket pair
// colouring matches them: in the tokens that the grammar gives no string, comment or regex
// type and that no unbalanced bracket scope of the grammar's contribution covers (an event
// definition's key), each configured opening or closing text found longest first, across
// lines. Every
// pair of the shipped examples must close, in order; a pair of '<' and '>' would not (an
// action's comparisons use them alone), which the matcher must see.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");
const { loadGrammar, INITIAL } = require("./textmate");

const root = process.env.TARNVELL_SOURCE_DIR || path.join(__dirname, "..", "..", "..");
const configuration = JSON.parse(fs.readFileSync(path.join(__dirname, "..", "language-configuration.json"), "utf8"));

// vscode-textmate's encoded token attributes: bits 8 and 9 hold the standard token type
// (0: other; 1, 2, 3: comment, string, regex), bit 10 whether the token may hold brackets.
const holdsBrackets = (attributes) => ((attributes & 0x300) >>> 8) === 0 && (attributes & 0x400) !== 0;

// The faults of a text's brackets under `pairs`: "line:column text" for each bracket that
// closes nothing, closes another's pair or is never closed (line and column from 1).
function bracketFaults(grammar, text, pairs) {
  const closing = new Map(pairs.map(([open, close]) => [open, close]));
  const closers = new Set(pairs.map(([, close]) => close));
  const brackets = [...new Set(pairs.flat())].sort((a, b) => b.length - a.length);
  const faults = [];
  const open = [];
  let state = INITIAL;
  text.split("\n").forEach((line, index) => {
    const result = grammar.tokenizeLine2(line, state);
    state = result.ruleStack;
    const tokens = result.tokens;
    for (let t = 0; t < tokens.length; t += 2) {
      if (!holdsBrackets(tokens[t + 1])) continue;
      const end = t + 2 < tokens.length ? tokens[t + 2] : line.length;
      for (let at = tokens[t]; at < end;) {
        const bracket = brackets.find((b) => line.startsWith(b, at) && at + b.length <= end);
        if (!bracket) {
          at++;
          continue;
        }
        const place = `${index + 1}:${at + 1} ${bracket}`;
        if (closing.has(bracket)) {
          open.push({ bracket, place });
        } else if (closers.has(bracket)) {
          const last = open.pop();
          if (!last) faults.push(`${place} closes nothing`);
          else if (closing.get(last.bracket) !== bracket) faults.push(`${place} closes ${last.place}`);
        }
        at += bracket.length;
      }
    }
  });
  for (const { place } of open) faults.push(`${place} is never closed`);
  return faults;
}

(async () => {
  const grammar = await loadGrammar();
  const pairs = configuration.brackets;
  for (const [open, close] of pairs) {
    assert.ok(!/[<>]/.test(open + close), `${open}${close}: '<' and '>' compare in an action, alone`);
  }
  const files = ["sample.def", "clike.def"];
  const texts = files.map((file) => fs.readFileSync(path.join(root, "examples", file), "utf8"));
  // Brackets inside an action's string and a key that is a bracket are not counted.
  files.push("fixture");
  texts.push([
    ".'(' if(depth<1 | depth>=2)<put(\")\")>,",
    "     copyto(')').",
    ".a?(b?/c?[(d)?]?)?if(depth<=0)<depth+1>.?.",
  ].join("\n"));
  files.forEach((file, i) => {
    assert.deepStrictEqual(bracketFaults(grammar, texts[i], pairs), [], `${file}: unbalanced brackets`);
  });
  // The matcher itself: with '<' and '>' as a pair, the comparisons of clike.def's actions
  // leave brackets open or closing nothing.
  const withAngles = bracketFaults(grammar, texts[1], pairs.concat([["<", ">"]]));
  const lines = [...new Set(withAngles.map((fault) => Number(fault.split(":")[0])))];
  assert.deepStrictEqual(lines, [30, 46, 49, 50], withAngles.join("\n"));
  console.log(`PASS: the brackets of ${files.length} texts are balanced under ${pairs.length} configured pairs`);
})().catch((error) => {
  console.error(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
