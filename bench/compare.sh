#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times whole processes on a large corpus, side by side in one run:
# lexikorn-cli search against GNU grep (LC_ALL=C grep -E with the regular
# expression that says exactly what the pattern says), ripgrep (rg
# --no-unicode) and wc -l over the same files, every list written through a
# pipe. Checks that the match counts agree, prints the ratios against the
# goals, and measures the peak memory of lexikorn-cli.
#
# Usage: bench/compare.sh [--runs N] [--copies N] [--quick]
#                          [--sequence PATTERN]... [--search TYPE:PATTERN]...
# --sequence and --search time those searches instead of the standard ones
# (a Sequence pattern without letter variables against grep and ripgrep, any
# other against wc -l).
#   BUILD_DIR  build folder with (or for) lexikorn-cli   (default: build)
#   DUTCH_BASE the Dutch word-file set                   (default: data/ned/WRD)
# The corpus is the Dutch set repeated --copies times (default 20, about
# 100 MB, 8 million lines) in $BUILD_DIR/bench-corpus. A table of the figures
# goes to stdout and to $BUILD_DIR/bench-corpus/results.md; a run of the
# standard searches (no --quick, --sequence or --search) also writes it, with
# the conditions of the run, to docs/benchmarks/YYYY-MM-DD.md (the UTC date;
# BENCH_DOC names another file).
set -euo pipefail
source "$(dirname "$0")/corpus.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
case $build in /*) ;; *) build=$root/$build ;; esac
dutch=${DUTCH_BASE:-$root/data/ned/WRD}
runs=10
copies=20
quick=0
own_sequence=()
own_other=()
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --copies) copies=$2; shift 2 ;;
        --quick) quick=1; runs=3; shift ;;
        --sequence) own_sequence+=("$2"); shift 2 ;;
        --search) own_other+=("$2"); shift 2 ;;
        *) echo "usage: $0 [--runs N] [--copies N] [--quick] [--sequence PATTERN]... [--search TYPE:PATTERN]..." >&2; exit 2 ;;
    esac
done

need_apt=()
command -v hyperfine >/dev/null || need_apt+=(hyperfine)
command -v rg >/dev/null || need_apt+=(ripgrep)
[ -x /usr/bin/time ] || need_apt+=(time)
command -v python3 >/dev/null || need_apt+=(python3)
if [ ${#need_apt[@]} -gt 0 ]; then
    echo "Installing ${need_apt[*]}" >&2
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y "${need_apt[@]}"; else sudo apt-get install -y "${need_apt[@]}"; fi
fi

cli=$build/bin/lexikorn-cli
if [ ! -x "$cli" ]; then
    echo "Building lexikorn-cli in $build" >&2
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target lexikorn-cli -j2 >/dev/null
fi

if [ ! -e "${dutch}05.DOC" ]; then
    if [ ! -r /usr/share/dict/dutch ]; then
        echo "No Dutch word-file set at $dutch and no /usr/share/dict/dutch (package wdutch)" >&2
        exit 2
    fi
    echo "Building the Dutch word-file set at $dutch" >&2
    "$cli" import --force /usr/share/dict/dutch "$dutch" >/dev/null
fi

corpus=$build/bench-corpus
make_corpus "$dutch" "$copies" "$corpus"
files=("$corpus"/WRD??.DOC)
base=$corpus/WRD
megabytes=$(du -cm "${files[@]}" | tail -1 | cut -f1)
lines=$(cat "${files[@]}" | wc -l)

# The regular expression of a Sequence pattern without letter variables.
# The matcher's word is the line up to its first byte below the blank or from
# 0x80 up (the CR of the line end, an accented letter), and the pattern must
# describe all of that word: after it comes such a byte or the line's end.
# A group takes only bytes of a word (the blank to 0x7F). '/' and '\' are the
# default letter sets. A leading '-' is left to the caller (grep -v).
# $2 is "grep" (bytes written as themselves) or "rg" (written \xNN).
to_regex() {
    local pattern=$1 del out='^' c i members
    if [ "$2" = grep ]; then del=$'\x7f'; else del='\x7f'; fi
    for ((i = 0; i < ${#pattern}; i++)); do
        c=${pattern:i:1}
        case $c in
            '*') out+="[ -$del]*" ;;
            '?' | '.') out+="[!-$del]" ;;
            '@') out+=' ' ;;
            '/') out+='[AEIOU]' ;;
            '\') out+='[BCDFGHJKLMNPQRSTVWXZ]' ;;
            '[' | '{')
                members=${pattern:i+1}
                members=${members%%[]\}]*}
                i=$((i + ${#members} + 1))
                if [ "$c" = '[' ]; then
                    out+="[$members]"
                else
                    # Every byte of a word but the members: the members are
                    # letters here, so the ranges around them do.
                    out+="[^$members"
                    if [ "$2" = grep ]; then out+=$'\x01-\x1f\x80-\xff'; else out+='\x00-\x1f\x80-\xff'; fi
                    out+=']'
                fi
                ;;
            [A-Z0-9]) out+=$c ;;
            *) return 1 ;;
        esac
    done
    printf '%s' "$out([^ -$del]|\$)"
}

# The word files a Sequence search reads: all of them, or for a pattern
# without '*' (or with a length behind a blank) the one of its length.
sequence_files() {
    local pattern=$1 length
    if [[ $pattern == *' '* ]]; then
        length=${pattern##* }
    elif [[ $pattern != *'*'* ]]; then
        local body=${pattern#-} groups
        groups=$(printf '%s' "$body" | sed -E 's/\[[^]]*\]|\{[^}]*\}/G/g')
        length=${#groups}
    else
        printf '%s\n' "${files[@]}"
        return
    fi
    printf '%s\n' "$corpus/WRD$(printf %02d "$length").DOC"
}

sum_counts() { awk -F: '{ s += $NF } END { print s + 0 }'; }

cli_cmd() { # type pattern
    printf '%s search --raw --keep-ij --max 100000000 --type %s --base %s %s' \
        "$cli" "$1" "$base" "'$2'"
}

cli_count() { # type pattern
    "$cli" search --raw --keep-ij --max 100000000 --type "$1" --base "$base" "$2" |
        tail -n 1 | sed -E 's/^[A-Za-z]+: ([0-9]+).*/\1/'
}

