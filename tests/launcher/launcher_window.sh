#!/usr/bin/env bash
# The real launcher under Xvfb: its window appears with its title, a changed
# resolution and the launch button start a stand-in game with the mod's
# switches, and the choice is saved in the mod's options. The mod holds only
# its description and options: the texts and lists come from the start
# directory's data.
set -euo pipefail
launcher=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p Config Mods/testmod/Config
cp "$source_dir/demo/Config/launcher.txt" Config/
cp -r "$source_dir/demo/Data" .
printf 'Test Mod\n' > Mods/testmod/description.txt
printf 'testmod' > Mods/active.txt
printf 'Display\n{\nscreen_width = 800\nscreen_height = 600\n}\n' > Mods/testmod/Config/options.txt
cat > varn_vovod <<'STUB'
#!/bin/sh
printf '%s\n' "$@" > arguments.txt
STUB
chmod +x varn_vovod

cat > drive.sh <<DRIVE
set -eu
"$launcher" &
pid=\$!
# Each step waits on what the screen shows, not on a time: the combo's list
# is a window of its own that opens, and closes, a while after its key.
visible() { xdotool search --onlyvisible --pid "\$pid" 2>/dev/null | wc -l; }
until_visible() { for _ in \$(seq "\$3"); do [ "\$(visible)" "\$1" "\$2" ] && return 0; sleep 0.1; done; return 1; }
fail() { echo "launcher window test: \$1" >&2; kill "\$pid" 2>/dev/null; exit 1; }
window=\$(timeout 60 xdotool search --sync --onlyvisible --name '^Pell Varn Launcher\$' | head -n 1)
[ -n "\$window" ] || fail "the launcher's window did not show"
shown=\$(visible)
# The resolution list (dialog units 125,98 at 7/4 pixels each), then the
# next entry, then the launch button (156,7). The window shows before the
# launcher's loop runs: a click that comes before its controls are laid
# out is lost, so a click that opens nothing is made again. A second click
# on the open list picks the entry it opened on, which changes nothing.
opened=no
for _ in \$(seq 6); do
  xdotool mousemove --window "\$window" 306 183 click 1
  until_visible -gt "\$shown" 100 && { opened=yes; break; }
done
[ \$opened = yes ] || fail "the resolution list did not open"
xdotool key Down Return
until_visible -le "\$shown" 600 || fail "the resolution list did not close"
# The launcher's window goes once the launch starts; a lost click is made again.
for _ in \$(seq 6); do
  xdotool mousemove --window "\$window" 339 25 click 1
  until_visible -eq 0 100 && break
done
timeout 60 tail --pid=\$pid -f /dev/null || fail "the launcher did not end after the launch"
DRIVE
timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" bash drive.sh

for _ in $(seq 50); do [ -f arguments.txt ] && break; sleep 0.1; done
expected=$'-mod=testmod\n-menu_language=0\n-speech_language=0\n-subtitle_language=0'
if [ "$(cat arguments.txt)" != "$expected" ]; then
  echo "unexpected game arguments:"; cat arguments.txt; exit 1
fi
grep -q 'screen_width = 1024' Mods/testmod/Config/options.txt || { echo "resolution not saved"; cat Mods/testmod/Config/options.txt; exit 1; }
echo "launcher window test passed"
