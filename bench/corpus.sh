# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmarks that time a large corpus.
#
# make_corpus <Dutch base> <copies> <folder>: the Dutch set repeated <copies>
# times (20: about 105 MB, 8 million lines) as <folder>/WRD02.DOC to
# WRD19.DOC, made again only when the copies or the Dutch set changed.
make_corpus() {
    local dutch=$1 copies=$2 corpus=$3 stamp n src
    mkdir -p "$corpus"
    stamp=$corpus/.copies
    if [ "$(cat "$stamp" 2>/dev/null)" != "$copies $(stat -c %Y "${dutch}05.DOC")" ]; then
        echo "Building the corpus: the Dutch set $copies times in $corpus" >&2
        rm -f "$corpus"/WRD??.DOC
        for n in $(seq -w 2 19); do
            src=$dutch$n.DOC
            [ -e "$src" ] || continue
            for _ in $(seq "$copies"); do cat "$src"; done >"$corpus/WRD$n.DOC"
        done
        echo "$copies $(stat -c %Y "${dutch}05.DOC")" >"$stamp"
    fi
}
