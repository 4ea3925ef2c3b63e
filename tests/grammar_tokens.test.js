// The TextMate grammar against the language server's semantic tokens on the shipped examples
// and tests/grammar_tokens.def:
// each line is coloured character by character both ways (a grammar scope given the semantic
// token type it stands for, by the table below) and the two must agree, kind by kind. A
// disagreement is shown as the line, the characters and the kind each side gave them.
// Usage: node grammar_tokens.test.js <tarnvell-binary> <source-dir>   (NODE_PATH: the packages)
"use strict";
const fs = require("fs");
const path = require("path");
const { spawn } = require("child_process");

const [binary, sourceDir] = process.argv.slice(2);
// The grammar as VS Code loads it, shared with the extension's own tests.
const { loadGrammar, INITIAL } = require(path.join(sourceDir, "editors", "vscode", "test", "textmate.js"));
// The shipped examples, and a fixture of the places where the two could part.
const examples = fs.readdirSync(path.join(sourceDir, "examples")).filter((name) => name.endsWith(".def")).sort()
  .map((name) => path.join("examples", name)).concat([path.join("tests", "grammar_tokens.def")]);

// The innermost scope that names a kind decides; a scope that names none (punctuation, the
// operators of settings and actions) leaves the character uncoloured. An escape inside a
// quoted string is part of the string, as the string is one token.
const kScopes = [
  [/^comment\./, "comment"],
  [/^punctuation\.definition\.comment\./, "comment"],
  [/^keyword\.other\.(setting|vars)\./, "keyword"],
  [/^keyword\.control\.conditional\./, "keyword"],
  [/^keyword\.operator\.pattern\./, "operator"],
  [/^variable\.language\.wildcard\./, "regexp"],
  [/^constant\.character\.escape\./, "macro"],
  [/^string\./, "string"],
  [/^variable\.other\.declaration\./, "variable declaration"],
  [/^variable\./, "variable"],
  [/^constant\.numeric\./, "number"],
  [/^support\.function\./, "function"],
  [/^entity\.name\.function\.event\./, "event"],
];

function kindOfScopes(scopes) {
  const inString = scopes.some((scope) => /^string\.quoted\./.test(scope));
  for (let i = scopes.length - 1; i >= 0; --i) {
    const found = kScopes.find(([pattern]) => pattern.test(scopes[i]));
    if (found) return found[1] === "macro" && inString ? "string" : found[1];
    if (!/^meta\./.test(scopes[i])) return "";
  }
  return "";
}

// The grammar's kinds: for each line, one kind per UTF-16 unit.
function grammarKinds(grammar, lines) {
  let state = INITIAL;
  return lines.map((line) => {
    const result = grammar.tokenizeLine(line, state);
    state = result.ruleStack;
    const kinds = new Array(line.length).fill("");
    for (const token of result.tokens) {
      const kind = kindOfScopes(token.scopes);
      for (let i = token.startIndex; i < Math.min(token.endIndex, line.length); ++i) kinds[i] = kind;
    }
    return kinds;
  });
}

// The language server's answers to semantic tokens over each text, in order.
function serverTokens(texts) {
  return new Promise((resolve, reject) => {
    const server = spawn(binary, ["--lsp"], { stdio: ["pipe", "pipe", "inherit"] });
    const send = (message) => {
      const body = Buffer.from(JSON.stringify({ jsonrpc: "2.0", ...message }));
      server.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
      server.stdin.write(body);
    };
    let buffered = Buffer.alloc(0);
    const answers = new Map();
    let legend = null;
    server.stdout.on("data", (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (;;) {
        const headerEnd = buffered.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const length = Number(/Content-Length: (\d+)/i.exec(buffered.slice(0, headerEnd).toString())[1]);
        if (buffered.length < headerEnd + 4 + length) return;
        const message = JSON.parse(buffered.slice(headerEnd + 4, headerEnd + 4 + length).toString());
        buffered = buffered.slice(headerEnd + 4 + length);
        if (message.id === 1) legend = message.result.capabilities.semanticTokensProvider.legend;
        if (typeof message.id === "number" && message.id > 1 && message.id < 1000) answers.set(message.id, message.result);
        if (message.id === 1000) {
          send({ method: "exit" });
          resolve({ legend, answers: texts.map((_, i) => answers.get(i + 2)) });
        }
      }
    });
    server.on("error", reject);
    send({ id: 1, method: "initialize", params: { capabilities: {} } });
    send({ method: "initialized", params: {} });
    texts.forEach((text, i) => {
      const uri = `file:///example${i}.def`;
      send({ method: "textDocument/didOpen", params: { textDocument: { uri, languageId: "tarnvell", version: 1, text } } });
      send({ id: i + 2, method: "textDocument/semanticTokens/full", params: { textDocument: { uri } } });
    });
    send({ id: 1000, method: "shutdown" });
  });
}

// The server's kinds: for each line, one kind per UTF-16 unit.
function semanticKinds(lines, legend, data) {
  const kinds = lines.map((line) => new Array(line.length).fill(""));
  let line = 0;
  let character = 0;
  for (let i = 0; i + 4 < data.length; i += 5) {
    line += data[i];
    character = data[i] === 0 ? character + data[i + 1] : data[i + 1];
    let kind = legend.tokenTypes[data[i + 3]];
    if (data[i + 4] & 1) kind += " declaration";
    for (let c = character; c < character + data[i + 2] && c < kinds[line].length; ++c) kinds[line][c] = kind;
  }
  return kinds;
}

// The runs of a line where the two disagree: [from, to, grammar's kind, server's kind].
function disagreements(grammar, server) {
  const runs = [];
  for (let c = 0; c < grammar.length; ++c) {
    if (grammar[c] === server[c]) continue;
    const last = runs[runs.length - 1];
    if (last && last[1] === c && last[2] === grammar[c] && last[3] === server[c]) {
      last[1] = c + 1;
    } else {
      runs.push([c, c + 1, grammar[c], server[c]]);
    }
  }
  return runs;
}

async function main() {
  const grammar = await loadGrammar();
  const texts = examples.map((name) => fs.readFileSync(path.join(sourceDir, name), "utf8"));
  const { legend, answers } = await serverTokens(texts);
  let failures = 0;
  let compared = 0;
  texts.forEach((text, i) => {
    const lines = text.split("\n").map((line) => line.replace(/\r$/, ""));
    const fromGrammar = grammarKinds(grammar, lines);
    const fromServer = semanticKinds(lines, legend, answers[i].data);
    lines.forEach((line, n) => {
      compared += 1;
      for (const [from, to, grammarKind, serverKind] of disagreements(fromGrammar[n], fromServer[n])) {
        failures += 1;
        console.log(`${examples[i]}:${n + 1}: ${JSON.stringify(line.slice(from, to))} (characters ${from + 1}-${to}): ` +
                    `grammar ${grammarKind || "none"}, semantic tokens ${serverKind || "none"}`);
        console.log(`  ${line}`);
      }
    });
  });
  if (failures > 0) {
    console.log(`FAIL: ${failures} disagreements`);
    process.exit(1);
  }
  console.log(`PASS: ${compared} lines of ${examples.length} examples agree`);
}

main().catch((error) => {
  console.log(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
