#!/usr/bin/env bash
# Runs the Linux platform's folder test from a folder whose name is Latin-1
# ("Flüge" as an old archive leaves it): not valid UTF-8.
#
# Usage: latin1_folder.sh TEST_PROGRAM
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/$(printf 'Fl\374ge')"
mkdir "$folder"
cp "$1" "$folder/glidwerk-launch-test"
printf '[COMMON]\r\n' >"$folder/glidwerk.ini"
GLIDWERK_EXPECT_FOLDER="$folder" QT_QPA_PLATFORM=offscreen \
    "$folder/glidwerk-launch-test" --gtest_filter='ProgramFolderRole.*'
