#include "battle/slicing/fresh_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "battle/slicing/slicing_manage.h"

namespace Slicing {

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

constexpr uintptr_t kPage = 4096;
constexpr size_t kHuge = 2 * 1024 * 1024;
// Below this a list faults its own pages: moving a few pages costs about what faulting them does.
constexpr size_t kSmallest = 16 * kPage;

// Huge pages are given to memory that asks for them ("madvise") or to all ("always").
bool HugePagesOnRequest() {
    static const bool on = [] {
        char mode[128] = {0};
        if (FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r")) {
            const size_t n = std::fread(mode, 1, sizeof(mode) - 1, f);
            mode[n] = 0;
            std::fclose(f);
        }
        return std::strstr(mode, "[madvise]") || std::strstr(mode, "[always]");
    }();
    return on;
}

bool Resident(uintptr_t page) {
    unsigned char in[1] = {0};
    return ::mincore(reinterpret_cast<void*>(page), kPage, in) == 0 && (in[0] & 1);
}

}  // namespace

void FreshPages::Map() {
    tried_ = true;
    // Less than half a huge page: most of the one faulted in would be wasted.
    if (wanted_ < kHuge / 2 || !HugePagesOnRequest()) return;
    // One cut at a time: moving pages stalls every thread that touches memory meanwhile, and many cuts at once
    // would each stall all the others.
    std::atomic<int>& users = SlicingManage::Instance().hugePageCuts;
    if (users.fetch_add(1) != 0) {
        users.fetch_sub(1);
        return;
    }
    counted_ = true;
    const size_t size = (wanted_ + kHuge - 1) / kHuge * kHuge;
    void* const at = ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return;
    // Only a 2 MB aligned range can be a huge page: the slack either side goes back at once.
    const uintptr_t start = reinterpret_cast<uintptr_t>(at);
    const uintptr_t aligned = (start + kHuge - 1) & ~(kHuge - 1);
    if (aligned > start) ::munmap(at, aligned - start);
    ::munmap(reinterpret_cast<void*>(aligned + size), start + kHuge - aligned);
    if (::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE) != 0 ||
        ::madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE) != 0) {
        ::munmap(reinterpret_cast<void*>(aligned), size);
        return;
    }
    base_ = reinterpret_cast<char*>(aligned);
    size_ = size;
}

FreshPages::~FreshPages() {
    if (base_ && used_ < size_) ::munmap(base_ + used_, size_ - used_);
    if (counted_) SlicingManage::Instance().hugePageCuts.fetch_sub(1);
}

void FreshPages::Back(void* from, void* to) {
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(to) & ~(kPage - 1);
    if (last <= first || last - first < kSmallest) return;
    const size_t length = last - first;
    // Memory the heap hands back warm is resident already: replacing it would cost more than it saves.
    if (Resident(last - kPage)) {
        wanted_ -= wanted_ < length ? wanted_ : length;
        return;
    }
    // A list only partly resident is warm heap growing: no pool for it.
    if (!tried_ && !Resident(first)) Map();
    if (base_ && size_ - used_ >= length) {
        // The pool's pages, faulted in already, take the place of the buffer's untouched ones.
        void* const moved = ::mremap(base_ + used_, length, length, MREMAP_MAYMOVE | MREMAP_FIXED,
                                     reinterpret_cast<void*>(first));
        if (moved != MAP_FAILED) {
            used_ += length;
            return;
        }
    }
    // Best effort: where the kernel cannot, the pages fault as they are written.
    ::madvise(reinterpret_cast<void*>(first), length, MADV_POPULATE_WRITE);
}

}  // namespace Slicing
