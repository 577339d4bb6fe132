#include "servicecenter/table/SiteOrder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Rows entering and leaving in clusters, so that chunks grow past their split and empty out, against
// a plain list: every place, search and walk agrees.
TEST(SiteOrderTest, InsertsAndErasesAgreeWithAPlainList) {
    std::vector<std::uint32_t> plain;
    for (std::uint32_t record = 0; record < 9000; ++record) {
        plain.push_back(record * 2);
    }
    SiteOrder order;
    order.Assign(plain);
    std::mt19937 random(5);
    std::uint32_t next = 1;
    for (int step = 0; step < 30000; ++step) {
        // Half the steps near one place of the list, which moves from time to time.
        const std::size_t focus = (static_cast<std::size_t>(step / 7000) * 3001) % (plain.size() + 1);
        const bool near = random() % 2 == 0;
        const std::size_t place =
            std::min(plain.size(), near ? focus : static_cast<std::size_t>(random() % (plain.size() + 1)));
        const bool insert = plain.empty() || (step / 7000) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
        if (insert) {
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(place), next);
            order.Insert(place, next);
            next += 2;
        } else {
            const std::size_t at = std::min(place, plain.size() - 1);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
            order.Erase(at);
        }
        ASSERT_EQ(order.size(), plain.size());
        if (step % 1000 == 0 && !plain.empty()) {
            const std::size_t probe = static_cast<std::size_t>(random() % plain.size());
            EXPECT_EQ(order[probe], plain[probe]);
            const std::uint32_t wanted = plain[probe];
            EXPECT_EQ(order.FindIf([wanted](std::size_t record) { return record == wanted; }), probe);
        }
    }
    EXPECT_EQ(order.Flat(), plain);
    std::vector<std::uint32_t> walked;
    order.ForEach([&](std::size_t place, std::size_t record) {
        EXPECT_EQ(place, walked.size());
        walked.push_back(static_cast<std::uint32_t>(record));
    });
    EXPECT_EQ(walked, plain);
    for (std::size_t place = 0; place < plain.size(); place += 97) {
        EXPECT_EQ(order[place], plain[place]) << place;
    }
    // A search over the places: the first record at or after a bound, on a sorted order.
    std::vector<std::uint32_t> sorted(plain);
    std::sort(sorted.begin(), sorted.end());
    order.Assign(sorted);
    for (const std::uint32_t bound : {0u, 1u, 4097u, sorted.back(), sorted.back() + 1}) {
        const auto expected = std::lower_bound(sorted.begin(), sorted.end(), bound) - sorted.begin();
        EXPECT_EQ(order.PartitionPoint([bound](std::size_t record) { return record < bound; }),
                  static_cast<std::size_t>(expected))
            << bound;
    }
}

} // namespace
