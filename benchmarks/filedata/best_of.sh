# Sourced by the recovery comparisons. best_of MEASURE COMMAND...: runs
# COMMAND with a fresh output folder as its last argument once to warm up,
# then RUNS times, and prints "seconds measure": the best wall time and what
# MEASURE (a function given the output folder) says of the output. Needs
# $runs, $work and $python.
best_of() {
  local measure=$1 best="" out=$work/out
  shift
  for run in $(seq 0 "$runs"); do
    rm -rf "$out"; mkdir -p "$out"
    local start end
    start=$(date +%s.%N)
    "$@" "$out" >/dev/null 2>&1
    end=$(date +%s.%N)
    [ "$run" -eq 0 ] && continue
    best=$("$python" -c "import sys; t=float(sys.argv[2])-float(sys.argv[1]); b=sys.argv[3]; print(t if not b or t < float(b) else b)" "$start" "$end" "$best")
  done
  echo "$best $("$measure" "$out")"
  rm -rf "$out"
}
