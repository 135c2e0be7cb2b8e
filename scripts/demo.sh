#!/usr/bin/env bash
# The headless demo: harvests the e-mail addresses of the demo site (demo/site, read through
# file:// addresses, no network) with gleanor-run and the example script Scripts/email-harvest.scrx.
# Usage: scripts/demo.sh BUILD_DIR
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
if [ -d "$build" ]; then
  build=$(cd "$build" && pwd)
else
  build="$root/$build"
fi
runner="$build/apps/gleanor-run"
if [ ! -x "$runner" ]; then
  echo "demo: $runner is not built yet (make build)" >&2
  exit 1
fi

# Chromium's sandbox cannot run as root. Only then, and only for this demo, it is turned off.
if [ "$(id -u)" -eq 0 ] && [ "${QTWEBENGINE_DISABLE_SANDBOX:-}" != "1" ]; then
  echo "demo: running as root, so the Chromium sandbox is turned off for this demo (QTWEBENGINE_DISABLE_SANDBOX=1)." >&2
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The example script, pointed at the demo site instead of www.example.com.
site="file://${root// /%20}/demo/site/"
sed "s|https://www.example.com/|$site|g" "$root/Scripts/email-harvest.scrx" > "$work/demo.scrx"

echo "Crawling the demo site $site with gleanor-run ..." >&2
"$runner" --page-timeout 20 "$work/demo.scrx" > "$work/addresses.txt"

echo
echo "E-mail addresses harvested from the demo site:"
sed 's/^/  /' "$work/addresses.txt"
