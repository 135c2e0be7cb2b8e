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
summary="$logs/summary.txt"
: > "$summary"
failed=0

for t in "${targets[@]}"; do
  exe="$build/fuzz/$t"
  corpus="fuzz/corpus/$t"
  mkdir -p "$corpus"
  fresh=$(mktemp -d)
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  before=$(ls "$corpus" | wc -l)
  echo "== $t: fuzzing for $seconds s (log: $logs/$t.log)"
  # A time-out is an input over 1 s, an out-of-memory one over 2 GB.
  TIMEFORMAT='%U %S'
  { time "$exe" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "${dict[@]}" "$fresh" "$corpus" \
      > "$logs/$t.log" 2>&1; } 2> "$logs/$t.time"
  status=$?
  cpu=$(awk '{ printf "%.1f", ($1 + $2) / 60 }' "$logs/$t.time")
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
