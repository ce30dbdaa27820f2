#!/bin/sh
# The terminal's CPU while the intro turns: the program runs in tmux (a
# server of its own) at COLUMNS x ROWS in GRAPHICS (symbols, sixel, kitty),
# and the processor time of all its threads from 1 s to 5 s after the start
# (the start-up report is passed at once; the intro's object turns from
# about 0.5 s to past 5 s) is printed as a share of one core, beside the
# whole run's. Usage:
#   bench/terminal/intro_cpu.sh build/zentar build/data symbols 120 40
set -eu
bin=$(realpath "$1") data=$(realpath "$2") graphics=$3 columns=$4 rows=$5
socket=zentar-intro-cpu-$$
ticks=$(getconf CLK_TCK)
tmux -L "$socket" -f /dev/null new-session -d -x "$columns" -y "$rows" \
  "exec $bin --terminal --terminal-graphics $graphics --data-dir $data --keys 'x{wait 7000}{Esc}{wait 300}{Esc}{wait 300}y{wait 300}x'"
pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
sleep 1
first=$(cpu)
sleep 4
last=$(cpu)
while tmux -L "$socket" has-session 2>/dev/null; do sleep 0.2; done
awk -v used=$((last - first)) -v ticks="$ticks" -v what="$graphics $columns x $rows" \
  'BEGIN { printf "%s: %.1f %% of a core during the intro\n", what, used * 100 / ticks / 4 }'
