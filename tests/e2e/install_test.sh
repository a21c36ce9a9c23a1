#!/bin/bash
# `cmake --install` of the build gives a layout that runs from any folder, and keeps running when
# the whole installed tree is moved: the binary finds its assets beside itself.
# usage: install_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
for f in bin/quillbrook share/quillbrook/scenes/boot.json share/applications/quillbrook.desktop \
         share/icons/hicolor/scalable/apps/quillbrook.svg; do
    [ -e "$work/prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
grep -qx 'Exec=quillbrook' "$work/prefix/share/applications/quillbrook.desktop" || { echo "bad menu entry"; exit 1; }

mv "$work/prefix" "$work/moved"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
line=$(env -u QUILLBROOK_ASSETS "$work/moved/bin/quillbrook" --headless --autoplay --levels 1 --seed 3) ||
    { echo "the installed game failed"; exit 1; }
echo "$line" | grep -Eq '^level=1 result=(won|lost) ' || { echo "unexpected output: $line"; exit 1; }
echo "$line"
