# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT
#
# Sourced by each CI step. It reads each fact about the project with one
# function, and (unless CI_FACTS_ONLY is set, as in the fresh machines) gives
# the step a temporary folder, removed on exit, in which clone() makes a
# clone of the checkout's last commit, so that no step builds in the
# checkout's own folders.
set -euo pipefail
# A grep that stops reading at its first match must not fail the pipeline:
# every grep that reads a pipe here reads it all.

# --- facts, each read in one place; TREE is a checkout (default: this one) --

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)

# The project's version, from project() in CMakeLists.txt.
project_version() {
    local version
    version=$(sed -n '/^project(/,/)/s/^ *VERSION \([0-9][0-9.]*\).*/\1/p' \
        "${1:-$root}/CMakeLists.txt")
    [[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "no version in CMakeLists.txt" >&2; return 1; }
    echo "$version"
}

# The program's whole expected output: the test fixture's path.
expected_output() {
    local file=${1:-$root}/tests/expected_output.txt
    [[ -s $file ]] || { echo "no expected output at $file" >&2; return 1; }
    echo "$file"
}

# readme PART [TREE]: the README's lines of one part of "## Build and run":
# build-setup (the first sh block's apt lines), package-setup (the apt lines
# of a later block), run-command and test-command (the line after the
# comments "# build and run the program" and "# build and run every test").
readme() {
    local part=$1 lines
    lines=$(awk -v part="$part" '
        /^```/ { if (fence) { fence = 0; if (apt) aptblocks++; apt = 0 }
                 else { fence = 1; lang = substr($0, 4) }
                 next }
        !fence && /^## / { section = ($0 == "## Build and run") }
        fence && section && lang == "sh" {
            if (/^sudo apt-get /) {
                apt = 1
                if ((part == "build-setup" && !aptblocks) || (part == "package-setup" && aptblocks))
                    print
            }
            if (part == "run-command" && previous == "# build and run the program") print
            if (part == "test-command" && previous == "# build and run every test") print
        }
        { previous = $0 }' "${2:-$root}/README.md")
    if [[ -z $lines ]]; then
        echo "README.md has no $part lines" >&2
        return 1
    fi
    if [[ $part == *-command && $lines == *$'\n'* ]]; then
        echo "README.md has more than one $part line" >&2
        return 1
    fi
    echo "$lines"
}

# installed_tests [TREE]: the README's command for packagers that runs the
# tests on the copy installed in /usr: the sh block of its "## Packages" that
# sets PERSON_TEST_PREFIX.
installed_tests() {
    local lines
    lines=$(awk '/^```/ { if (fence) { fence = 0; if (section && block ~ /PERSON_TEST_PREFIX/) printf "%s", block }
                          else { fence = 1; lang = substr($0, 4); block = "" }
                          next }
        !fence && /^## / { section = ($0 == "## Packages") }
        fence && lang == "sh" { block = block $0 "\n" }' "${1:-$root}/README.md")
    [[ -n $lines ]] || { echo "README.md has no command that tests an installed copy" >&2; return 1; }
    echo "$lines"
}

# named_workflows [TREE]: the workflows that README.md and HACKING.md tell
# the reader to run (cmake --workflow --preset NAME).
named_workflows() {
    local tree=${1:-$root}
    grep -ho 'cmake --workflow --preset [A-Za-z0-9_-]*' "$tree/README.md" "$tree/HACKING.md" |
        awk '{ print $4 }' | sort -u
}

# The Debian architecture that the compiler ($CXX, or c++) targets.
debian_arch() {
    dpkg-architecture -q DEB_HOST_ARCH -t "$("${CXX:-c++}" -dumpmachine)" 2>/dev/null
}

# gnu_cpu DEBARCH: the processor as the tarball's name gives it.
gnu_cpu() { dpkg-architecture -a "$1" -q DEB_HOST_GNU_CPU 2>/dev/null; }

# The release architectures of Debian 12 and 13 besides amd64, as a cross
# compiler's package suffix and qemu-user's name: DEBARCH:GNUTYPE:QEMU.
release_arches() {
    printf '%s\n' arm64:aarch64-linux-gnu:aarch64 armel:arm-linux-gnueabi:arm \
        armhf:arm-linux-gnueabihf:arm i386:i686-linux-gnu:i386 mipsel:mipsel-linux-gnu:mipsel \
        mips64el:mips64el-linux-gnuabi64:mips64el ppc64el:powerpc64le-linux-gnu:ppc64le \
        s390x:s390x-linux-gnu:s390x riscv64:riscv64-linux-gnu:riscv64
}

# package_file KIND [TREE [DEBARCH]]: where the package workflow leaves the
# .deb (deb), the static program's tarball (tarball) or the source archive
# (source).
package_file() {
    local version arch cpu
    version=$(project_version "${2:-$root}")
    arch=${3:-$(debian_arch)}
    cpu=$(gnu_cpu "$arch")
    # armel's and armhf's programs differ, on one CPU name.
    [[ $cpu != arm ]] || cpu=$arch
    case $1 in
    deb) echo "build-package/person_${version}_$arch.deb" ;;
    tarball) echo "build-package/person-$version-Linux-$cpu.tar.gz" ;;
    source) echo "build-package/person-$version.tar.gz" ;;
    *) return 1 ;;
    esac
}

