#pragma once
// The parts of the tree a client knows completely (read, written or watched): a path is known
// when it or one of its ancestors was marked. Walks segment by segment, like the tree itself.
#include "platform/clouddb/DbPath.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class KnownPaths {
public:
    bool IsKnown(const DbPath& path) const {
        const Node* node = &_root;
        if (node->complete) return true;
        for (auto& k : path.Segments()) {
            auto it = node->children.find(k);
            if (it == node->children.end()) return false;
            node = &it->second;
            if (node->complete) return true;
        }
        return false;
    }
    // Returns whether the path was known already.
    bool Mark(const DbPath& path) {
        Node* node = &_root;
        for (auto& k : path.Segments()) {
            if (node->complete) return true;
            node = &node->children[k];
        }
        if (node->complete) return true;
        node->complete = true;
        node->children.clear(); // covered now
        return false;
    }
    // Forgets a mark made exactly at path (ancestors' marks stay).
    void Unmark(const DbPath& path) {
        Node* node = &_root;
        for (auto& k : path.Segments()) {
            auto it = node->children.find(k);
            if (it == node->children.end()) return;
            node = &it->second;
        }
        node->complete = false;
    }
    std::vector<std::string> List() const {
        std::vector<std::string> out;
        Collect(_root, "", out);
        return out;
    }

private:
    struct Node {
        bool complete = false;
        std::unordered_map<std::string, Node> children;
    };
    static void Collect(const Node& n, const std::string& prefix, std::vector<std::string>& out) {
        if (n.complete) {
            out.push_back(prefix);
            return;
        }
        for (auto& [k, c] : n.children)
            Collect(c, prefix.empty() ? k : prefix + "/" + k, out);
    }
    Node _root;
};

} // namespace platform
