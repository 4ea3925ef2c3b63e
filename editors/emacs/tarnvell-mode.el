;;; tarnvell-mode.el --- Major mode for tarnvell definition files  -*- lexical-binding: t; -*-

;; Version: 1.0
;; Keywords: languages
;; Package-Requires: ((emacs "26.1"))

;;; Commentary:

;; Colours the items of a definition file (comment lines, setting lines, keyword statements
;; with their pattern commands and events, event definitions with their action texts), lets
;; `M-x compile' with `tarnvell --check FILE' jump to every report, and registers
;; `tarnvell --lsp' as the file's language server for eglot.
;;
;; The items are the file's outline: a comment line heads a part of the file, and every other
;; item is a heading below it, whose continuation lines are its body.  `outline-minor-mode'
;; folds them (`outline-hide-body' leaves each item's first line, `outline-hide-sublevels' 1
;; the comment lines alone), and `imenu' lists the settings, variables, statements and
;; events; with eglot on, the language server gives imenu its outline instead.
;;
;;   (add-to-list 'load-path "/path/to/editors/emacs")
;;   (require 'tarnvell-mode)
;;   (add-hook 'tarnvell-mode-hook #'eglot-ensure)   ; the language server, if wanted
;;   (add-hook 'tarnvell-mode-hook #'outline-minor-mode)   ; folding, if wanted
;;
;; The server asks the editor for its settings, the section `tarnvell': the warnings shown (the
;; checker's -W names, in order) and the most faults reported in a file.  With eglot, give
;; them in a project's .dir-locals.el:
;;
;;   ((tarnvell-mode . ((eglot-workspace-configuration
;;                       . (:tarnvell (:warnings ["no-unused-variable"] :maxErrors 10))))))

;;; Code:

