" :make checks the current definition file with `tarnvell --check`, every fault reported
" (--max-errors=0), and fills the quickfix list from its gnu-format reports. Their columns
" count a tab to the next multiple of eight, as Vim's virtual columns do (%v).
if exists("current_compiler")
  finish
endif
let current_compiler = "tarnvell"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

CompilerSet makeprg=tarnvell\ --check\ --max-errors=0\ %:S
CompilerSet errorformat=%f:%l:%v:\ %trror:\ %m,
                       \%f:%l:%v:\ %tarning:\ %m,
                       \%f:%l:%v:\ %tote:\ %m,
                       \%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
