" Definition files of tarnvell: comment lines, setting lines, keyword statements with their
" pattern commands and events, and event definitions with their action texts.
if exists("b:current_syntax")
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syntax sync fromstart

" Items: each begins in the first column. Each setting line's rest is a match to the line's
" end, so that nothing inside it (a quoted value that closes at the end, say) carries it on
" into the next line. A line of any other name sets a variable; the keywords come later, so
" that they win.
syntax match tarnvellComment "^'.*$" contains=@Spell
syntax match tarnvellValueLine "^\w\+" nextgroup=tarnvellValueRest
syntax match tarnvellSetting "^\%(stringchar\|onelinecomm\|startblockcomm\|endblockcomm\|endstatement\|startblock\|endblock\|duplicate\)\>" nextgroup=tarnvellSettingRest
syntax match tarnvellSettingRest ".*" contained contains=tarnvellValue,tarnvellAssign
syntax region tarnvellValue start=+"+ skip=+\\.+ end=+"\|$+ contained oneline contains=tarnvellEscape
syntax match tarnvellVars "^vars\>" nextgroup=tarnvellVarsRest
syntax match tarnvellVarsRest ".*" contained contains=tarnvellDeclared,tarnvellAssign
syntax match tarnvellDeclared "\w\+" contained
syntax match tarnvellValueRest ".*" contained contains=tarnvellNumber,tarnvellAssign
syntax match tarnvellAssign "=" contained

" A keyword statement: from a '.' in the first column to its "?.".
syntax region tarnvellStatement matchgroup=tarnvellStatementMark start="^\.\ze[^']" end="?\." contains=tarnvellQuestion,tarnvellWildcard,tarnvellCommand,tarnvellPatternEscape,tarnvellBadEscape,tarnvellEvent
syntax match tarnvellQuestion "??" contained
syntax match tarnvellWildcard "?[$*]\|\.\.\." contained
syntax match tarnvellCommand "?[(/)[\]]" contained
syntax match tarnvellPatternEscape +\\["'\\nt]+ contained
syntax match tarnvellBadEscape +\\[^"'\\nt]+ contained
syntax region tarnvellEvent matchgroup=tarnvellEventMark start="?\ze\w" end="\." contained contains=@tarnvellActions

" An event definition: ".'", the key, two characters, the action text to its '.'.
syntax match tarnvellEventHead "^\.'.." contains=tarnvellKey nextgroup=tarnvellEventDefinition
syntax match tarnvellKey "\%(^\.'\)\@<=." contained
syntax region tarnvellEventDefinition matchgroup=tarnvellEventMark start="\_." end="\." contained contains=@tarnvellActions

" Action texts.
syntax cluster tarnvellActions contains=tarnvellString,tarnvellCharacter,tarnvellActionEscape,tarnvellIf,tarnvellFunction,tarnvellNumber,tarnvellOperator,tarnvellBuiltin
syntax region tarnvellString start=+"+ skip=+\\.+ end=+"+ contained contains=tarnvellEscape
syntax match tarnvellCharacter +'\%(\\.\|[^\\]\)\s*'+ contained contains=tarnvellEscape
syntax match tarnvellActionEscape +\\.+ contained
syntax match tarnvellEscape +\\.+ contained
syntax keyword tarnvellIf if contained
syntax keyword tarnvellFunction put outgoback copyuntil copyto outdeltabs outdelspaces outdelseparates contained
syntax keyword tarnvellBuiltin tabs spaces contained
syntax match tarnvellNumber "\<\d\+\>" contained
syntax match tarnvellOperator "!=\|>=\|<=\|[-+=<>&|]" contained

highlight default link tarnvellComment Comment
highlight default link tarnvellSetting Keyword
highlight default link tarnvellVars Keyword
highlight default link tarnvellValueLine Identifier
highlight default link tarnvellDeclared Identifier
highlight default link tarnvellBuiltin Identifier
highlight default link tarnvellValue String
highlight default link tarnvellAssign Operator
highlight default link tarnvellStatementMark Special
highlight default link tarnvellStatement String
highlight default link tarnvellQuestion SpecialChar
highlight default link tarnvellWildcard Special
highlight default link tarnvellCommand Operator
highlight default link tarnvellPatternEscape SpecialChar
highlight default link tarnvellBadEscape Error
highlight default link tarnvellEventMark Delimiter
highlight default link tarnvellEvent Normal
highlight default link tarnvellEventDefinition Normal
highlight default link tarnvellEventHead Delimiter
highlight default link tarnvellKey Function
highlight default link tarnvellString String
highlight default link tarnvellCharacter Character
highlight default link tarnvellActionEscape SpecialChar
highlight default link tarnvellEscape SpecialChar
highlight default link tarnvellIf Conditional
highlight default link tarnvellFunction Function
highlight default link tarnvellNumber Number
highlight default link tarnvellOperator Operator

let b:current_syntax = "tarnvell"

let &cpo = s:cpo_save
unlet s:cpo_save
