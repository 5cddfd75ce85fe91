// SPDX-License-Identifier: GPL-3.0-or-later
// Making a set's clue file from open wordnet data: the Dutch lemmas of the
// Open Multilingual Wordnet (keyed by WordNet 3.0 synsets), WordNet's own
// relations and English lemmas, and the set's entries.
//
// Contract:
// - The Dutch files are tables of "OFFSET-POS<TAB>nld:lemma<TAB>lemma" lines
//   (a line starting with '#' is a comment; POS n, v, a, r or s, s standing
//   for a). The WordNet folder holds data.noun, data.verb, data.adj and
//   data.adv of WordNet 3.0, whose synsets start with the same offsets.
// - Every lemma becomes a word as the set holds its entries: Windows-1252
//   capitals, and with its accents folded when the set was made so (its
//   ".folded" marker names --fold-accents; without a marker, when no entry
//   holds a letter that folding changes). A lemma Windows-1252 cannot write
//   is left out; an English lemma of more than one word too.
// - A word is flagged as an entry of the set when one of the set's word
//   files holds it, and as a name when the names set (one made with
//   --names-only, optional) holds it too.
// - A Dutch line naming a synset WordNet lacks, and a WordNet relation to a
//   synset that is not there, are left out; malformed lines are skipped and
//   counted, never fatal. A missing or unreadable source is an error.
#pragma once

#include <string>
#include <vector>

#include "clue/clue_file.h"

namespace lexikorn {

struct ClueSources {
    std::vector<std::string> dutchTables;  // the OMW tables, in order
    std::string wordnetFolder;             // data.noun, data.verb, data.adj, data.adv
    std::string namesBase;                 // a names-only set; empty: no names
};

struct ClueBuildReport {
    std::size_t synsets = 0;
    std::size_t dutchLemmas = 0;  // distinct Dutch words
    std::size_t inSet = 0;        // of all words, those the set holds
    std::size_t names = 0;
    std::size_t skippedLines = 0;  // malformed lines of the sources
};

// Reads the sources into what the clue file of `base` holds. False with
// `error` set when a source cannot be read.
bool ReadClueData(const std::string& base, const ClueSources& sources, ClueData& data,
                  ClueBuildReport& report, std::string& error);

// ReadClueData, then WriteClueFile.
bool MakeClueFile(const std::string& base, const ClueSources& sources, ClueBuildReport& report,
                  std::string& error);

}  // namespace lexikorn
