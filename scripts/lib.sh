# shellcheck shell=bash disable=SC2034
# Shared by run.sh and test.sh: Debian packages and the build folder.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LEXIKORN_BUILD_DIR:-$ROOT/build}"
JOBS="${LEXIKORN_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# What building the programs and the word-file sets needs; Qt's Dutch
# translation gives the standard dialogs their Dutch texts.
BUILD_PACKAGES=(build-essential cmake g++ libgtest-dev libbenchmark-dev qt6-base-dev
    qt6-base-dev-tools libgl-dev wdutch wbritish qt6-translations-l10n)

# What building the Debian package needs (dpkg-shlibdeps computes its Depends).
PACKAGE_PACKAGES=(dpkg-dev file)

# What the tests of the installed tree use: the validators of the menu entry
# and the AppStream metadata, man to render the manual pages, bash completion,
# and lintian, which checks the packages as Debian would.
INSTALL_TEST_PACKAGES=(desktop-file-utils appstream man-db bash-completion lintian
    "${PACKAGE_PACKAGES[@]}")

say() { printf '==> %s\n' "$*"; }

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Nodig als root (en sudo ontbreekt): $*" >&2
        exit 1
    fi
}

# Installs those of the given packages that are not installed yet; the package
# lists are refreshed only when something has to be installed.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    say "Installing ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

# The CMake options that give a release build Debian's hardening flags
# (dpkg-buildflags with every hardening feature), one option per word: the
# preprocessor and compiler flags together, the linker flags for programs.
release_flags() {
    local cxx ld
    cxx="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS) $(
        DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
    ld="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
    printf '%s\n' "-DCMAKE_CXX_FLAGS=$cxx" "-DCMAKE_EXE_LINKER_FLAGS=$ld"
}

# configure <build folder> [cmake options...]
configure() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}
