#!/bin/sh
# Checks the manual page: man renders it without a warning, it shows the
# program's two lines exactly, and its header names the project's version.
#   manual_page_test.sh PAGE VERSION
set -u
page=$1
version=$2
status=0

warnings=$(MANWIDTH=120 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    printf 'man warns:\n%s\n' "$warnings"
    status=1
fi

rendered=$(MANWIDTH=120 man -E UTF-8 -P cat -l "$page" 2>/dev/null)
for line in "My name is John Doe and I am 0 years old, and I am alive!." \
    "My name is Buzz Lightyear and I am 18 years old, and I am not alive." \
    "person: write error:"; do
    if ! printf '%s\n' "$rendered" | grep -qF -- "$line"; then
        echo "the page lacks: $line"
        status=1
    fi
done

if ! grep -q "^\.TH PERSON 1 .*\"person $version\"" "$page"; then
    echo "the page's .TH line does not name person $version"
    status=1
fi
exit $status
