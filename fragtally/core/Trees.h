// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The walks that the player index and the victim indices share: finding or adding an entry by
// name, in-order walks and taking a tree apart, all without recursion, since a loaded game is one
// long chain of Higher links.

#include <memory>
#include <string_view>
#include <vector>

namespace fragtally::trees {

// Finds `name` in a tree of entries with Name, Lower and Higher, adding an entry from `make` where
// the search ends.
template <class Entry, class Make>
Entry& FindOrAdd(std::unique_ptr<Entry>& root, std::string_view name, const Make& make) {
    std::unique_ptr<Entry>* link = &root;
    while (*link) {
        int order = name.compare((*link)->Name);
        if (order == 0) return **link;
        link = order < 0 ? &(*link)->Lower : &(*link)->Higher;
    }
    *link = make();
    (*link)->Name.assign(name);
    return **link;
}

template <class Entry> Entry& FindOrAdd(std::unique_ptr<Entry>& root, std::string_view name) {
    return FindOrAdd(root, name, [] { return std::make_unique<Entry>(); });
}

// A spare entry, already cleared, or a new one.
template <class Entry> std::unique_ptr<Entry> Take(std::vector<std::unique_ptr<Entry>>& spares) {
    if (spares.empty()) return std::make_unique<Entry>();
    std::unique_ptr<Entry> entry = std::move(spares.back());
    spares.pop_back();
    return entry;
}

// In-order walk with an explicit stack.
template <class Entry, class Visit> void WalkInOrder(Entry* node, const Visit& visit) {
    std::vector<Entry*> stack;
    while (node || !stack.empty()) {
        while (node) {
            stack.push_back(node);
            node = node->Lower.get();
        }
        node = stack.back();
        stack.pop_back();
        visit(*node);
        node = node->Higher.get();
    }
}

// Frees a tree: subtrees are taken off each entry before it is handed to `each`, which may keep
// it.
template <class Entry, class Each> void FreeTree(std::unique_ptr<Entry> root, const Each& each) {
    std::vector<std::unique_ptr<Entry>> pending;
    if (root) pending.push_back(std::move(root));
    while (!pending.empty()) {
        std::unique_ptr<Entry> entry = std::move(pending.back());
        pending.pop_back();
        if (entry->Lower) pending.push_back(std::move(entry->Lower));
        if (entry->Higher) pending.push_back(std::move(entry->Higher));
        each(entry);
    }
}

// Takes the tree at `root` apart into `spares`, which serve as the walk's stack: every entry is
// moved once, its subtrees after it. `each` clears an entry (and may take more apart).
template <class Entry, class Each>
void Dismantle(std::unique_ptr<Entry>& root, std::vector<std::unique_ptr<Entry>>& spares,
               const Each& each) {
    if (!root) return;
    std::size_t next = spares.size();
    spares.push_back(std::move(root));
    for (; next < spares.size(); ++next) {
        Entry& entry = *spares[next];
        if (entry.Lower) spares.push_back(std::move(entry.Lower));
        if (entry.Higher) spares.push_back(std::move(entry.Higher));
        each(entry);
    }
}

} // namespace fragtally::trees
