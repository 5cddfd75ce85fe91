// SPDX-License-Identifier: GPL-3.0-or-later
// Laying a word on the board is a walk over the pattern with a rack in hand:
// a fixed byte must meet its own byte, an open square takes the word's letter
// from the rack. Only words that the Volgorde matcher has already taken come
// here, so the walk may try the ways of a '*' one by one.
#include "games/rack.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lexikorn::games {

namespace {

using Kind = SequenceElement::Kind;

std::size_t At(char c) {
    return static_cast<unsigned char>(c);
}

// The word as the Volgorde matcher reads it: up to its first byte below the
// space as a signed byte (control characters and bytes 0x80 and above).
std::string_view ReadPart(std::string_view word) {
    std::size_t end = 0;
    while (end < word.size() && static_cast<signed char>(word[end]) >= 0x20)
        ++end;
    return word.substr(0, end);
}

class BoardWalk {
  public:
    BoardWalk(std::string_view word, const SequencePattern& board, std::string_view rack,
              const BoardSets& sets)
        : word(word), board(board.elements), sets(sets) {
        for (const char c : rack) {
            if (c == kBlank)
                ++blanks;
            else
                ++inHand[At(c)];
        }
    }

    bool Walk(std::size_t at, std::size_t place, int laid) {
        if (at == board.size())
            return place == word.size() && laid > 0;
        const SequenceElement& element = board[at];
        if (element.kind == Kind::kStar) {
            // As few letters as it can first: each one it takes is laid.
            if (Walk(at + 1, place, laid))
                return true;
            std::size_t taken = 0;
            bool fits = true;
            for (std::size_t p = place; p < word.size() && fits; ++p) {
                fits = Lay(p);
                if (fits) {
                    ++taken;
                    if (Walk(at + 1, p + 1, laid + static_cast<int>(taken)))
                        return true;
                }
            }
            for (std::size_t p = place + taken; p-- > place;)
                TakeBack(p);
            return false;
        }
        if (place == word.size())
            return false;
        const char c = word[place];
        bool open = true;
        if (!Square(element, c, open))
            return false;
        if (!open)
            return Walk(at + 1, place + 1, laid);
        if (!Lay(place))
            return false;
        const int saved[3] = {variables[0], variables[1], variables[2]};
        if (element.kind == Kind::kCapture)
            variables[element.variable] = c;
        if (Walk(at + 1, place + 1, laid + 1))
            return true;
        variables[0] = saved[0];
        variables[1] = saved[1];
        variables[2] = saved[2];
        TakeBack(place);
        return false;
    }

    void Blanks(Letters<300>& out) const {
        for (std::size_t p = 0; p < word.size(); ++p) {
            if (blankAt[p])
                out.Put(word[p]);
        }
    }

  private:
    // Whether `element` (no '*') takes `c`, and whether it is an open square.
    bool Square(const SequenceElement& element, char c, bool& open) const {
        switch (element.kind) {
            case Kind::kGroup:
                return element.members.find(c) != std::string::npos;
            case Kind::kNotGroup:
                return element.members.find(c) == std::string::npos;
            case Kind::kNotBlank:
                return c != ' ';
            case Kind::kSlashSet:
                return sets.slashSet.find(c) != std::string_view::npos;
            case Kind::kBackslashSet:
                return sets.backslashSet.find(c) != std::string_view::npos;
            case Kind::kCapture:
                return true;
            case Kind::kTest: {
                const int v = element.variable;
                return c == variables[v] && c != variables[(v + 1) % 3] &&
                       c != variables[(v + 2) % 3];
            }
            default:
                open = false;
                return element.byte == c;
        }
    }

    // Lays the word's letter at `place` from the hand: a rack letter if
    // there is one, else a blank.
    bool Lay(std::size_t place) {
        const char c = word[place];
        if (inHand[At(c)] > 0) {
            --inHand[At(c)];
            return true;
        }
        if (blanks > 0 && BlankMayBe(c)) {
            --blanks;
            blankAt[place] = true;
            return true;
        }
        return false;
    }

    void TakeBack(std::size_t place) {
        if (blankAt[place]) {
            blankAt[place] = false;
            ++blanks;
        } else {
            ++inHand[At(word[place])];
        }
    }

    std::string_view word;
    const std::vector<SequenceElement>& board;
    const BoardSets& sets;
    std::array<std::uint16_t, 256> inHand{};
    int blanks = 0;
    int variables[3] = {0, 0, 0};
    std::array<bool, 320> blankAt{};
};

}  // namespace

bool RackIsValid(std::string_view rack) {
    if (rack.empty())
        return false;
    for (const char c : rack) {
        if (c != kBlank && (c < 'A' || c > 'Z'))
            return false;
    }
    return true;
}

bool FitRack(std::string_view word, const SequencePattern& board, std::string_view rack,
             const BoardSets& sets, Letters<300>& blanks) {
    word = ReadPart(word);
    if (word.size() >= 300)
        return false;
    BoardWalk walk(word, board, rack, sets);
    if (!walk.Walk(0, 0, 0))
        return false;
    walk.Blanks(blanks);
    return true;
}

}  // namespace lexikorn::games
