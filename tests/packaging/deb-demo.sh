#!/usr/bin/env bash
# The package make deb writes, unpacked (not installed) into a scratch folder: it holds what an
# installation needs, apt can meet its Depends from this machine's package sources, and its own
# gleanor-run harvests the demo site with the example script it carries.
# Usage: deb-demo.sh PACKAGE.deb SOURCE_DIR PROGRAM...
set -euo pipefail

deb=$1
source=$2
shift 2
programs=("$@")

fail() {
  echo "package: $*" >&2
  exit 1
}

[ -f "$deb" ] || fail "$deb is missing (make deb writes it)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"

[ "$(dpkg-deb -f "$deb" Package)" = gleanor ] || fail "the package is not called gleanor"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6core6 libqt6webenginecore6 libqt6webenginecore6-bin; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

expected=(
  usr/share/gleanor/Scripts/email-harvest.scrx
  usr/share/man/man1/gleanor-run.1.gz
  usr/share/man/man1/lexibox-cli.1.gz
  usr/share/doc/gleanor/README.md
  usr/share/doc/gleanor/copyright
)
for program in "${programs[@]}"; do
  expected+=("usr/bin/$program")
  case $program in
    gleanor|lexibox)
      expected+=("usr/share/applications/$program.desktop"
                 "usr/share/icons/hicolor/scalable/apps/$program.svg"
                 "usr/share/icons/hicolor/64x64/apps/$program.png")
      ls "$scratch"/usr/share/metainfo/*."$program".metainfo.xml >/dev/null 2>&1 \
        || fail "no AppStream data for $program"
      ;;
  esac
done
for file in "${expected[@]}"; do
  [ -e "$scratch/$file" ] || fail "/$file is missing"
done
for program in "${programs[@]}"; do
  [ -x "$scratch/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
# Nothing outside /usr, and nothing writable by others.
[ "$(ls "$scratch")" = usr ] || fail "files outside /usr: $(ls "$scratch")"
if find "$scratch" -perm -o+w ! -type l | grep -q .; then
  fail "files writable by everyone: $(find "$scratch" -perm -o+w ! -type l)"
fi
# The manual pages render from the package.
for page in "$scratch"/usr/share/man/man1/*.1.gz; do
  MANWIDTH=80 man -P cat -l "$page" >/dev/null || fail "man cannot render $page"
done

# Whether apt could install it here: a simulation resolves its Depends against the package
# sources and what is installed, and changes nothing.
if command -v apt-get >/dev/null; then
  if ! apt-get install --simulate --no-install-recommends "$(realpath "$deb")" >"$scratch/apt.log" 2>&1; then
    cat "$scratch/apt.log" >&2
    fail "apt-get cannot install it"
  fi
  grep -Eq '^Inst gleanor |^gleanor is already the newest version' "$scratch/apt.log" \
    || { cat "$scratch/apt.log" >&2; fail "apt-get would not install it"; }
fi

out=$(bash "$source/scripts/demo.sh" "$scratch/usr/bin/gleanor-run")
echo "$out"
grep -q 'info@harbour-cafe\.example' <<<"$out" || fail "the unpacked gleanor-run did not harvest the demo site"
