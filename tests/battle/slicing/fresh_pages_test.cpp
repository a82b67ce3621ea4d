// The pool of fresh pages behind a cut's lists: what a list holds stays its own, untouched or written.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <vector>

#include "battle/slicing/fresh_pages.h"
#include "battle/slicing/slicing_manage.h"

using Slicing::FreshPages;

namespace {

constexpr size_t kMiB = 1024 * 1024;

bool AllResident(const char* from, size_t length) {
    std::vector<unsigned char> in(length / 4096);
    if (::mincore(const_cast<char*>(from), length, in.data()) != 0) return false;
    for (unsigned char c : in)
        if (!(c & 1)) return false;
    return true;
}

// A buffer the way the heap gives a big list: its own mapping, nothing written past its first bytes.
struct Fresh {
    explicit Fresh(size_t length) : length(length) {
        at = static_cast<char*>(::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (at == MAP_FAILED) return;
        std::memset(at, 7, 16);               // the heap's own header
        std::memset(at + length - 40, 9, 40);  // what follows the list on its last page
    }
    ~Fresh() {
        if (at != MAP_FAILED) ::munmap(at, length);
    }
    size_t length;
    char* at;
};

}  // namespace

TEST(SlicingFreshPages, FreshListsAreBackedAndReadZeroWithoutTouchingWhatSurroundsThem) {
    std::vector<Fresh> lists;
    lists.reserve(3);
    for (size_t mb : {1, 1, 1}) lists.emplace_back(mb * kMiB + 100);
    for (const Fresh& f : lists) ASSERT_NE(f.at, MAP_FAILED);
    {
        FreshPages pages(3 * kMiB + 300);
        // As a list would: its values start past the heap's header and end short of the mapping's last page.
        for (const Fresh& f : lists) pages.Back(f.at + 16, f.at + f.length - 40);
        for (const Fresh& f : lists) {
            EXPECT_TRUE(AllResident(f.at + 4096, kMiB - 4096)) << "faulted in, by the pool or in one call";
            EXPECT_EQ(f.at[0], 7) << "the header page is the heap's";
            EXPECT_EQ(f.at[f.length - 1], 9) << "so is the page the list ends in";
            for (size_t k = 16; k < f.length - 40; k += 4093) ASSERT_EQ(f.at[k], 0) << k;
        }
    }
    EXPECT_EQ(Slicing::SlicingManage::Instance().hugePageCuts.load(), 0) << "the pool is given back with the cut";
    for (Fresh& f : lists) {
        std::memset(f.at, 3, f.length);
        for (size_t k = 0; k < f.length; k += 4099) ASSERT_EQ(f.at[k], 3);
    }
}

TEST(SlicingFreshPages, ABufferInUseKeepsItsValues) {
    std::vector<int> warm(1 << 20);
    for (size_t k = 0; k < warm.size(); ++k) warm[k] = static_cast<int>(k);
    FreshPages pages(warm.size() * sizeof(int));
    pages.Back(warm.data(), warm.data() + warm.size());
    for (size_t k = 0; k < warm.size(); ++k) ASSERT_EQ(warm[k], static_cast<int>(k));
}
