# The Emacs package: tarnvell-mode is the mode of *.def files, its font-lock colours each
# kind of item, M-x compile with the checker jumps to each report (at its screen column, a
# tab counted to the next multiple of eight), and eglot knows `tarnvell --lsp` for the mode.
# On the shipped examples, outline-minor-mode folds by the items (an item's continuation
# lines, or a comment line's part of the file) and imenu lists the items from the mode's own
# index, or from the language server's symbols while eglot manages the buffer; the settings
# that the mode's commentary gives are what eglot answers the server's question with.
# Skipped (status 77) when Emacs is not installed.
# Usage: bash editors_emacs.test.sh <tarnvell-binary> <source-dir> <build-dir>
set -u

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)

if ! command -v emacs >/dev/null 2>&1; then
  echo "SKIP: emacs is not installed"
  exit 77
fi

work=$(mktemp -d /tmp/tarnvell-emacs.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf "' two faults, each after a tab\nvars = depth\nendstatement =\";\"\n.a\t?/b?.\n.'{' depth+1,put(\"{\").\n.e\t\t?<x?.\n" > "$work/t.def"

# The mode compiles without a warning.
cp "$source_dir/editors/emacs/tarnvell-mode.el" "$work/"
if ! emacs --batch -Q --eval "(setq byte-compile-error-on-warn t)" -f batch-byte-compile \
    "$work/tarnvell-mode.el" >"$work/compile.log" 2>&1; then
  echo "FAIL: tarnvell-mode.el does not compile cleanly"
  cat "$work/compile.log"
  exit 1
fi
rm -f "$work/tarnvell-mode.el" "$work/tarnvell-mode.elc"

cat > "$work/check.el" <<'ELISP'
(defvar check-lines nil)
(defun say (format &rest args) (push (apply #'format format args) check-lines))
(defun face-at (line column)
  (save-excursion
    (goto-char (point-min))
    (forward-line (1- line))
    (forward-char (1- column))
    (get-text-property (point) 'face)))

(find-file (expand-file-name "t.def" default-directory))
(font-lock-ensure)
(say "mode %s" major-mode)
(dolist (place '((1 3) (2 1) (2 8) (3 1) (3 16) (4 4) (5 3) (5 6) (5 14) (5 18) (6 5)))
  (say "%d:%d %s" (car place) (cadr place) (apply #'face-at place)))

;; The checker through M-x compile, every report followed.
(let ((compilation-buffer (compile (concat tarnvell-program " --check --max-errors=0 t.def"))))
  (while (get-buffer-process compilation-buffer) (accept-process-output nil 0.1))
  (let ((next 0))
    (condition-case nil
        (while t
          (if (= next 0) (first-error) (next-error))
          (setq next (1+ next))
          (say "report at line %d, column %d" (line-number-at-pos) (1+ (current-column))))
      (error nil))))

(unless (require 'eglot nil t)
  (package-initialize)
  (require 'eglot))
(say "eglot server %S" (cdr (assoc 'tarnvell-mode eglot-server-programs)))
(with-temp-file (getenv "EMACS_OUTPUT")
  (insert (mapconcat #'identity (nreverse check-lines) "\n") "\n"))
ELISP

(cd "$work" && EMACS_OUTPUT="$work/got.txt" timeout 60 emacs --batch -q -L "$source_dir/editors/emacs" \
  -l tarnvell-mode --eval "(setq tarnvell-program \"$binary\")" -l "$work/check.el" >"$work/emacs.log" 2>&1)

cat > "$work/expected.txt" <<EXPECTED
mode tarnvell-mode
1:3 font-lock-comment-face
2:1 font-lock-keyword-face
2:8 font-lock-variable-name-face
3:1 font-lock-keyword-face
3:16 font-lock-string-face
4:4 font-lock-builtin-face
5:3 font-lock-function-name-face
5:6 nil
5:14 font-lock-function-name-face
5:18 font-lock-string-face
6:5 nil
report at line 4, column 9
report at line 6, column 17
eglot server ("$binary" "--lsp")
EXPECTED

if ! diff -u "$work/expected.txt" "$work/got.txt"; then
  echo "FAIL: Emacs's account differs from the expected one"
  cat "$work/emacs.log"
  exit 1
fi
# Folding and imenu. An index is written one entry a line, "group > name: line".
mkdir -p "$work/project"
git -C "$work/project" init -q
cp "$source_dir/examples/clike.def" "$source_dir/examples/sample.def" "$work/project/"
cat > "$work/project/.dir-locals.el" <<'ELISP'
((tarnvell-mode . ((eglot-workspace-configuration
                    . (:tarnvell (:warnings ["no-unused-variable"] :maxErrors 10))))))
ELISP
cat > "$work/outline.el" <<'ELISP'
(require 'seq)
(require 'imenu)
(defvar check-lines nil)
(defun say (format &rest args) (push (apply #'format format args) check-lines))
(defun say-index (index prefix)
  (dolist (entry index)
    (if (imenu--subalist-p entry)
        (say-index (cdr entry) (concat prefix (car entry) " > "))
      (say "%s%s: %d" prefix (car entry) (line-number-at-pos (cdr entry))))))
(defun hidden-lines ()
  (let (lines)
    (save-excursion
      (goto-char (point-min))
      (while (not (eobp))
        (when (invisible-p (point)) (push (line-number-at-pos) lines))
        (forward-line 1)))
    (mapconcat #'number-to-string (nreverse lines) " ")))
(defun wait-until (what predicate)
  (let ((deadline (+ (float-time) 20)))
    (while (and (not (funcall predicate)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (unless (funcall predicate) (error "timed out waiting for %s" what))))

(find-file (expand-file-name "project/clike.def" (getenv "WORK")))
(outline-minor-mode 1)
(outline-hide-body)
(say "clike.def, every item's body hidden: %s" (hidden-lines))
(outline-show-all)
(outline-hide-sublevels 1)
(say "clike.def, the comment lines alone: hidden %s" (hidden-lines))
(outline-show-all)
(goto-char (point-min))
(forward-line 44)
(outline-hide-entry)
(say "clike.def, the event on line 45 folded: hidden %s" (hidden-lines))
(outline-show-all)
(say-index (funcall imenu-create-index-function) "clike.def: ")

(unless (require 'eglot nil t)
  (package-initialize)
  (require 'eglot))
(setq eglot-server-programs (list (list 'tarnvell-mode (getenv "TARNVELL_BINARY") "--lsp")))
(find-file (expand-file-name "project/sample.def" (getenv "WORK")))
(say-index (funcall imenu-create-index-function) "sample.def: ")
(unwind-protect
    (progn
      (apply #'eglot (eglot--guess-contact))
      (wait-until "eglot to manage the buffer" (lambda () (and (eglot-current-server) eglot--managed-mode)))
      (say-index (funcall imenu-create-index-function) "sample.def with eglot: ")
      ;; The settings of the mode's commentary, as eglot answers the server's question.
      (say "settings: %s" (jsonrpc--json-encode
                           (eglot-handle-request (eglot-current-server) 'workspace/configuration
                                                 :items (vector (list :section "tarnvell"))))))
  (when (eglot-current-server) (eglot-shutdown (eglot-current-server))))
(with-temp-file (getenv "EMACS_OUTPUT")
  (insert (mapconcat #'identity (nreverse check-lines) "\n") "\n"))
ELISP

WORK=$work TARNVELL_BINARY=$binary EMACS_OUTPUT=$work/outline.txt timeout 120 emacs --batch -q \
  -L "$source_dir/editors/emacs" -l tarnvell-mode -l "$work/outline.el" >"$work/emacs.log" 2>&1
cat > "$work/expected.txt" <<'EXPECTED'
clike.def, every item's body hidden: 46 47 49
clike.def, the comment lines alone: hidden 5 6 7 8 9 10 11 12 15 16 17 18 19 22 23 26 27 28 29 30 31 32 33 34 35 38 39 40 41 44 45 46 47 48 49 50 51 52 53 54
clike.def, the event on line 45 folded: hidden 46 47
clike.def: Settings > stringchar: 5
clike.def: Settings > onelinecomm: 6
clike.def: Settings > startblockcomm: 7
clike.def: Settings > endblockcomm: 8
clike.def: Settings > endstatement: 9
clike.def: Settings > startblock: 10
clike.def: Settings > endblock: 11
clike.def: Settings > duplicate: 12
clike.def: Settings > tabs: 15
clike.def: Settings > spaces: 16
clike.def: Settings > column: 19
clike.def: Variables > depth: 17
clike.def: Variables > nesting: 17
clike.def: Variables > column: 17
clike.def: Variables > pending: 18
clike.def: Statements > #include: 22
clike.def: Statements > #define: 23
clike.def: Statements > if (: 26
clike.def: Statements > while (: 27
clike.def: Statements > for (: 28
clike.def: Statements > do: 29
clike.def: Statements > switch (: 30
clike.def: Statements > case: 31
clike.def: Statements > default:: 32
clike.def: Statements > return: 33
clike.def: Statements > break;: 34
clike.def: Statements > continue;: 35
clike.def: Statements > ?(int?/char?/long?[ long?]?/void?/unsigned?[ ?(int?/char?)?]?) ?$?[ = ?$?]?[[?$]?];: 38
clike.def: Statements > struct: 39
clike.def: Statements > ?$ ?? ?$ : ?$: 40
clike.def: Statements > printf("...\n": 41
clike.def: Events > '{': 44
clike.def: Events > '}': 45
clike.def: Events > ';': 48
clike.def: Events > '(': 50
clike.def: Events > '"': 51
clike.def: Events > ''': 52
clike.def: Events > '/': 53
clike.def: Events > '#': 54
sample.def: Settings > tabs: 2
sample.def: Settings > endstatement: 4
sample.def: Variables > depth: 3
sample.def: Statements > begin: 5
sample.def: Events > '{': 6
sample.def with eglot: Variable > vars > depth: 3
sample.def with eglot: Property > tabs: 2
sample.def with eglot: Property > vars: 3
sample.def with eglot: Property > endstatement: 4
sample.def with eglot: Function > begin?[?$?]?depth+1.?.: 5
sample.def with eglot: Event > '{': 6
settings: [{"warnings":["no-unused-variable"],"maxErrors":10}]
EXPECTED
if ! diff -u "$work/expected.txt" "$work/outline.txt"; then
  echo "FAIL: Emacs folds or lists the items otherwise than expected"
  cat "$work/emacs.log"
  exit 1
fi
echo "PASS"
