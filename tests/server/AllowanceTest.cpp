#include "server/Allowance.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace qv::test {
namespace {

// Holders that fill the bound exactly are all admitted, the next one is not, and a share given
// back is drawn again: one fewer or one more would let the server run 7 or 9 hashes as its 8.
TEST(AllowanceTest, SharesFillTheBoundExactlyAndNoMore) {
    struct Case {
        const char* name;
        std::vector<std::size_t> draws;
    };
    const Case cases[] = {{"one at a time", {1, 1, 1, 1, 1, 1, 1, 1}}, {"all at once", {8}}, {"unevenly", {3, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Allowance allowance(8);
        std::vector<Allowance::Share> shares;
        for (const std::size_t amount : c.draws) {
            shares.push_back(allowance.draw(amount));
            EXPECT_TRUE(shares.back()) << "refused at " << allowance.held() << " held";
        }
        EXPECT_EQ(allowance.held(), 8u);
        EXPECT_FALSE(allowance.draw(1));
        shares.pop_back();
        EXPECT_TRUE(allowance.draw(c.draws.back()));
        EXPECT_FALSE(allowance.draw(c.draws.back() + 1));
    }
}

}  // namespace
}  // namespace qv::test
