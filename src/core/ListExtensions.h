#pragma once
#include <cstddef>
#include <vector>

namespace Kovalto::Core::Extensions {

// Shrinks to `sz`, or grows to it with copies of `c`.
template <class T>
void Resize(std::vector<T>& list, int sz, const T& c) {
    if (sz < 0) sz = 0;
    std::size_t n = static_cast<size_t>(sz);
    if (n < list.size()) list.erase(list.begin() + static_cast<long>(n), list.end());
    else if (n > list.size()) {
        if (list.capacity() < n) list.reserve(n);
        list.insert(list.end(), n - list.size(), c);
    }
}

template <class T>
void Resize(std::vector<T>& list, int sz) {
    Resize(list, sz, T{});
}

} // namespace Kovalto::Core::Extensions
