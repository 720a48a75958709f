# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Sourced by each CI step: it works in a clone of the last commit, in a
# temporary folder that goes when the step ends, and says which line failed.
set -Eeuo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/person-ci.XXXXXX")
chmod 755 "$scratch" # for apt's and reprotest's other users
export TMPDIR=$scratch

# at_exit COMMAND: run when the step ends, before its folder goes.
exit_commands=()
at_exit() { exit_commands+=("$1"); }
end_step() {
    local command pids
    # What the step left running in the background.
    mapfile -t pids < <(jobs -p)
    ((${#pids[@]} == 0)) || kill -TERM "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    for command in "${exit_commands[@]}"; do eval "$command" || true; done
    rm -rf --one-file-system "$scratch"
}
trap end_step EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'echo "${0##*/}: failed at line $LINENO: $BASH_COMMAND" >&2' ERR

say() { printf '\n=== %s: %s\n' "${0##*/}" "$*"; }

# The checkout may belong to another user, whom git does not trust unless told.
printf '[safe]\n\tdirectory = *\n' >"$scratch/gitconfig"
export GIT_CONFIG_GLOBAL=$scratch/gitconfig
git clone --quiet --no-hardlinks "$root" "$scratch/person"
cd "$scratch/person"
# shellcheck disable=SC2034 # for the steps
expected=$scratch/person/tests/expected_output.txt

# stack_not_executable PROGRAM: its GNU_STACK segment is RW, not RWE.
stack_not_executable() {
    readelf -lW "$1" | grep -E 'GNU_STACK( +[^ ]+){5} +RW ' >/dev/null ||
        { readelf -lW "$1" | grep GNU_STACK; echo "$1: the stack is executable" >&2; return 1; }
}

# Debian 12's mmdebstrap mounts a machine's /dev/pts with uid=5, which gives
# every new terminal to that user, so that no other may open the one it
# made: this hook puts a devpts of the usual kind in its place, which
# mmdebstrap unmounts as it would its own.
# shellcheck disable=SC2016,SC2034 # the hook's $1; for the steps
pts_hook='umount "$1/dev/pts" && mount -t devpts -o newinstance,nosuid,noexec,gid=5,mode=620,ptmxmode=666 devpts "$1/dev/pts"'

# expect_skips LOG [PATTERN...]: ctest's output in LOG passed with at least
# one test, and what it skipped is what the PATTERNs (globs of test names)
# expect: a skip that none matches is a fault, and so is a pattern that
# matches no skip, which has gone stale.
expect_skips() {
    local log=$1 name pattern found status=0
    local -a skipped
    shift
    grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$log" ||
        { echo "$log: ctest did not pass any test" >&2; return 1; }
    mapfile -t skipped < <(sed -nE 's/^[[:space:]]*[0-9]+ - (.+) \((Skipped|Disabled)\)$/\1/p' "$log")
    for name in "${skipped[@]}"; do
        found=no
        # shellcheck disable=SC2053 # the patterns are globs
        for pattern in "$@"; do [[ $name != $pattern ]] || found=yes; done
        [[ $found == yes ]] || { echo "$log: skipped, not expected here: $name" >&2; status=1; }
    done
    for pattern in "$@"; do
        found=no
        # shellcheck disable=SC2053
        for name in "${skipped[@]}"; do [[ $name != $pattern ]] || found=yes; done
        [[ $found == yes ]] || { echo "$log: expected to skip, but ran: $pattern" >&2; status=1; }
    done
    if ((status == 0)); then echo "${log##*/}: ${#skipped[@]} skipped, as expected"; fi
    return "$status"
}
