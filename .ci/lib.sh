# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Sourced by each CI step: it works in a clone of the last commit, in a
# temporary folder that goes when the step ends, and says which line failed.

# A step runs in a mount namespace of its own, so that what it mounts
# (piuparts' chroots, disorderfs) goes with it, even when it is killed.
if [[ ${PERSON_CI_OWN_MOUNTS-} != "$$" ]]; then
    PERSON_CI_OWN_MOUNTS=$$ exec unshare --mount --propagation private -- bash "$0" "$@"
fi
unset PERSON_CI_OWN_MOUNTS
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
