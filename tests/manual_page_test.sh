#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Checks the manual page at 80 columns: man renders it without a warning and
# with no line wider than 80 characters, it gives the output's size, and
# its example lines are exactly the program's output, each of its lines
# appearing there.
#   manual_page_test.sh PAGE EXPECTED_OUTPUT [WIDTH]
# WIDTH (80 by default) is the width man renders at; lines are still held to
# 80, so a WIDTH of 90 shows that the check catches a page too wide.
# Where man or a UTF-8 locale is missing, it says so on its last line,
# "needs man: REASON", and exits 77; manual_page_test.cpp, which runs it,
# judges the skip by the rules that every test's needs follow.
set -u
page=$1
expected=$2
width=${3:-80}
status=0

# lacking REASON: the check cannot be made, for want of man.
lacking() {
    echo "needs man: $1"
    exit 77
}

command -v man >/dev/null 2>&1 || lacking "man is missing (Debian's man-db package gives it)"

# man's filters run in a sandbox that a library preloaded by the caller
# (faketime's, say) cannot start in.
unset LD_PRELOAD

# The page renders in UTF-8 whatever the caller's locale: in the C locale man
# writes the hyphen that ends a broken line as a 12-character escape. The
# system's own locales are the ones looked for.
unset LOCPATH
utf8=$(locale -a 2>/dev/null | grep -ixm1 -e 'C\.utf-\{0,1\}8' -e '.*\.utf-\{0,1\}8')
[ -n "$utf8" ] || lacking "no UTF-8 locale is installed, in which it renders the page"
export LC_ALL="$utf8" MANWIDTH="$width"

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

man --warnings -E UTF-8 -l "$page" 2>"$work/warnings" >/dev/null
if [ -s "$work/warnings" ]; then
    echo "man warns:"
    cat "$work/warnings"
    status=1
fi

man -E UTF-8 -P cat -l "$page" >"$work/page" 2>/dev/null
# Widths in characters, not bytes, whatever the awk: dropping UTF-8's
# continuation bytes leaves one byte a character.
LC_ALL=C tr -d '\200-\277' <"$work/page" >"$work/widths"
if LC_ALL=C awk 'NR == FNR { if (length($0) > 80) wide[FNR] = 1; next }
    FNR in wide { printf "wider than 80: %s\n", $0; found = 1 }
    END { exit !found }' "$work/widths" "$work/page"; then
    status=1
fi

# The page gives the output's size.
size=$(wc -c <"$expected" | tr -d ' ')
if ! tr -s ' \n' '  ' <"$work/page" | grep -q "[^0-9]$size bytes"; then
    echo "the page does not give the output's size, $size bytes"
    status=1
fi

# The page's lines that show the program's output, without their indentation.
sed -n 's/^ *\(My name is .*\)$/\1/p' "$work/page" >"$work/shown"
if [ ! -s "$work/shown" ]; then
    echo "the page shows none of the program's lines"
    status=1
fi
while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$expected"; then
        echo "the page shows a line the program does not print: $line"
        status=1
    fi
done <"$work/shown"
while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$work/shown"; then
        echo "the page lacks the program's line: $line"
        status=1
    fi
done <"$expected"
exit $status
