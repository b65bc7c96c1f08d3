#!/bin/bash
# Smoke test of the Windows installer (the x86-64 build) under wine64 on a
# virtual X display, in a fresh prefix:
#  - PelmoraSetup.exe: drives the dialog with key presses in Wine's virtual
#    desktop: the dialog opens centred, the message boxes come and go, and
#    the files left in FSX's and FSX-SE's folders are checked;
#  - PelmoraSetupTerminal.exe, the dialog's terminal stand-in built for
#    Windows, and PelmoraLockHolder.exe: the Windows file calls: pairs of
#    installers told OK at the same moment, another installation holding the
#    lock and then killed, symbolic links, a FIFO as dll.xml, a FIFO and a
#    link as the log, dll.xml linked onto the backup, a read-only dll.xml,
#    a listed module left alone, FSX and FSX-SE together, and removal
#    (/remove, /UNINSTALL, Esc, a held lock), its dialog too.
#
#   tests/installer/wine_smoke.sh path/to/PelmoraSetup.exe
#
# The two console programs come from the same build (tests/installer/).
# Needs the Debian packages wine64, xvfb, xdotool and x11-utils. Prints one
# closing line "N passed, N failed" and exits non-zero when a check failed.
set -u

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

exe=$(realpath "$1")
tools=$(dirname "$exe")/../tests/installer
work=$(mktemp -d -t pelmora-wine-smoke-XXXXXX) # in TMPDIR, /tmp when unset
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER=/usr/lib/wine/wine64
wine=/usr/lib/wine/wine64
DESKTOP_WIDTH=800
DESKTOP_HEIGHT=600
passed=0
failed=0