# hacking_setup [TREE]: HACKING.md's set-up lines for the other workflows'
# tools and the German locale, the sudo lines of the first sh block of its
# "## Presets".
hacking_setup() {
    local lines
    lines=$(awk '/^```/ { if (fence) { fence = 0; if (section) done = 1 } else fence = 1; next }
        !fence && /^## / { section = ($0 == "## Presets") }
        fence && section && !done && /^sudo / { print }' "${1:-$root}/HACKING.md")
    [[ -n $lines ]] || { echo "HACKING.md has no set-up lines in its Presets" >&2; return 1; }
    echo "$lines"
}

# --- checks -----------------------------------------------------------------

# stack_not_executable PROGRAM: its GNU_STACK segment is RW, not RWE.
stack_not_executable() { readelf -lW "$1" | grep -E 'GNU_STACK( +[^ ]+){5} +RW ' >/dev/null; }

# --- Debian machines ---------------------------------------------------------

# debian SECONDS RELEASE TARGET HOOK...: mmdebstrap's minimal RELEASE at
# TARGET, within SECONDS, in private mount and PID namespaces that end
# whatever it leaves running. Its downloads come from $cache/RELEASE, synced
# in first; each caller syncs them out again (sync_out) where it sees fit.
# It replaces the shell it runs in, a background job, so that ending the job
# (SIGTERM) ends the machine.
# shellcheck disable=SC2016 # $1 is the hook's
debian() {
    local seconds=$1 release=$2 target=$3
    shift 3
    mkdir -p "${cache:?}/$release"
    exec timeout --kill-after=30 "$seconds" unshare --mount --pid --fork --kill-child=SIGTERM -- \
        mmdebstrap --mode=root --variant=minbase \
        --aptopt='Acquire::Retries "5"' --aptopt='Acquire::http::Timeout "30"' \
        --skip=download/empty --skip=essential/unlink \
        --setup-hook='mkdir -p "$1"/var/cache/apt/archives' \
        --setup-hook="sync-in $cache/$release /var/cache/apt/archives/" \
        "$@" "$release" "$target" </dev/null
}

# sync_out RELEASE: the hook that keeps a machine's downloads in the cache.
sync_out() { echo "--customize-hook=sync-out /var/cache/apt/archives $cache/$1"; }

# gate NAME FIGURE LIMIT: FIGURE (a ratio) must be a number no larger than
# LIMIT; an empty or other figure means that nothing was measured.
gate() {
    local name=$1 figure=$2 limit=$3
    if ! [[ $figure =~ ^[0-9]+([.][0-9]+)?$ ]]; then
        echo "gate $name: the figure '$figure' is not a number: nothing was measured" >&2
        return 1
    fi
    if ! awk -v f="$figure" -v l="$limit" 'BEGIN { exit !(f <= l) }'; then
        echo "gate $name: $figure is above $limit" >&2
        return 1
    fi
    echo "gate $name: $figure, at most $limit"
}

# A German locale in a private folder, for the test that the program keeps
# the C locale's messages; the machine's own locales stay as they are.
private_locales() {
    mkdir -p "$scratch/locales"
    localedef -i de_DE -f UTF-8 "$scratch/locales/de_DE.UTF-8" 2>/dev/null ||
        [[ -e $scratch/locales/de_DE.UTF-8/LC_MESSAGES ]]
    export LOCPATH=$scratch/locales
}

step() { printf '\n=== %s: %s\n' "${0##*/}" "$*"; }

# clone DIR: a clone of the last commit.
clone() { git clone --quiet --no-hardlinks "$root" "$1"; }

# --- a step's temporary folder ---------------------------------------------

# at_exit COMMAND: run when the step ends, before its folder goes.
exit_commands=()
at_exit() { exit_commands+=("$1"); }

# background PIDVAR COMMAND...: a job that is ended (SIGTERM) if the step
# ends first; its process id in PIDVAR.
jobs_running=()
background() {
    local -n pid_var=$1
    shift
    "$@" &
    pid_var=$!
    jobs_running+=("$pid_var")
}

end_step() {
    local pid command
    for pid in "${jobs_running[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    for command in "${exit_commands[@]}"; do
        eval "$command" || true
    done
    rm -rf --one-file-system "$scratch"
}

if [[ -z ${CI_FACTS_ONLY:-} ]]; then
    trap 'echo "${0##*/}: failed at line $LINENO" >&2' ERR
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/person-ci.XXXXXX")
    trap end_step EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    # Tools that leave files in TMPDIR (lintian, mmdebstrap, piuparts)
    # leave them here.
    export TMPDIR=$scratch
    # The checkout may belong to another user; git refuses such a
    # repository unless told to trust it.
    printf '[safe]\n\tdirectory = %s\n\tdirectory = %s/.git\n' "$root" "$root" >"$scratch/gitconfig"
    export GIT_CONFIG_GLOBAL=$scratch/gitconfig
fi
