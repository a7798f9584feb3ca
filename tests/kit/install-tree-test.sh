#!/usr/bin/env bash
# Installs the kit into a fresh prefix and builds a C and a C++ program against
# it as a program outside the tree does: headers, flags and libraries come
# from the installed pkg-config files alone, then the programs run. Each
# header is also compiled alone.
#
#   install-tree-test.sh BUILD_DIR C_COMPILER CXX_COMPILER "EXTRA_FLAGS"
#
# EXTRA_FLAGS carries the build's sanitizer switches: a sanitized kit only
# loads into a program built with the same runtime.
set -euo pipefail
build="$1" cc="$2" cxx="$3"
read -r -a extra <<<"${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/../.." && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }

pcfile="$(find "$prefix" -path '*/pkgconfig/VarkelCtrl.pc' | head -n 1)"
[ -n "$pcfile" ] || fail "no VarkelCtrl.pc under $prefix"
export PKG_CONFIG_PATH="$(dirname "$pcfile")"

libraries=(VarkelPlatform Dorvel Kambri VarkelStreamer VarkelEvent VarkelCtrl)
for lib in "${libraries[@]}"; do
  pkg-config --validate "$lib" || fail "$lib.pc does not validate"
  pkg-config --exists --print-errors "$lib" || fail "$lib.pc is not usable"
done
flags="$(pkg-config --cflags --libs "${libraries[@]}")"
case "$flags" in
  *"$source_root"*|*"$build"*) fail "installed flags point into the tree: $flags" ;;
esac
libdir="$(pkg-config --variable=libdir VarkelCtrl)"

# Built in a folder of their own, so nothing of the tree is in reach.
cp "$here/InstalledC.c" "$here/InstalledCxx.cpp" "$work/"
cd "$work"

# Each installed header alone in a translation unit of its own, as C++ and,
# unless it is C++ only, as C: it must carry every include it needs.
cxx_only=(Kambri.h)
includedir="$(pkg-config --variable=includedir VarkelCtrl)"
# shellcheck disable=SC2046
cflags=($(pkg-config --cflags "${libraries[@]}"))
headers=0
for header in "$includedir"/*.h; do
  name="$(basename "$header")"
  printf '#include <%s>\n' "$name" >alone.c
  cp alone.c alone.cpp
  "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only "${cflags[@]}" alone.cpp ||
    fail "$name does not compile alone as C++"
  case " ${cxx_only[*]} " in
    *" $name "*) ;;
    *) "$cc" -std=c11 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only "${cflags[@]}" alone.c ||
         fail "$name does not compile alone as C" ;;
  esac
  headers=$((headers + 1))
done
[ "$headers" -eq "${#libraries[@]}" ] || fail "$headers headers installed for ${#libraries[@]} libraries"
# shellcheck disable=SC2046  # pkg-config's output is a word list
"$cc" -std=c11 -pedantic-errors -Wall -Wextra -Werror "${extra[@]}" -o installed-c InstalledC.c \
  $(pkg-config --cflags --libs VarkelCtrl VarkelEvent VarkelStreamer Dorvel VarkelPlatform) -Wl,-rpath,"$libdir"
# shellcheck disable=SC2046
"$cxx" -std=c++17 -Wall -Wextra -Werror "${extra[@]}" -o installed-cxx InstalledCxx.cpp \
  $(pkg-config --cflags --libs VarkelCtrl Kambri) -Wl,-rpath,"$libdir"

# Every kit library the programs load comes from the prefix.
for program in installed-c installed-cxx; do
  while read -r name _ path _; do
    case "$name" in
      lib*Varkel*|libDorvel*|libKambri*)
        [ "$(realpath "$(dirname "$path")")" = "$(realpath "$libdir")" ] ||
          fail "$program loads $name from $path" ;;
    esac
  done < <(ldd "$program")
done

out="$(./installed-c)"
[ "$out" = "192.0.2.10:8080 servers=2 event=0 event-null=1 stream-null=1" ] || fail "C program printed: $out"
out="$(./installed-cxx)"
[ "$out" = "192.0.2.11:554 disconnect-null=0 header=32" ] || fail "C++ program printed: $out"
echo "the installed kit builds and runs C and C++ programs; each of its $headers headers compiles alone"
