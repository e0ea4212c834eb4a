#pragma once
// A two-way map: every pair can be looked up from either side.
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kovalto::Core::Dictionary {

template <class T1, class T2>
class Map {
    // Declared first: the indexers below refer to them.
    std::unordered_map<T1, T2> _forward;
    std::unordered_map<T2, T1> _reverse;
    std::vector<T1> _order;

public:
    template <class T3, class T4>
    class Indexer {
    public:
        explicit Indexer(std::unordered_map<T3, T4>& d) : _d(d) {}
        T4& operator[](const T3& key) {
            auto it = _d.find(key);
            if (it == _d.end()) throw std::out_of_range("The given key was not present in the dictionary.");
            return it->second;
        }
        void Set(const T3& key, const T4& value) { _d[key] = value; }
        bool Contains(const T3& key) const { return _d.count(key) > 0; }

    private:
        std::unordered_map<T3, T4>& _d;
    };

    Map() : Forward(_forward), Reverse(_reverse) {}
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    void Add(const T1& t1, const T2& t2) {
        if (_forward.count(t1)) throw std::invalid_argument("An item with the same key has already been added.");
        _forward.emplace(t1, t2);
        _order.push_back(t1);
        // As in the original, a failed second insertion leaves the first one in place.
        if (_reverse.count(t2)) throw std::invalid_argument("An item with the same key has already been added.");
        _reverse.emplace(t2, t1);
    }
    void RemoveFirst(const T1& t1) {
        T2 t2 = Forward[t1];
        EraseForward(t1);
        _reverse.erase(t2);
    }
    void RemoveSecond(const T2& t2) {
        T1 t1 = Reverse[t2];
        _reverse.erase(t2);
        EraseForward(t1);
    }
    // Overloads by side, as the original offers Remove(t1) and Remove(t2).
    template <class U = T1, class = std::enable_if_t<!std::is_same_v<U, T2>>>
    void Remove(const T1& t1) { RemoveFirst(t1); }
    template <class U = T2, class = std::enable_if_t<!std::is_same_v<U, T1>>>
    void Remove(const T2& t2, int = 0) { RemoveSecond(t2); }

    size_t Count() const { return _forward.size(); }
    // The (T1, T2) pairs of the forward side, in insertion order.
    std::vector<std::pair<T1, T2>> Pairs() const {
        std::vector<std::pair<T1, T2>> out;
        for (auto& k : _order) out.emplace_back(k, _forward.at(k));
        return out;
    }
    void Clear() {
        _forward.clear();
        _reverse.clear();
        _order.clear();
    }

    Indexer<T1, T2> Forward;
    Indexer<T2, T1> Reverse;

private:
    void EraseForward(const T1& t1) {
        _forward.erase(t1);
        for (auto it = _order.begin(); it != _order.end(); ++it)
            if (*it == t1) {
                _order.erase(it);
                break;
            }
    }
};

} // namespace Kovalto::Core::Dictionary
