#!/usr/bin/env bash
# Builds the language server's fuzz seed corpus in a folder: whole sessions as a client sends
# them (initialize, a document opened, changed by ranges and whole, every request the server
# answers, shutdown, exit), over each shipped example and a few faulty texts, and a few broken
# streams. The first byte of each seed is the fuzz target's choice of piece size.
# Usage: make_lsp_seeds.sh SOURCE-DIR CORPUS-DIR
set -euo pipefail
export LC_ALL=C
source_dir=$1
corpus=$2
mkdir -p "$corpus"

count=0
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
call() { frame "{\"jsonrpc\":\"2.0\",\"id\":$1,\"method\":\"$2\",\"params\":$3}"; }
tell() { frame "{\"jsonrpc\":\"2.0\",\"method\":\"$1\",\"params\":$2}"; }
# A text as a JSON string's inside.
escaped() { sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/\t/\\t/g' -e 's/\r/\\r/g' | awk '{ printf "%s\\n", $0 }'; }
doc='{"uri":"file:///f.def"}'
at() { echo "{\"textDocument\":$doc,\"position\":{\"line\":$1,\"character\":$2}}"; }

session() {
  local text=$1 piece=$2
  {
    printf "\\x$(printf %02x "$piece")"
    call 1 initialize '{"capabilities":{"textDocument":{"hover":{"contentFormat":["plaintext","markdown"]}}}}'
    tell initialized '{}'
    tell textDocument/didOpen "{\"textDocument\":{\"uri\":\"file:///f.def\",\"languageId\":\"tarnvell\",\"version\":1,\"text\":\"$text\"}}"
    call 2 textDocument/documentSymbol "{\"textDocument\":$doc}"
    call 3 textDocument/semanticTokens/full "{\"textDocument\":$doc}"
    call 4 textDocument/foldingRange "{\"textDocument\":$doc}"
    call 5 textDocument/hover "$(at 2 3)"
    call 6 textDocument/completion "$(at 3 1)"
    call 7 textDocument/definition "$(at 4 10)"
    call 8 textDocument/references "{\"textDocument\":$doc,\"position\":{\"line\":4,\"character\":10},\"context\":{\"includeDeclaration\":true}}"
    call 9 textDocument/documentHighlight "$(at 2 8)"
    call 10 textDocument/prepareRename "$(at 2 8)"
    call 11 textDocument/rename "{\"textDocument\":$doc,\"position\":{\"line\":2,\"character\":8},\"newName\":\"level\"}"
    call 12 textDocument/codeAction "{\"textDocument\":$doc,\"range\":{\"start\":{\"line\":1,\"character\":0},\"end\":{\"line\":3,\"character\":0}},\"context\":{\"diagnostics\":[]}}"
    tell textDocument/didChange "{\"textDocument\":{\"uri\":\"file:///f.def\",\"version\":2},\"contentChanges\":[{\"range\":{\"start\":{\"line\":1,\"character\":0},\"end\":{\"line\":1,\"character\":3}},\"text\":\"x\"}]}"
    call 13 textDocument/hover "$(at 1 0)"
    tell textDocument/didChange "{\"textDocument\":{\"uri\":\"file:///f.def\",\"version\":3},\"contentChanges\":[{\"text\":\"$text\"}]}"
    tell textDocument/didClose "{\"textDocument\":$doc}"
    call 14 shutdown null
    tell exit null
  } >"$corpus/session-$count"
  count=$((count + 1))
}

for file in "$source_dir"/examples/*.def; do
  text=$(escaped <"$file")
  session "$text" 0
  session "$text" 7
done
session "vars = depth\\n.begin?[?\$?]?dpeth+1.?.\\n-\\n.after?depth+1.?.\\n.'z'\\n depth+1.\\n" 1
session "' \\u00e9t\\u00e9 \\ud83d\\ude00\\r\\ntabs = 4\\r\\n.a\\t?/?.\\r\\n" 3
session "vars = a, a\\nstringchar =\\\"x\\n.'k' if(a==1)<put(\\\"x.y\\\")\\n" 255

# Broken streams: headers with no usable length, an id of another kind, garbage bodies.
broken() { { printf '\x05'; printf '%b' "$1"; } >"$corpus/broken-$count"; count=$((count + 1)); }
broken "Content-Length: -5\r\n\r\n{}Content-Length: 2\r\n\r\n{}"
broken "X-Junk: 1\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\"}content-length:3\r\n\r\n[1]"
broken "Content-Length: 40\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":[[[[]]]],\"method\":7}"
broken "Content-Length: 2\n\n{}\n\nContent-Length: 5\r\n\r\nnull!"
echo "$count seeds in $corpus"
