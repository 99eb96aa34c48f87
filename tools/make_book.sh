#!/bin/sh
# Builds a book.bin from a book text with the program itself: make_book.sh <quorel> <text> <out>
# (1000 buckets of 100 positions, plenty for the shipped text). The work is done in a folder of
# its own, so that no log or game file lands beside the output.
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
text=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
out=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/quorel-book.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && printf 'book create %s\n1000\nend\n' "$text" | "$program" >/dev/null)
[ -s "$work/book.bin" ] || { echo "make_book.sh: no book.bin was built from $2" >&2; exit 1; }
mv "$work/book.bin" "$out"
