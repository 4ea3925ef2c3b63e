// The TextMate grammar as VS Code loads it: vscode-textmate on the Oniguruma engine, the
// package's own grammar file, with the bracket scopes that the package's grammar
// contribution gives it. Shared by the tests that tokenize the examples.
"use strict";
const fs = require("fs");
const path = require("path");
const oniguruma = require("vscode-oniguruma");
const textmate = require("vscode-textmate");

const grammarPath = path.join(__dirname, "..", "syntaxes", "tarnvell.tmLanguage.json");
const manifest = JSON.parse(fs.readFileSync(path.join(__dirname, "..", "package.json"), "utf8"));
const contribution = manifest.contributes.grammars.find((g) => g.scopeName === "source.tarnvell");

async function loadGrammar() {
  const wasm = fs.readFileSync(path.join(path.dirname(require.resolve("vscode-oniguruma")), "onig.wasm"));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async () => textmate.parseRawGrammar(fs.readFileSync(grammarPath, "utf8"), grammarPath),
  });
  // As VS Code does: every scope may hold balanced brackets unless the contribution says not.
  return registry.loadGrammarWithConfiguration("source.tarnvell", 1, {
    balancedBracketSelectors: contribution.balancedBracketScopes || ["*"],
    unbalancedBracketSelectors: contribution.unbalancedBracketScopes || [],
  });
}

module.exports = { loadGrammar, INITIAL: textmate.INITIAL };
