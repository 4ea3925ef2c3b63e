" Definition files of tarnvell, buffer by buffer: a comment is a line that begins with an
" apostrophe, and :make checks the buffer's file with the tarnvell compiler. Everything set
" here is local to the buffer and undone by b:undo_ftplugin when the filetype changes.
if exists("b:did_ftplugin")
  finish
endif
let b:did_ftplugin = 1

let s:cpo_save = &cpo
set cpo&vim

" Only the first column starts a comment (an item never begins with a blank), and the marker
" needs no blank after it. Typing wraps comment lines alone: a line break inside a keyword
" statement or an action text would change what it holds.
setlocal comments=:' commentstring='\ %s
setlocal formatoptions-=t formatoptions+=croql

compiler tarnvell

let b:undo_ftplugin = "setlocal comments< commentstring< formatoptions< makeprg< errorformat<"
      \ . " | unlet! b:current_compiler"

let &cpo = s:cpo_save
unlet s:cpo_save