(require 'compile)
(require 'subr-x)
(defvar eglot-server-programs)

(defgroup tarnvell nil
  "Definition files of the tarnvell checker."
  :group 'languages)

(defcustom tarnvell-program "tarnvell"
  "The tarnvell program: the checker and, with --lsp, the language server."
  :type 'string)

(defconst tarnvell-setting-keywords
  '("stringchar" "onelinecomm" "startblockcomm" "endblockcomm" "endstatement"
    "startblock" "endblock" "duplicate")
  "The keywords of the string setting lines.")

(defconst tarnvell-action-functions
  '("put" "outgoback" "copyuntil" "copyto" "outdeltabs" "outdelspaces" "outdelseparates")
  "The functions of the action language.")

(defconst tarnvell-font-lock-keywords
  `(("^'.*$" . font-lock-comment-face)
    (,(concat "^" (regexp-opt tarnvell-setting-keywords 'symbols)) . font-lock-keyword-face)
    ("^\\(vars\\)\\_>\\(.*\\)$"
     (1 font-lock-keyword-face)
     ("\\_<[[:alnum:]_]+\\_>" (goto-char (match-beginning 2)) nil (0 font-lock-variable-name-face)))
    ("^\\(tabs\\|spaces\\)\\_>" . font-lock-variable-name-face)
    ("^\\.'\\(.\\)" 1 font-lock-function-name-face)
    ("\"\\(?:\\\\.\\|[^\"\\\\\n]\\)*\"" . font-lock-string-face)
    ("\\?\\?" . font-lock-constant-face)
    ("\\?[$*]\\|\\.\\.\\." . font-lock-constant-face)
    ("\\?[][()/.]" . font-lock-builtin-face)
    ("\\\\[\"'\\\\nt]" . font-lock-constant-face)
    ("\\_<if\\_>" . font-lock-keyword-face)
    (,(regexp-opt tarnvell-action-functions 'symbols) . font-lock-function-name-face))
  "What `tarnvell-mode' colours, line by line.")

(defconst tarnvell-item-regexp "'\\|\\.\\|[[:alnum:]_]"
  "What begins an item, at the start of a line.
A line that begins otherwise (with a blank) continues the item before it.")

(defun tarnvell-outline-level ()
  "The outline level of the item at point: 1 for a comment line, 2 for any other."
  (if (eq (char-after) ?') 1 2))

(defun tarnvell-imenu-index ()
  "The imenu index of the buffer, from its lines.
It lists the string settings and the variables that are set, the variables that
vars lines declare, the keyword statements by their text up to the first pattern
command (or their first line, when they begin with one), and the event
definitions by their keys."
  (let ((settings nil) (variables nil) (statements nil) (events nil))
    (save-excursion
      (save-match-data
        (goto-char (point-min))
        (while (not (eobp))
          (cond
           ((looking-at "vars\\_>[ \t]*=\\(.*\\)$")
            (let ((end (match-end 1)))
              (goto-char (match-beginning 1))
              (while (re-search-forward "[[:alnum:]_]+" end t)
                (push (cons (match-string-no-properties 0) (match-beginning 0)) variables))))
           ((looking-at "\\([[:alnum:]_]+\\)[ \t]*=")
            (push (cons (match-string-no-properties 1) (point)) settings))
           ((looking-at "\\.'\\(.\\)")
            (push (cons (format "'%s'" (match-string-no-properties 1)) (point)) events))
           ((looking-at "\\.\\([^?\n]*\\)\\(.*?\\)\\(?:\\?\\.\\)?$")
            ;; A statement that begins with a pattern command is named by its first line.
            (let ((text (string-trim (match-string-no-properties 1))))
              (push (cons (if (string-empty-p text) (match-string-no-properties 2) text) (point))
                    statements))))
          (forward-line 1))))
    (delq nil (list (and settings (cons "Settings" (nreverse settings)))
                    (and variables (cons "Variables" (nreverse variables)))
                    (and statements (cons "Statements" (nreverse statements)))
                    (and events (cons "Events" (nreverse events)))))))

(defvar tarnvell-mode-syntax-table
  (let ((table (make-syntax-table)))
    ;; Quotes delimit nothing by themselves: a pattern's text holds them as literal
    ;; characters, so strings are coloured by the keywords above.
    (modify-syntax-entry ?\" "." table)
    (modify-syntax-entry ?' "." table)
    (modify-syntax-entry ?_ "_" table)
    (modify-syntax-entry ?\\ "." table)
    table)
  "Syntax table of `tarnvell-mode'.")

;;;###autoload
(define-derived-mode tarnvell-mode prog-mode "Tarnvell"
  "Major mode for tarnvell definition files."
  (setq-local font-lock-defaults '(tarnvell-font-lock-keywords t))
  (setq-local comment-start "'")
  (setq-local comment-start-skip "^'+ *")
  (setq-local comment-end "")
  (setq-local outline-regexp tarnvell-item-regexp)
  (setq-local outline-level #'tarnvell-outline-level)
  (setq-local imenu-create-index-function #'tarnvell-imenu-index)
  (setq-local compile-command
              (concat tarnvell-program " --check --max-errors=0 "
                      (if buffer-file-name (shell-quote-argument (file-name-nondirectory buffer-file-name)) ""))))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.def\\'" . tarnvell-mode))

;; The checker's reports: FILE:LINE:COLUMN: error|warning|note: MESSAGE, the column counted
;; on the screen (a tab to the next multiple of eight).
(add-to-list 'compilation-error-regexp-alist-alist
             '(tarnvell
               "^\\([^:\n]+\\):\\([0-9]+\\):\\([0-9]+\\): \\(?:error\\|\\(warning\\)\\|\\(note\\)\\): "
               1 2 3 (4 . 5)))
(add-to-list 'compilation-error-regexp-alist 'tarnvell)

;;;###autoload
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs `(tarnvell-mode ,tarnvell-program "--lsp")))

(provide 'tarnvell-mode)

;;; tarnvell-mode.el ends here
