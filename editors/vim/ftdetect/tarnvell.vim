" Definition files: *.def.
autocmd BufRead,BufNewFile *.def set filetype=tarnvell
