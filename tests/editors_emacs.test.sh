# The Emacs package: tarnvell-mode is the mode of *.def files, its font-lock colours each
# kind of item, M-x compile with the checker jumps to each report (at its screen column, a
# tab counted to the next multiple of eight), and eglot knows `tarnvell --lsp` for the mode.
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
echo "PASS"
