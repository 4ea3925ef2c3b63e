// Every capability the server announces, asked for once under the VS Code client's protocol
// libraries, each answer checked against the protocol's 3.17 types (the `is` checks of
// vscode-languageserver-types, and the fields of the types that have none), over a text with
// `日本` and 😀 before the names asked about, so that every position is counted in UTF-16
// units as a JavaScript string counts them. Needs TARNVELL_BINARY; run from a directory whose
// node_modules hold the libraries.
"use strict";
const assert = require("assert");
const { spawn } = require("child_process");
const protocol = require("vscode-languageserver-protocol/node");
const types = require("vscode-languageserver-types");

const binary = process.env.TARNVELL_BINARY || "tarnvell";
const uri = "file:///tmp/wide.def";
const faultyUri = "file:///tmp/faulty.def";
const text = [
  "' 日本 and 😀 in a comment",
  "vars = depth, spare",
  ".日本?[?$?]?depth+1.?.",
  ".'k' put(\"日本😀\"), put(depth), if(depth>0)<copyto('x')>.",
  ".a😀b?(x?/y?)?*...?.",
  "",
].join("\n");
const faulty = "vars = depth\n.'a' dpeth+1.\n.日本?(c?/d?.\n";
const lines = text.split("\n");

// The position of the n-th `word` on a line, plus `shift` units.
function positionOf(line, word, shift = 0, nth = 0) {
  let at = -1;
  for (let i = 0; i <= nth; i++) at = lines[line].indexOf(word, at + 1);
  assert.ok(at >= 0, `no ${word} on line ${line}`);
  return { line, character: at + shift };
}
function rangeOf(line, word, nth = 0) {
  const start = positionOf(line, word, 0, nth);
  return { start, end: { line, character: start.character + word.length } };
}

function withTimeout(promise, what, ms = 10000) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// The checks of the types that vscode-languageserver-types gives no `is` for.
const isString = (v) => typeof v === "string";
const isUinteger = (v) => types.uinteger.is(v);
const isDocumentation = (v) => v === undefined || isString(v) || types.MarkupContent.is(v);
function checkAll(list, check, what) {
  assert.ok(Array.isArray(list), `${what}: not an array: ${JSON.stringify(list)}`);
  list.forEach((each, i) => assert.ok(check(each), `${what}[${i}] is no ${what}: ${JSON.stringify(each)}`));
}
function isCompletionItem(item) {
  return isString(item.label) && (item.kind === undefined || (Number.isInteger(item.kind) && item.kind >= 1 && item.kind <= 25)) &&
    (item.detail === undefined || isString(item.detail)) && isDocumentation(item.documentation) &&
    (item.insertTextFormat === undefined || item.insertTextFormat === 1 || item.insertTextFormat === 2) &&
    (item.textEdit === undefined || types.TextEdit.is(item.textEdit) || types.InsertReplaceEdit.is(item.textEdit));
}
function isSignatureHelp(help) {
  return Array.isArray(help.signatures) && help.signatures.every((s) =>
    isString(s.label) && isDocumentation(s.documentation) && Array.isArray(s.parameters) &&
    s.parameters.every((p) => (isString(p.label) ? s.label.includes(p.label) :
      Array.isArray(p.label) && p.label.length === 2 && p.label.every(isUinteger)) && isDocumentation(p.documentation))) &&
    (help.activeSignature === undefined || (isUinteger(help.activeSignature) && help.activeSignature < help.signatures.length)) &&
    (help.activeParameter === undefined || isUinteger(help.activeParameter));
}
function isDocumentHighlight(h) {
  return types.Range.is(h.range) && (h.kind === undefined || [1, 2, 3].includes(h.kind));
}
function isFullReport(r) {
  return r.kind === protocol.DocumentDiagnosticReportKind.Full && (r.resultId === undefined || isString(r.resultId)) &&
    Array.isArray(r.items) && r.items.every((d) => types.Diagnostic.is(d));
}
function isTextDocumentEdits(edit, documentUri) {
  return types.WorkspaceEdit.is(edit) && Array.isArray(edit.documentChanges) &&
    edit.documentChanges.every((c) => types.TextDocumentEdit.is(c) && c.textDocument.uri === documentUri);
}

