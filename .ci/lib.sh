# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Sourced by each CI step. It gives the step a temporary folder, removed on
# exit, and a clone of the checkout's last commit in it, so that no step
# builds in the checkout's own folders.
set -euo pipefail
trap 'echo "${0##*/}: failed at line $LINENO" >&2' ERR

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/person-ci.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The checkout may belong to another user; git refuses such a repository
# unless told to trust it.
printf '[safe]\n\tdirectory = %s\n\tdirectory = %s/.git\n' "$root" "$root" >"$scratch/gitconfig"
export GIT_CONFIG_GLOBAL=$scratch/gitconfig

step() { printf '\n=== %s: %s\n' "${0##*/}" "$*"; }

# clone DIR: a clone of the last commit.
clone() { git clone --quiet --no-hardlinks "$root" "$1"; }

# A German locale in a private folder, for the test that the program keeps
# the C locale's messages; the machine's own locales stay as they are.
private_locales() {
    mkdir -p "$scratch/locales"
    localedef -i de_DE -f UTF-8 "$scratch/locales/de_DE.UTF-8" 2>/dev/null ||
        [[ -e $scratch/locales/de_DE.UTF-8/LC_MESSAGES ]]
    export LOCPATH=$scratch/locales
}

# process_tests BUILD PROGRAM: the process suite of BUILD run on PROGRAM, a
# copy of the program installed or unpacked elsewhere.
process_tests() { PERSON_EXECUTABLE=$2 "$1/tests/program_test" --gtest_brief=1; }

# The version, from the project's own declaration.
project_version() { sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$root/CMakeLists.txt"; }
