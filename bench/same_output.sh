#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Identical-output harness for refactors and speed work: runs a fixed list of
# several hundred lexikorn-cli commands (every search type of search and
# within, sort, anagrams, hidden; random but realistic patterns and options,
# from a seed) on the Dutch word-file sets and on a rough set that it writes
# itself (CR LF and LF lines, NUL bytes, lines of 300 bytes to 70 KB, 0x1A, no
# final newline, empty and missing files, a folder in a word file's place), and
# keeps stdout, stderr and the exit status of each. Commands that read word
# files run with LEXIKORN_THREADS=1 and with LEXIKORN_THREADS=2 (those that
# list whole sets also with 3).
#
# Usage:
#   bench/same_output.sh --record DIR CLI   run CLI on a new case list, keep
#                                           the list, the rough set, the inputs
#                                           and every output in DIR
#   bench/same_output.sh --check DIR CLI    run CLI on DIR's cases, report each
#                                           run whose stdout, stderr or status
#                                           differs; exit 0 only if none does
# Options (before the mode): -j N  runs at a time (default 4)
#                            --seed S  (record) seed of the case list (default 1)
#                            --cases N (record) N case lines (default 1000)
#   DATA_DIR  (record) the folder with ned/ eng/ woorden/ namen/, as
#             scripts/run.sh makes it (default: data/ of the checkout);
#             --check takes the one recorded, and refuses when it changed
# Each run has 10 s; a run that takes longer is recorded as "timeout".
set -euo pipefail
export LC_ALL=C

script=$(readlink -f "$0")
root=$(cd "$(dirname "$script")/.." && pwd)
jobs=4
seed=1
ncases=1000
timeout_s=10

usage() {
    sed -n '3,/^set -euo/p' "$script" | sed -e '/^set -euo/d' -e 's/^# \{0,1\}//' >&2
    exit 2
}

die() {
    echo "same_output.sh: $*" >&2
    exit 2
}

# ---------------------------------------------------------------------------
# The rough word-file set. Every byte is derived from the Dutch set and fixed
# constants, so two runs write the same files.
make_rough() {
    local d=$1 ned=$2
    mkdir -p "$d"
    # 02: the set's CR LF lines without the last line end.
    head -c -2 "${ned}02.DOC" >"$d/WRD02.DOC"
    # 03: empty.
    : >"$d/WRD03.DOC"
    # 04: LF lines, NUL bytes in and at the start of words.
    {
        tr -d '\r' <"${ned}04.DOC" | head -n 2500
        printf 'HU\0IS\nKAAS\0\n\0BOOM\nBO\0\0OM\nRAAM\0BOOM\n\0\n'
        tr -d '\r' <"${ned}04.DOC" | tail -n 2000
    } >"$d/WRD04.DOC"
    # 05: CR LF, then a 0x1A: what follows it is no data.
    {
        head -n 6000 "${ned}05.DOC"
        printf 'LATER\r\n\x1a'
        tail -n 3000 "${ned}05.DOC"
    } >"$d/WRD05.DOC"
    # 06: words among lines of 298 to 70000 bytes, in which words stand
    # across the places where a long line is cut into pieces.
    awk -v seed=6 '
        function rnd() { state = (state * 48271) % 2147483647; return state / 2147483647 }
        function letters(n,   s, i) {
            s = ""
            for (i = 0; i < n; i++) s = s substr(freq, int(rnd() * length(freq)) + 1, 1)
            return s
        }
        BEGIN {
            state = seed + 12345
            freq = "EEEEEEEEENNNNNAAAATTTIIIRRROOODDDSSLLGGVHKMUBPWJZC"
            n = split("298 299 300 301 597 598 600 1000 4096 70000 12345 299", sizes, " ")
        }
        { sub(/\r$/, ""); words[++count] = $0 }
        END {
            for (i = 1; i <= count; i++) {
                printf "%s\r\n", words[i]
                if (i % 1500 == 0) {
                    k = (i / 1500 - 1) % n + 1
                    line = letters(sizes[k])
                    if (sizes[k] > 320) line = substr(line, 1, 295) "KAMERS" substr(line, 302)
                    printf "%s\r\n", line
                }
            }
            printf "%s\n", letters(300)
            printf "%s", letters(70000)
        }' "${ned}06.DOC" >"$d/WRD06.DOC"
    # 07: missing.
    # 08: a large file (the Dutch 08 to 19 in one), so that two threads cut
    # it into stretches even when it is searched alone: LF and CR LF lines,
    # long lines and NUL bytes now and then, and a 0x1A late in it, after
    # which no stretch may list a line.
    {
        cat "${ned}08.DOC" "${ned}09.DOC" "${ned}10.DOC" "${ned}11.DOC" "${ned}12.DOC" \
            "${ned}13.DOC" "${ned}14.DOC" "${ned}15.DOC" "${ned}16.DOC" "${ned}17.DOC" \
            "${ned}18.DOC" "${ned}19.DOC" |
            awk '{ if (NR % 3 == 0) sub(/\r$/, "")
                   if (NR % 25000 == 7) { sub(/\r$/, ""); printf "%s%c%s\n", substr($0, 1, 3), 0, $0 }
                   else print
                   if (NR % 40000 == 0) { s = ""; for (i = 0; i < 700; i++) s = s "BADKAMERS"; print s }
                   if (NR % 150000 == 0) { s = ""; for (i = 0; i < 7000; i++) s = s "KAMERHUIS" NR % 10; print s } }'
        printf '\x1a'
        cat "${ned}08.DOC"
    } >"$d/WRD08.DOC"
    # 09: a folder where a word file should be.
    mkdir -p "$d/WRD09.DOC"
    # 10: empty lines only.
    printf '\r\n\n\r\n\n\n' >"$d/WRD10.DOC"
    # 11: letters of Windows-1252 with diacritics, small letters, blanks,
    # hyphens, apostrophes, IJ, bytes above 0x7F, a CR alone.
    printf '%b' 'CAF\xc9\r\nCAFE\r\nEGO\xcfSTE\r\nGE\xcbERD\r\n\xc9\xc9N\r\ncaf\xe9\r\nhuis\r\n' \
        'HUIS\r\nART DECO\r\n\x27S-GRAVENHAGE\r\nIJSBEER\r\nijsbeer\r\nBIJ\r\nVRIJ\r\n' \
        'ALTIJD\r\nFIJI\r\nIJJ\r\nA\rB\r\n\xff\xfe\r\n\x80\x81\x8d\r\nK\xd6LN\r\nSTRA\xdfE\r\n' \
        '\xc6SOP\r\n\x8cUVRE\r\n   \r\n-\r\n\t\r\nAB\x1bCD\r\nLAATSTE' >"$d/WRD11.DOC"
    # 12: LF only, some lines ending in CR CR.
    awk '{ sub(/\r$/, ""); if (NR % 7 == 0) printf "%s\r\r\n", $0; else printf "%s\n", $0 }' \
        "${ned}12.DOC" >"$d/WRD12.DOC"
    # 13: one line, no newline.
    printf 'ONDERZOEKERS' >"$d/WRD13.DOC"
    # 14 to 18: missing, except 16.
    head -n 5000 "${ned}16.DOC" >"$d/WRD16.DOC"
    # 19: the set's long words, then a 300-byte and a 70 KB line, no newline.
    {
        cat "${ned}19.DOC"
        head -c 300 /dev/zero | tr '\0' 'O'
        printf '\r\n'
        awk 'BEGIN { s = ""; for (i = 0; i < 7000; i++) s = s "ZEEMANSHUI"; printf "%s", s }'
    } >"$d/WRD19.DOC"
    # The IJ sibling for a few lengths only.
    cp "${ned}-IJ04.DOC" "$d/WRD-IJ04.DOC"
    tr -d '\r' <"${ned}-IJ05.DOC" >"$d/WRD-IJ05.DOC"
    printf 'IJS\r\nBIJ\r\nIJJ\r\nFIJI\r\nVRIJ\x00ER\r\nALTIJD' >"$d/WRD-IJ06.DOC"
    head -c -1 "${ned}-IJ08.DOC" >"$d/WRD-IJ08.DOC"
}

