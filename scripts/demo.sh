#!/usr/bin/env bash
# The headless demo: harvests the e-mail addresses of the demo site (demo/site, read through
# file:// addresses, no network) with gleanor-run and the example script Scripts/email-harvest.scrx.
# Usage: scripts/demo.sh BUILD_DIR        the gleanor-run of a build folder
#        scripts/demo.sh PATH/gleanor-run   that program (an installed or unpacked one)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:-build}
if [ -f "$target" ]; then
  runner=$(cd "$(dirname "$target")" && pwd)/$(basename "$target")
else
  if [ -d "$target" ]; then
    build=$(cd "$target" && pwd)
  else
    build="$root/$target"
  fi
  runner="$build/apps/gleanor-run"
fi
if [ ! -x "$runner" ]; then
  echo "demo: $runner is not built yet (make build)" >&2
  exit 1
fi

# The example script delivered with that program: beside it in a build folder, in
# share/gleanor/Scripts when installed; else the source tree's.
bindir=$(dirname "$runner")
example="$root/Scripts/email-harvest.scrx"
for scripts in "$bindir/Scripts" "$bindir/../share/gleanor/Scripts"; do
  if [ -f "$scripts/email-harvest.scrx" ]; then
    example="$scripts/email-harvest.scrx"
    break
  fi
done

# Chromium's sandbox cannot run as root. Only then, and only for this demo, it is turned off.
if [ "$(id -u)" -eq 0 ] && [ "${QTWEBENGINE_DISABLE_SANDBOX:-}" != "1" ]; then
  echo "demo: running as root, so the Chromium sandbox is turned off for this demo (QTWEBENGINE_DISABLE_SANDBOX=1)." >&2
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The example script, pointed at the demo site instead of www.example.com.
site="file://${root// /%20}/demo/site/"
sed "s|https://www.example.com/|$site|g" "$example" > "$work/demo.scrx"

echo "Crawling the demo site $site with gleanor-run ..." >&2
"$runner" --page-timeout 20 "$work/demo.scrx" > "$work/addresses.txt"

echo
echo "E-mail addresses harvested from the demo site:"
sed 's/^/  /' "$work/addresses.txt"
