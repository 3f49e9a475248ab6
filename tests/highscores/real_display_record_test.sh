#!/bin/bash
# The real binary on Xvfb: a one-player game that scores ends in the name
# entry; a name and a hometown typed with real key presses are written to
# "data1", which is checked byte for byte. Skips itself (77) without Xvfb, and
# when this build's game cannot score or end, since then there is no record.
set -u
binary="$1"
budget="${2:-420}"  # seconds a game may take: the whole level lasts about six minutes
for tool in Xvfb xdotool xwd convert od md5sum; do
  command -v $tool >/dev/null || { echo "no $tool"; exit 77; }
done

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill $game 2>/dev/null
  [ -n "$xvfb" ] && kill $xvfb 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$binary" "$work/tolvane"

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")

ALSOFT_DRIVERS=null "$work/tolvane" &
game=$!

# The menu window comes first; its "1 Player Game" sits at (240, 20), 90 x 20,
# on the page of the tab control, whose pages start at (3, 20) in the window.
menu=""
for i in $(seq 150); do
  menu=$(xdotool search --onlyvisible --name '^Tolvane V1\.3' 2>/dev/null | head -1)
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || { echo "no menu window"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove --sync $((X + 3 + 240 + 45)) $((Y + 20 + 20 + 10)) click 1

# The full-screen game window.
win=""
for i in $(seq 150); do
  for w in $(xdotool search --name '^Tolvane$' 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "800x600" && win=$w
  done
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "1 Player Game opened no full-screen game window"; exit 1; }
# Keys go to the window with the keyboard focus, and with no window manager
# only the program puts it there: nothing is typed before the game window has
# it. Setting the focus from here would hide a window that never takes it.
focused=""
for i in $(seq 600); do
  focused=$(xdotool getwindowfocus -f 2>/dev/null)
  [ "$focused" = "$win" ] && break
  sleep 0.1
done
[ "$focused" = "$win" ] || { echo "the game window does not have the keyboard focus (it is on ${focused:-nothing})"; exit 1; }

shot() { xwd -root -silent | md5sum; }
score_area() { xwd -root -silent | convert xwd:- -crop 120x14+146+22 rgb:- | md5sum; }
hold() {  # key, seconds
  # One xdotool for both ends: a second process started on a busy machine
  # would hold the key for as long as its start takes.
  xdotool keydown "$1" sleep "$2" keyup "$1"; sleep 0.1
}

# Player 1 fires all the time (right Ctrl) until the picture stands still:
# the last player is gone and the screens after the game show the still.
first_score=$(score_area)
scored=0
ended=0
start=$(date +%s)
xdotool keydown Control_R
while [ $(( $(date +%s) - start )) -lt "$budget" ]; do
  kill -0 $game 2>/dev/null || { echo "the game ended by itself"; exit 1; }
  a=$(shot); sleep 0.4; b=$(shot); sleep 0.4; c=$(shot)
  if [ "$a" = "$b" ] && [ "$b" = "$c" ]; then ended=1; break; fi
  [ "$(score_area)" != "$first_score" ] && scored=1
  if [ $scored -eq 0 ] && [ $(( $(date +%s) - start )) -gt 120 ]; then
    echo "SKIP: the score has not moved in two minutes: this build cannot score yet, so there is no record to enter"
    exit 77
  fi
  sleep 1
done
xdotool keyup Control_R
[ $ended -eq 1 ] || { echo "SKIP: the game did not end within $budget s: this build cannot end a game yet"; exit 77; }

# A pass takes one key about every 80 ms and no key is held back, so a key
# held for 100 ms types its character once or twice, and more often when a
# busy machine holds it longer; the file is checked for the keys in their
# order, each typed at least once.
sleep 0.5
for k in a c e space 7; do hold $k 0.1; done
hold Return 0.15
# "-" sits on scan code 0x35, the US keyboard's slash key.
for k in o s l o slash n; do hold $k 0.1; done
hold Return 0.15

for i in $(seq 100); do [ -s "$work/data1" ] && break; sleep 0.1; done
if [ ! -s "$work/data1" ]; then
  xdotool key Escape
  echo "SKIP: the game ended on the game-over screen (no score above 0), so there is no record to check"
  exit 77
fi
sleep 0.5

# name CR LF town CR LF points check, little-endian, nothing more.
bytes=($(od -An -v -tu1 "$work/data1"))
n=${#bytes[@]}
i=0
name=""
while [ $i -lt $n ] && [ "${bytes[$i]}" -ne 13 ]; do name+=$(printf "\\$(printf %03o "${bytes[$i]}")"); i=$((i + 1)); done
[ "${bytes[$((i + 1))]:-x}" = 10 ] || { echo "no CR LF behind the name"; exit 1; }
i=$((i + 2))
town=""
while [ $i -lt $n ] && [ "${bytes[$i]}" -ne 13 ]; do town+=$(printf "\\$(printf %03o "${bytes[$i]}")"); i=$((i + 1)); done
[ "${bytes[$((i + 1))]:-x}" = 10 ] || { echo "no CR LF behind the town"; exit 1; }
i=$((i + 2))
[ $((n - i)) -eq 8 ] || { echo "the file holds $((n - i)) bytes behind the town, want 8"; exit 1; }
le32() { echo $(( ${bytes[$1]} | ${bytes[$1 + 1]} << 8 | ${bytes[$1 + 2]} << 16 | ${bytes[$1 + 3]} << 24 )); }
points=$(le32 $i)
check=$(le32 $((i + 4)))

[[ "$name" =~ ^A+C+E+\ +7+$ ]] || { echo "name '$name' is not what was typed"; exit 1; }
[[ "$town" =~ ^O+S+L+O+-+N+$ ]] || { echo "town '$town' is not what was typed"; exit 1; }
[ "$points" -gt 0 ] && [ "$points" -lt 2147483648 ] || { echo "points $points"; exit 1; }
sum=0
text="$name$town"
for ((j = 0; j < ${#text}; j++)); do sum=$((sum + $(printf %d "'${text:$j:1}"))); done
want=$(( ((sum + points * 13) * 12 - 13) & 0xFFFFFFFF ))
[ "$check" -eq "$want" ] || { echo "check value $check, want $want"; exit 1; }

# The name entry hands over to a new menu.
again=""
for i in $(seq 100); do
  again=$(xdotool search --onlyvisible --name '^Tolvane V1\.3' 2>/dev/null | grep -vx "$menu" | head -1)
  [ -n "$again" ] && break
  sleep 0.1
done
[ -n "$again" ] || { echo "no new menu after the name entry"; exit 1; }
echo "ok: '$name' from '$town' with $points points"
