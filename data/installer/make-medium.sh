#!/bin/sh
# Builds the sample product medium from its sources:
#   make-medium.sh <source folder> <output folder> [uninstall program]
# The gzip file and the archives are made here with the system's gzip,
# tar (ustar format) and cpio (newc, with crc and odc variants for tests).
set -eu
src=$1
out=$2
uninstall=${3:-}
rm -rf "$out"
mkdir -p "$out"
cp -R "$src/medium-src/." "$out/"
chmod 0755 "$out/bin/Linux/x86/glint"
gzip -n -9 -c "$out/notes.txt" > "$out/notes.txt.gz"
rm "$out/notes.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$src/archive-src/." "$work/"
find "$work" -type d -exec chmod 0755 {} +
find "$work" -type f -exec chmod 0644 {} +
chmod 0600 "$work/sounds/effects/wind.snd"
(cd "$work" && tar --format=ustar --owner=0 --group=0 -czf "$out/maps.tar.gz" maps)
(cd "$work/sounds" && find . -mindepth 1 | sort | cpio --quiet -o -H newc > "$out/sounds.cpio")
(cd "$work/sounds" && find . -mindepth 1 | sort | cpio --quiet -o -H crc > "$out/sounds-crc.cpio")
(cd "$work/sounds" && find . -mindepth 1 | sort | cpio --quiet -o -H odc > "$out/sounds-odc.cpio")
if [ -n "$uninstall" ]; then
    mkdir -p "$out/setup.data/bin/Linux/x86"
    cp "$uninstall" "$out/setup.data/bin/Linux/x86/uninstall"
fi
