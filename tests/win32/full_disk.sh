#!/usr/bin/env bash
# Runs the full-disk test of the Windows unit tests under Wine: the settings
# file on a small tmpfs filled to the last byte. Needs root for the mount;
# says so and passes over the test elsewhere.
#
# Usage: full_disk.sh WINE UNIT_EXE   (WINEPREFIX as the caller set it)
set -euo pipefail
wine=$1
exe=$2
work=$(mktemp -d)
disk="$work/disk"
mkdir "$disk"
cleanup() { umount "$disk" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
if ! mount -t tmpfs -o size=512k tmpfs "$disk" 2>/dev/null; then
    echo "no tmpfs can be mounted here: the full-disk test is passed over"
    exit 0
fi
awk 'BEGIN { printf "[COMMON]\r\nDefaultPlane=\r\n"
             for (i = 0; i < 2000; i++) printf "[Flugzeug %d]\r\nDefaultHeight=3000\r\n", i }' \
    >"$disk/glidwerk.ini"
dd if=/dev/zero of="$disk/filler" bs=4096 >/dev/null 2>&1 || true
dd if=/dev/zero of="$disk/filler" bs=1 oflag=append conv=notrunc >/dev/null 2>&1 || true
GLIDWERK_FULL_DISK_FOLDER="Z:$disk" WINEDEBUG=-all \
    "$wine" "$exe" --gtest_filter='FullDiskRole.*'
