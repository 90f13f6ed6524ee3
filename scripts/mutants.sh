#!/usr/bin/env bash
# Mutation check of the engines' tests: every one-line change listed in
# scripts/mutants/*.txt is applied alone to a scratch copy of the tree, the engine's
# tests are rebuilt and run, and the changes no test notices are printed. Not for CI:
# it builds the tree once (about a minute) and then a few objects per mutant.
#
# A list holds entries of one "@ file", one "- line" (the exact text of one line of
# the file, blanks around it ignored), one "+ line" (its replacement) and an
# optional "? description"; "#" lines and blank lines are ignored.
#
# Environment:
#   MUTANTS_FILTER   only the lists whose file name contains this text (draughts, go_)
#   MUTANTS_TIMEOUT  seconds for one mutant's tests (default: five times what the
#                    unchanged tree's tests take, plus 30); a timeout is a catch
#   MUTANTS_CTEST_ARGS  more ctest arguments, e.g. "-E Signature" to see what the
#                    other tests catch without the regression signature
#   MUTANTS_JOBS     parallel build and test jobs (default: the number of processors)
#   MUTANTS_WORK     scratch directory to use (default: a new one under /tmp, removed
#                    at the end unless MUTANTS_KEEP=1)
#
# Exit status 0 when every mutant was caught; 1 when any was missed or invalid (its
# "-" line not found exactly once, or it does not compile); 2 on a usage error or
# when the unchanged tree fails its own tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
filter="${MUTANTS_FILTER:-}"
extra_args=()
read -r -a extra_args <<<"${MUTANTS_CTEST_ARGS:-}"
jobs="${MUTANTS_JOBS:-$(nproc)}"