check() { # check DESCRIPTION COMMAND...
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
# Without a window manager only Wine's virtual desktop draws title bars, and
# the dialog's window then has its frame, which the centring check needs.
printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
  '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' \
  "\"Default\"=\"${DESKTOP_WIDTH}x${DESKTOP_HEIGHT}\"" >"$WINEPREFIX/drive_c/desktop.reg"
"$wine" regedit /S 'C:\desktop.reg'
/usr/lib/wine/wineserver64 -w
cp "$exe" "$tools/PelmoraSetupTerminal.exe" "$tools/PelmoraLockHolder.exe" "$WINEPREFIX/drive_c/"
user=$(whoami)
appdata="$WINEPREFIX/drive_c/users/$user/AppData/Roaming"
fsx="$appdata/Microsoft/FSX"
fsxse="$appdata/Microsoft/FSX-SE"

original() {
  printf '<?xml version="1.0" encoding="Windows-1252"?>\r\n<SimBase.Document Type="Launch" version="1,0">\r\n  <Descr>Launch</Descr>\r\n\t</SimBase.Document>\r\n'
}
# The original with the entry before its closing tag, line ends as given.
registered() { # registered EOL
  original | head -n 3
  printf "%s$1" '  <Launch.Addon>' '    <Name>Pelmora</Name>' '    <Disabled>False</Disabled>' \
    '    <ManualLoad>False</ManualLoad>' '    <Path>Addon Modules\Pelmora.dll</Path>' \
    '    <DllStartName>module_init</DllStartName>' '    <DllStopName>module_deinit</DllStopName>' \
    '  </Launch.Addon>'
  original | tail -n 1
}
original >"$work/original.xml"
registered '\r\n' >"$work/expected.xml"

# Fresh FSX folder (and FSX-SE folder when asked) holding the original.
fresh_folders() { # fresh_folders [se]
  rm -rf "$appdata/Microsoft"
  mkdir -p "$fsx"
  cp "$work/original.xml" "$fsx/dll.xml"
  if [ "${1:-}" = se ]; then
    mkdir -p "$fsxse"
    cp "$work/original.xml" "$fsxse/dll.xml"
  fi
}

# True when the folder holds only these names.
only_files() { # only_files FOLDER NAME...
  [ "$(ls -A "$1" | sort | tr '\n' ' ')" = "$(printf '%s\n' "${@:2}" | sort | tr '\n' ' ')" ]
}

# True when FILE holds TEXT within 30 s.
wait_for_text() { # wait_for_text FILE TEXT
  local waited=0
  until grep -qF -- "$2" "$1" 2>/dev/null; do
    [ $waited -ge 60 ] && return 1
    sleep 0.5
    waited=$((waited + 1))
  done
}

# --- The terminal stand-in: the Windows file calls --------------------------

# Runs the terminal stand-in with INPUT and ARGUMENTS; its output, CR LF
# turned into LF, goes to $work/out, its exit status to $status.
terminal() { # terminal INPUT [ARGUMENT...]
  printf "$1" | timeout 60 "$wine" 'C:\PelmoraSetupTerminal.exe' "${@:2}" 2>/dev/null | tr -d '\r' >"$work/out"
  status=${PIPESTATUS[1]}
}
said() { grep -qF -- "$1" "$work/out"; }

# Another installation takes FSX's lock and keeps it until release_lock
# kills it; true once it holds the lock.
hold_lock() {
  rm -f "$work/hold"
  mkfifo "$work/hold"
  "$wine" 'C:\PelmoraLockHolder.exe' "C:\\users\\$user\\AppData\\Roaming\\Microsoft\\FSX\\Pelmora.lock" \
    <"$work/hold" >"$work/held" 2>/dev/null &
  holder=$!
  exec 5>"$work/hold"
  wait_for_text "$work/held" held
}
release_lock() {
  kill -9 $holder
  wait $holder 2>/dev/null
  exec 5>&-
}

# Two installers at their dialog, told OK at the same moment through FIFOs.
pair() {
  rm -f "$work/go1" "$work/go2" "$work/out1" "$work/out2"
  mkfifo "$work/go1" "$work/go2"
  timeout 60 "$wine" 'C:\PelmoraSetupTerminal.exe' <"$work/go1" >"$work/out1" 2>/dev/null &
  local first=$!
  timeout 60 "$wine" 'C:\PelmoraSetupTerminal.exe' <"$work/go2" >"$work/out2" 2>/dev/null &
  local second=$!
  exec 3>"$work/go1" 4>"$work/go2"
  wait_for_text "$work/out1" '[OK]' && wait_for_text "$work/out2" '[OK]'
  echo ok >&3
  echo ok >&4
  exec 3>&- 4>&-
  wait $first && wait $second
}

pairs_ok=0
for round in 1 2 3 4 5 6 7 8 9 10; do
  fresh_folders
  pair &&
    grep -qF 'Success: The module has been successfully registered in FSX.' "$work/out1" &&
    grep -qF 'Success: The module has been successfully registered in FSX.' "$work/out2" &&
    cmp -s "$work/expected.xml" "$fsx/dll.xml" && cmp -s "$work/original.xml" "$fsx/dll.xml.before_Pelmora" &&
    only_files "$fsx" Pelmora.log dll.xml dll.xml.before_Pelmora &&
    [ "$(grep -c '^Update successful' "$fsx/Pelmora.log")" = 1 ] &&
    [ "$(grep -c '^Module name already in dll.xml' "$fsx/Pelmora.log")" = 1 ] &&
    pairs_ok=$((pairs_ok + 1))
done
check "10 pairs at once: one entry, the backup kept, one run finds the module listed ($pairs_ok of 10)" \
  [ $pairs_ok = 10 ]

# Another installation holds the lock: the run waits, then gives up.
fresh_folders
check "the lock holder takes the lock" hold_lock
terminal 'ok\n'
check "a held lock: the run says another installation is running" \
  said "ERROR: Another installation is running in C:\\users\\$user\\AppData\\Roaming\\Microsoft\\FSX\\."
check "a held lock: exit status 1" [ "$status" = 1 ]
check "a held lock: dll.xml unchanged" cmp -s "$work/original.xml" "$fsx/dll.xml"
release_lock
terminal 'ok\n'
check "the lock goes with its killed holder" said 'Success: The module has been successfully registered in FSX.'
check "after the killed holder: dll.xml registered" cmp -s "$work/expected.xml" "$fsx/dll.xml"
check "after the killed holder: no lock file left" only_files "$fsx" Pelmora.log dll.xml dll.xml.before_Pelmora

# A listed module: dll.xml is not rewritten, no backup is made.
rm "$fsx/dll.xml.before_Pelmora"
inode=$(stat -c %i "$fsx/dll.xml")
terminal 'ok\n'
check "listed: success" [ "$status" = 0 ]
check "listed: dll.xml is the same file" [ "$(stat -c %i "$fsx/dll.xml")" = "$inode" ]
check "listed: no backup made" only_files "$fsx" Pelmora.log dll.xml

# Symbolic links: a linked dll.xml stays a link to the updated file; a link
# in the place of the temporary or the lock file is refused, and its target
# is neither written nor removed (Wine shows such a link as a plain file).
fresh_folders
mkdir -p "$work/elsewhere"
mv "$fsx/dll.xml" "$work/elsewhere/real.xml"
ln -s "$work/elsewhere/real.xml" "$fsx/dll.xml"
terminal 'ok\n'
check "linked dll.xml: success" [ "$status" = 0 ]
check "linked dll.xml: still a link" test -L "$fsx/dll.xml"
check "linked dll.xml: the target updated" cmp -s "$work/expected.xml" "$work/elsewhere/real.xml"
check "linked dll.xml: the backup holds its bytes" cmp -s "$work/original.xml" "$fsx/dll.xml.before_Pelmora"
check "linked dll.xml: nothing left beside the target" only_files "$work/elsewhere" real.xml
fresh_folders
echo "keep me" >"$work/elsewhere/keep.txt"
ln -s "$work/elsewhere/keep.txt" "$fsx/dll.xml.tmp"
terminal 'ok\n'
check "linked temporary file: refused" said "ERROR: Could not write the new dll.xml"
check "linked temporary file: its target untouched" [ "$(cat "$work/elsewhere/keep.txt")" = "keep me" ]
check "linked temporary file: dll.xml unchanged" cmp -s "$work/original.xml" "$fsx/dll.xml"
fresh_folders
ln -s "$work/elsewhere/keep.txt" "$fsx/Pelmora.lock"
terminal 'ok\n'
check "linked lock file: refused" said "ERROR: Could not create the lock file"
check "linked lock file: its target untouched" [ "$(cat "$work/elsewhere/keep.txt")" = "keep me" ]

# A FIFO as dll.xml is refused at once instead of blocking the installer.
fresh_folders
rm "$fsx/dll.xml"
mkfifo "$fsx/dll.xml"
terminal 'ok\n'
check "FIFO dll.xml: refused" said "dll.xml is not a regular file"
check "FIFO dll.xml: nothing written" only_files "$fsx" Pelmora.log dll.xml

# A FIFO or a link named Pelmora.log is not written to, and the run still
# ends; the message says that the log could not be written.
fresh_folders
mkfifo "$fsx/Pelmora.log"
terminal 'ok\n'
check "FIFO log: the run ends and registers" cmp -s "$work/expected.xml" "$fsx/dll.xml"
check "FIFO log: the message says the log could not be written" said "Pelmora.log could not be written"
fresh_folders
ln -s "$work/elsewhere/keep.txt" "$fsx/Pelmora.log"
terminal 'ok\n'
check "linked log: registers" cmp -s "$work/expected.xml" "$fsx/dll.xml"
check "linked log: its target untouched" [ "$(cat "$work/elsewhere/keep.txt")" = "keep me" ]

# dll.xml as a link onto the backup is refused, and the backup keeps its bytes.
fresh_folders
mv "$fsx/dll.xml" "$fsx/dll.xml.before_Pelmora"
ln -s dll.xml.before_Pelmora "$fsx/dll.xml"
terminal 'ok\n'
check "dll.xml linked onto the backup: refused" said "are one file (through a link)"
check "dll.xml linked onto the backup: the backup unchanged" cmp -s "$work/original.xml" "$fsx/dll.xml.before_Pelmora"
check "dll.xml linked onto the backup: still a link" test -L "$fsx/dll.xml"

# A read-only dll.xml is refused and stays read-only.
fresh_folders
chmod 0444 "$fsx/dll.xml"
terminal 'ok\n'
check "read-only dll.xml: refused" said "dll.xml is read-only"
check "read-only dll.xml: unchanged" cmp -s "$work/original.xml" "$fsx/dll.xml"
check "read-only dll.xml: still read-only" [ "$(stat -c %a "$fsx/dll.xml")" = 444 ]
chmod 0644 "$fsx/dll.xml"

# Removal: every listing goes, the original comes back, with its backup;
# a second removal finds nothing; a held lock keeps it out.
fresh_folders
terminal 'ok\n'
terminal 'ok\n' /remove
check "/remove: Pelmora removed" said "Success: Pelmora removed"
check "/remove: exit status 0" [ "$status" = 0 ]
check "/remove: the original dll.xml again" cmp -s "$work/original.xml" "$fsx/dll.xml"
check "/remove: the removal backup holds the registered dll.xml" \
  cmp -s "$work/expected.xml" "$fsx/dll.xml.before_Pelmora_removal"
terminal 'ok\n' /UNINSTALL
check "/UNINSTALL again: Pelmora was not listed" said "Success: Pelmora was not listed"
check "/UNINSTALL again: dll.xml unchanged" cmp -s "$work/original.xml" "$fsx/dll.xml"
terminal 'esc\n' /remove
check "/remove, then Esc: exit status 1" [ "$status" = 1 ]
check "/remove shows the removal text" said "This application will remove the Pelmora module from FSX."
fresh_folders
terminal 'ok\n'
hold_lock
terminal 'ok\n' /remove
check "/remove under a held lock: another installation is running" said "ERROR: Another installation is running"
check "/remove under a held lock: exit status 1" [ "$status" = 1 ]
check "/remove under a held lock: dll.xml still registered" cmp -s "$work/expected.xml" "$fsx/dll.xml"
release_lock

# FSX and FSX-SE: both registered, one message for both.
fresh_folders se
terminal 'ok\n'
check "FSX and FSX-SE: one Success message naming both" [ "$(tail -n 2 "$work/out")" = "Success: FSX: \
The module has been successfully registered in FSX.
FSX-SE: The module has been successfully registered in FSX-SE." ]
check "FSX and FSX-SE: FSX registered" cmp -s "$work/expected.xml" "$fsx/dll.xml"
check "FSX and FSX-SE: FSX-SE registered" cmp -s "$work/expected.xml" "$fsxse/dll.xml"
check "FSX and FSX-SE: FSX-SE has its own backup and log" \
  only_files "$fsxse" Pelmora.log dll.xml dll.xml.before_Pelmora

# --- The dialog -------------------------------------------------------------

# Waits up to 20 s for a visible window with exactly this title and prints
# its id.
window_named() { # window_named TITLE
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# Waits for the window, then gives it the keyboard and presses KEY.
press_in() { # press_in TITLE KEY
  local window
  window=$(window_named "$1")
  [ -n "$window" ] || return 1
  sleep 0.5
  xdotool windowfocus --sync "$window" key "$2"
}

# True when the dialog's frame is centred on Wine's desktop, within a pixel
# for rounding. xwininfo gives the position inside the desktop's window.
centred() {
  local window geometry x y width height
  window=$(window_named "Pelmora module Registration")
  [ -n "$window" ] || return 1
  geometry=$(xwininfo -id "$window")
  x=$(awk '/Relative upper-left X/ {print $NF}' <<<"$geometry")
  y=$(awk '/Relative upper-left Y/ {print $NF}' <<<"$geometry")
  width=$(awk '/Width:/ {print $NF}' <<<"$geometry")
  height=$(awk '/Height:/ {print $NF}' <<<"$geometry")
  echo "  dialog at $x,$y, $width x $height, on a desktop of ${DESKTOP_WIDTH}x${DESKTOP_HEIGHT}"
  [ $((2 * x + width - DESKTOP_WIDTH)) -ge -2 ] && [ $((2 * x + width - DESKTOP_WIDTH)) -le 2 ] &&
    [ $((2 * y + height - DESKTOP_HEIGHT)) -ge -2 ] && [ $((2 * y + height - DESKTOP_HEIGHT)) -le 2 ]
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
    sleep 0.5
    waited=$((waited + 1))
  done
}

# 1. No FSX folder: the ERROR box, the dialog stays, Esc ends it; nothing is created.
rm -rf "$appdata/Microsoft"
mkdir -p "$appdata"
start_setup
check "dialog opens centred on the screen" centred
check "dialog comes up" press_in "Pelmora module Registration" Return
check "ERROR box without FSX folder" press_in "ERROR" Return
check "dialog stays after the ERROR box" press_in "Pelmora module Registration" Escape
check "Esc ends the program" setup_ended
check "no FSX folder created" test ! -e "$appdata/Microsoft/FSX"

# 2. OK registers, the Success box closes the dialog.
fresh_folders
start_setup
check "OK pressed" press_in "Pelmora module Registration" Return
check "Success box" press_in "Success" Return
check "program ends after success" setup_ended
check "entry before the indented closing tag" cmp -s "$work/expected.xml" "$fsx/dll.xml"
check "backup holds the original" cmp -s "$work/original.xml" "$fsx/dll.xml.before_Pelmora"
check "log block" grep -q $'^Update successful.\r$' "$fsx/Pelmora.log"
check "no temporary or lock file left" only_files "$fsx" Pelmora.log dll.xml dll.xml.before_Pelmora

# 3. Esc changes nothing and writes no log.
cp "$fsx/dll.xml" "$work/registered.xml"
cp "$fsx/Pelmora.log" "$work/log.txt"
start_setup
check "Esc pressed" press_in "Pelmora module Registration" Escape
check "program ends after Esc" setup_ended
check "dll.xml untouched by Esc" cmp -s "$work/registered.xml" "$fsx/dll.xml"
check "log untouched by Esc" cmp -s "$work/log.txt" "$fsx/Pelmora.log"

# 4. FSX registers, FSX-SE's dll.xml has no closing tag: one ERROR box for
# both, the dialog stays.
fresh_folders se
head -n 3 "$work/original.xml" >"$fsxse/dll.xml"
start_setup
check "OK pressed with FSX and FSX-SE" press_in "Pelmora module Registration" Return
check "one ERROR box for FSX and FSX-SE" press_in "ERROR" Return
check "dialog stays after a failure in FSX-SE" press_in "Pelmora module Registration" Escape
check "program ends after Esc" setup_ended
check "FSX registered although FSX-SE failed" cmp -s "$work/expected.xml" "$fsx/dll.xml"
check "FSX-SE's dll.xml unchanged" cmp -s <(head -n 3 "$work/original.xml") "$fsxse/dll.xml"

# 5. /remove: the removal dialog; Esc ends it with status 1 and changes
# nothing, OK removes and the Success box ends it with status 0.
fresh_folders
cp "$work/expected.xml" "$fsx/dll.xml"
"$wine" 'C:\PelmoraSetup.exe' /remove >/dev/null 2>&1 &
setup_pid=$!
check "removal dialog: Esc pressed" press_in "Pelmora module Registration" Escape
check "removal dialog: the program ends after Esc" setup_ended
wait $setup_pid
check "removal dialog: Esc gives exit status 1" [ $? = 1 ]
check "removal dialog: Esc leaves dll.xml" cmp -s "$work/expected.xml" "$fsx/dll.xml"
"$wine" 'C:\PelmoraSetup.exe' /Uninstall >/dev/null 2>&1 &
setup_pid=$!
check "removal dialog: OK pressed" press_in "Pelmora module Registration" Return
check "removal dialog: Success box" press_in "Success" Return
check "removal dialog: the program ends" setup_ended
wait $setup_pid
check "removal dialog: exit status 0" [ $? = 0 ]
check "removal dialog: the original dll.xml again" cmp -s "$work/original.xml" "$fsx/dll.xml"

# 6. "Remove Pelmora.cmd", as the release has it (CR LF), from a folder of
# its own with a blank in its name: it runs PelmoraSetup.exe beside it with
# /remove and hands on its exit status.
fresh_folders
cp "$work/expected.xml" "$fsx/dll.xml"
mkdir -p "$WINEPREFIX/drive_c/Pelmora release"
cp "$exe" "$WINEPREFIX/drive_c/Pelmora release/"
sed 's/\r$//; s/$/\r/' "$(dirname "$0")/../../docs/release/Remove Pelmora.cmd" \
  >"$WINEPREFIX/drive_c/Pelmora release/Remove Pelmora.cmd"
"$wine" cmd /c 'C:\Pelmora release\Remove Pelmora.cmd' >/dev/null 2>&1 &
setup_pid=$!
check "Remove Pelmora.cmd: the removal dialog, OK pressed" press_in "Pelmora module Registration" Return
check "Remove Pelmora.cmd: Success box" press_in "Success" Return
check "Remove Pelmora.cmd: it ends" setup_ended
wait $setup_pid
check "Remove Pelmora.cmd: exit status 0" [ $? = 0 ]
check "Remove Pelmora.cmd: the original dll.xml again" cmp -s "$work/original.xml" "$fsx/dll.xml"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