async function main() {
  const server = spawn(binary, ["--lsp"], { stdio: ["pipe", "pipe", "inherit"] });
  const exited = new Promise((resolve) => server.on("exit", (code) => resolve(code)));
  const connection = protocol.createProtocolConnection(
    new protocol.StreamMessageReader(server.stdout), new protocol.StreamMessageWriter(server.stdin));
  const published = [];
  let wake = () => {};
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => { published.push(params); wake(); });
  const logged = [];
  connection.onNotification("window/logMessage", (params) => logged.push(params));
  let configurationAsked = 0;
  connection.onRequest(protocol.ConfigurationRequest.type, (params) => {
    configurationAsked++;
    assert.deepStrictEqual(params.items, [{ section: "tarnvell" }]);
    return [{ warnings: [], maxErrors: 100 }];
  });
  const diagnosticsOf = (documentUri, version) => withTimeout(new Promise((resolve) => {
    const look = () => {
      const found = published.find((p) => p.uri === documentUri && p.version === version);
      if (found) resolve(found.diagnostics);
    };
    wake = look;
    look();
  }), `the diagnostics of ${documentUri} version ${version}`);
  connection.listen();
  const ask = (method, params) => withTimeout(connection.sendRequest(method, params), method);

  const initialized = await ask("initialize", {
    processId: process.pid,
    rootUri: null,
    capabilities: {
      workspace: { configuration: true, workspaceEdit: { documentChanges: true } },
      textDocument: {
        publishDiagnostics: { relatedInformation: true, tagSupport: { valueSet: [1, 2] } },
        hover: { contentFormat: ["markdown", "plaintext"] },
        completion: { completionItem: { snippetSupport: true, documentationFormat: ["markdown", "plaintext"] } },
        signatureHelp: { signatureInformation: { documentationFormat: ["markdown", "plaintext"] } },
        codeAction: { codeActionLiteralSupport: { codeActionKind: { valueSet: ["quickfix", "source.fixAll"] } } },
        diagnostic: {},
        inlayHint: {},
        selectionRange: {},
      },
    },
  });
  const capabilities = initialized.capabilities;
  connection.sendNotification(protocol.InitializedNotification.type, {});
  connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
    { textDocument: { uri, languageId: "tarnvell", version: 1, text } });
  const doc = { uri };

  // Diagnostics: the unused variable, tagged Unnecessary, at `spare` after the wide comment.
  const diagnostics = await diagnosticsOf(uri, 1);
  checkAll(diagnostics, types.Diagnostic.is, "Diagnostic");
  assert.deepStrictEqual(diagnostics.map((d) => [d.code, d.range, d.tags]),
    [["unused-variable", rangeOf(1, "spare"), [types.DiagnosticTag.Unnecessary]]]);
  const checked = [];
  const check = (capability, answer, isShape, what) => {
    assert.ok(capabilities[capability], `${capability} is not announced`);
    if (Array.isArray(answer)) checkAll(answer, isShape, what);
    else assert.ok(isShape(answer), `${what}: ${JSON.stringify(answer)}`);
    checked.push(capability);
  };

  // At the end of `depth` after `日本` and 😀: its declaration.
  const depthEnd = positionOf(3, "depth", "depth".length, 1);
  const declaration = rangeOf(1, "depth");
  const definition = await ask("textDocument/definition", { textDocument: doc, position: depthEnd });
  check("definitionProvider", definition, types.Location.is, "Location");
  assert.deepStrictEqual(definition.range, declaration);

  const references = await ask("textDocument/references",
    { textDocument: doc, position: depthEnd, context: { includeDeclaration: true } });
  check("referencesProvider", references, types.Location.is, "Location");
  assert.deepStrictEqual(references.map((r) => r.range),
    [declaration, rangeOf(2, "depth"), rangeOf(3, "depth"), rangeOf(3, "depth", 1)]);

  const highlights = await ask("textDocument/documentHighlight", { textDocument: doc, position: depthEnd });
  check("documentHighlightProvider", highlights, isDocumentHighlight, "DocumentHighlight");
  assert.strictEqual(highlights.length, 4);

  const prepared = await ask("textDocument/prepareRename", { textDocument: doc, position: depthEnd });
  check("renameProvider", prepared, (p) => types.Range.is(p.range) && isString(p.placeholder), "PrepareRenameResult");
  assert.deepStrictEqual(prepared.range, rangeOf(3, "depth", 1));
  const renamed = await ask("textDocument/rename", { textDocument: doc, position: depthEnd, newName: "level" });
  check("renameProvider", renamed, (e) => isTextDocumentEdits(e, uri), "WorkspaceEdit of documentChanges");
  assert.strictEqual(renamed.documentChanges[0].textDocument.version, 1);
  assert.deepStrictEqual(renamed.documentChanges[0].edits.map((e) => e.range), references.map((r) => r.range));

  const hovers = [positionOf(2, "depth", 2), positionOf(2, "日本"), positionOf(3, "put", 1), positionOf(3, "'k'", 1),
    positionOf(4, "?*", 1)];
  for (const position of hovers) {
    const hover = await ask("textDocument/hover", { textDocument: doc, position });
    check("hoverProvider", hover, types.Hover.is, "Hover");
    assert.strictEqual(hover.contents.kind, "markdown");
  }
  const wildcard = await ask("textDocument/hover", { textDocument: doc, position: positionOf(4, "?*", 1) });
  assert.deepStrictEqual(wildcard.range, rangeOf(4, "?*"));

  const symbols = await ask("textDocument/documentSymbol", { textDocument: doc });
  check("documentSymbolProvider", symbols, types.DocumentSymbol.is, "DocumentSymbol");
  const folds = await ask("textDocument/foldingRange", { textDocument: doc });
  check("foldingRangeProvider", folds, types.FoldingRange.is, "FoldingRange");
  const tokens = await ask("textDocument/semanticTokens/full", { textDocument: doc });
  check("semanticTokensProvider", tokens, types.SemanticTokens.is, "SemanticTokens");

  const completions = [positionOf(3, "put", 2), { line: 5, character: 0 }, positionOf(4, "?(", 1)];
  for (const position of completions) {
    const items = await ask("textDocument/completion", { textDocument: doc, position });
    check("completionProvider", items, isCompletionItem, "CompletionItem");
    assert.ok(items.length > 0, `no completion at ${JSON.stringify(position)}`);
  }

  // After "copyto(" on the line with `日本😀`.
  const help = await ask("textDocument/signatureHelp",
    { textDocument: doc, position: positionOf(3, "copyto(", "copyto(".length) });
  check("signatureHelpProvider", help, isSignatureHelp, "SignatureHelp");
  assert.strictEqual(help.signatures[help.activeSignature].label, "copyto('c')");

  const selections = await ask("textDocument/selectionRange",
    { textDocument: doc, positions: [positionOf(4, "x"), positionOf(3, "depth", 0, 1)] });
  check("selectionRangeProvider", selections, types.SelectionRange.is, "SelectionRange");
  // x, which is its alternative too, then the choice part.
  assert.deepStrictEqual(selections[0].parent.range, { start: positionOf(4, "?("), end: positionOf(4, "?*") });

  const hints = await ask("textDocument/inlayHint",
    { textDocument: doc, range: { start: { line: 0, character: 0 }, end: { line: 5, character: 0 } } });
  check("inlayHintProvider", hints, types.InlayHint.is, "InlayHint");
  assert.deepStrictEqual(hints.map((h) => [h.position, h.label]), [[{ line: 2, character: 0 }, "1/2"], [{ line: 4, character: 0 }, "2/2"]]);

  const pulled = await ask("textDocument/diagnostic", { textDocument: doc });
  check("diagnosticProvider", pulled, isFullReport, "FullDocumentDiagnosticReport");
  assert.deepStrictEqual(pulled.items, diagnostics);

  // Quick fixes and fix all, on a faulty text whose second fault follows `日本`.
  connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
    { textDocument: { uri: faultyUri, languageId: "tarnvell", version: 1, text: faulty } });
  const faults = await diagnosticsOf(faultyUri, 1);
  assert.strictEqual(faults.length, 2);
  const whole = { start: { line: 0, character: 0 }, end: { line: 3, character: 0 } };
  const actions = await ask("textDocument/codeAction",
    { textDocument: { uri: faultyUri }, range: whole, context: { diagnostics: faults, only: ["quickfix", "source.fixAll"] } });
  check("codeActionProvider", actions, types.CodeAction.is, "CodeAction");
  assert.deepStrictEqual(actions.map((a) => a.kind), ["quickfix", "quickfix", "source.fixAll.tarnvell"]);
  assert.ok(capabilities.codeActionProvider.codeActionKinds.includes("source.fixAll.tarnvell"));
  const fixAll = actions[2].edit;
  assert.ok(isTextDocumentEdits(fixAll, faultyUri));
  assert.deepStrictEqual(fixAll.documentChanges[0].edits.map((e) => e.range.start),
    [{ line: 1, character: 5 }, { line: 2, character: ".日本?(c?/d".length }]);

  // The settings were asked for once the client was initialized.
  assert.strictEqual(configurationAsked, 1);
  assert.deepStrictEqual(logged, []);
  const announced = Object.keys(capabilities).filter((k) => k.endsWith("Provider")).sort();
  assert.deepStrictEqual([...new Set(checked)].sort(), announced, "a capability was not asked for");

  await ask("shutdown", undefined);
  connection.sendNotification(protocol.ExitNotification.type);
  assert.strictEqual(await withTimeout(exited, "the server's exit"), 0);
  connection.dispose();
  console.log(`PASS: ${announced.length} capabilities, each answer of the protocol's shape`);
}

main().catch((error) => {
  console.error(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
