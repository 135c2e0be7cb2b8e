#!/usr/bin/env bash
# Fuzzes each target in turn for SECONDS (one process at a time: the fuzzers share the machine),
# then merges the inputs that reached new code into fuzz/corpus/<target>. Prints, per target, the
# CPU time spent, libFuzzer's last coverage figures and how many corpus entries were added.
# Usage: fuzz/run.sh BUILD SECONDS [TARGET...]   (all targets when none is named)
set -uo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
seconds=${2:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(CommandLineFuzz TextFileFuzz HtmlDocumentFuzz WebAddressFuzz PageSourceFuzz
           TextSplittingFuzz WordDensityFuzz KeywordMixerFuzz)
fi

logs="$build/fuzz-logs"
artifacts="$build/fuzz-artifacts"
mkdir -p "$logs" "$artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# AddressSanitizer's default quarantine holds 256 MB of freed blocks; recycling millions of small
# strings from it at once stalled inputs past the 1 s time-out on a busy machine. Each input frees
# far less than 16 MB, so a use after free within an input is still caught.
export ASAN_OPTIONS=quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}
summary="$logs/summary.txt"
: > "$summary"
failed=0
TIMEFORMAT='%U %S'

# Runs the fuzzer until its time is spent. libFuzzer's time-out counts wall-clock time, so on a
# busy machine an input can be stalled past it: a time-out whose input runs well within the limit
# on its own is logged and fuzzing goes on; any other failure ends the target's run.
fuzz_target() {
  local t=$1 exe=$2 corpus=$3 fresh=$4
  local dict=() start=$SECONDS left status input lines
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  : > "$logs/$t.log"
  : > "$logs/$t.time"
  while left=$(( seconds - (SECONDS - start) )); [ "$left" -gt 0 ]; do
    lines=$(wc -l < "$logs/$t.log")
    # A time-out is an input over 1 s, an out-of-memory one over 2 GB.
    { time "$exe" -max_total_time="$left" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "${dict[@]}" "$fresh" "$corpus" \
        >> "$logs/$t.log" 2>&1; } 2>> "$logs/$t.time"
    status=$?
    [ $status -eq 0 ] && return 0
    input=$(tail -n +"$((lines + 1))" "$logs/$t.log" | grep -o "Test unit written to .*timeout-[0-9a-f]*" \
            | sed 's/^Test unit written to //')
    if [ -z "$input" ] || ! "$exe" -timeout=1 -runs=3 "$input" >> "$logs/$t.log" 2>&1; then
      return $status
    fi
    echo "Time-out not reproduced alone (machine busy): $input" | tee -a "$logs/$t.log"
    mv "$input" "$input.not-reproduced"
  done
  return 0
}

for t in "${targets[@]}"; do
  exe="$build/fuzz/$t"
  corpus="fuzz/corpus/$t"
  mkdir -p "$corpus"
  fresh=$(mktemp -d)
  before=$(ls "$corpus" | wc -l)
  echo "== $t: fuzzing for $seconds s (log: $logs/$t.log)"
  fuzz_target "$t" "$exe" "$corpus" "$fresh"
  status=$?
  cpu=$(awk '{ s += $1 + $2 } END { printf "%.1f", s / 60 }' "$logs/$t.time")
  figures=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$logs/$t.log" | tail -n 1)
  # Only what reached code the corpus did not is kept.
  "$exe" -merge=1 "$corpus" "$fresh" > "$logs/$t.merge.log" 2>&1
  rm -rf "$fresh"
  added=$(( $(ls "$corpus" | wc -l) - before ))
  if [ $status -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $status): see $logs/$t.log and $artifacts/"
    failed=1
  fi
  line="$t: $cpu CPU-min, $figures, $added new corpus entries, $result"
  echo "$line" | tee -a "$summary"
done

echo "Summary in $summary"
exit $failed
