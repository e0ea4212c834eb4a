#pragma once
// Ids (listeners, subscriptions) filed under database paths, so a change at a path finds exactly
// the ids on that path, its ancestors and its descendants without looking at any other.
#include "platform/clouddb/DbPath.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace platform {

template <class Id> class PathTrie {
public:
    void Insert(const DbPath& path, Id id) { Walk(path, true)->ids.insert(id); }
    void Erase(const DbPath& path, Id id) {
        std::vector<Node*> chain{&_root};
        for (auto& k : path.Segments()) {
            auto it = chain.back()->children.find(k);
            if (it == chain.back()->children.end()) return;
            chain.push_back(&it->second);
        }
        chain.back()->ids.erase(id);
        for (std::size_t i = chain.size() - 1; i > 0; --i) {
            if (!chain[i]->ids.empty() || !chain[i]->children.empty()) break;
            chain[i - 1]->children.erase(path.Segments()[i - 1]);
        }
    }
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
        std::set<Id> ids;
        std::map<std::string, Node> children;
    };
    static void VisitAll(const Node& node, const std::function<void(const Id&)>& visit) {
        for (auto& id : node.ids)
            visit(id);
        for (auto& [k, c] : node.children)
            VisitAll(c, visit);
    }
    Node* Walk(const DbPath& path, bool create) {
        Node* node = &_root;
        for (auto& k : path.Segments()) {
            if (!create && !node->children.count(k)) return nullptr;
            node = &node->children[k];
        }
        return node;
    }
    Node _root;
};

} // namespace platform