# The count file of the rough set, made by `cli` from a lexicon of Dutch words
# with made-up counts.
make_rough_counts() {
    local fixture=$1 data=$2 cli=$3
    cat "$data/ned/WRD04.DOC" "$data/ned/WRD05.DOC" "$data/ned/WRD06.DOC" "$data/ned/WRD08.DOC" |
        tr -d '\r' | awk 'NR % 5 == 0 { printf "%d %s N(soort)\n", (NR * 7919) % 5000 + 1, tolower($0) }
            END { print "77 kamers"; print "5 café"; print "900 huis" }' >"$fixture/lexicon.txt"
    (cd "$fixture" && env -i PATH=/usr/bin:/bin HOME="$fixture" LC_ALL=C.UTF-8 \
        "$cli" counts lexicon.txt rough/WRD >/dev/null) || die "$cli counts failed on the rough set"
}

# Lists given on stdin to within and sort.
make_inputs() {
    local d=$1 data=$2
    mkdir -p "$d"
    # Samples of the Dutch set, every k-th line from a place that moves.
    local len
    for len in 03 04 05 06 07 08 09 10 12 15; do
        cat "$data/ned/WRD$len.DOC"
    done | tr -d '\r' | awk -v out="$d" '
        NR % 17 == 1 { a[++na] = $0 }
        NR % 41 == 3 { b[++nb] = $0 }
        NR % 13 == 5 && length($0) == 5 { c[++nc] = $0 }
        END {
            for (i = 1; i <= na; i++) print a[i] > (out "/ned_a.txt")
            printf "Totaal: %d\n", na > (out "/ned_a.txt")
            for (i = 1; i <= nb; i++) printf "%s\r\n", b[i] > (out "/ned_b_crlf.txt")
            printf "Maximum: %d\r\n", nb > (out "/ned_b_crlf.txt")
            for (i = nc; i >= 1; i--) print tolower(c[i]) > (out "/ned_c_lower.txt")
            printf "Totaal: %d", nc > (out "/ned_c_lower.txt")
        }'
    # Lines as search writes them with its options: left-over letters,
    # lengths in front, counts behind a TAB, a status line with a target.
    tr -d '\r' <"$data/ned/WRD06.DOC" | awk 'NR % 53 == 0 {
            n++
            if (n % 4 == 0) print $0 " - E"
            else if (n % 4 == 1) print "6 " $0
            else if (n % 4 == 2) printf "%s\t%d\n", $0, n * 7 % 100
            else print $0 " + AB"
        } END { print "Totaal: " n ", n = 28728" }' >"$d/decorated.txt"
    # Rough lines: long ones, NUL bytes, bytes above 0x7F, IJ, no newline.
    {
        tr -d '\r' <"$data/ned/WRD07.DOC" | awk 'NR % 29 == 0'
        printf 'IJSBEER\nijsbeer\nALTIJD\naltijd\nBIJ\nFIJI\nCAF\xc3\x89\nKAAS\0BOER\n\0\n\n'
        awk 'BEGIN { s = ""; for (i = 0; i < 8000; i++) s = s "ANANAS"; print s }'
        printf 'HU\r\nIS\r\n'
        head -c 299 /dev/zero | tr '\0' 'E'
        printf '\nTotaal: 9'
    } >"$d/rough.txt"
    # Windows-1252 bytes, for --raw.
    printf '%b' 'CAF\xc9\nEGO\xcfSTE\nCAFE\nK\xd6LN\nZEE\nTotaal: 5\n' >"$d/raw1252.txt"
    : >"$d/empty.txt"
    printf 'Totaal: 0\n' >"$d/status_only.txt"
}

