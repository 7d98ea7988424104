// The alias dictionary of a prepared report over a treap with subtree sizes.
#include "reports/prepared/dictionary.h"

#include <algorithm>

namespace qv::report {

namespace {

// Keeps aliases in a treap whose nodes live in one vector and refer to each other by index, with
// -1 for none. Insert splits the tree at the new key and merges the new node in between; subtree
// sizes let Rank count the names before a key without visiting them. Each node's value is an index
// into sources_, so entries there must keep their places. CreateUniqueName only finds a free name,
// and AddUnique finds one and stores it.
char16_t FoldAliasChar(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Orders names without regard to ASCII case; digits sort before letters.
int CompareAliases(StringView a, StringView b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldAliasChar(a[i]), y = FoldAliasChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // A prefix sorts first. The order goes by characters, not numbers: "b1", "b10", "b2".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;

// Needs the children's sizes to be right already, so Split and Merge call it after relinking, from
// the bottom up.
void Dictionary::Update(int32_t node) {
  Node& n = nodes_[static_cast<size_t>(node)];
  n.Size = 1 + SizeOf(n.Left) + SizeOf(n.Right);
}

void Dictionary::Split(int32_t node, StringView key, int32_t& left, int32_t& right) {
  if (node < 0) {
    left = right = -1;
    return;
  }
  Node& n = nodes_[static_cast<size_t>(node)];
  // A node before the key keeps its left subtree, and only its right one is split further; the
  // other case mirrors this. A key equal to `key` ends up on the right.
  if (CompareAliases(n.Key, key) < 0) {
    int32_t l = -1, r = -1;
    Split(n.Right, key, l, r);
    nodes_[static_cast<size_t>(node)].Right = l;
    Update(node);
    left = node;
    right = r;
  } else {
    int32_t l = -1, r = -1;
    Split(n.Left, key, l, r);
    nodes_[static_cast<size_t>(node)].Left = r;
    Update(node);
    left = l;
    right = node;
  }
}

// Requires each key in `left` to sort before each key in `right`, as it compares priorities only.
// The higher priority becomes the root, which keeps the tree shallow whatever the order of
// insertion.
int32_t Dictionary::Merge(int32_t left, int32_t right) {
  if (left < 0) return right;
  if (right < 0) return left;
  if (nodes_[static_cast<size_t>(left)].Priority > nodes_[static_cast<size_t>(right)].Priority) {
    const int32_t merged = Merge(nodes_[static_cast<size_t>(left)].Right, right);
    nodes_[static_cast<size_t>(left)].Right = merged;
    Update(left);
    return left;
  }
  const int32_t merged = Merge(left, nodes_[static_cast<size_t>(right)].Left);
  nodes_[static_cast<size_t>(right)].Left = merged;
  Update(right);
  return right;
}

int32_t Dictionary::FindNode(StringView key) const {
  int32_t node = root_;
  while (node >= 0) {
    const Node& n = nodes_[static_cast<size_t>(node)];
    const int c = CompareAliases(key, n.Key);
    if (c == 0) return node;
    node = c < 0 ? n.Left : n.Right;
  }
  return -1;
}

int32_t Dictionary::Rank(StringView key) const {
  int32_t rank = 0;
  int32_t node = root_;
  while (node >= 0) {
    const Node& n = nodes_[static_cast<size_t>(node)];
    // This name and its whole left subtree sort before the key, so they are counted at once from
    // the stored size.
    if (CompareAliases(n.Key, key) < 0) {
      rank += SizeOf(n.Left) + 1;
      node = n.Right;
    } else {
      node = n.Left;
    }
  }
  return rank;
}

bool Dictionary::Insert(String key, int32_t value) {
  if (FindNode(key) >= 0) return false;
  // xorshift32: a fixed sequence, so every run builds the same tree.
  seed_ ^= seed_ << 13;
  // The seed starts nonzero and these shifts never bring it to zero, where it would stay and give
  // all later nodes the same priority.
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  Node made;
  made.Value = value;
  made.Priority = seed_;
  nodes_.push_back(std::move(made));
  const int32_t added = static_cast<int32_t>(nodes_.size()) - 1;
  int32_t left = -1, right = -1;
  // The key is moved into its node only after this, since Split still reads it. Until the merge no
  // link leads to the new node.
  Split(root_, key, left, right);
  nodes_[static_cast<size_t>(added)].Key = std::move(key);
  root_ = Merge(Merge(left, added), right);
  return true;
}

String Dictionary::CreateUniqueName(StringView base) {
  int32_t n = 1;
  const String stem(base);
  if (NamesCount() > 3) {
    const String low = stem + u"0", high = stem + u"A";
    Insert(low, 0);
    Insert(high, 0);
    // The names strictly between the bounds. With "b1", "b2" and "b5" held this gives 3; the
    // search goes down to the held "b2", then up to the free "b3". With none between, it starts at
    // the held "b0" and gives "b1".
    n = Rank(high) - Rank(low) - 1;
    while (n > 0 && !Contains(stem + core::IntToStr(n))) --n;
  }
  while (Contains(stem + core::IntToStr(n))) ++n;
  return stem + core::IntToStr(n);
}

String Dictionary::AddUnique(StringView base, const String& sourceName, Component* object) {
  String alias = CreateUniqueName(base);
  // The source goes in first, so its index is the last one. The alias is known to be free, so
  // Insert cannot refuse it.
  sources_.emplace_back(sourceName, object);
  Insert(alias, static_cast<int32_t>(sources_.size()) - 1);
  return alias;
}

Component* Dictionary::GetObject(StringView alias) const {
  const int32_t node = FindNode(alias);
  // Null also comes back for an alias stored with a null object; Contains tells the two apart.
  if (node < 0) return nullptr;
  const int32_t index = nodes_[static_cast<size_t>(node)].Value;
  return index >= 0 && index < SourceCount() ? sources_[static_cast<size_t>(index)].second
                                             : nullptr;
}

String Dictionary::GetSourceName(StringView alias) const {
  const int32_t node = FindNode(alias);
  if (node < 0) return String();
  const int32_t index = nodes_[static_cast<size_t>(node)].Value;
  return index >= 0 && index < SourceCount() ? sources_[static_cast<size_t>(index)].first
                                             : String();
}

void Dictionary::AddAlias(const String& alias, const String& sourceName, Component* object) {
  sources_.emplace_back(sourceName, object);
  // A refused duplicate takes its source entry back out. That entry is the last, so no other index
  // shifts.
  if (!Insert(alias, static_cast<int32_t>(sources_.size()) - 1)) sources_.pop_back();
}

void Dictionary::ForEachAlias(
    const std::function<void(const String& alias, const String& sourceName)>& visit) const {
  // In order without recursion: a dictionary of many thousand aliases is walked often.
  std::vector<int32_t> stack;
  int32_t node = root_;
  while (node >= 0 || !stack.empty()) {
    while (node >= 0) {
      stack.push_back(node);
      node = nodes_[static_cast<size_t>(node)].Left;
    }
    node = stack.back();
    stack.pop_back();
    const Node& n = nodes_[static_cast<size_t>(node)];
    // The callback gets a reference into nodes_, and the walk still reads n afterwards, so it must
    // not add aliases or clear the dictionary.
    visit(n.Key, n.Value >= 0 && n.Value < SourceCount()
                     ? sources_[static_cast<size_t>(n.Value)].first
                     : String());
    node = n.Right;
  }
}

// The seed runs on, so a refilled tree may take another shape, but its sorted order does not
// depend on that.
void Dictionary::Clear() {
  nodes_.clear();
  root_ = -1;
  sources_.clear();
}

}  // namespace qv::report
