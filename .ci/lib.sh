# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Sourced by .ci/run and by each CI step: it works in a clone of the last
# commit, in a temporary folder that goes when the step ends, and says which
# line failed.

# A step runs in mount and PID namespaces of its own, as their process 1, so
# that what it mounts (piuparts' chroots, disorderfs) and every process it
# starts go with it, even when it is killed; /proc is the namespace's, as
# the tests read their children's there.
if [[ $$ != 1 || ${PERSON_CI_OWN_NAMESPACES-} != 1 ]]; then
    PERSON_CI_OWN_NAMESPACES=1 unshare --mount --propagation private --pid --fork \
        --mount-proc --kill-child=SIGTERM -- bash "$0" "$@" &
    namespaced=$!
    # unshare passes no signal on: its child, the step, is sent them.
    trap 'pkill -TERM -P "$namespaced"' TERM INT
    while wait "$namespaced"; status=$?; ((status > 128)) && kill -0 "$namespaced" 2>/dev/null; do :; done
    exit "$status"
fi
unset PERSON_CI_OWN_NAMESPACES
set -Eeuo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/person-ci.XXXXXX")
chmod 755 "$scratch" # for apt's and reprotest's other users
export TMPDIR=$scratch

# at_exit COMMAND: run when the step ends, before its folder goes.
exit_commands=()
at_exit() { exit_commands+=("$1"); }
# The step's end, however it ends: every other process of its namespace is
# asked to end, and given a minute before the namespace's end kills it.
end_step() {
    local command tries
    trap '' TERM INT
    kill -TERM -1 2>/dev/null || true
    for ((tries = 0; tries < 600; tries++)); do
        kill -0 -1 2>/dev/null || break
        sleep 0.1
    done
    for command in "${exit_commands[@]}"; do eval "$command" || true; done
    rm -rf --one-file-system "$scratch"
}
trap end_step EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'echo "${0##*/}: failed at line $LINENO: $BASH_COMMAND" >&2' ERR

say() { printf '\n=== %s: %s\n' "${0##*/}" "$*"; }

# step NAME COMMAND...: runs COMMAND with no input and its output in NAME's
# log, and says whether it passed and how long it took.
step() {
    local name=$1 begin=$SECONDS result=passed
    shift
    # In a job of its own, where a failed command ends it, as in a script.
    "$@" </dev/null >"$scratch/$name.log" 2>&1 &
    wait $! || result=FAILED
    printf '%s\t%d\t%s\n' "$result" $((SECONDS - begin)) "$name" | tee -a "$scratch/results"
}
# beside NAME COMMAND...: the step NAME, in the background; its name is
# added to those started.
started=()
beside() {
    started+=("$1")
    step "$@" &
}
# passed NAME: whether the step NAME passed.
passed() { grep -q "^passed"$'\t'"[0-9]*"$'\t'"$1\$" "$scratch/results" 2>/dev/null; }
# report NAME...: once every step has ended, each NAMEd step's log, then how
# many passed and failed; it fails unless all passed.
report() {
    local name count=0
    wait
    for name; do
        printf '\n======== %s\n' "$name"
        cat "$scratch/$name.log" 2>/dev/null || echo "(it did not run)"
        if passed "$name"; then count=$((count + 1)); fi
    done
    printf '\n'
    echo "$count passed, $(($# - count)) failed"
    ((count == $#))
}

# The checkout may belong to another user, whom git does not trust unless told.
printf '[safe]\n\tdirectory = *\n' >"$scratch/gitconfig"
export GIT_CONFIG_GLOBAL=$scratch/gitconfig
git clone --quiet --no-hardlinks "$root" "$scratch/person"
cd "$scratch/person"
# shellcheck disable=SC2034 # for the steps
expected=$scratch/person/tests/expected_output.txt

# CI installs what every test needs, so a test that would skip fails instead,
# unless a step says that the machine it runs on lacks what the test needs.
export PERSON_TEST_LACKS=

# stack_not_executable PROGRAM: its GNU_STACK segment is RW, not RWE.
stack_not_executable() {
    readelf -lW "$1" | grep -E 'GNU_STACK( +[^ ]+){5} +RW ' >/dev/null ||
        { readelf -lW "$1" | grep GNU_STACK; echo "$1: the stack is executable" >&2; return 1; }
}

# machine RELEASE TARGET [OPTION...]: a fresh minimal Debian machine that
# mmdebstrap makes into TARGET (/dev/null: removed once its hooks have run),
# with apt patient with the archive; OPTIONs are mmdebstrap's. Debian 12's
# mmdebstrap mounts /dev/pts with uid=5, so that one user owns every new
# terminal: the first hook mounts a devpts of the usual kind instead. Private
# mount and PID namespaces end whatever the machine leaves running.
machine() {
    local release=$1 target=$2
    shift 2
    # shellcheck disable=SC2016 # $1 is the hook's
    timeout --kill-after=30 2400 unshare --mount --pid --fork --kill-child=SIGTERM -- \
        mmdebstrap --variant=minbase --aptopt='Acquire::Retries "5"' \
        --aptopt='Acquire::http::Timeout "30"' --hook-dir=/usr/share/mmdebstrap/hooks/eatmydata \
        --customize-hook='umount "$1/dev/pts" && mount -t devpts -o newinstance,nosuid,noexec,gid=5,mode=620,ptmxmode=666 devpts "$1/dev/pts"' \
        "$@" "$release" "$target" </dev/null
}
