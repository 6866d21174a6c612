#pragma once
// TSharedMap: an ordered map whose copies share their nodes. Copying one
// costs a pointer; a change copies the nodes on the path from the root to
// what it changes and changes in place the nodes no other copy holds. The
// trackers keep a copy of their tables in every frame snapshot, so a frame
// costs what it changed, not the size of the tables.
//
// A treap: nodes ordered by key and heaped by a priority drawn from a
// generator seeded once per process, so no order of recorded keys can
// degrade it into a list. The priorities change only how deep the tree is,
// never its contents or their order.
//
// Keys need operator<. References returned by Edit and Insert stay valid
// until the next change of the map.
#include <memory>
#include <random>
#include <utility>

#include "base/types.h"

namespace qv {

template <class Key, class Value>
class TSharedMap {
 public:
  bool Empty() const { return !m_root; }
  void Clear() { m_root.reset(); }
  // Both maps hold the very same nodes (a copy not changed since).
  bool SameAs(const TSharedMap& other) const { return m_root == other.m_root; }

  const Value* Find(const Key& key) const {
    for (const SNode* n = m_root.get(); n;) {
      if (key < n->key) {
        n = n->left.get();
      } else if (n->key < key) {
        n = n->right.get();
      } else {
        return &n->value;
      }
    }
    return nullptr;
  }

  // This map's own value under key; null when absent.
  Value* Edit(const Key& key) {
    if (!Find(key)) return nullptr;
    for (Ptr* at = &m_root;;) {
      SNode& n = Own(*at);
      if (key < n.key) {
        at = &n.left;
      } else if (n.key < key) {
        at = &n.right;
      } else {
        return &n.value;
      }
    }
  }

  // Adds value under a key the map does not hold.
  Value& Insert(const Key& key, Value value) {
    Ptr node = std::make_shared<SNode>(SNode{key, std::move(value), NextPriority(), nullptr, nullptr});
    Value& inserted = node->value;
    m_root = InsertNode(std::move(m_root), std::move(node));
    return inserted;
  }

  bool Erase(const Key& key) {
    if (!Find(key)) return false;
    m_root = EraseNode(std::move(m_root), key);
    return true;
  }

  // The entry of the greatest key, or nulls.
  std::pair<const Key*, const Value*> Last() const {
    const SNode* n = m_root.get();
    if (!n) return {nullptr, nullptr};
    while (n->right) n = n->right.get();
    return {&n->key, &n->value};
  }
  Value* EditLast() {
    if (!m_root) return nullptr;
    Ptr* at = &m_root;
    while (Own(*at).right) at = &(*at)->right;
    return &(*at)->value;
  }

  // Moves the entries of keys from `key` on into the map returned.
  TSharedMap SplitOff(const Key& key) {
    auto [lower, upper] = Split(std::move(m_root), key);
    m_root = std::move(lower);
    TSharedMap rest;
    rest.m_root = std::move(upper);
    return rest;
  }
  // Takes over every entry of upper, whose keys all follow this map's.
  void Join(TSharedMap upper) { m_root = Merge(std::move(m_root), std::move(upper.m_root)); }

  // f(key, value) for each entry in key order.
  template <class F>
  void ForEach(F&& f) const {
    Walk(m_root.get(), f);
  }

 private:
  struct SNode;
  using Ptr = std::shared_ptr<SNode>;
  struct SNode {
    Key key;
    Value value;
    u32 priority;
    Ptr left, right;
  };

  static u32 NextPriority() {
    thread_local u64 state = (u64{std::random_device{}()} << 32 | std::random_device{}()) | 1;
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<u32>((state * 0x2545F4914F6CDD1Dull) >> 32);
  }

  // The node at p, copied first when another map holds it too.
  static SNode& Own(Ptr& p) {
    if (p.use_count() != 1) p = std::make_shared<SNode>(*p);
    return *p;
  }

  // (keys below key, keys from key on)
  static std::pair<Ptr, Ptr> Split(Ptr t, const Key& key) {
    if (!t) return {};
    SNode& n = Own(t);
    if (n.key < key) {
      auto [lower, upper] = Split(std::move(n.right), key);
      n.right = std::move(lower);
      return {std::move(t), std::move(upper)};
    }
    auto [lower, upper] = Split(std::move(n.left), key);
    n.left = std::move(upper);
    return {std::move(lower), std::move(t)};
  }

  static Ptr Merge(Ptr lower, Ptr upper) {
    if (!lower) return upper;
    if (!upper) return lower;
    if (lower->priority > upper->priority) {
      SNode& n = Own(lower);
      n.right = Merge(std::move(n.right), std::move(upper));
      return lower;
    }
    SNode& n = Own(upper);
    n.left = Merge(std::move(lower), std::move(n.left));
    return upper;
  }

  static Ptr InsertNode(Ptr t, Ptr node) {
    if (!t) return node;
    if (node->priority > t->priority) {
      auto [lower, upper] = Split(std::move(t), node->key);
      node->left = std::move(lower);
      node->right = std::move(upper);
      return node;
    }
    SNode& n = Own(t);
    if (node->key < n.key) {
      n.left = InsertNode(std::move(n.left), std::move(node));
    } else {
      n.right = InsertNode(std::move(n.right), std::move(node));
    }
    return t;
  }

  // key is in the tree.
  static Ptr EraseNode(Ptr t, const Key& key) {
    if (key < t->key || t->key < key) {
      SNode& n = Own(t);
      Ptr& child = key < n.key ? n.left : n.right;
      child = EraseNode(std::move(child), key);
      return t;
    }
    // The children are held here before the node goes, so a node no other
    // map held leaves them held once, and they change in place.
    Ptr lower = t->left, upper = t->right;
    t.reset();
    return Merge(std::move(lower), std::move(upper));
  }

  template <class F>
  static void Walk(const SNode* n, F& f) {
    for (; n; n = n->right.get()) {
      Walk(n->left.get(), f);
      f(static_cast<const Key&>(n->key), static_cast<const Value&>(n->value));
    }
  }

  Ptr m_root;
};

}  // namespace qv
