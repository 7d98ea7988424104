#!/usr/bin/env bash
# The compiler launcher of the precompiled headers' donor targets (precompiled_headers.cmake):
#   pch_launcher.sh <source folder> <compiler cache, or -> <compiler> <arguments>...
# A unit compiles through the cache when there is one. A precompiled header is compiled
# directly, never taken from the cache: it holds the absolute paths of the headers it was
# built from, and one cached for another clone would name that clone's headers, which may
# have changed since. Beside it goes <header>.pch.sum, the checksum the cache reads in place
# of the header (pch_external_checksum, scripts/ccache-env): the header preprocessed with its
# macros and the compile's arguments, both with the source and build folders taken out. It
# is the same in every clone, so the objects built over the header are found in the cache
# from any clone.
set -euo pipefail
source_dir="$1"
launcher="$2"
shift 2
emits_pch=0
for arg in "$@"; do
  [[ "$arg" == "-emit-pch" ]] && emits_pch=1
done
if [[ $emits_pch -eq 0 ]]; then
  if [[ "$launcher" == "-" ]]; then exec "$@"; fi
  exec "$launcher" "$@"
fi
"$@"

# The same compile, preprocessing only: without -emit-pch (and the -Xclang before it), the
# object and dependency files, and -c.
compiler="$1"
shift
output=""
args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    -Xclang)
      if [[ "${2:-}" == "-emit-pch" ]]; then
        shift 2
        continue
      fi
      args+=("$1") ;;
    -o)
      output="$2"
      shift 2
      continue ;;
    -MT | -MF)
      shift 2
      continue ;;
    -c | -MD) shift; continue ;;
    *) args+=("$1") ;;
  esac
  shift
done
[[ -n "$output" ]] || { echo "pch_launcher: no output file" >&2; exit 1; }
pattern() { printf '%s' "$1" | sed 's/[][\.*^$|]/\\&/g'; }
build_pattern=$(pattern "$PWD")
source_pattern=$(pattern "$source_dir")
neutral() {  # the folders replaced by names of their own (the build folder may lie inside)
  sed -e "s|$build_pattern|<build>|g" -e "s|$source_pattern|<source>|g"
}
{
  printf '%s\n' "${args[@]}" | neutral
  "$compiler" "${args[@]}" -E -dD -o - | neutral
} | sha256sum | cut -d' ' -f1 >"$output.sum.tmp"
mv "$output.sum.tmp" "$output.sum"
