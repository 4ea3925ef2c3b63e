// The server under the VS Code client's own protocol libraries (vscode-languageserver-protocol
// on vscode-jsonrpc, as vscode-languageclient uses them): a faulty file is opened, its
// diagnostics awaited, the quick fix of the first applied as the editor applies a
// WorkspaceEdit, and the diagnostics must clear. Needs TARNVELL_BINARY.
"use strict";
const assert = require("assert");
const { spawn } = require("child_process");
const protocol = require("vscode-languageserver-protocol/node");

const binary = process.env.TARNVELL_BINARY || "tarnvell";
const uri = "file:///tmp/faulty.def";
// The event names a variable that was never declared: "depth" is meant.
const faulty = "' a misspelt variable\nvars = depth\n.begin?[?$?]?dpeth+1.?.\n.'a' put(depth).\n";

function withTimeout(promise, what, ms = 10000) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// The text with the TextEdits applied, as an editor applies them: ranges of the text before
// any edit, characters in UTF-16 units (a JavaScript string's own).
function applyEdits(text, edits) {
  const lineStarts = [0];
  for (let i = 0; i < text.length; i++) if (text[i] === "\n") lineStarts.push(i + 1);
  const offset = (p) => Math.min(lineStarts[p.line] + p.character, text.length);
  const sorted = [...edits].sort((a, b) => offset(b.range.start) - offset(a.range.start));
  for (const edit of sorted) {
    text = text.slice(0, offset(edit.range.start)) + edit.newText + text.slice(offset(edit.range.end));
  }
  return text;
}

async function main() {
  const server = spawn(binary, ["--lsp"], { stdio: ["pipe", "pipe", "inherit"] });
  const exited = new Promise((resolve) => server.on("exit", (code) => resolve(code)));
  const connection = protocol.createProtocolConnection(
    new protocol.StreamMessageReader(server.stdout),
    new protocol.StreamMessageWriter(server.stdin));
  const published = [];
  let wake = () => {};
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
    published.push(params);
    wake();
  });
  const diagnosticsOf = (version) => withTimeout(new Promise((resolve) => {
    const look = () => {
      const found = published.find((p) => p.uri === uri && p.version === version);
      if (found) resolve(found.diagnostics);
    };
    wake = look;
    look();
  }), `the diagnostics of version ${version}`);
  connection.listen();

  const initialized = await withTimeout(connection.sendRequest(protocol.InitializeRequest.type, {
    processId: process.pid,
    rootUri: null,
    capabilities: {
      textDocument: {
        publishDiagnostics: { relatedInformation: true },
        codeAction: { codeActionLiteralSupport: { codeActionKind: { valueSet: ["quickfix"] } } },
        synchronization: { didSave: true },
      },
    },
  }), "initialize");
  assert.ok(initialized.capabilities.codeActionProvider, "the server offers no code actions");
  connection.sendNotification(protocol.InitializedNotification.type, {});
  connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {
    textDocument: { uri, languageId: "tarnvell", version: 1, text: faulty },
  });
  const diagnostics = await diagnosticsOf(1);
  assert.ok(diagnostics.length > 0, "the faulty file has no diagnostics");
  const fault = diagnostics.find((d) => d.severity === protocol.DiagnosticSeverity.Error);
  assert.ok(fault, "no error among the diagnostics");
  assert.strictEqual(fault.range.start.line, 2);

  const actions = await withTimeout(connection.sendRequest(protocol.CodeActionRequest.type, {
    textDocument: { uri },
    range: fault.range,
    context: { diagnostics: [fault], only: ["quickfix"] },
  }), "the code actions");
  const fix = (actions || []).find((a) => a.kind === "quickfix" && a.edit);
  assert.ok(fix, `no quick fix among ${JSON.stringify(actions)}`);
  assert.deepStrictEqual(fix.diagnostics, [fault]);
  let edits = (fix.edit.changes || {})[uri];
  if (!edits && fix.edit.documentChanges) {
    edits = fix.edit.documentChanges.filter((c) => c.textDocument.uri === uri).flatMap((c) => c.edits);
  }
  assert.ok(edits && edits.length > 0, "the quick fix changes nothing in the file");
  const mended = applyEdits(faulty, edits);
  assert.strictEqual(mended, faulty.replace("dpeth", "depth"));

  connection.sendNotification(protocol.DidChangeTextDocumentNotification.type, {
    textDocument: { uri, version: 2 },
    contentChanges: [{ text: mended }],
  });
  assert.deepStrictEqual(await diagnosticsOf(2), [], "the diagnostics did not clear");

  await withTimeout(connection.sendRequest(protocol.ShutdownRequest.type), "shutdown");
  connection.sendNotification(protocol.ExitNotification.type);
  assert.strictEqual(await withTimeout(exited, "the server's exit"), 0);
  connection.dispose();
  console.log(`PASS: "${fix.title}" applied, the diagnostics cleared`);
}

main().catch((error) => {
  console.error(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
