#!/usr/bin/env bash
# Prints the SUB-COMMANDS section of torvan(1), for help2man's --include, from the program's
# own help: every sub-command (and the sub-commands below it) with its description, usage,
# arguments and options. The help of each repeats the exit codes and the ports' note, which
# the page says once, so each help is read only up to them.
#
#   torvan-subcommands.sh PATH-TO-TORVAN
set -euo pipefail
torvan=$1

help_of() { "$torvan" "$@" --help | awk '/^Exit codes:/ { exit } { print }'; }

subcommands_of() {
  help_of "$@" | awk '/^Subcommands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }'
}

# One help as roff: the first line is the description, "Usage:" its own paragraph, each
# option a tagged paragraph under its heading (a heading with no option left out), its text
# going on over the lines indented below it.
as_roff() {
  awk '
    function esc(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); return s }
    function text(s) { gsub(/\\/, "\\e", s); sub(/^[.'\'']/, "\\\\\\&&", s); return s }
    NR == 1 { print text($0); next }
    /^Usage: / { sub(/^Usage: /, ""); print ".PP"; print "Usage: \\fB" esc($0) "\\fR"; next }
    /^Subcommands:/ { skip = 1; next }
    /^[A-Z][a-z]*:$/ { skip = 0; heading = $0; next }
    skip || NF == 0 { next }
    /^  [^ ]/ {
      line = $0; sub(/^  /, "", line)
      term = line; desc = ""
      if (match(line, /   +/)) { term = substr(line, 1, RSTART - 1); desc = substr(line, RSTART + RLENGTH) }
      if (term ~ /^-h,--help/) { held = 0; next }
      if (heading != "") { print ".PP"; print heading; heading = "" }
      print ".TP"; print "\\fB" esc(term) "\\fR"
      if (desc != "") print text(desc)
      held = 1; next
    }
    /^      +/ { if (held) { sub(/^ +/, ""); print text($0) } ; next }
  '
}

walk() {
  local sub subs
  for sub in $(subcommands_of "$@"); do
    subs=$(subcommands_of "$@" "$sub")
    echo ".SS \"torvan $* $sub\"" | sed 's/  */ /g'
    help_of "$@" "$sub" | as_roff
    if [[ -n $subs ]]; then walk "$@" "$sub"; fi
  done
}

echo "[SUB-COMMANDS]"
echo "Each sub-command's own \\fB\\-\\-help\\fR says the same."
walk
