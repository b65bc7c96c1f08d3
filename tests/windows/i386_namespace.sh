#!/usr/bin/env bash
# Runs a command in which i386 Linux programs, 32-bit Wine's among them,
# are run by user-mode QEMU: this kernel runs no i386 code itself.
#
#   tests/windows/i386_namespace.sh COMMAND [ARGUMENT...]
#
# QEMU is registered with binfmt_misc only inside a private user and mount
# namespace, which has its own binfmt_misc (Linux 6.7 and later); nothing
# outside changes. A machine-wide entry would also send the 32-bit parts of
# every wine64 prefix through QEMU. Every 32-bit Wine program and its
# wineserver must run inside one such namespace. The F flag opens QEMU now,
# so the entry works whatever the command later mounts or changes to.
# Needs qemu-user 10 or later (./run test installs it).
set -euo pipefail

QEMU=/usr/bin/qemu-i386
# An i386 ELF executable or shared object: class 32-bit, little-endian,
# version 1, type 2 or 3 (the mask's 0xfe), machine 3.
MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
MASK='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
ENTRY=":qemu-i386:M::$MAGIC:$MASK:$QEMU:F"

[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
[ -x "$QEMU" ] || { echo "FAIL: $QEMU is missing (./run test installs qemu-user)" >&2; exit 1; }

export PELMORA_BINFMT_ENTRY=$ENTRY
exec unshare --user --map-root-user --mount --fork sh -c '
  binfmt=/proc/sys/fs/binfmt_misc
  mount -t binfmt_misc binfmt_misc "$binfmt" || {
    echo "FAIL: cannot mount a binfmt_misc of its own in a private namespace (needs Linux 6.7 or later)" >&2
    exit 1
  }
  printf %s "$PELMORA_BINFMT_ENTRY" >"$binfmt/register" || {
    echo "FAIL: binfmt_misc refused the qemu-i386 entry" >&2
    exit 1
  }
  unset PELMORA_BINFMT_ENTRY
  exec "$@"' sh "$@"
