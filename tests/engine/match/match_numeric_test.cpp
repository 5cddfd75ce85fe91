// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric and keypad matchers: Product, Sum and Telephone, called directly
// and through MatchWord.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/match.h"
#include "printable.h"

namespace lexikorn {
namespace {

using testing::Printable;
using namespace std::string_literals;
using namespace std::string_view_literals;

struct NumericCase {
    std::string word;
    std::int64_t target;
    int matched;
};

TEST(MatchProductTest, Table) {
    const std::vector<NumericCase> cases = {
        {"AB", 2, 1},
        {"AB", 3, 0},
        {"ZZ", 676, 1},
        {"HUIS", 28728, 1},
        {"", 1, 1},
        // 26^14 modulo 2^64; 26^15 wraps past 2^63 and compares as negative.
        {std::string(14, 'Z'), 9169742482168496128LL, 1},
        {std::string(15, 'Z'), -1394368421843271680LL, 1},
        // The character 0x40 has the value 0; digits have negative values.
        {"A@B", 0, 1},
        {"A@B", 2, 0},
        {"A1", -15, 1},
        {"Ba", 2 * 33, 1},
        // The word ends at its first blank, control character or byte 0x80+.
        {"AB CD", 2, 1},
        {"AB\xC9Z", 2, 1},
        {"AB\tZ", 2, 1},
        {"AB\0Z"s, 2, 1},
    };
    for (const NumericCase& row : cases) {
        SCOPED_TRACE("word \"" + Printable(row.word) + "\", target " + std::to_string(row.target));
        MatchState state;
        MatchProduct(state, row.word, row.target);
        EXPECT_EQ(state.matched, row.matched);
    }
}

TEST(MatchSumTest, Table) {
    const std::vector<NumericCase> cases = {
        {"ABC", 6, 1},
        {"ABC", 7, 0},
        {"HUIS", 57, 1},
        {"A1", -14, 1},
        {"", 0, 1},
        {"A@B", 3, 1},
        {"AB CD", 3, 1},
        {"AB\xC9Z", 3, 1},
        {"AB\xC9Z", 3 + 26, 0},
        {std::string(299, 'Z'), 299 * 26, 1},
    };
    for (const NumericCase& row : cases) {
        SCOPED_TRACE("word \"" + Printable(row.word) + "\", target " + std::to_string(row.target));
        MatchState state;
        MatchSum(state, row.word, row.target);
        EXPECT_EQ(state.matched, row.matched);
    }
}

struct TelephoneCase {
    std::string_view word;
    std::string_view pattern;  // already turned into keypad digits
    int matched;
};

TEST(MatchTelephoneTest, Table) {
    const std::vector<TelephoneCase> cases = {
        {"BALK", "2255", 1},
        {"CALL", "2255", 1},
        {"CALM", "2255", 0},  // M is on 6
        {"CALLS", "2255", 0},
        // Lengths are not compared: a word that ends early fits the start.
        {"CAL", "2255", 1},
        {"", "2255", 1},
        {"CA L", "2255", 1},
        {"CAL\xC9", "2255", 1},
        {"CaLL", "2255", 0},
        {"C2LL", "2255", 0},
        {"CA-L", "2255", 0},
        {"QZSV", "7978", 1},
        {"ADGJMPTW", "23456789", 1},
        {"CFILORVZ", "23456789", 1},
        {"CALL", "2255\0"sv, 1},
        {"CALLS", "2255\0007"sv, 0},
    };
    for (const TelephoneCase& row : cases) {
        SCOPED_TRACE("word \"" + Printable(row.word) + "\", pattern \"" + Printable(row.pattern) +
                     "\"");
        MatchState state;
        MatchTelephone(state, row.word, row.pattern);
        EXPECT_EQ(state.matched, row.matched);
    }
}

TEST(MatchNumericThroughMatchWordTest, Table) {
    struct Case {
        SearchType type;
        std::string_view word;
        std::string_view pattern;
        std::int64_t target;
        int matched;
    };
    const std::vector<Case> cases = {
        {SearchType::Product, "HUIS", "HUIS", 28728, 1},
        {SearchType::Product, "HUIS", "HUIS", 28729, 0},
        // The pattern text is not looked at, only the target.
        {SearchType::Product, "AB", "ZZZ", 2, 1},
        {SearchType::Sum, "HUIS", "57", 57, 1},
        {SearchType::Sum, "HUIS", "57", 58, 0},
        {SearchType::Telephone, "BALK", "2255", 0, 1},
        {SearchType::Telephone, "CALM", "2255", 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(row.type)) + ", word \"" +
                     std::string(row.word) + "\"");
        MatchState state;
        state.matched = 1;  // must not carry over from a previous word
        MatchContext context;
        context.numericTarget = row.target;
        MatchWord(state, context, row.type, row.pattern, row.word);
        EXPECT_EQ(state.matched, row.matched);
    }
}

}  // namespace
}  // namespace lexikorn
