# Shared by the scripts in this folder: installs missing packages and builds a preset.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# How many processes a build, the tests or the checks run at once; JOBS=4 shares the machine.
jobs=${JOBS:-$(nproc)}

# need TASK...: installs whatever scripts/packages lists for those tasks and the machine lacks.
need() {
    local wanted installed missing=() as_root=()
    wanted=$(awk -v tasks=" $* " 'index(tasks, " " $1 " ") { for (i = 2; i <= NF; i++) print $i }' "$root/scripts/packages")
    # shellcheck disable=SC2086
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' $wanted 2>/dev/null || true)
    for package in $wanted; do
        grep -qxF "installed $package" <<<"$installed" || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}" >&2
    ((EUID == 0)) || as_root=(sudo)
    quietly "${as_root[@]}" apt-get update
    quietly "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# quietly COMMAND...: shows the command's output only when it fails.
quietly() {
    local output
    output=$("$@" 2>&1 </dev/null) || { printf '%s\n' "$output" >&2; return 1; }
}

# build PRESET [TARGET...]: one build at a time, so that several runs may start side by side.
build() {
    local preset=$1 tree=$root/build/$1
    shift
    mkdir -p "$tree"
    (
        flock 9
        export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
        if [[ ! -e $tree/build.ninja ]]; then
            echo "Building in build/$preset; the first time takes a few minutes" >&2
            quietly cmake -S "$root" --preset "$preset"
        fi
        quietly ninja -C "$tree" -j "$jobs" "$@"
    ) 9>"$tree/.lock"
}
