#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, but only those missing.
# --tests adds what only the tests and benchmarks use: real documentation sites to crawl.
# --bench adds what only the benchmarks use: Scrapy, the crawler the lookahead benchmark runs beside,
# and nginx, the server the HTTP engine's benchmark crawls.
# --fuzz adds clang and its libFuzzer runtime, for `make fuzz`.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev libgl-dev
  qt6-webengine-dev libqt6webenginecore6-bin
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev
  libgumbo-dev libcurl4-openssl-dev
  xvfb xauth wget wget2
  fonts-dejavu-core
  dpkg-dev file man-db desktop-file-utils appstream
)

# Real sites nobody here wrote, served on 127.0.0.1 by the real-site tests and benchmarks (Python's and a
# Doxygen documentation add to their pages from jQuery ready handlers), and Debian's jQuery for the settle
# tests' pages.
TEST_PACKAGES=(sphinx-doc postgresql-doc-15 python3.11-doc libjsoncpp-doc libjs-jquery)
for arg in "$@"; do
  case "$arg" in
    --tests) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
    --bench) PACKAGES+=(python3-scrapy nginx-light) ;;
    --fuzz) PACKAGES+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps.sh: unknown option $arg (known: --tests, --bench, --fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root:  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
