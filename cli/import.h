// SPDX-License-Identifier: GPL-3.0-or-later
// Building a word-file set from a UTF-8 word list ("lexikorn-cli import").
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "counts_report.h"
#include "text/case_fold.h"

namespace lexikorn {

// The encoding a byte order mark at `start` gives away that no list or
// lexicon may be in ("UTF-16", "UTF-32"); null for none.
const char* ForeignByteOrderMark(std::string_view start);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

struct ImportReport {
    bool ok = false;
    std::string error;  // what went wrong, for the user; empty when ok
    // Entries written to the file of each length 2 to 19 (19: 19 and more).
    std::array<int, 20> written{};
    std::vector<std::string> files;  // the files written, length 02 first
    int duplicates = 0;              // repeats an earlier entry after upper-casing
    int tooShort = 0;                // fewer than 2 characters
    int tooLong = 0;                 // more than 298 characters: a word file line holds no more
    int outsideCp1252 = 0;           // a character that Windows-1252 lacks
    int invalidUtf8 = 0;
    int controlChars = 0;  // a control character, which would cut or end a word file
    int nameChoice = 0;    // a name left out by --without-names, a word by --names-only
    int notGameWord = 0;   // --game: a name, or not 2 to 15 letters A to Z after folding
    // Written to the set but not to its IJ sibling: they hold the byte that
    // stands for the IJ square there.
    int squareByte = 0;

    std::vector<std::string> squareFiles;  // the IJ sibling's files, length 02 first

    // With a lexicon (ImportOptions::countsLexicon): the counts made. With
    // `ok` set and `counts.ok` not, the set is written and its count file
    // not (counts.error says why).
    CountsReport counts;

    int Written() const;
    int Skipped() const;
};

// Which entries an import takes: an entry is a name when its first character
// in the source is a capital letter (Bos, Édith), whatever follows.
enum class NameChoice { All, WithoutNames, NamesOnly };

struct ImportOptions {
    bool force = false;        // replace existing word files
    bool foldAccents = false;  // FoldAccents every entry after upper-casing
    // Told once when another import of the same set holds it, before waiting.
    std::function<void(const std::string&)> onWait;
    NameChoice names = NameChoice::All;
    // The words a Dutch letter game takes: no names, and only entries of 2 to
    // 15 letters A to Z once the accents are folded (no dots, hyphens,
    // apostrophes, blanks or digits). Folds the accents itself.
    bool game = false;
    // A frequency lexicon (as for "counts") whose counts the set gets; read
    // before anything is written, so that one that fails leaves the set.
    std::string countsLexicon;
};

// True for the Windows-1252 capital letters: A to Z, À to Þ but ×, Š, Œ, Ž, Ÿ.
bool IsCapitalCp1252(unsigned char c);

// Reads the UTF-8 word list `source` and writes BASE02.DOC to BASE19.DOC, each
// entry upper-cased and in Windows-1252, in source order, lines ended by CR LF.
// It also writes the set's IJ sibling (IjSquareBase, text/ij_square.h): the same
// entries with IJ as one square, filed by their length in squares. Without
// `force` nothing is written when one of the files exists. The set and its
// sibling are replaced whole or not at all (see SetWriter): a failure leaves
// any earlier set as it was, and the error says so, or says that it could not.
ImportReport ImportWordList(const std::string& source, const std::string& base,
                            const ImportOptions& options);

// The summary for stdout, in Dutch, one item a line.
std::string FormatImportSummary(const ImportReport& report);

}  // namespace lexikorn
