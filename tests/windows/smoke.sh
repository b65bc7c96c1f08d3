#!/usr/bin/env bash
# Smoke tests of the Windows binaries under Wine, each flavour in a fresh
# prefix of its own: the x86-64 build under wine64, the i686 release build
# under 32-bit Wine, which runs on user-mode QEMU inside a private
# namespace (i386_namespace.sh beside this file).
#  - pelmora-sim.exe loads Pelmora.dll (LoadLibrary) and WexnetPlayer.gau,
#    the module draws through Wine's GDI+ into a DIB section, the simulator
#    writes PNGs: the built-in scenario, a players-only scene, and the gauge
#    script measuring.txt (every measuring tool, 500 frames with the traffic
#    moving, the module released and loaded again). wine_picture_check holds
#    them against the zoom step and against the Linux build's pictures of
#    the same scenes; for x86-64, pelmora-frame-time.exe draws the busy
#    scene standing at 1252 x 1104 without and with fast text, which must
#    agree within a level everywhere;
#  - PelmoraSetup.exe on a virtual X display: the dialog comes up (its
#    picture is kept), OK registers the module in a typical dll.xml, the
#    Success box ends the program, and dll.xml, its backup and the log are
#    checked byte for byte; then PelmoraSetup.exe /remove: the dialog with
#    its removal texts (its picture is kept too), OK takes the entry out
#    again, the Success box ends the program with status 0, and dll.xml is
#    the original again, its removal backup the registered one; for x86-64
#    then the installer's own dialog cases (tests/installer/wine_smoke.sh);
#  - pelmora-map-check.exe reads the map folder beside it, in a folder with
#    a name outside ASCII, and writes map.log (the module's map code).
#
#   tests/windows/smoke.sh WIN64_BUILD LINUX_BUILD WIN32_BUILD
#
# The Windows builds are cross builds of the whole tree (x86_64 and i686),
# LINUX_BUILD the Linux build with its tests. Pictures and the dialog's
# screenshot are kept in WIN64_BUILD/smoke/ and WIN32_BUILD/smoke/.
# Needs wine64, wine32:i386, qemu-user 10 or later, fonts-wine, xvfb,
# xauth, xdotool and imagemagick (./run test installs them).
set -euo pipefail

