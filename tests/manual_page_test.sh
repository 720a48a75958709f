#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Checks the manual page at 80 columns: man renders it without a warning and
# with no line wider than 80 characters, and its example lines are exactly
# what the program prints, each of the program's lines appearing there.
#   manual_page_test.sh PAGE PROGRAM [WIDTH]
# WIDTH (80 by default) is the width man renders at; lines are still held to
# 80, so a WIDTH of 90 shows that the check catches a page too wide.
# Exits 77 (skipped) where man is missing.
set -u
page=$1
program=$2
width=${3:-80}
status=0

if ! command -v man >/dev/null 2>&1; then
    echo "man is missing: skipped"
    exit 77
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

MANWIDTH=$width man --warnings -E UTF-8 -l "$page" 2>"$work/warnings" >/dev/null
if [ -s "$work/warnings" ]; then
    echo "man warns:"
    cat "$work/warnings"
    status=1
fi

MANWIDTH=$width man -E UTF-8 -P cat -l "$page" >"$work/page" 2>/dev/null
# Widths in characters, not bytes, whatever the awk: dropping UTF-8's
# continuation bytes leaves one byte a character (newer man-db ends hyphenated
# lines with U+2010, three bytes).
LC_ALL=C tr -d '\200-\277' <"$work/page" >"$work/widths"
if LC_ALL=C awk 'NR == FNR { if (length($0) > 80) wide[FNR] = 1; next }
    FNR in wide { printf "wider than 80: %s\n", $0; found = 1 }
    END { exit !found }' "$work/widths" "$work/page"; then
    status=1
fi

"$program" >"$work/output"
# The page's lines that show the program's output, without their indentation.
sed -n 's/^ *\(My name is .*\)$/\1/p' "$work/page" >"$work/shown"
while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$work/output"; then
        echo "the page shows a line the program does not print: $line"
        status=1
    fi
done <"$work/shown"
while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$work/shown"; then
        echo "the page lacks the program's line: $line"
        status=1
    fi
done <"$work/output"
exit $status
