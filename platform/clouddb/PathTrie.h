#pragma once
// Ids (listeners, subscriptions, pending writes) filed under database paths, so a change at a path
// finds exactly the ids on that path, its ancestors and its descendants without looking at others.
#include "platform/clouddb/DbPath.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

template <class Id> class PathTrie {
public:
    enum class Prune { Yes, No };

    void Insert(const DbPath& path, Id id) {
        Node* node = &_root;
        for (auto& k : path.Segments()) {
            auto it = node->children.find(k);
            if (it == node->children.end()) {
                it = node->children.emplace(k, Node{}).first;
                ++_nodes;
            }
            node = &it->second;
        }
        node->ids.push_back(std::move(id));
    }
    // Without pruning, emptied nodes stay for the next id on the same path (cheap churn); Clear()
    // drops them all.
    void Erase(const DbPath& path, const Id& id, Prune prune = Prune::Yes) {
        std::vector<Node*> chain{&_root};
        for (auto& k : path.Segments()) {
            auto it = chain.back()->children.find(k);
            if (it == chain.back()->children.end()) return;
            chain.push_back(&it->second);
        }
        auto& ids = chain.back()->ids;
        auto found = std::find(ids.begin(), ids.end(), id);
        if (found != ids.end()) ids.erase(found);
        if (prune == Prune::No) return;
        for (std::size_t i = chain.size() - 1; i > 0; --i) {
            if (!chain[i]->ids.empty() || !chain[i]->children.empty()) break;
            chain[i - 1]->children.erase(path.Segments()[i - 1]);
            --_nodes;
        }
    }
    void Clear() {
        _root = Node{};
        _nodes = 0;
    }
    std::size_t NodeCount() const { return _nodes; }
    bool Empty() const { return _root.ids.empty() && _root.children.empty(); }

    // Calls visit(id) for every id at an ancestor of path, at path, or below it.
    void ForEachOverlapping(const DbPath& path, const std::function<void(const Id&)>& visit) const {
        const Node* node = &_root;
        for (auto& id : node->ids)
            visit(id);
        for (auto& k : path.Segments()) {
            auto it = node->children.find(k);
            if (it == node->children.end()) return;
            node = &it->second;
            for (auto& id : node->ids)
                visit(id);
        }
        for (auto& [k, c] : node->children)
            VisitAll(c, visit);
    }

private:
    struct Node {
        std::vector<Id> ids;
        std::map<std::string, Node> children;
    };
    static void VisitAll(const Node& node, const std::function<void(const Id&)>& visit) {
        for (auto& id : node.ids)
            visit(id);
        for (auto& [k, c] : node.children)
            VisitAll(c, visit);
    }
    Node _root;
    std::size_t _nodes = 0;
};

} // namespace platform
