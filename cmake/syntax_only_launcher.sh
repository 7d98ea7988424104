#!/usr/bin/env bash
# The compiler launcher of the include check (include_check.cmake):
#   syntax_only_launcher.sh <compiler cache, or -> <compiler> <arguments>...
# The compile goes to cmake/syntax-only/g++, which runs the compiler's front end only and
# writes a placeholder object. Through the compiler cache when there is one: the cache then
# keeps the placeholder, the diagnostics and the dependency file of each unit checked, keyed
# by the real compiler's version and the wrapper's (CCACHE_COMPILERCHECK), so that an
# unchanged unit is not checked again in any clone.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="$1"
export QV_SYNTAX_ONLY_COMPILER="$2"
shift 2
if [[ "$cache" == "-" ]]; then
  exec "$here/syntax-only/g++" "$@"
fi
export CCACHE_COMPILERCHECK="%compiler% --version"
exec "$cache" "$here/syntax-only/g++" "$@"
