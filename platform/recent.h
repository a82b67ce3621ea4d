// What the stand-ins keep for tests to read (analytics, calls) would grow with a run without end: a long run
// keeps the most recent entries only, at least `keep` of them, for an amortised constant cost an entry.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace pf {

constexpr size_t kRecentKept = 512;

template <class T, class U>
void AppendRecent(std::vector<T>& list, U&& item, size_t keep = kRecentKept) {
    if (list.size() >= 2 * keep) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(keep));
    list.push_back(std::forward<U>(item));
}

}  // namespace pf