peak_rss_kb() { # command words...
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# hyperfine's median of each command, in milliseconds, in the order given.
time_commands() {
    # Output goes through a pipe: GNU grep stops at its first match when it
    # sees that its output is /dev/null.
    hyperfine -N -i --output=pipe --style none --warmup 1 --runs "$runs" --export-json "$work/h.json" "$@" >/dev/null 2>&1
    python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%.1f" % (r["median"] * 1000))' "$work/h.json"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
meets() { awk -v r="$1" -v limit="$2" 'BEGIN { print (r <= limit) ? "yes" : "NO" }'; }

conditions=(
    "Corpus: $megabytes MB, $lines lines in ${#files[@]} files ($copies copies of the Dutch set)"
    "Machine: $(nproc) cores; medians of $runs runs (hyperfine -N, one warm-up)"
    "lexikorn-cli search threads: ${LEXIKORN_THREADS:-one per processor, at most 8} (LEXIKORN_THREADS)"
)
printf '%s\n' "${conditions[@]}"
echo

# wc -l (reading and splitting lines, the floor) is timed again beside every
# search, so that a machine that slows down meanwhile skews no ratio.
wc_cmd="wc -l ${files[*]}"

# What grep needs to write a line through a pipe: all lines written against
# only counted. A search that lists many lines may spend that much per line
# on top of its scan.
mapfile -t ms < <(time_commands "env LC_ALL=C grep -h '' ${files[*]}" "env LC_ALL=C grep -c '' ${files[*]}")
line_ns=$(awk -v a="${ms[0]}" -v b="${ms[1]}" -v n="$lines" 'BEGIN { x = (a - b) * 1e6 / n; print (x > 0 ? x : 0) }')
conditions+=("GNU grep writes a line through a pipe in $(printf '%.1f' "$line_ns") ns (all $lines lines ${ms[0]} ms, counted ${ms[1]} ms)")
echo "${conditions[-1]}"
echo

# Sequence patterns without letter variables, against the regular
# expression that says the same. Goal: at most grep's and ripgrep's time; a
# search that reads every file and lists few lines (under 1000 per MB) at
# most half of grep's.
sequence_patterns=('A*C' '*A?E' '*ING' '*?*?*?*?*?*?*?*?*?*?*?*?X' '*E*' '*[AEIOU][AEIOU][AEIOU]*'
    '{AEIOU}*{AEIOU}' '-*E*' '/\/*' '*@*' '*ING 8' '[KL]*{AEIOU}' 'HUIS'
    '*Q*' '*Z*Z*' '*@*@*' '*??[QX]?*' '?????')
[ "$quick" = 1 ] && sequence_patterns=('A*C' '*ING' '*E*')
if [ ${#own_sequence[@]} -gt 0 ] || [ ${#own_other[@]} -gt 0 ]; then
    sequence_patterns=("${own_sequence[@]}")
fi
mismatch=0
table=$work/table.md
{
    echo "| search | matches | lexikorn-cli ms | grep ms | rg ms | wc -l ms | /grep | /rg | /wc | goal met | peak RSS MB |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|:---:|---:|"
} >"$table"

for pattern in "${sequence_patterns[@]}"; do
    body=${pattern#-}
    body=${body%% *}
    invert=
    [ "$body" != "${pattern%% *}" ] && invert=-v
    grep_re=$(to_regex "$body" grep)
    rg_re=$(to_regex "$body" rg)
    mapfile -t searched < <(sequence_files "$pattern")
    n_cli=$(cli_count volgorde "$pattern")
    n_grep=$( (LC_ALL=C grep $invert -c -E "$grep_re" "${searched[@]}" || true) | sum_counts)
    n_rg=$( (rg $invert -c --no-unicode "$rg_re" "${searched[@]}" || true) | sum_counts)
    if [ "$n_cli" != "$n_grep" ] || [ "$n_cli" != "$n_rg" ]; then
        echo "COUNTS DIFFER for $pattern: lexikorn-cli $n_cli, grep $n_grep, rg $n_rg" >&2
        mismatch=1
    fi
    # In files: hyperfine takes only UTF-8 arguments, and grep's expression
    # may hold bytes from 0x80 up.
    printf '%s\n' "$grep_re" >"$work/grep.re"
    printf '%s\n' "$rg_re" >"$work/rg.re"
    mapfile -t ms < <(time_commands \
        "$(cli_cmd volgorde "$pattern")" \
        "env LC_ALL=C grep -h $invert -E -f $work/grep.re ${searched[*]}" \
        "rg --no-filename $invert --no-unicode -f $work/rg.re ${searched[*]}" \
        "$wc_cmd")
    wc_ms=${ms[3]}
    rss=$(peak_rss_kb "$cli" search --raw --keep-ij --max 100000000 --base "$base" "$pattern")
    r_grep=$(ratio "${ms[0]}" "${ms[1]}")
    r_rg=$(ratio "${ms[0]}" "${ms[2]}")
    r_wc=$(ratio "${ms[0]}" "$wc_ms")
    grep_goal=1
    if [ "${#searched[@]}" -gt 1 ] && [ "$n_cli" -lt $((megabytes * 1000)) ]; then grep_goal=0.5; fi
    met=$(awk -v g="$r_grep" -v r="$r_rg" -v limit="$grep_goal" 'BEGIN { print (g <= limit && r <= 1) ? "yes" : "NO" }')
    printf '%-30s %9s matches  lexikorn %7s ms  grep %7s ms  rg %7s ms  wc %6s ms  ' \
        "volgorde $pattern" "$n_cli" "${ms[0]}" "${ms[1]}" "${ms[2]}" "$wc_ms"
    printf '/grep %s (<= %s)  /rg %s (<= 1)  %s  RSS %s kB\n' "$r_grep" "$grep_goal" "$r_rg" "$met" "$rss"
    echo "| volgorde \`$pattern\` | $n_cli | ${ms[0]} | ${ms[1]} | ${ms[2]} | $wc_ms | $r_grep | $r_rg | $r_wc | $met | $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }') |" >>"$table"
done
echo

# Every other search reads every file too; the goal is 3 times wc -l plus
# grep's cost of writing as many lines (the "limit"). Letter variables: that
# goal when they list few lines (under 1000 per MB), else at most 20 times
# wc -l.
other_searches=(volgorde:'&$$&*' volgorde:'*&*$*^*?*&*$*^*[QXY]*' volgorde:'&*$*^*&*$*^'
    volgorde:'*&&*&&*' volgorde:'*&$&*$&*' volgorde:'*&&&*' volgorde:'*E&&*' volgorde:'*A&*&A*'
    volgorde:'*&?&*' volgorde:'*&*&*&*'
    anagram:AEILNRST anagram:E anagram:EEN- anagram:RAT set:AEILNRST subset:AEILNRST
    subset:ONDERWIJSINSTELLING subset:ABCDEFGHIJKLMNOPQRSTUVWXYZ frequentie:2211 frequentie:'2211*' frequentie:'5*' frequentie:'2*'
    'stapel:AEIOU 3' 'stapel:AEIOU 2' product:HUIS som:HUIS anagram-1:HUIS telefoon:HUIS)
[ "$quick" = 1 ] && other_searches=(anagram:AEILNRST frequentie:'2*' volgorde:'&$$&*')
if [ ${#own_sequence[@]} -gt 0 ] || [ ${#own_other[@]} -gt 0 ]; then
    other_searches=("${own_other[@]}")
fi
for entry in "${other_searches[@]}"; do
    type=${entry%%:*}
    pattern=${entry#*:}
    n_cli=$(cli_count "$type" "$pattern")
    mapfile -t ms < <(time_commands "$(cli_cmd "$type" "$pattern")" "$wc_cmd")
    wc_ms=${ms[1]}
    ms=${ms[0]}
    rss=$(peak_rss_kb "$cli" search --raw --keep-ij --max 100000000 --type "$type" --base "$base" "$pattern")
    r_wc=$(ratio "$ms" "$wc_ms")
    if [ "$type" = volgorde ] && [ "$n_cli" -ge $((megabytes * 1000)) ]; then
        limit=$(awk -v w="$wc_ms" 'BEGIN { printf "%.1f", 20 * w }')
    else
        limit=$(awk -v w="$wc_ms" -v n="$n_cli" -v l="$line_ns" 'BEGIN { printf "%.1f", 3 * w + n * l / 1e6 }')
    fi
    met=$(meets "$ms" "$limit")
    printf '%-30s %9s matches  lexikorn %7s ms  wc %6s ms  /wc %s  limit %s ms: %s  RSS %s kB\n' \
        "$type $pattern" "$n_cli" "$ms" "$wc_ms" "$r_wc" "$limit" "$met" "$rss"
    echo "| $type \`$pattern\` | $n_cli | $ms | | | $wc_ms | | | $r_wc | $met (limit $limit) | $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }') |" >>"$table"
done
echo

# Memory must not grow with the corpus: the same search over one copy.
rss_small=$(peak_rss_kb "$cli" search --raw --keep-ij --max 100000000 --base "$dutch" '*ING')
rss_large=$(peak_rss_kb "$cli" search --raw --keep-ij --max 100000000 --base "$base" '*ING')
conditions+=("Peak RSS of lexikorn-cli, volgorde *ING: $rss_small kB on one copy, $rss_large kB on $copies copies")
echo "${conditions[-1]}"
echo

cp "$table" "$corpus/results.md"
cat "$table"
if [ "$quick" = 0 ] && [ ${#own_sequence[@]} -eq 0 ] && [ ${#own_other[@]} -eq 0 ]; then
    doc=${BENCH_DOC:-$root/docs/benchmarks/$(date -u +%F).md}
    mkdir -p "$(dirname "$doc")"
    {
        echo "# bench/compare.sh, $(date -u '+%F %H:%M') UTC"
        echo
        echo "Commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '(not a git checkout)')."
        echo
        printf -- '- %s\n' "${conditions[@]}"
        echo
        echo "Times in ms; the ratios compare lexikorn-cli with the tool of the column; the goals are"
        echo "explained in docs/benchmarks/performance.md (Goals)."
        echo
        cat "$table"
    } >"$doc"
    echo "Written to $doc"
fi
if [ "$mismatch" != 0 ]; then
    echo "The match counts differ (see above)." >&2
    exit 1
fi