script=$(realpath "$0")
WINE64=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine
# Debian's wrapper, which starts the 64-bit server when wine64 is there:
# 32-bit Wine starts it too (from its own folder), so the i686 prefix has a
# native server and only the programs run on QEMU.
WINESERVER=/usr/lib/wine/wineserver
DIALOG_CAPTION="Pelmora module Registration"
ZOOM_STEP=13
LIMIT=120  # seconds for any one Wine or X call
# ... but for the measuring script's 520 frames: about 2 minutes under QEMU
# on an idle machine, 4 to 5 times that when other builds share its cores.
SCRIPT_LIMIT=900

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The part that runs on the X display, started by setup_dialog below
# through xvfb-run: drives the dialog and keeps its screenshot.
if [ "${1:-}" = --drive-dialog ]; then
  shift
  loader=$1 folder=$2 screenshot=$3 arguments=(${4:+"$4"})

  # Prints the id of the first window whose title is one of the given
  # ones (an extended regular expression), waiting up to 30 s.
  find_window() {
    local id
    for _ in $(seq 60); do
      id=$(xdotool search --name "^($1)\$" 2>/dev/null | head -n 1) || true
      [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.5
    done
    return 1
  }
  press() {  # press WINDOW KEY
    timeout 10 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$2"
  }

  (cd "$folder" && WINELOADER=$loader exec timeout $LIMIT "$loader" PelmoraSetup.exe "${arguments[@]}") >/dev/null 2>&1 &
  setup=$!
  dialog=$(find_window "$DIALOG_CAPTION") || fail "the dialog \"$DIALOG_CAPTION\" did not come up within 30 s"
  sleep 1  # for the first paint
  timeout $LIMIT import -window "$dialog" "$screenshot" || fail "no screenshot of the dialog"
  press "$dialog" Return
  box=$(find_window "Success|ERROR") || fail "no message box within 30 s of pressing OK"
  [ "$(xdotool getwindowname "$box")" = Success ] || fail "pressing OK gave the ERROR box"
  press "$box" Return
  for _ in $(seq 40); do
    kill -0 $setup 2>/dev/null || break
    sleep 0.5
  done
  kill -0 $setup 2>/dev/null && fail "PelmoraSetup.exe still runs 20 s after the Success box"
  wait $setup || fail "PelmoraSetup.exe ended with status $?"
  exit 0
fi

# One flavour's run, started by the main part below: the i686 one inside
# the namespace where QEMU runs 32-bit Wine.
flavour_arch=""
if [ "${1:-}" = --flavour ]; then
  flavour_arch=$2
  shift 2
fi

[ $# -eq 3 ] || { echo "usage: $0 WIN64_BUILD LINUX_BUILD WIN32_BUILD" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
win64=$(realpath "$1")
native=$(realpath "$2")
win32=$(realpath "$3")

work=""
# Ends every Wine process of the prefix and its wineserver.
stop_wine() {
  timeout 30 "$WINESERVER" -k >/dev/null 2>&1 || true
  timeout 30 "$WINESERVER" -w >/dev/null 2>&1 || true
}
cleanup() {
  [ -n "$work" ] || return 0
  stop_wine
  rm -rf "$work"
}
trap cleanup EXIT

step_name=""
step_start=0
step() {
  [ -n "$step_name" ] && echo "  <- $step_name: $((SECONDS - step_start)) s"
  step_name=$1
  step_start=$SECONDS
  [ -n "$step_name" ] && echo "  -> $step_name"
  return 0
}

# Makes the flavour's prefix with the loader in $LOADER.
make_prefix() {
  timeout $LIMIT "$LOADER" wineboot -i >"$work/wineboot.log" 2>&1 ||
    fail "wineboot could not make the prefix: $(tail -n 3 "$work/wineboot.log")"
  # Wine does not find its own Tahoma by itself, and without it no text is drawn.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # The X display has no window manager; Wine's virtual desktop gives the
  # dialog its title bar.
  printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="800x600"' >"$WINEPREFIX/drive_c/desktop.reg"
  timeout $LIMIT "$LOADER" regedit /S 'C:\desktop.reg' || fail "regedit could not set up the virtual desktop"
}

# Runs pelmora-sim.exe with $LOADER in the current folder, at most $1
# seconds, with the arguments that follow; its output goes to sim.log.
windows_sim() {
  local seconds=$1
  shift
  WINELOADER=$LOADER timeout "$seconds" "$LOADER" pelmora-sim.exe "$@" >"$work/sim.log" 2>&1
}

# scope_pictures ARCH BUILD: the Windows and the Linux simulator draw the
# players-only scene and play measuring.txt, which draws the built-in
# scenario first; then the pictures are checked.
scope_pictures() {
  local arch=$1 build=$2
  local folder=$work/scope-$arch out=$build/smoke
  local wine_script=$out/script-wine linux_script=$out/script-linux
  rm -rf "$wine_script" "$linux_script"
  mkdir -p "$folder" "$out" "$wine_script" "$linux_script"
  cp "$build/sim/app/pelmora-sim.exe" "$build/module/Pelmora.dll" "$build/sim/wexnet/WexnetPlayer.gau" \
    "$here/players-only.json" "$here/measuring.txt" "$folder/"
  local args=(--size 626x552 --zoom $ZOOM_STEP)
  (cd "$folder" && windows_sim $LIMIT "${args[@]}" --scenario players-only.json --png players.png) ||
    fail "pelmora-sim.exe ($arch, players only) failed: $(tail -n 3 "$work/sim.log")"
  mv "$folder/players.png" "$out/wine-players.png"
  (cd "$folder" && windows_sim $SCRIPT_LIMIT "${args[@]}" --script measuring.txt) ||
    fail "pelmora-sim.exe ($arch) failed on measuring.txt (status $?): $(tail -n 3 "$work/sim.log")"
  mv "$folder"/*.png "$wine_script/"
  "$native/sim/app/pelmora-sim" "${args[@]}" --scenario "$here/players-only.json" --png "$out/linux-players.png" \
    >/dev/null || fail "the Linux pelmora-sim failed (players only)"
  (cd "$linux_script" && "$native/sim/app/pelmora-sim" "${args[@]}" --script "$here/measuring.txt" >/dev/null) ||
    fail "the Linux pelmora-sim failed on measuring.txt"
  # x86-64: the busy scene standing at 1252 x 1104, exact and with fast text.
  local exact_png="" fast_png=""
  if [ "$arch" = x86_64 ]; then
    cp "$build/bench/pelmora-frame-time.exe" "$folder/"
    local frame=(pelmora-frame-time.exe Pelmora.dll --size 1252x1104 --targets 556 --frames 10)
    (cd "$folder" && WINELOADER=$LOADER timeout $LIMIT "$LOADER" "${frame[@]}" --png exact.png &&
      WINELOADER=$LOADER timeout $LIMIT "$LOADER" "${frame[@]}" --fast-text --png fast.png) >"$work/frame.log" 2>&1 ||
      fail "pelmora-frame-time.exe ($arch) failed: $(tail -n 3 "$work/frame.log")"
    exact_png=$out/wine-busy-exact.png fast_png=$out/wine-busy-fast.png
    mv "$folder/exact.png" "$exact_png"
    mv "$folder/fast.png" "$fast_png"
  fi
  local pictures
  pictures=$(cd "$linux_script" && ls *.png | sed 's/\.png$//' | tr '\n' ' ')
  PELMORA_WINE_EXACT_PNG=$exact_png PELMORA_WINE_FAST_PNG=$fast_png \
    PELMORA_ZOOM_STEP=$ZOOM_STEP PELMORA_WINE_PNG=$wine_script/all.png PELMORA_LINUX_PNG=$linux_script/all.png \
    PELMORA_WINE_PLAYERS_PNG=$out/wine-players.png PELMORA_LINUX_PLAYERS_PNG=$out/linux-players.png \
    PELMORA_SCRIPT_PICTURES=$pictures PELMORA_WINE_SCRIPT_DIR=$wine_script PELMORA_LINUX_SCRIPT_DIR=$linux_script \
    timeout $LIMIT "$native/tests/windows/wine_picture_check" --gtest_brief=1 ||
    fail "the $arch pictures differ from what the scope should show; look at $out/wine-*.png, $wine_script" \
      "and the Linux ones beside them"
  echo "  pictures: $out/wine-players.png, $wine_script/ (Linux: $out/linux-players.png, $linux_script/)"
}

# map_folder ARCH BUILD: the module's map folder code, in pelmora-map-check.exe,
# reads the sector files in the folder Pelmora beside it, in a folder whose
# name is not ASCII, and writes map.log there.
map_folder() {
  local arch=$1 build=$2
  local folder="$work/Addon Modules Zürich 東京" said
  mkdir -p "$folder/Pelmora"
  cp "$build/tests/windows/mapcheck/pelmora-map-check.exe" "$folder/"
  cp "$repo/sim/traffic/DefaultScenario.sct2" "$folder/Pelmora/Démo.sct2"
  printf '[FIXES]\r\nÜBER N046.00.00.000 E002.00.00.000\r\n' >"$folder/Pelmora/extra.SCT"
  said=$(cd "$folder" && WINELOADER=$LOADER timeout $LIMIT "$LOADER" pelmora-map-check.exe 2>&1) ||
    fail "pelmora-map-check.exe ($arch) read no map from a folder named in Unicode: $said"
  local log="$folder/Pelmora/map.log" size extra
  [ -f "$log" ] || fail "pelmora-map-check.exe ($arch) wrote no map.log"
  size=$(stat -c %s "$folder/Pelmora/Démo.sct2")
  extra=$(stat -c %s "$folder/Pelmora/extra.SCT")
  grep -qF "Folder: " "$log" && grep -qF "Zürich 東京" "$log" || fail "map.log ($arch) does not name the folder in UTF-8"
  grep -A 2 -F 'Files: 2' "$log" | tr -d '\r' | sed -n '2,3p' | cut -d, -f1 >"$work/map-files.txt"
  printf '  Démo.sct2: %s bytes\n  extra.SCT: %s bytes\n' "$size" "$extra" | cmp -s - "$work/map-files.txt" ||
    fail "map.log ($arch) does not list both files in name order: $(cat "$work/map-files.txt")"
  grep -q $'^Skipped lines: 0\r$' "$log" || fail "map.log ($arch) has skipped lines: $(grep -A 3 Skipped "$log")"
  echo "  ${said%%$'\r'}"
}

# A dll.xml as FSX users have it: other add-ons listed, CR LF line ends.
typical_dll_xml() {
  printf '%s\r\n' '<?xml version="1.0" encoding="Windows-1252"?>' \
    '<SimBase.Document Type="Launch" version="1,0">' \
    '  <Descr>Launch</Descr>' '  <Filename>dll.xml</Filename>' '  <Disabled>False</Disabled>' \
    '  <Launch.ManualLoad>False</Launch.ManualLoad>' \
    '  <Launch.Addon>' '    <Name>Object Placement Tool</Name>' '    <Disabled>False</Disabled>' \
    '    <ManualLoad>False</ManualLoad>' \
    '    <Path>..\Microsoft Flight Simulator X SDK\SDK\Mission Creation Kit\object_placement.dll</Path>' \
    '  </Launch.Addon>' \
    '  <Launch.Addon>' '    <Name>Traffic Toolbox</Name>' '    <Disabled>False</Disabled>' \
    '    <ManualLoad>False</ManualLoad>' \
    '    <Path>..\Microsoft Flight Simulator X SDK\SDK\Environment Kit\Traffic Toolbox SDK\traffictoolbox.dll</Path>' \
    '  </Launch.Addon>' \
    '</SimBase.Document>'
}

# setup_dialog ARCH BUILD: OK in the dialog registers the module.
setup_dialog() {
  local arch=$1 build=$2
  local folder=$work/setup-$arch out=$build/smoke
  local fsx=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/FSX
  mkdir -p "$folder" "$out"
  cp "$build/installer/PelmoraSetup.exe" "$folder/"
  rm -rf "$fsx"
  mkdir -p "$fsx"
  typical_dll_xml >"$fsx/dll.xml"
  # Programs started without a display leave the virtual desktop on Wine's
  # null driver while their wineserver lives; the dialog needs it on Xvfb.
  stop_wine
  timeout $((LIMIT + 60)) xvfb-run -a -s "-screen 0 800x600x24" \
    "$script" --drive-dialog "$LOADER" "$folder" "$out/setup-dialog.png" || fail "the $arch dialog run failed"
  stop_wine
  { typical_dll_xml | head -n -1
    printf '%s\r\n' '  <Launch.Addon>' '    <Name>Pelmora</Name>' '    <Disabled>False</Disabled>' \
      '    <ManualLoad>False</ManualLoad>' '    <Path>Addon Modules\Pelmora.dll</Path>' \
      '    <DllStartName>module_init</DllStartName>' '    <DllStopName>module_deinit</DllStopName>' \
      '  </Launch.Addon>' '</SimBase.Document>'; } >"$work/expected.xml"
  cmp -s "$work/expected.xml" "$fsx/dll.xml" ||
    fail "dll.xml is not the old one with the Pelmora entry before the closing tag: $(diff "$work/expected.xml" "$fsx/dll.xml" | head -n 5)"
  typical_dll_xml | cmp -s - "$fsx/dll.xml.before_Pelmora" || fail "the backup dll.xml.before_Pelmora is not the old dll.xml"
  grep -q $'^Update successful.\r$' "$fsx/Pelmora.log" 2>/dev/null || fail "Pelmora.log is missing or does not end the run"
  echo "  dialog screenshot: $out/setup-dialog.png"
  # The same dialog with the removal texts takes the entry out again.
  timeout $((LIMIT + 60)) xvfb-run -a -s "-screen 0 800x600x24" \
    "$script" --drive-dialog "$LOADER" "$folder" "$out/removal-dialog.png" /remove || fail "the $arch removal dialog run failed"
  stop_wine
  typical_dll_xml | cmp -s - "$fsx/dll.xml" || fail "after /remove dll.xml is not the original: $(typical_dll_xml | diff - "$fsx/dll.xml" | head -n 5)"
  cmp -s "$work/expected.xml" "$fsx/dll.xml.before_Pelmora_removal" ||
    fail "the backup dll.xml.before_Pelmora_removal is not the registered dll.xml"
  grep -q $'^Removal successful.\r$' "$fsx/Pelmora.log" || fail "Pelmora.log does not end the removal"
  echo "  removal dialog screenshot: $out/removal-dialog.png"
}

# flavour ARCH BUILD: everything for one flavour in a fresh prefix.
flavour() {
  local arch=$1 build=$2
  case $arch in
    x86_64) LOADER=$WINE64 ;;
    i686)
      LOADER=$WINE32
      export WINEARCH=win32
      local said
      said=$(timeout $LIMIT "$LOADER" --version 2>&1) ||
        fail "32-bit Wine does not start under QEMU: ${said%%$'\n'*}"
      echo "  $said under $(/usr/bin/qemu-i386 --version | head -n 1)"
      ;;
    *) fail "unknown flavour $arch" ;;
  esac
  work=$(mktemp -d -t "pelmora-wine-$arch-XXXXXX") # in TMPDIR, /tmp when unset
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  step "$arch: fresh Wine prefix"
  make_prefix
  step "$arch: scope pictures and the measuring script"
  scope_pictures $arch "$build"
  step "$arch: the map folder, named in Unicode"
  map_folder $arch "$build"
  step "$arch: installer dialog"
  setup_dialog $arch "$build"
  step ""
}

unset DISPLAY
case $flavour_arch in
  "")
    for tool in "$WINE64" "$WINE32" "$WINESERVER" xvfb-run xauth xdotool import unshare; do
      command -v "$tool" >/dev/null || fail "$tool is missing (./run test installs it)"
    done
    ;;
  x86_64) flavour x86_64 "$win64"; exit 0 ;;
  i686) flavour i686 "$win32"; exit 0 ;;
esac

# Each flavour in a process of its own, the i686 one where QEMU runs i386
# code: every 32-bit Wine program and its wineserver must run there.
"$script" --flavour x86_64 "$@" || exit 1
step "x86_64: installer dialog cases"
timeout 300 "$repo/tests/installer/wine_smoke.sh" "$win64/installer/PelmoraSetup.exe" ||
  fail "tests/installer/wine_smoke.sh failed"
step ""
"$here/i386_namespace.sh" "$script" --flavour i686 "$@" ||
  fail "the i686 binaries under 32-bit Wine (on QEMU, in a namespace of its own)"
# Not a check (both flavours are held against the Linux pictures), but
# worth seeing: the 32-bit module's pictures have so far come out byte for
# byte as the 64-bit one's.
same=0 all=0
for picture in "$win32"/smoke/wine-players.png "$win32"/smoke/script-wine/*.png; do
  all=$((all + 1))
  cmp -s "$picture" "$win64${picture#"$win32"}" && same=$((same + 1))
done
echo "  i686 pictures byte for byte as the x86_64 ones: $same of $all"
echo "wine smoke tests passed"