# ---------------------------------------------------------------------------
# The case list: one line a case, TAB-separated: id, mode (T: with 1 and with
# 2 threads; W: with 1, 2 and 3; 1: once, with 1), stdin (- or a file of
# inputs/), the arguments. An empty argument is written as <leeg>.
make_cases() {
    local data=$1 seed=$2 count=$3 inputs=$4
    local files=() set len
    for set in ned eng namen; do
        for len in 02 03 04 05 06 07 08 09 10 11 12 13 14 15; do
            files+=("$data/$set/WRD$len.DOC")
        done
    done
    files+=("$inputs"/*.txt)
    awk -v seed="$seed" -v count="$count" -v data="$data" -f <(gen_awk) "${files[@]}"
}

gen_awk() {
    cat <<'AWK'
function rnd() { state = (state * 48271) % 2147483647; return state / 2147483647 }
function ri(n) { return int(rnd() * n) }
function chance(p) { return rnd() < p }
function pick(list,   n, parts) { n = split(list, parts, " "); return parts[ri(n) + 1] }
function fletter() { return substr(FREQ, ri(length(FREQ)) + 1, 1) }
# A word of the set `s` of a length from lo to hi, letters A to Z only.
function word(s, lo, hi,   l, tries) {
    for (tries = 0; tries < 50; tries++) {
        l = lo + ri(hi - lo + 1)
        if (n[s, l] > 0) return w[s, l, ri(n[s, l]) + 1]
    }
    return "HUIS"
}
function shuffle(t,   i, j, c, a, len, out) {
    len = length(t)
    for (i = 1; i <= len; i++) a[i] = substr(t, i, 1)
    for (i = len; i > 1; i--) { j = ri(i) + 1; c = a[i]; a[i] = a[j]; a[j] = c }
    out = ""
    for (i = 1; i <= len; i++) out = out a[i]
    return out
}
function isvowel(c) { return index("AEIOU", c) > 0 }
function randletters(k,   s, i) { s = ""; for (i = 0; i < k; i++) s = s fletter(); return s }
function distinct(t,   i, c, seen, out) {
    out = ""
    for (i = 1; i <= length(t); i++) { c = substr(t, i, 1); if (!(c in seen)) { seen[c] = 1; out = out c } }
    return out
}
function mask(t, p,   i, out, c) {
    out = ""
    for (i = 1; i <= length(t); i++) {
        c = substr(t, i, 1)
        out = out (chance(p) ? (chance(0.5) ? "?" : ".") : c)
    }
    return out
}
function group(c,   g, k) {
    if (chance(0.6)) {
        g = c
        for (k = ri(3); k >= 0; k--) g = g fletter()
        return "[" distinct(shuffle(g)) "]"
    }
    g = ""
    for (k = ri(3); k >= 0; k--) g = g fletter()
    return "{" distinct(g) "}"
}
function volgorde(s,   t, l, k, i, out, c, r, vars, used, nv, cnt) {
    r = ri(14)
    if (r == 0) { t = word(s, 3, 9); return mask(t, 0.45) }
    if (r == 1) { t = word(s, 5, 12); k = 2 + ri(3); out = "*" substr(t, length(t) - k + 1)
                  return chance(0.35) ? out " " (chance(0.7) ? length(t) : 4 + ri(10)) : out }
    if (r == 2) { t = word(s, 5, 12); k = 2 + ri(3); return substr(t, 1, k) "*" (chance(0.2) ? " " length(t) : "") }
    if (r == 3) { t = word(s, 6, 12); i = 1 + ri(length(t) - 3); return "*" substr(t, i, 2 + ri(2)) "*" }
    if (r == 4) { t = word(s, 7, 13); out = "*"
                  for (i = 1; i <= length(t); i += 2 + ri(3)) out = out substr(t, i, 1) "*"
                  return out }
    if (r == 5) { t = word(s, 3, 8); out = ""
                  for (i = 1; i <= length(t); i++) { c = substr(t, i, 1)
                      out = out (chance(0.4) ? group(c) : (chance(0.3) ? "?" : c)) }
                  return out }
    if (r == 6) { t = word(s, 3, 7); out = ""
                  for (i = 1; i <= length(t); i++) { c = substr(t, i, 1)
                      out = out (chance(0.7) ? (isvowel(c) ? "/" : "\\") : c) }
                  return out }
    if (r == 7) { # letter variables for the letters that repeat
                  t = word(s, 4, 10); nv = 0; out = ""
                  for (i = 1; i <= length(t); i++) cnt[substr(t, i, 1)]++
                  for (i = 1; i <= length(t); i++) { c = substr(t, i, 1)
                      if (cnt[c] > 1 && !(c in vars) && nv < 3) vars[c] = substr("&$^", ++nv, 1)
                      out = out ((c in vars) ? vars[c] : (chance(0.6) ? "?" : c)) }
                  if (chance(0.3)) out = "*" substr(out, 2)
                  return out }
    if (r == 8) return pick("&$$& &??& *&&* &*& *&?&* &$&$ ?&&? &$^&$^ *&&*&&* *A&*&A* &.&.& ^$$^* *&$$&* &&")
    if (r == 9) { # negation
                  k = ri(4)
                  if (k == 0) return "-*" fletter() "*"
                  if (k == 1) return "-" mask(word(s, 3, 6), 0.6)
                  if (k == 2) return "-*" substr(word(s, 4, 9), 2, 2) "*"
                  return "-" fletter() "*" }
    if (r == 10) { k = ri(3)
                   if (k == 0) return (2 + ri(5)) "+" (2 + ri(6))
                   if (k == 1) return (1 + ri(3)) "+" (2 + ri(3)) "+" (2 + ri(4))
                   return pick("*@* ???@* *@??? ART@DECO ?@* *@????") }
    if (r == 11) { t = word(s, 3, 7); return mask(t, 0.5) "*" }
    if (r == 12) { out = ""; l = 2 + ri(6)
                   for (i = 0; i < l; i++) out = out (chance(0.5) ? "?" : fletter())
                   return out }
    return mask(word(s, 3, 10), 0.3)
}
function profile(t,   i, c, cnt, m, list, k, j, tmp) {
    for (i = 1; i <= length(t); i++) cnt[substr(t, i, 1)]++
    m = 0
    for (c in cnt) list[++m] = cnt[c]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (list[j] > list[i]) { tmp = list[i]; list[i] = list[j]; list[j] = tmp }
    k = ""
    for (i = 1; i <= m; i++) k = k (list[i] > 9 ? 9 : list[i])
    return k
}
function value(c) { return index("ABCDEFGHIJKLMNOPQRSTUVWXYZ", c) }
function product(t,   i, p) { p = 1; for (i = 1; i <= length(t); i++) p *= value(substr(t, i, 1)); return p }
function sum(t,   i, p) { p = 0; for (i = 1; i <= length(t); i++) p += value(substr(t, i, 1)); return p }
function phone(t,   i, out) {
    out = ""
    for (i = 1; i <= length(t); i++) out = out substr("22233344455566677778889999", value(substr(t, i, 1)), 1)
    return out
}
function patroon(t,   i, c, g, ng, out, keep) {
    ng = 0; out = ""
    for (i = 1; i <= length(t); i++) { c = substr(t, i, 1)
        if (!(c in g)) {
            if (chance(0.2)) g[c] = c
            else if (ng < 9 && chance(0.9)) g[c] = ++ng
            else g[c] = "?"
        }
        out = out g[c] }
    return out
}
# The pattern of a search type, for the set s.
function pattern(type, s,   t, k) {
    if (type == "volgorde") return volgorde(s)
    if (type == "patroon") { k = ri(5)
        if (k == 0) return pick("1231 12E21 1?1 1221 123321 12345 11 1?2?1 12?21 A1A 1EE1 123?")
        return patroon(word(s, 3, 10)) }
    if (type == "anagram") { t = word(s, 3, 9); k = ri(5)
        if (k == 0) return shuffle(t) "-"
        if (k == 1) return shuffle(t) "-" fletter()
        if (k == 2) return shuffle(substr(t, 2))
        if (k == 3) return shuffle(t randletters(1)) "-"
        return shuffle(t) }
    if (type ~ /^anagram-/) return shuffle(word(s, 4, 8))
    if (type == "set") { t = distinct(word(s, 4, 8)); return chance(0.3) ? t fletter() : t }
    if (type == "subset") return shuffle(word(s, 6, 12))
    if (type == "frequentie") { k = ri(5)
        if (k == 0) return pick("2211 22* 1111 3* 211 33 2222 21111 111111 321* 4*")
        t = profile(word(s, 3, 10)); return chance(0.25) ? t "*" : t }
    if (type == "stapel") { k = ri(4)
        if (k == 0) return "AEIOU " (2 + ri(3))
        if (k == 1) return "BCDFGHJKLMNPQRSTVWXZ " (3 + ri(3))
        if (k == 2) return distinct(randletters(4)) " " (2 + ri(2))
        return distinct(word(s, 4, 8)) " " (2 + ri(3)) }
    if (type == "product") { t = word(s, 2, 6); k = ri(4)
        if (k == 0) return product(t)
        if (k == 1) return product(t) " " (length(t) - 1) " " (length(t) + 1)
        return t }
    if (type == "som") { t = word(s, 2, 8); k = ri(4)
        if (k == 0) return sum(t)
        if (k == 1) return sum(t) " " length(t) " " (length(t) + ri(3))
        return t }
    if (type == "telefoon") { t = word(s, 3, 7); return chance(0.4) ? phone(t) : t }
    return "HUIS"
}
function lengths(   k, a) {
    k = ri(6)
    if (k == 0) return 3 + ri(8)
    if (k == 1) { a = 2 + ri(8); return a "-" (a + ri(6)) }
    if (k == 2) return (2 + ri(4)) "," (6 + ri(4)) "-" (10 + ri(4))
    if (k == 3) return "2-19"
    if (k == 4) return "15-19"
    return (3 + ri(3)) "," (7 + ri(3))
}
# Options shared by search and within; `cmd` is the command.
function options(cmd, type, p,   o, k, sets) {
    # Now and then no maximum that stops the scan early: lists of every
    # fitting word show a line lost or doubled where two threads meet.
    o = "\t--max\t" pick("1 3 10 20 50 100 100 200 500 500 100000")
    if (chance(0.2)) o = o "\t--lower"
    if (chance(0.2)) o = o "\t--with-length"
    if (chance(0.12)) o = o "\t--with\t" fletter() (chance(0.3) ? fletter() : "")
    if (chance(0.12)) o = o "\t--without\t" fletter() (chance(0.3) ? fletter() : "")
    if (chance(0.12)) o = o "\t--keep-ij"
    if (chance(0.1)) o = o "\t--ij-square"
    if (chance(0.1)) o = o "\t--reverse"
    # The sets of / and \ matter only where the pattern has them.
    sets = (p ~ /[\/\\]/) ? 0.4 : 0.02
    if (chance(sets)) o = o "\t--slash-set\t" pick("AEIOUY AE IJ RSTLN")
    if (chance(sets)) o = o "\t--backslash-set\t" pick("RSTLN BCD AEIOU KLM")
    if (chance(0.12)) o = o "\t--rank"
    if (chance(0.1)) o = o "\t--show-counts"
    if (cmd == "search") {
        if (chance(0.05)) o = o "\t--reversible"
        if (chance(0.3)) o = o "\t--lengths\t" lengths()
    }
    return o
}
function base(   k) {
    k = ri(20)
    if (k < 13) return "ned"
    if (k < 17) return "rough"
    return pick("eng woorden namen")
}
function basepath(b) { return b == "rough" ? "rough/WRD" : data "/" b "/WRD" }
function emit(mode, input, args) {
    printf "%d\t%s\t%s\t%s\n", ++id, mode, input, args
}
function search_case(   type, b, s, p) {
    type = pick(TYPES)
    b = base()
    s = (b == "eng" || b == "namen") ? b : "ned"
    p = pattern(type, s)
    emit("T", "-", "search\t--base\t" basepath(b) "\t--type\t" type options("search", type, p) "\t" (p == "" ? "<leeg>" : p))
}
function within_case(   type, p, o, inp) {
    type = pick(TYPES)
    inp = pick("ned_a.txt ned_a.txt ned_a.txt ned_b_crlf.txt ned_b_crlf.txt ned_c_lower.txt decorated.txt rough.txt rough.txt empty.txt status_only.txt")
    p = pattern(type, chance(0.8) ? "in_" inp : "ned")
    o = options("within", type, p)
    if (o ~ /--rank|--show-counts/) o = o "\t--base\t" basepath(chance(0.8) ? "ned" : "rough")
    emit("1", inp, "within\t--type\t" type o "\t" p)
}
function sort_case(   inp, o) {
    inp = pick("ned_a.txt ned_b_crlf.txt ned_c_lower.txt decorated.txt rough.txt empty.txt status_only.txt")
    if (chance(0.2)) {
        o = "\t--rank\t--base\t" basepath("ned")
        if (chance(0.5)) o = o "\t--show-counts"
    } else o = "\t--order\t" ri(4)
    emit("1", inp, "sort" o)
}
function anagrams_case(   t1, t2, letters, o, k, b) {
    t1 = word("ned", 3, 6); t2 = word("ned", 3, 6)
    letters = tolower(t1) (chance(0.5) ? " " : "") tolower(t2)
    b = chance(0.85) ? "ned" : pick("rough eng woorden namen")
    o = "anagrams\t--base\t" basepath(b) "\t--max\t" pick("5 10 20 50 100 200")
    k = ri(6)
    if (k == 0) o = o "\t--enumeration\t" length(t1) "," length(t2)
    else if (k == 1) o = o "\t--with\t" t1 "\t--words\t" (2 + ri(2))
    else o = o "\t--words\t" (1 + ri(3))
    if (chance(0.15)) o = o "\t--rank"
    if (chance(0.1)) o = o "\t--show-counts"
    if (chance(0.15)) o = o "\t--min-length\t" (3 + ri(2))
    if (chance(0.15)) o = o "\t--lengths\t" (2 + ri(3)) "-" (6 + ri(5))
    if (chance(0.15)) o = o "\t--lower"
    if (chance(0.1)) o = o "\t--keep-ij"
    if (chance(0.1)) o = o "\t--ij-square"
    # A limit that a run of well under a second never reaches.
    if (chance(0.1)) o = o "\t--time-limit\t60"
    emit("T", "-", o "\t" letters)
}
function separator(   k) {
    k = ri(8)
    return k == 0 ? ", " : k == 1 ? "-" : k == 2 ? "'" : k == 3 ? "" : " "
}
function hidden_case(   k, i, phrase, o, b) {
    k = 2 + ri(4); phrase = ""
    for (i = 0; i < k; i++) phrase = phrase (i ? separator() : "") tolower(word("ned", 2, 8))
    if (chance(0.2)) phrase = phrase "'s"
    b = chance(0.85) ? "ned" : pick("rough woorden namen")
    o = "hidden\t--base\t" basepath(b)
    if (chance(0.4)) o = o "\t--across"
    if (chance(0.3)) o = o "\t--reverse"
    if (chance(0.3)) o = o "\t--min-length\t" (2 + ri(4))
    if (chance(0.4)) o = o "\t--max\t" pick("1 5 20")
    if (chance(0.15)) o = o "\t--lengths\t" (3 + ri(3)) "-" (6 + ri(5))
    if (chance(0.15)) o = o "\t--lower"
    if (chance(0.1)) o = o "\t--keep-ij"
    if (chance(0.1)) o = o "\t--ij-square"
    emit("T", "-", o "\t" phrase)
}
BEGIN {
    state = seed * 7919 % 2147483647 + 1
    FREQ = "EEEEEEEEEEEEEEEEEEENNNNNNNNNNAAAAAAAATTTTTTTIIIIIIIRRRRRROOOOOODDDDDDSSSSLLLLGGGVVVHHKKMMUUBBPPWWJZZCFY"
    TYPES = "volgorde volgorde volgorde volgorde volgorde volgorde patroon patroon anagram anagram anagram-1 anagram-2 anagram-3 set subset subset frequentie stapel product som telefoon"
}
FNR == 1 {
    np = split(FILENAME, parts, "/")
    set = parts[np - 1]
    input = set == "inputs"
    if (input) set = "in_" parts[np]
}
input {
    # The words of a list, whatever stands around them.
    for (f = 1; f <= NF; f++) {
        t = toupper($f)
        if (t ~ /^[A-Z][A-Z]+$/ && length(t) < 20) w[set, length(t), ++n[set, length(t)]] = t
    }
    next
}
{
    sub(/\r$/, "")
    if ($0 ~ /^[A-Z]+$/ && !(set == "ned" && FNR % 3 != 0)) w[set, length($0), ++n[set, length($0)]] = $0
}
END {
    # Cases written out by hand: the guide's examples and the edges that a
    # random list would seldom hit.
    N = basepath("ned"); R = basepath("rough")
    split("H..S|*KAMER|*HUIS 9|ART@DECO|/\\/\\/|K?/\\S|B[AO]{AEIOU}K|{AEIOU}{AEIOU}{AEIOU}|&$$&|-*E*|3+4|?A?E?|*|-*|.|*Q*|*ING|*A*A*B*A|[IJ]*|{IJ}??|ALT?D|CAF*|*\\\\*|**|[AB|{A|A]|]A|[]|A B C|*@@*|-|--|12", fixed, "|")
    for (i = 1; i in fixed; i++) {
        emit("T", "-", "search\t--base\t" N "\t--max\t50\t" fixed[i])
        emit("T", "-", "search\t--base\t" R "\t--max\t50\t--keep-ij\t" fixed[i])
    }
    emit("T", "-", "search\t--base\t" N "\t--lower\t--with-length\t--lengths\t8\t3+4")
    emit("T", "-", "search\t--base\t" N "\t--type\tanagram\t--max\t500\tOPSTRA")
    emit("T", "-", "search\t--base\t" N "\t--type\tanagram\tLEKKER-")
    emit("T", "-", "search\t--base\t" N "\t--type\tanagram\tRAT-N")
    emit("T", "-", "search\t--base\t" N "\t--type\tanagram-1\tHOUSE")
    emit("T", "-", "search\t--base\t" N "\t--type\tset\tABN")
    emit("T", "-", "search\t--base\t" N "\t--type\tsubset\tBANANA")
    emit("T", "-", "search\t--base\t" N "\t--type\tfrequentie\t2211")
    emit("T", "-", "search\t--base\t" N "\t--type\tstapel\tAEIOU 3")
    emit("T", "-", "search\t--base\t" N "\t--type\tproduct\tHUIS")
    emit("T", "-", "search\t--base\t" N "\t--type\tproduct\t24 3 5")
    emit("T", "-", "search\t--base\t" N "\t--type\tsom\t57 4 5")
    emit("T", "-", "search\t--base\t" N "\t--type\ttelefoon\t4847")
    emit("T", "-", "search\t--base\t" N "\t--type\tpatroon\t--lengths\t4\t--max\t3\t1231")
    emit("T", "-", "search\t--base\t" N "\t--type\tpatroon\t1*1")
    emit("T", "-", "search\t--base\t" N "\t--type\tpatroon\t1023")
    emit("T", "-", "search\t--base\t" N "\t--rank\t--lengths\t5\t--max\t5\t?A?E?")
    emit("T", "-", "search\t--base\t" N "\t--rank\t--show-counts\t--max\t500\t*EN")
    emit("T", "-", "search\t--base\t" N "\t--ij-square\t--lengths\t5\tALT?D")
    emit("T", "-", "search\t--base\t" N "\t--ij-square\t--type\tanagram\tDTIJLA")
    emit("T", "-", "search\t--base\t" N "\t--reverse\tNEVEL")
    emit("T", "-", "search\t--base\t" N "\t--reversible\t--max\t500\t?*")
    emit("T", "-", "search\t--base\t" N "\t--max\t15000\t*E*")
    emit("T", "-", "search\t--base\t" N "\t--max\t15000\t--lower\t--with-length\t-*E*")
    emit("T", "-", "search\t--base\t" N "\t--max\t0\tHUIS")
    emit("T", "-", "search\t--base\t" N "\t--max\tveel\tHUIS")
    emit("T", "-", "search\t--base\t" N "\t--lengths\t1-20\tHUIS")
    emit("T", "-", "search\t--base\t" N "\t--type\tonbekend\tHUIS")
    emit("T", "-", "search\t--base\t" N "\t--bestaat-niet\tHUIS")
    emit("T", "-", "search\t--base\t" N "\t--\t--HUIS")
    emit("T", "-", "search\t--base\tnergens/WRD\tHUIS")
    emit("T", "-", "search\t--base\t<leeg>\tHUIS")
    emit("T", "-", "search\t--base\t" N "\t<leeg>")
    emit("T", "-", "search\t--base\t" N "\tCAFÉ")
    emit("T", "-", "search\t--base\t" N "\tCAFĀ")
    emit("T", "-", "search\t--base\t" R "\t--lengths\t11\tCAFÉ")
    emit("T", "-", "search\t--base\t" R "\t--raw\t--lengths\t11\tCAF\311")
    emit("T", "-", "search\t--base\t" R "\t--raw\t--type\tanagram\t\311\311N")
    emit("T", "-", "search\t--base\t" R "\t--lengths\t9\tHUIS")
    emit("T", "-", "search\t--base\t" R "\t--lengths\t7,14-15\tHUIS")
    emit("T", "-", "search\t--base\t" R "\t--ij-square\t--lengths\t7\tHUIS")
    emit("T", "-", "search\t--base\t" R "\t--ij-square\t--keep-ij\t*IJ*")
    emit("W", "-", "search\t--base\t" R "\t--max\t15000\t*KAMERS*")
    emit("W", "-", "search\t--base\t" R "\t--max\t15000\t--type\tstapel\tEEE 3")
    emit("T", "-", "search\t--base\t" R "\t--max\t100\t--lengths\t19\t*ZEEMANSHUIZEEMANSHUI*")
    emit("T", "-", "search\t--base\t" R "\t--max\t100\t--lengths\t19\t-A*")
    emit("T", "-", "search\t--base\t" R "\t--max\t15000\t--lengths\t6\t?*")
    emit("W", "-", "search\t--base\t" R "\t--max\t15000\t--reversible\t--lengths\t4-6\t?*")
    emit("T", "-", "search\t--base\t" R "\t--rank\tHUIS")
    # Whole sets listed, once plain and once with what changes each line.
    ALL = "\t--max\t2147483647"
    emit("W", "-", "search\t--base\t" N ALL "\t?*")
    emit("W", "-", "search\t--base\t" N ALL "\t--lower\t--with-length\t--keep-ij\t-*E*")
    emit("W", "-", "search\t--base\t" N ALL "\t--ij-square\t--lengths\t6-19\t*IJ*")
    emit("W", "-", "search\t--base\t" N ALL "\t--type\tset\tAEIKLMNOPRST")
    emit("W", "-", "search\t--base\t" N ALL "\t--type\tanagram\tAEIRST")
    emit("W", "-", "search\t--base\t" N ALL "\t--type\tfrequentie\t2211*")
    emit("W", "-", "search\t--base\t" N ALL "\t--reverse\t*NE")
    emit("W", "-", "search\t--base\t" R ALL "\t--keep-ij\t?*")
    emit("W", "-", "search\t--base\t" R ALL "\t--with-length\t-*A*")
    emit("W", "-", "search\t--base\t" R ALL "\t--lengths\t8\t--type\tsubset\tAABDEEIKLMNORSST")
    emit("W", "-", "search\t--base\t" R ALL "\t--lengths\t8\t--rank\t--show-counts\t*S")
    long = ""; for (i = 0; i < 300; i++) long = long "A"
    emit("T", "-", "search\t--base\t" N "\t" long)
    emit("T", "-", "search\t--base\t" N "\t--with\t" long "\tHUIS")
    emit("T", "-", "search\t--base\t" N "\t*" substr(long, 1, 297) "*")
    emit("1", "raw1252.txt", "within\t--raw\tCAF\311")
    emit("1", "raw1252.txt", "within\tCAF?")
    emit("1", "raw1252.txt", "within\t--raw\t--type\tanagram\tEGOIST")
    emit("1", "rough.txt", "within\t--ij-square\t??")
    emit("1", "rough.txt", "within\t?*")
    emit("1", "rough.txt", "within\t-?*")
    emit("1", "ned_a.txt", "within\t--rank\t--base\t" N "\t?*")
    emit("1", "ned_a.txt", "within\t--rank\t--show-counts\t--base\t" N "\t--max\t20\t*E*")
    emit("1", "ned_a.txt", "within\t--base\t" N "\t*E*")
    emit("1", "ned_c_lower.txt", "within\t--ij-square\t--lower\t?????")
    emit("1", "raw1252.txt", "sort\t--raw")
    emit("1", "raw1252.txt", "sort\t--order\t3")
    emit("1", "rough.txt", "sort\t--order\t2")
    emit("1", "rough.txt", "sort\t--rank\t--order\t1\t--base\t" N)
    emit("1", "ned_a.txt", "sort\t--order\t9")
    emit("1", "ned_a.txt", "sort\t--rank\t--base\t" R)
    emit("T", "-", "anagrams\t--base\t" N "\t--words\t2\t--max\t4\tnederlandse taal")
    emit("T", "-", "anagrams\t--base\t" N "\t--with\ttaal\t--words\t2\tnederlandse taal")
    emit("T", "-", "anagrams\t--base\t" N "\t--enumeration\t11,4\t--max\t3\tnederlandse taal")
    emit("T", "-", "anagrams\t--base\t" N "\t--words\t2\t--max\t3\t--rank\t--show-counts\tnederlandse taal")
    emit("T", "-", "anagrams\t--base\t" N "\t--ij-square\tDTIJLA")
    emit("T", "-", "anagrams\t--base\t" N "\t--with\txyz\thuis")
    emit("T", "-", "anagrams\t--base\t" N "\thuis2")
    emit("T", "-", "anagrams\t--base\t" N "\t--words\t7\thuis")
    emit("T", "-", "anagrams\t--base\t" N "\t--enumeration\t3,3\thuis")
    emit("T", "-", "anagrams\t--base\t" N "\t--enumeration\t2,2\t--words\t2\thuis")
    emit("T", "-", "anagrams\t--base\t" R "\t--keep-ij\tsrkema")
    emit("T", "-", "hidden\t--base\t" N "\t--across\tkaas terug")
    emit("T", "-", "hidden\t--base\t" N "\t--reverse\t--min-length\t2\tauto's en café's")
    emit("T", "-", "hidden\t--base\t" N "\t<leeg>")
    emit("T", "-", "hidden\t--base\t" N "\t--min-length\t0\thuis")
    emit("T", "-", "hidden\t--base\t" R "\t--reverse\tde badkamers van het zeemanshuis")
    emit("T", "-", "hidden\t--base\t" R "\t--raw\t--min-length\t2\tcaf\351 \311\311n ego\357ste")
    emit("T", "-", "hidden\t--base\t" N "\t--lower\t--with-length\thuis")
    emit("T", "-", "anagrams\t--base\t" R "\t--raw\t--words\t2\t\311\311NCAF\311")
    emit("T", "-", "anagrams\t--base\t" N "\t--time-limit\t0\tnederlandse taal")
    emit("1", "ned_a.txt", "within\t--reverse\t--type\tpatroon\t12?21")
    emit("1", "ned_a.txt", "within\t--type\tproduct\t24 3 5")
    emit("1", "decorated.txt", "within\t--with-length\t--lower\t*E*")

    fixedcount = id
    for (c = fixedcount; c < count; c++) {
        k = ri(100)
        if (k < 56) search_case()
        else if (k < 73) within_case()
        else if (k < 80) sort_case()
        else if (k < 90) anagrams_case()
        else hidden_case()
    }
    # Ranked searches with IJ as one square, after the random cases so that
    # a seed still gives the random cases it gave before them.
    emit("T", "-", "search\t--base\t" N "\t--ij-square\t--lengths\t3\t--rank\tT?D")
    emit("T", "-", "search\t--base\t" N "\t--ij-square\t--lengths\t3\t--show-counts\tT?D")
    emit("T", "-", "search\t--base\t" N "\t--ij-square\t--lengths\t3\t--max\t1000\t--rank\t???")
    emit("T", "-", "search\t--base\t" N "\t--ij-square\t--lower\t--with-length\t--max\t20\t--rank\t--show-counts\t*IJ*")
    emit("T", "-", "search\t--base\t" N "\t--ij-square\t--type\tanagram\t--rank\tTIJDS")
    emit("T", "-", "search\t--base\t" R "\t--ij-square\t--reverse\t--rank\t--show-counts\t*IJ")
}
AWK
}

# ---------------------------------------------------------------------------
# Runs the cases whose ids follow, writing ID-tN.{out,err,rc} into OUT.
run_batch() {
    local dir=$1 cli=$2 work=$3 out=$4
    shift 4
    local id line mode input threads rc i
    local -a f args
    for id in "$@"; do
        line=$(sed -n "${id}p" "$dir/cases.tsv")
        IFS=$'\t' read -r -a f <<<"$line"
        mode=${f[1]} input=${f[2]}
        args=("${f[@]:3}")
        for i in "${!args[@]}"; do
            [ "${args[$i]}" = "<leeg>" ] && args[$i]=
        done
        for threads in 1 2 3; do
            [ "$mode" = 1 ] && [ "$threads" = 2 ] && break
            [ "$mode" = T ] && [ "$threads" = 3 ] && break
            local stdin=/dev/null
            [ "$input" != - ] && stdin=$work/inputs/$input
            rc=0
            t0=$(date +%s%N)
            # A run that writes without end stops at 200 MB (SIGXFSZ).
            (cd "$work" && ulimit -f 204800 && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home" \
                XDG_CONFIG_DIRS="$work/home" LC_ALL=C.UTF-8 TMPDIR="$work/tmp" \
                LEXIKORN_THREADS=$threads timeout -k 2 "$timeout_s" "$cli" "${args[@]}" \
                <"$stdin" >"$out/$id-t$threads.out" 2>"$out/$id-t$threads.err") || rc=$?
            if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
                echo timeout >"$out/$id-t$threads.rc"
            else
                echo "$rc" >"$out/$id-t$threads.rc"
            fi
            echo "$id-t$threads $((($(date +%s%N) - t0) / 1000000))" >>"$out.times"
        done
    done
}

# The word-file sets, the lists for stdin, a home and a TMPDIR, in `work`.
setup_work() {
    local dir=$1 work=$2
    mkdir -p "$work/home" "$work/tmp"
    # -a: the count file of the rough set checks the word files' times.
    cp -a "$dir/fixture/rough" "$dir/fixture/inputs" "$work/"
}

# "ID-tN MS" of the three slowest runs in the times file $1.
slowest() {
    sort -k2,2nr "$1" | head -n 3 | tr '\n' ' '
}

run_all() {
    local dir=$1 cli=$2 work=$3 out=$4
    mkdir -p "$out"
    : >"$out.times"
    cut -f1 "$dir/cases.tsv" |
        xargs -P "$jobs" -n 10 bash "$script" --run-batch "$dir" "$cli" "$work" "$out"
}

# The command line of case `id`, quoted for a shell.
show_case() {
    local dir=$1 id=$2 threads=$3
    local line mode input
    local -a f
    line=$(sed -n "${id}p" "$dir/cases.tsv")
    IFS=$'\t' read -r -a f <<<"$line"
    input=${f[2]}
    local text="LEXIKORN_THREADS=$threads lexikorn-cli"
    local a
    for a in "${f[@]:3}"; do
        [ "$a" = "<leeg>" ] && a=
        text+=" $(printf '%q' "$a")"
    done
    [ "$input" != - ] && text+=" < inputs/$input"
    echo "$text"
}

data_sums() {
    local data=$1
    (cd "$data" && find ned eng woorden namen -type f \( -name '*.DOC' -o -name '*.DAT' \) | sort | xargs md5sum)
}

# ---------------------------------------------------------------------------
if [ "${1:-}" = --run-batch ]; then
    shift
    run_batch "$@"
    exit 0
fi

while [ $# -gt 0 ]; do
    case $1 in
        -j) jobs=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --cases) ncases=$2; shift 2 ;;
        --record | --check) break ;;
        -h | --help) usage ;;
        *) usage ;;
    esac
done
[ $# -eq 3 ] || usage
mode=$1 dir=$2 cli=$3
[ -x "$cli" ] || die "$cli is not an executable program"
cli=$(readlink -f "$cli")

work=$(mktemp -d "${TMPDIR:-/tmp}/same_output.XXXXXX")
trap 'rm -rf "$work"' EXIT
start=$(date +%s)

if [ "$mode" = --record ]; then
    data=${DATA_DIR:-$root/data}
    [ -f "$data/ned/WRD05.DOC" ] || die "no Dutch set in $data (scripts/run.sh makes it; or set DATA_DIR)"
    data=$(readlink -f "$data")
    if [ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
        die "$dir exists and is not empty"
    fi
    mkdir -p "$dir/fixture"
    dir=$(readlink -f "$dir")
    make_rough "$dir/fixture/rough" "$data/ned/WRD"
    make_rough_counts "$dir/fixture" "$data" "$cli"
    make_inputs "$dir/fixture/inputs" "$data"
    make_cases "$data" "$seed" "$ncases" "$dir/fixture/inputs" >"$dir/cases.tsv"
    data_sums "$data" >"$dir/data.md5"
    {
        echo "data $data"
        echo "seed $seed"
        echo "cli $cli"
        echo "recorded $(date -u +%FT%TZ)"
    } >"$dir/meta"
    setup_work "$dir" "$work"
    run_all "$dir" "$cli" "$work" "$work/out"
    mv "$work/out" "$dir/out"
    mv "$work/out.times" "$dir/times.txt"
    runs=$(find "$dir/out" -name '*.rc' | wc -l)
    timeouts=$(cat "$dir"/out/*.rc | grep -cx timeout || true)
    echo "$(wc -l <"$dir/cases.tsv") cases, $runs runs recorded in $dir ($timeouts timeouts) in $(($(date +%s) - start)) s"
    echo "slowest runs (ms): $(slowest "$dir/times.txt")"
    exit 0
fi

[ "$mode" = --check ] || usage
[ -f "$dir/cases.tsv" ] && [ -f "$dir/meta" ] || die "$dir holds no recording (--record first)"
dir=$(readlink -f "$dir")
data=$(sed -n 's/^data //p' "$dir/meta")
if ! data_sums "$data" 2>/dev/null | cmp -s - "$dir/data.md5"; then
    die "the word-file sets in $data are not those of the recording: record again"
fi
setup_work "$dir" "$work"
run_all "$dir" "$cli" "$work" "$work/out"
# The runs with a file that differs or is missing, by id and thread count.
differing=$(diff -rq "$dir/out" "$work/out" 2>&1 | grep -o '[/ ][0-9]\+-t[0-9]\.\(rc\|out\|err\)' |
    sed 's/^.//; s/\.[a-z]*$//' | sort -u -t- -k1,1n -k2,2 || true)
total=$(find "$dir/out" -name '*.rc' | wc -l)
failed=0
for rcfile in $differing; do
    id=${rcfile%-t*} threads=${rcfile#*-t}
    bad=()
    for part in rc out err; do
        cmp -s "$dir/out/$rcfile.$part" "$work/out/$rcfile.$part" 2>/dev/null || bad+=("$part")
    done
    failed=$((failed + 1))
    echo "FAIL $id: $(show_case "$dir" "$id" "$threads")"
    for part in "${bad[@]}"; do
        case $part in
            rc) echo "  status: was $(cat "$dir/out/$rcfile.rc"), is $(cat "$work/out/$rcfile.rc" 2>/dev/null || echo none)" ;;
            out | err)
                echo "  std$part differs (< recorded, > now):"
                # diff's lines: < as recorded, > as now.
                (diff -a "$dir/out/$rcfile.$part" "$work/out/$rcfile.$part" 2>&1 || true) |
                    head -n 8 | cut -c1-200 | sed 's/^/    /' || true
                ;;
        esac
    done
done
echo "checked in $(($(date +%s) - start)) s; slowest runs (ms): $(slowest "$work/out.times")"
if [ "$failed" -gt 0 ]; then
    echo "(a command line above runs as it ran in $dir/fixture, which holds rough/ and inputs/)"
fi
echo "$((total - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
