// Memory for the big lists of one cut, faulted in as a few huge pages and moved under each list's buffer.
// On memory the process has never written, a 4 KB fault per page costs the cutter more than the cut itself;
// a 2 MB page costs about as much as one of them. The lists keep their own allocations: only the pages behind
// their untouched interiors are exchanged (mremap), so freeing them stays the heap's business.
#pragma once

#include <cstddef>

namespace Slicing {

class FreshPages {
public:
    // Room for lists of about this many bytes in all, mapped when the first list turns out to need it; none
    // (every list faults its own pages) when the system gives no huge pages on request, the lists are too
    // small to gain, or another cut holds a pool.
    explicit FreshPages(size_t bytes) : wanted_(bytes) {}
    ~FreshPages();
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;

    // The whole pages inside [from, to), a buffer just allocated and not yet written, are backed by pages of
    // the pool, or faulted in one call when the pool cannot; a buffer already resident is left as it is.
    void Back(void* from, void* to);

private:
    void Map();

    size_t wanted_;          // bytes of the lists not yet backed
    bool tried_ = false;     // Map has run
    bool counted_ = false;   // holds one of SlicingManage's huge-page cuts
    char* base_ = nullptr;   // the pool's mapping, 2 MB aligned
    size_t size_ = 0;
    size_t used_ = 0;        // from base_: moved into lists already
};

}  // namespace Slicing