lists=()
for f in "$root"/scripts/mutants/*.txt; do
  [ -e "$f" ] || continue
  case "$(basename "$f")" in *"$filter"*) lists+=("$f") ;; esac
done
if [ ${#lists[@]} -eq 0 ]; then
  echo "mutants: no list in scripts/mutants/ matches '${filter}'" >&2
  exit 2
fi

if [ -n "${MUTANTS_WORK:-}" ]; then
  work="$MUTANTS_WORK"
  mkdir -p "$work"
else
  work="$(mktemp -d /tmp/mutants.XXXXXX)"
fi
cleanup() {
  if [ -z "${MUTANTS_WORK:-}" ] && [ "${MUTANTS_KEEP:-0}" != "1" ]; then rm -rf "$work"; fi
}
trap cleanup EXIT
src="$work/src"
build="$work/build"

# The tree as git knows it (tracked and new files, with their changes; no build
# directories), copied once.
rm -rf "$src"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -C "$src" -xf -

echo "mutants: building the unchanged tree in $build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" >"$work/build.log" 2>&1 || {
  tail -n 30 "$work/build.log" >&2
  echo "mutants: the unchanged tree does not build" >&2
  exit 2
}

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# Which tests belong to a source file: a ctest label (the test executables' names)
# and the ninja targets that build them.
engine_of() {
  case "$1" in
    kestovan/engine/*) echo go ;;
    draughts/engine/*) echo draughts ;;
    *) echo "" ;;
  esac
}
label_of() { echo "^${1}_"; }
targets_of() {
  ninja -C "$build" -t targets all | sed -n "s/^\(${1}_[A-Za-z0-9_]*_test\): phony$/\1/p" | sort -u
}

declare -A limit=()
run_tests() {  # engine -> 0 passed, 1 failed (or timed out), 2 did not build
  local engine="$1"
  local -a targets
  mapfile -t targets < <(targets_of "$engine")
  [ ${#targets[@]} -gt 0 ] || return 3
  if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$work/mutant-build.log" 2>&1; then
    return 2
  fi
  timeout "${limit[$engine]:-3600}" ctest --test-dir "$build" -L "$(label_of "$engine")" -j "$jobs" \
    --stop-on-failure "${extra_args[@]}" >"$work/mutant-test.log" 2>&1
}

# Every entry of the lists: file, removed line, added line, description, origin.
files=() minus=() plus=() about=() origin=()
parse_error=0
trim() { local s="$1"; s="${s#"${s%%[![:space:]]*}"}"; s="${s%"${s##*[![:space:]]}"}"; printf '%s' "$s"; }
for list in "${lists[@]}"; do
  n=0 file="" m="" p="" q="" at=""
  flush() {
    if [ -n "$file$m$p" ]; then
      if [ -z "$file" ] || [ -z "$m" ] || [ -z "$p" ]; then
        echo "mutants: $at: an entry needs an @, a - and a + line" >&2
        parse_error=1
      else
        files+=("$file") minus+=("$m") plus+=("$p") about+=("$q") origin+=("$at")
      fi
    fi
    file="" m="" p="" q="" at=""
  }
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    case "$line" in
      "@ "*) flush; file="$(trim "${line#@ }")"; at="$(basename "$list"):$n" ;;
      "- "*) m="$(trim "${line#- }")" ;;
      "+ "*) p="$(trim "${line#+ }")" ;;
      "? "*) q="$(trim "${line#? }")" ;;
      "#"* | "") ;;
      *) if [ -n "$(trim "$line")" ]; then echo "mutants: $(basename "$list"):$n: unknown line" >&2; parse_error=1; fi ;;
    esac
  done <"$list"
  flush
done
[ "$parse_error" = 0 ] || exit 2

# The unchanged tree must pass the tests the mutants will use.
declare -A engines=()
for f in "${files[@]}"; do
  e="$(engine_of "$f")"
  [ -n "$e" ] && engines[$e]=1
done
for e in "${!engines[@]}"; do
  started=$SECONDS
  if ! run_tests "$e"; then
    tail -n 30 "$work/mutant-test.log" >&2
    echo "mutants: the unchanged tree fails the $e tests" >&2
    exit 2
  fi
  limit[$e]="${MUTANTS_TIMEOUT:-$((5 * (SECONDS - started) + 30))}"
  echo "mutants: $e tests take $((SECONDS - started)) s unchanged; limit ${limit[$e]} s per mutant"
done

total=${#files[@]} missed=0 invalid=0
missed_list=() invalid_list=()
for i in "${!files[@]}"; do
  f="${files[$i]}" at="${origin[$i]}" what="${about[$i]:-${minus[$i]} -> ${plus[$i]}}"
  e="$(engine_of "$f")"
  target="$src/$f"
  result=""
  if [ -z "$e" ]; then
    result="invalid (no engine tests for $f)"
  elif [ ! -f "$target" ]; then
    result="invalid (no file $f)"
  else
    # Texts go through the environment: awk -v would read their backslashes as escapes.
    matches="$(WANT="${minus[$i]}" awk 'BEGIN { want = ENVIRON["WANT"] }
      { s = $0; gsub(/^[ \t\r]+|[ \t\r]+$/, "", s); if (s == want) print NR }' "$target")"
    count="$(printf '%s' "$matches" | grep -c . || true)"
    if [ "$count" != 1 ]; then
      result="invalid (the - line matches $count lines)"
    else
      cp "$target" "$work/original"
      # The replacement keeps the indentation of the line it replaces.
      AT="$matches" REPL="${plus[$i]}" awk 'BEGIN { at = ENVIRON["AT"] + 0; repl = ENVIRON["REPL"] }
        NR == at { match($0, /^[ \t]*/); print substr($0, 1, RLENGTH) repl; next } { print }' \
        "$work/original" >"$target"
      set +e
      run_tests "$e"
      status=$?
      set -e
      case "$status" in
        0) result="MISSED" ;;
        2) result="invalid (does not compile)" ;;
        *) result="caught" ;;
      esac
      # Restored with a new time stamp, so the next build compiles it again.
      cp "$work/original" "$target"
    fi
  fi
  printf '%-8s %s  %s: %s\n' "${result%% *}" "$at" "$f" "$what"
  case "$result" in
    MISSED) missed=$((missed + 1)); missed_list+=("$at  $f: $what") ;;
    invalid*) invalid=$((invalid + 1)); invalid_list+=("$at  $f: $what  [$result]") ;;
  esac
done

if [ "$missed" -gt 0 ]; then
  echo
  echo "Missed:"
  printf '  %s\n' "${missed_list[@]}"
fi
if [ "$invalid" -gt 0 ]; then
  echo
  echo "Invalid:"
  printf '  %s\n' "${invalid_list[@]}"
fi
echo
echo "$total mutants, $missed missed, $invalid invalid"
[ "$missed" -eq 0 ] && [ "$invalid" -eq 0 ]
