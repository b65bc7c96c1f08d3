#!/bin/bash
# Smoke test of the real Windows PelmoraSetup.exe (the x86-64 build) under
# wine64 on a virtual X display: drives the dialog with key presses and checks
# the message boxes and the files left in the FSX folder.
#
#   tests/installer/wine_smoke.sh path/to/PelmoraSetup.exe
#
# Needs the Debian packages wine64, xvfb and xdotool. Prints one closing line
# "N passed, N failed" and exits non-zero when a check failed.
set -u

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

exe=$(realpath "$1")
work=$(mktemp -d -t pelmora-wine-smoke-XXXXXX)  # in TMPDIR, /tmp when unset
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER=/usr/lib/wine/wine64
wine=/usr/lib/wine/wine64
passed=0
failed=0

check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1"; fi
}

cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$wine" wineboot -i >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
cp "$exe" "$WINEPREFIX/drive_c/PelmoraSetup.exe"
appdata="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming"
fsx="$appdata/Microsoft/FSX"

# Waits up to 20 s for a top-level window with exactly this title, then
# gives it the keyboard and presses KEY.
press_in() {  # press_in TITLE KEY
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$window" ] || return 1
  sleep 0.5
  xdotool windowfocus --sync "$window" key "$2"
}

start_setup() {
  "$wine" 'C:\PelmoraSetup.exe' >/dev/null 2>&1 &
  setup_pid=$!
}

# True when the program has ended within 20 s.
setup_ended() {
  local waited=0
  while kill -0 "$setup_pid" 2>/dev/null; do
    [ $waited -ge 40 ] && return 1
    sleep 0.5; waited=$((waited + 1))
  done
}

printf '<?xml version="1.0" encoding="Windows-1252"?>\r\n<SimBase.Document Type="Launch" version="1,0">\r\n  <Descr>Launch</Descr>\r\n\t</SimBase.Document>\r\n' > "$work/original.xml"

# 1. No FSX folder: the ERROR box, the dialog stays, Esc ends it; nothing is created.
mkdir -p "$appdata"
start_setup
check "dialog comes up" press_in "Pelmora module Registration" Return
check "ERROR box without FSX folder" press_in "ERROR" Return
check "dialog stays after the ERROR box" press_in "Pelmora module Registration" Escape
check "Esc ends the program" setup_ended
check "no FSX folder created" test ! -e "$appdata/Microsoft/FSX"

# 2. OK registers, the Success box closes the dialog.
mkdir -p "$fsx"
cp "$work/original.xml" "$fsx/dll.xml"
start_setup
check "OK pressed" press_in "Pelmora module Registration" Return
check "Success box" press_in "Success" Return
check "program ends after success" setup_ended
{ head -n 3 "$work/original.xml"
  printf '%s\r\n' '  <Launch.Addon>' '    <Name>Pelmora</Name>' '    <Disabled>False</Disabled>' \
    '    <ManualLoad>False</ManualLoad>' '    <Path>Addon Modules\Pelmora.dll</Path>' \
    '    <DllStartName>module_init</DllStartName>' '    <DllStopName>module_deinit</DllStopName>' \
    '  </Launch.Addon>'
  tail -n 1 "$work/original.xml"; } > "$work/expected.xml"
check "entry before the indented closing tag" cmp -s "$work/expected.xml" "$fsx/dll.xml"
check "backup holds the original" cmp -s "$work/original.xml" "$fsx/dll.xml.before_Pelmora"
check "log block" grep -q $'^Update successful.\r$' "$fsx/Pelmora.log"
check "no temporary file left" test ! -e "$fsx/dll.xml.tmp"

# 3. Esc changes nothing and writes no log.
cp "$fsx/dll.xml" "$work/registered.xml"
cp "$fsx/Pelmora.log" "$work/log.txt"
start_setup
check "Esc pressed" press_in "Pelmora module Registration" Escape
check "program ends after Esc" setup_ended
check "dll.xml untouched by Esc" cmp -s "$work/registered.xml" "$fsx/dll.xml"
check "log untouched by Esc" cmp -s "$work/log.txt" "$fsx/Pelmora.log"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
