# The language server with Emacs and eglot as its client, in batch mode: tarnvell-mode opens
# a faulty file, eglot starts `tarnvell --lsp`, the fault arrives through flymake, the quick
# fix is applied as eglot applies code actions, and the diagnostics clear. Then, with point
# just after a name, xref finds its definition and eglot-rename renames it; eldoc shows the
# signature of a call being written; and fix all mends two faults at once. Skipped (status
# 77) when Emacs or eglot is not installed; every wait has a timeout.
# Usage: bash lsp_eglot.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)

if ! command -v emacs >/dev/null 2>&1; then
  echo "SKIP: emacs is not installed"
  exit 77
fi
if ! emacs --batch -q --eval "(unless (require 'eglot nil t) (package-initialize) (require 'eglot))" >/dev/null 2>&1; then
  echo "SKIP: eglot is not installed"
  exit 77
fi

work=$(mktemp -d /tmp/tarnvell-eglot.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A project of its own, as eglot wants one.
mkdir -p "$work/project"
git -C "$work/project" init -q
printf "' a misspelt variable\nvars = depth\n.begin?[?\$?]?dpeth+1.?.\n.'a' put(depth).\n" > "$work/project/faulty.def"

cat > "$work/check.el" <<'ELISP'
(defvar check-lines nil)
(defun say (format &rest args) (push (apply #'format format args) check-lines))
(defun wait-until (what predicate)
  (let ((deadline (+ (float-time) 20)))
    (while (and (not (funcall predicate)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (unless (funcall predicate) (error "timed out waiting for %s" what))))

(unless (require 'eglot nil t)
  (package-initialize)
  (require 'eglot))
(require 'tarnvell-mode)
(setq eglot-server-programs (list (list 'tarnvell-mode (getenv "TARNVELL_BINARY") "--lsp")))

(unwind-protect
    (progn
      (find-file (expand-file-name "project/faulty.def" (getenv "WORK")))
      (apply #'eglot (eglot--guess-contact))
      (wait-until "eglot to manage the buffer" (lambda () (and (eglot-current-server) eglot--managed-mode)))
      (flymake-start)
      (wait-until "the diagnostics" (lambda () (flymake-diagnostics)))
      (dolist (diagnostic (flymake-diagnostics))
        (say "diagnostic on line %d: %s" (line-number-at-pos (flymake-diagnostic-beg diagnostic))
             (flymake-diagnostic-text diagnostic)))
      (let* ((diagnostic (car (flymake-diagnostics)))
             (actions (eglot-code-actions (flymake-diagnostic-beg diagnostic)
                                          (flymake-diagnostic-end diagnostic) "quickfix")))
        (say "quick fixes: %s" (mapconcat (lambda (action) (plist-get action :title)) actions ", "))
        (eglot-code-actions (flymake-diagnostic-beg diagnostic) (flymake-diagnostic-end diagnostic)
                            "quickfix" t))
      (say "line 3 now: %s" (save-excursion (goto-char (point-min)) (forward-line 2)
                                            (buffer-substring (point) (line-end-position))))
      ;; Idle timers never fire in batch mode: the change is sent now, as eglot sends it when
      ;; the editor idles.
      (eglot--signal-textDocument/didChange)
      (wait-until "the diagnostics to clear"
                  (lambda () (flymake-start) (accept-process-output nil 0.05) (null (flymake-diagnostics))))
      (say "diagnostics cleared")

      ;; Point just after `depth' in the statement's event.
      (goto-char (point-min)) (forward-line 2) (search-forward "?depth")
      (dolist (xref (xref-backend-definitions 'eglot "LSP identifier at point"))
        (let ((where (xref-item-location xref)))
          (say "definition from a word's end: line %d column %d"
               (xref-file-location-line where) (xref-file-location-column where))))
      (eglot-rename "level")
      (say "renamed from a word's end:\n%s" (buffer-substring-no-properties (point-min) (point-max)))
      (eglot--signal-textDocument/didChange)

      ;; A call being written: eldoc's signature line for the point inside it.
      (goto-char (point-max))
      (insert ".'b' copyto(")
      (eglot--signal-textDocument/didChange)
      (let ((said nil))
        (eglot-signature-eldoc-function (lambda (text &rest _) (setq said (or text "none"))))
        (wait-until "the signature help" (lambda () said))
        (say "signature help: %s" (substring-no-properties said)))
      (insert "'x').\n")

      ;; Two faults, each with its fix-it, mended by one fix-all.
      (goto-char (point-max))
      (insert ".'c' levl+1.\n.d?(e?/f?.\n")
      (eglot--signal-textDocument/didChange)
      (wait-until "the two faults"
                  (lambda () (flymake-start) (accept-process-output nil 0.05) (= 2 (length (flymake-diagnostics)))))
      (eglot-code-actions (point-min) (point-max) "source.fixAll.tarnvell" t)
      (say "after fix all:\n%s" (buffer-substring-no-properties (point-min) (point-max)))
      (eglot--signal-textDocument/didChange)
      (wait-until "the fixed faults to clear"
                  (lambda () (flymake-start) (accept-process-output nil 0.05) (null (flymake-diagnostics))))
      (say "fix all cleared them"))
  (when (eglot-current-server) (eglot-shutdown (eglot-current-server)))
  (with-temp-file (getenv "EMACS_OUTPUT")
    (insert (mapconcat #'identity (nreverse check-lines) "\n") "\n")))
ELISP

WORK=$work TARNVELL_BINARY=$binary EMACS_OUTPUT=$work/got.txt timeout 120 emacs --batch -q \
  -L "$source_dir/editors/emacs" -l "$work/check.el" >"$work/emacs.log" 2>&1
status=$?

cat > "$work/expected.txt" <<'EXPECTED'
diagnostic on line 3: tarnvell [12]: unknown name 'dpeth' (did you mean the variable 'depth'?)
quick fixes: Replace 'dpeth' with 'depth'
line 3 now: .begin?[?$?]?depth+1.?.
diagnostics cleared
definition from a word's end: line 2 column 7
renamed from a word's end:
' a misspelt variable
vars = level
.begin?[?$?]?level+1.?.
.'a' put(level).

signature help: copyto('c'): Copies the input to the output up to and including the next character c.
'c': the character with which the copying stops, copied too: copyto('\"') after a double quote copies the string through its closing quote; one character or one escape (\n, \t, \", \', \\) between apostrophes; a full stop cannot be written, since it ends the text
after fix all:
' a misspelt variable
vars = level
.begin?[?$?]?level+1.?.
.'a' put(level).
.'b' copyto('x').
.'c' level+1.
.d?(e?/f?)?.

fix all cleared them
EXPECTED

if [ $status -ne 0 ] || ! diff -u "$work/expected.txt" "$work/got.txt"; then
  echo "FAIL: eglot's account differs from the expected one (emacs status $status)"
  cat "$work/got.txt" "$work/emacs.log" 2>/dev/null
  exit 1
fi
echo "PASS"
