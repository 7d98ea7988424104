// The matrix's key order (null first ascending, strings equal only in their exact text),
// binary search and the ordered scan of unsorted and grouped axes, and the cell chains.
#include "reports/objects/cross_matrix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/components/object.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace pc = platform::components;
namespace fd = foundation;
using core::Variant;
using core::VariantType;

namespace {

bool CrossIsText(const Variant& v) {
  return v.Type() == VariantType::String || v.Type() == VariantType::ByteString;
}

}  // namespace

// Walks the levels and stops at the first that differs. Zero means equal, a negative result puts
// the item before the searched keys and a positive one after them. On a grouped axis a mismatch
// behind equal leading keys returns their number plus 2: (A, 1) against (A, 3) agrees on one key
// and gives 3.
int32_t IndexCollection::CompareItem(const IndexItem& item,
                                     std::span<const Variant> indexes) const {
  static const Variant kNull = Variant::Null();
  int32_t result = 1;
  for (int32_t i = 0; i < IndexesCount; ++i) {
    const size_t at = static_cast<size_t>(i);
    // A tuple shorter than IndexesCount reads as if padded with nulls, so (A) matches (A, null).
    const Variant& mine = at < item.Indexes.size() ? item.Indexes[at] : kNull;
    const Variant& key = at < indexes.size() ? indexes[at] : kNull;
    const bool ascending = SortOrder[at] == CrossSortOrder::soAscending;
    const fd::VariantRelation relation = fd::VarCompare(mine, key);
    if (relation == fd::VariantRelation::Equal) {
      // Strings that compare equal but differ in their exact text stay apart.
      if (CrossIsText(key) && core::VariantToText(mine) != core::VariantToText(key)) return -1;
      result = 0;
      continue;
    }
    // The result is 0 here only after a level has matched, so i is at least 1 and the code at
    // least 3. It cannot be mistaken for the plain 1 of a mismatch on the first level.
    if (result == 0 && SortOrder[0] == CrossSortOrder::soGrouping) return i + 2;
    if (key.IsNull()) return ascending ? 1 : -1;
    if (mine.IsNull()) return ascending ? -1 : 1;
    if (relation == fd::VariantRelation::Greater) return ascending ? 1 : -1;
    return ascending ? -1 : 1;
  }
  return result;
}

// ---- the buckets of unsorted and grouped axes

namespace {

enum class CrossKeyKind : uint8_t { Null, Number, NumericText, Text, Other };

// The class of a key: keys the comparison calls equal share it (the converse need not
// hold; the comparison decides within a bucket).
CrossKeyKind CrossClassOf(const Variant& v, uint64_t& hash) {
  // Hashing the double value rather than the variant's own type lets an integer 5 and a double 5.0
  // meet in one bucket.
  auto ofNumber = [&](double d) {
    if (std::isnan(d)) return CrossKeyKind::Other;  // equal to everything in the comparison
    if (d == 0) d = 0;                              // -0 and 0 alike
    hash = std::bit_cast<uint64_t>(d) * 0x9E3779B97F4A7C15ull + 1;
    return CrossKeyKind::Number;
  };
  switch (v.Type()) {
    case VariantType::Null:
      hash = 0x51ED27;
      return CrossKeyKind::Null;
    case VariantType::String:
    case VariantType::ByteString: {
      try {
        // Text that converts to a number takes that number's hash, so the text "5" shares a bucket
        // with the number 5 and the comparison can still match them.
        if (ofNumber(fd::VarToDouble(v)) == CrossKeyKind::Number) return CrossKeyKind::NumericText;
        return CrossKeyKind::Other;
      } catch (const core::Exception&) {
        // A failed conversion is the normal route for ordinary words, which are hashed by their
        // text instead.
        hash = std::hash<String>()(core::VariantToText(v)) * 31 + 7;
        return CrossKeyKind::Text;
      }
    }
    case VariantType::Boolean:
      return ofNumber(v.AsBoolean() ? -1 : 0);
    case VariantType::Integer:
    case VariantType::Int64:
    case VariantType::Int8:
    case VariantType::Int16:
    case VariantType::Byte:
    case VariantType::Word:
    case VariantType::LongWord:
    case VariantType::Double:
    case VariantType::Single:
    case VariantType::Currency:
    case VariantType::Date: {
      double d = 0;
      if (!v.TryAsDouble(d)) return CrossKeyKind::Other;
      return ofNumber(d);
    }
    // A class of Other makes Hashes fail: a search then falls back to the scan, and an insertion
    // turns the buckets off.
    default:
      return CrossKeyKind::Other;
  }
}

constexpr uint8_t kCrossHasNumber = 1, kCrossHasText = 2;

}  // namespace

// An index over the collection's items, keyed by hashes of their leading keys. A hash only narrows
// the candidates and CompareItem decides. The item pointers are not owned here, and each bucket
// keeps them in collection order, which the backward search in BucketFind relies on.
struct IndexCollection::Buckets {
  bool Valid = true;
  int32_t Entered = 0;         // items entered, in step with the collection
  std::vector<uint8_t> Kinds;  // per level: numbers, other texts seen
  // Per prefix length L (at L - 1): the first L keys' classes to their items in order.
  std::vector<std::unordered_map<uint64_t, std::vector<IndexItem*>>> ByPrefix;
  // What the last search that missed found: where the tuple goes, after which item and
  // for how many leading keys.
  std::vector<uint64_t> HintHashes;
  // The value -1 means there is no hint.
  int32_t HintIndex = -1;
  IndexItem* HintAfter = nullptr;
  int32_t HintRun = 0;

  // The prefix hashes of a tuple; false when a key has no class the buckets can take
  // or could fail to compare with the keys of its level.
  bool Hashes(std::span<const Variant> keys, int32_t count, std::vector<uint64_t>& out,
              std::vector<uint8_t>* kindsOut) const {
    static const Variant kNull = Variant::Null();
    out.assign(static_cast<size_t>(count), 0);
    // The running hash is carried from key to key, so out[i] covers keys 0 to i and one pass
    // yields the hash of each prefix length.
    uint64_t h = 0xCBF29CE484222325ull;
    for (int32_t i = 0; i < count; ++i) {
      const size_t at = static_cast<size_t>(i);
      uint64_t c = 0;
      const CrossKeyKind kind = CrossClassOf(at < keys.size() ? keys[at] : kNull, c);
      if (kind == CrossKeyKind::Other) return false;
      const uint8_t seen = at < Kinds.size() ? Kinds[at] : 0;
      // A level that has seen numbers refuses non-numeric text, and the reverse. Numeric text sets
      // neither flag and passes with both.
      if ((kind == CrossKeyKind::Number && (seen & kCrossHasText)) ||
          (kind == CrossKeyKind::Text && (seen & kCrossHasNumber)))
        return false;
      // The flags are written even when a later key makes the call fail, so the caller passes a
      // copy and keeps it only on success. The vector must already hold an entry for each level.
      if (kindsOut)
        (*kindsOut)[at] |= kind == CrossKeyKind::Number ? kCrossHasNumber
                           : kind == CrossKeyKind::Text ? kCrossHasText
                                                        : 0;
      h = (h ^ c) * 0x100000001B3ull;
      out[at] = h;
    }
    return true;
  }
};

IndexCollection::IndexCollection(ItemFactory factory) : Collection(std::move(factory)) {}
IndexCollection::~IndexCollection() = default;

// Looks up the full tuple's hash first. On a miss it works out where the tuple would go, the same
// position ScanFind gives, and leaves it as a hint for the insertion that normally follows. Keys
// that cannot be hashed go to ScanFind.
bool IndexCollection::BucketFind(std::span<const Variant> indexes, int32_t& index) const {
  Buckets& b = *buckets_;
  std::vector<uint64_t> hashes;
  if (!b.Hashes(indexes, IndexesCount, hashes, nullptr)) return ScanFind(indexes, index);
  b.HintIndex = -1;
  const int32_t n = IndexesCount;
  if (auto it = b.ByPrefix[static_cast<size_t>(n - 1)].find(hashes.back());
      it != b.ByPrefix[static_cast<size_t>(n - 1)].end())
    for (IndexItem* item : it->second)
      if (CompareItem(*item, indexes) == 0) {
        index = IndexOf(item);
        return true;
      }
  index = Count();
  IndexItem* after = nullptr;
  int32_t run = 0;
  // Longest prefix first: with three levels it tries two shared keys, then one. CompareItem
  // returns l + 2 when exactly l leading keys agree, and searching the bucket from its end finds
  // the last such item, so a new tuple lands behind its whole group.
  if (SortOrder[0] == CrossSortOrder::soGrouping)
    for (int32_t l = n - 1; l >= 1 && !after; --l) {
      const auto& map = b.ByPrefix[static_cast<size_t>(l - 1)];
      const auto it = map.find(hashes[static_cast<size_t>(l - 1)]);
      if (it == map.end()) continue;
      for (auto item = it->second.rbegin(); item != it->second.rend(); ++item)
        if (CompareItem(**item, indexes) == l + 2) {
          after = *item;
          run = l;
          index = IndexOf(after) + 1;
          break;
        }
    }
  // The hashes are kept with the position so that BucketInsert can tell whether the item it
  // receives is the tuple that was searched for.
  b.HintHashes = std::move(hashes);
  b.HintIndex = index;
  b.HintAfter = after;
  b.HintRun = run;
  return false;
}

// Enters an item that is already in the collection, which is why the expected count is Count() -
// 1. If its place cannot be confirmed, the buckets are marked invalid rather than left out of
// order.
void IndexCollection::BucketInsert(IndexItem* item, int32_t index) {
  Buckets& b = *buckets_;
  if (b.Entered != Count() - 1 || static_cast<int32_t>(b.ByPrefix.size()) != IndexesCount) {
    b.Valid = false;  // the collection changed behind the buckets
    return;
  }
  std::vector<uint64_t> hashes;
  std::vector<uint8_t> kinds = b.Kinds;
  kinds.resize(static_cast<size_t>(IndexesCount), 0);
  const bool hinted = b.HintIndex == index;
  // Without a hint for this index only an append is accepted. An unhinted insertion in the middle,
  // such as a subtotal placed by BuildAxisHeader, therefore ends the use of the buckets.
  if (!b.Hashes(item->Indexes, IndexesCount, hashes, &kinds) || (!hinted && index != Count() - 1) ||
      (hinted && hashes != b.HintHashes)) {
    b.Valid = false;  // the scan serves from now on
    return;
  }
  b.Kinds = std::move(kinds);
  IndexItem* after = hinted ? b.HintAfter : nullptr;
  for (int32_t l = 1; l <= IndexesCount; ++l) {
    std::vector<IndexItem*>& bucket =
        b.ByPrefix[static_cast<size_t>(l - 1)][hashes[static_cast<size_t>(l - 1)]];
    if (!after) {
      bucket.push_back(item);  // the last item: the end of every bucket
    } else if (l <= b.HintRun) {
      // Right after the item it follows, which shares these leading keys.
      auto at = std::find(bucket.rbegin(), bucket.rend(), after);
      // The base of the reverse iterator is the position just behind the found item, so the new
      // item follows it directly.
      bucket.insert(at == bucket.rend() ? bucket.end() : at.base(), item);
    } else {
      // Before the members that now come after it.
      auto at = bucket.end();
      while (at != bucket.begin() && IndexOf(*(at - 1)) > index) --at;
      bucket.insert(at, item);
    }
  }
  // The hint describes the collection before this insertion and must not serve a second one.
  b.HintIndex = -1;
  ++b.Entered;
}

// Comparing Entered with Count() catches items added or removed without passing through
// BucketInsert; Find then uses the scan.
bool IndexCollection::UsesBuckets() const {
  return bucketsEnabled_ && buckets_ && buckets_->Valid && buckets_->Entered == Count();
}

// Returns true with the position of an equal item, or false with the position at which to insert.
// The order of the first level chooses the method: ascending and descending axes use a binary
// search, which needs the items in CompareItem's order, and the others use the buckets or the
// scan.
bool IndexCollection::Find(std::span<const Variant> indexes, int32_t& index) const {
  const CrossSortOrder mode = SortOrder[0];
  if (mode != CrossSortOrder::soAscending && mode != CrossSortOrder::soDescending) {
    if (UsesBuckets()) return BucketFind(indexes, index);
    return ScanFind(indexes, index);
  }
  // With ascending items 10, 20, 30 and key 25, middle 1 gives low = 2, then middle 2 gives high =
  // 1. The loop ends and index is 2, between 20 and 30.
  int32_t low = 0, high = Count() - 1;
  bool found = false;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const int32_t c = CompareItem(*Items(middle), indexes);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        // With high already at middle - 1, setting low to middle ends the loop and leaves index on
        // the match.
        low = middle;
        found = true;
      }
    }
  }
  index = low;
  return found;
}

bool IndexCollection::ScanFind(std::span<const Variant> indexes, int32_t& index) const {
  // In order: the first equal item, else after the last item of the longest run of
  // equal leading keys (grouped axes), else the end.
  index = Count();
  // The smallest code that reports a shared leading key. For key (A, 3) among (A, 1), (A, 2), (B,
  // 1) the first two items give 3, and the insertion point ends at 2, before (B, 1).
  int32_t best = 3;
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t c = CompareItem(*Items(i), indexes);
    if (c == 0) {
      index = i;
      return true;
    }
    // Accepting an equal code lets a later item of the same run move the position on, so the tuple
    // goes behind the last one.
    if (c > 2 && c >= best) {
      index = i + 1;
      best = c;
    }
  }
  return false;
}

// Places a tuple at a position the caller has chosen; key order is not checked. An index at or
// past the end appends and a negative one inserts at the front. The stored tuple has exactly
// IndexesCount keys, padded with nulls or cut.
IndexItem* IndexCollection::InsertItem(int32_t index, std::span<const Variant> indexes) {
  auto* item = static_cast<IndexItem*>(index >= Count() ? Add() : Insert(std::max(index, 0)));
  item->Indexes.assign(static_cast<size_t>(IndexesCount), Variant::Null());
  for (size_t i = 0; i < item->Indexes.size() && i < indexes.size(); ++i)
    item->Indexes[i] = indexes[i];
  const CrossSortOrder mode = SortOrder[0];
  if (mode == CrossSortOrder::soNone || mode == CrossSortOrder::soGrouping) {
    // The buckets start with the first item only, since they must know each item from the
    // beginning.
    if (!buckets_ && Count() == 1) {
      buckets_ = std::make_unique<Buckets>();
      buckets_->ByPrefix.resize(static_cast<size_t>(std::max(IndexesCount, 1)));
    }
    // The real position is asked for because an index past the end was turned into an append.
    if (buckets_ && buckets_->Valid) BucketInsert(item, IndexOf(item));
  }
  return item;
}

IndexItem* IndexCollection::Items(int32_t index) const {
  return static_cast<IndexItem*>(Collection::Items(index));
}

// ---- cells

void CrossRow::EnsureCells(int32_t index) {
  // Each entry is one array of linked cells, one cell per level and at least one. The vector holds
  // pointers to these arrays, so its growth does not move cells that a caller already points to.
  const int32_t levels = std::max(CellLevels, 1);
  while (static_cast<int32_t>(cells_.size()) <= index) {
    auto chain = std::make_unique<CrossCell[]>(static_cast<size_t>(levels));
    for (int32_t l = 0; l + 1 < levels; ++l) chain[l].Next = &chain[l + 1];
    for (int32_t l = 0; l < levels; ++l) chain[l].Value = Variant::Null();
    cells_.push_back(std::move(chain));
  }
}

// Creates the missing cells up to the index, so a row stores nothing for columns beyond the last
// one it was asked for. A negative index gives null.
CrossCell* CrossRow::GetCell(int32_t index) {
  if (index < 0) return nullptr;
  EnsureCells(index);
  return cells_[static_cast<size_t>(index)].get();
}

// Unlike GetCell, reading here creates nothing: a cell that does not exist yet, or a level past
// the chain, reads as null.
Variant CrossRow::GetCellValue(int32_t index, int32_t level) const {
  if (index < 0 || index >= static_cast<int32_t>(cells_.size()) || level < 0)
    return Variant::Null();
  const CrossCell* cell = cells_[static_cast<size_t>(index)].get();
  for (int32_t l = 0; cell && l < level; ++l) cell = cell->Next;
  return cell ? cell->Value : Variant::Null();
}

// Adds to the cell rather than replacing it: 5 and then 3 leave 8. The first value into a null
// cell is stored as it is, and an index or level out of range is ignored.
void CrossRow::SetCellValue(int32_t index, int32_t level, const Variant& value) {
  if (index < 0 || level < 0) return;
  CrossCell* cell = GetCell(index);
  for (int32_t l = 0; cell && l < level; ++l) cell = cell->Next;
  if (!cell) return;
  cell->Value =
      cell->Value.IsNull() ? value : fd::VarBinary(fd::VariantOp::Add, cell->Value, value);
}

// ---- rows and columns

CrossRows::CrossRows() : IndexCollection([] { return std::make_unique<CrossRow>(); }) {}

IndexItem* CrossRows::InsertItem(int32_t index, std::span<const Variant> indexes) {
  auto* row = static_cast<CrossRow*>(IndexCollection::InsertItem(index, indexes));
  // Must be set before the row's first GetCell, because EnsureCells takes the chain length from
  // it.
  row->CellLevels = CellLevels;
  return row;
}

CrossRow* CrossRows::Items(int32_t index) const {
  return static_cast<CrossRow*>(IndexCollection::Items(index));
}

// Finds the row or inserts it where Find says it belongs. Nothing may change the collection
// between the two calls, or the position and the bucket hint no longer apply.
CrossRow* CrossRows::Row(std::span<const Variant> indexes) {
  int32_t at = 0;
  if (Find(indexes, at)) return Items(at);
  return static_cast<CrossRow*>(InsertItem(at, indexes));
}

CrossColumns::CrossColumns() : IndexCollection([] { return std::make_unique<CrossColumn>(); }) {}

IndexItem* CrossColumns::InsertItem(int32_t index, std::span<const Variant> indexes) {
  auto* column = static_cast<CrossColumn*>(IndexCollection::InsertItem(index, indexes));
  // The cell slot follows the order of creation, not the column's position. A third column
  // inserted at the front gets slot 2, and the cells already stored in the rows stay where they
  // are. Access to a row's cells must therefore go through CellIndex.
  column->CellIndex = Count() - 1;
  return column;
}

CrossColumn* CrossColumns::Items(int32_t index) const {
  return static_cast<CrossColumn*>(IndexCollection::Items(index));
}

CrossColumn* CrossColumns::Column(std::span<const Variant> indexes) {
  int32_t at = 0;
  if (Find(indexes, at)) return Items(at);
  return static_cast<CrossColumn*>(InsertItem(at, indexes));
}

// ---- header trees

namespace {

// Marks a total among the keys. A header path carries the mark followed by the caption, while the
// collection's tuple holds the bare mark, which is what CrossHasTotalKey tests for.
const String kCrossTotalMark = u"@@@";

String CrossText(const Variant& v) {
  return foundation::VarToText(v);
}

String CrossMemoText(const CustomMemoView* memo) {
  return memo ? memo->GetText() : String();
}

// Gives null for an index outside the list. A negative number cast to size_t is a huge index and
// also ends up there.
template <typename T>
T* CrossAt(const std::vector<T*>& list, size_t index) {
  return index < list.size() ? list[index] : nullptr;
}

}  // namespace

CrossHeader::CrossHeader(int32_t cellLevels)
    : Counts(static_cast<size_t>(std::max(cellLevels, 0)), Variant(0)),
      CellLevels(cellLevels),
      FuncValues(static_cast<size_t>(std::max(cellLevels, 0)), Variant::Null()),
      Value(Variant::Null()) {}

CrossHeader::~CrossHeader() = default;

std::unique_ptr<CrossHeader> CrossHeader::MakeNode() const {
  return std::make_unique<CrossHeader>(CellLevels);
}
std::unique_ptr<CrossHeader> CrossColumnHeader::MakeNode() const {
  return std::make_unique<CrossColumnHeader>(CellLevels);
}
std::unique_ptr<CrossHeader> CrossRowHeader::MakeNode() const {
  return std::make_unique<CrossRowHeader>(CellLevels);
}
std::unique_ptr<CrossHeader> CrossCorner::MakeNode() const {
  return std::make_unique<CrossCorner>(CellLevels);
}

CrossHeader* CrossHeader::Items(int32_t index) const {
  if (index < 0 || index >= Count())
    platform::components::ThrowListError(platform::components::kListIndexError, index);
  return items_[static_cast<size_t>(index)].get();
}

// Counts the ancestors less one: the root is at -1, its children at 0.
int32_t CrossHeader::Level() const {
  int32_t level = -1;
  for (const CrossHeader* p = Parent; p; p = p->Parent) ++level;
  return level;
}

// Matches by displayed text, so values of different types that read the same share one node.
// Returns -1 when there is none.
int32_t CrossHeader::Find(const Variant& value) const {
  const String text = CrossText(value);
  for (int32_t i = 0; i < Count(); ++i)
    if (CrossText(items_[static_cast<size_t>(i)]->Value) == text) return i;
  return -1;
}

// The tree owns the child and Parent is a plain pointer back. LevelsCount is copied at this
// moment, so it has to be set on the root before nodes are added.
CrossHeader* CrossHeader::Append(std::unique_ptr<CrossHeader> child) {
  child->Parent = this;
  child->LevelsCount = LevelsCount;
  items_.push_back(std::move(child));
  return items_.back().get();
}

// Collects in preorder, parents before children. A node without a memo is left out, but its
// children are still visited.
void CrossHeader::CollectItems(std::vector<CrossHeader*>& out) {
  if (Memo) out.push_back(this);
  for (const auto& c : items_) c->CollectItems(out);
}

std::vector<CrossHeader*> CrossHeader::AllItems() {
  std::vector<CrossHeader*> out;
  CollectItems(out);
  return out;
}

// Builds on AllItems, so a leaf without a memo is missing from the result and a childless root
// with a memo counts as a leaf. CalcAxisTotals pairs these leaves with axis items by position.
std::vector<CrossHeader*> CrossHeader::TerminalItems() {
  std::vector<CrossHeader*> out;
  for (CrossHeader* h : AllItems())
    if (h->Count() == 0) out.push_back(h);
  return out;
}

std::vector<CrossHeader*> CrossHeader::IndexItems() {
  std::vector<CrossHeader*> out;
  for (CrossHeader* h : AllItems())
    if (h->IsIndex) out.push_back(h);
  return out;
}

namespace {

// Element j: what `pick` gives of the node's ancestor at level j (the node itself at its
// own level); null below the node.
template <typename Pick>
std::vector<Variant> CrossPathOf(const CrossHeader& node, Pick pick) {
  // The root has no parent and gets no element. With three levels, a node at level 1 yields its
  // parent's entry, its own and a null.
  std::vector<Variant> out(static_cast<size_t>(std::max(node.LevelsCount, 0)), Variant::Null());
  for (const CrossHeader* h = &node; h && h->Parent; h = h->Parent) {
    const int32_t level = h->Level();
    if (level >= 0 && level < static_cast<int32_t>(out.size()))
      out[static_cast<size_t>(level)] = pick(*h);
  }
  return out;
}

}  // namespace

std::vector<Variant> CrossHeader::GetIndexes() const {
  return CrossPathOf(*this, [](const CrossHeader& h) {
    for (int32_t i = 0; i < h.Parent->Count(); ++i)
      if (h.Parent->Items(i) == &h) return Variant(i);
    return Variant::Null();
  });
}

std::vector<Variant> CrossHeader::GetValues() const {
  return CrossPathOf(*this, [](const CrossHeader& h) { return h.Value; });
}

// Walks down from the root, reusing nodes that match and creating the rest. Memos come from the
// root's lists by level, and a total key ends the path.
void CrossHeader::AddPath(std::span<const Variant> values, bool unsorted) {
  CrossHeader* node = this;
  for (size_t j = 0; j < values.size(); ++j) {
    CrossHeader* next = nullptr;
    // On an unsorted axis only the last child may be reused. A value that returns later gets a new
    // node, which keeps the leaves in the same order as the collection's items.
    if (unsorted) {
      if (node->Count() > 0 && CrossText(node->items_.back()->Value) == CrossText(values[j]))
        next = node->items_.back().get();
    } else if (const int32_t at = node->Find(values[j]); at >= 0) {
      next = node->Items(at);
    }
    if (!next) {
      next = node->Append(MakeNode());
      const String s = CrossText(values[j]);
      if (s.starts_with(kCrossTotalMark)) {
        // The caption is the memo text without its final line break.
        next->Value = Variant(s.size() >= 5 ? s.substr(3, s.size() - 5) : String());
        next->IsTotal = true;
        next->Memo = CrossAt(TotalMemos, j);
        // Counts from the innermost level outwards: with two levels a grand total at j = 0 gets 2
        // and a subtotal at j = 1 gets 1.
        next->TotalIndex = LevelsCount - static_cast<int32_t>(j);
        return;
      }
      next->Value = values[j];
      next->Memo = CrossAt(Memos, j);
    }
    node = next;
  }
}

CrossHeader* CrossHeader::AddCornerItem(CustomMemoView* memo) {
  CrossHeader* child = Append(MakeNode());
  child->Memo = memo;
  child->Value = Variant(CrossMemoText(memo));
  return child;
}

CrossHeader* CrossHeader::AddCellLevelItem(const std::vector<CustomMemoView*>& memos, int32_t index,
                                           int32_t cellIndex) {
  CrossHeader* child = Append(MakeNode());
  child->Index = index;
  child->CellIndex = cellIndex;
  child->IsCellHeader = true;
  child->IsTotal = IsTotal;
  child->TotalIndex = TotalIndex;
  // The memos lie in blocks of CellLevels, one block per TotalIndex. With two cell levels, cell 1
  // under TotalIndex 1 takes memo 1 + 1 * 2 = 3.
  child->Memo = CrossAt(memos, static_cast<size_t>(cellIndex + TotalIndex * CellLevels));
  child->Value = Variant(CrossMemoText(child->Memo));
  return child;
}

void CrossHeader::ClearAggregates(const CrossFunctions& functions) {
  for (size_t i = 0; i < FuncValues.size(); ++i) {
    const CrossFunction f = i < functions.size() ? functions[i] : CrossFunction::cfNone;
    // Sums, averages and counts start at 0 so they can be added to. The others start at null,
    // which lets the first value become the minimum or maximum.
    const bool zero =
        f == CrossFunction::cfSum || f == CrossFunction::cfAvg || f == CrossFunction::cfCount;
    FuncValues[i] = zero ? Variant(0) : Variant::Null();
    Counts[i] = Variant(0);
  }
}

// Folds one cell's levels into this node. Null values are skipped and change neither the value nor
// the count.
void CrossHeader::Accumulate(std::span<const Variant> values, std::span<const Variant> counts,
                             const CrossFunctions& functions) {
  for (size_t i = 0; i < FuncValues.size() && i < values.size(); ++i) {
    const Variant& v = values[i];
    if (v.IsNull()) continue;
    Variant& a = FuncValues[i];
    switch (i < functions.size() ? functions[i] : CrossFunction::cfNone) {
      case CrossFunction::cfSum:
      case CrossFunction::cfCount:
        a = fd::VarBinary(fd::VariantOp::Add, a, v);
        break;
      case CrossFunction::cfMin:
        if (a.IsNull() || fd::VarCompare(v, a) == fd::VariantRelation::Less) a = v;
        break;
      case CrossFunction::cfMax:
        if (a.IsNull() || fd::VarCompare(v, a) == fd::VariantRelation::Greater) a = v;
        break;
      // An average keeps its sum and its count apart here; CalcAxisTotals divides them later.
      case CrossFunction::cfAvg:
        a = fd::VarBinary(fd::VariantOp::Add, a, v);
        if (i < counts.size()) Counts[i] = fd::VarBinary(fd::VariantOp::Add, Counts[i], counts[i]);
        break;
      case CrossFunction::cfNone:
        break;
    }
  }
}

// Replaces the first placeholder, ignoring the case of ASCII letters: "Total [value]" with 7
// becomes "Total 7". Text without one comes back unchanged.
String ExpandTotalCaption(const String& text, const Variant& value) {
  static constexpr std::u16string_view kPlaceholder = u"[VALUE]";
  auto upper = [](char16_t ch) { return ch >= u'a' && ch <= u'z' ? char16_t(ch - 32) : ch; };
  for (size_t at = 0; at + kPlaceholder.size() <= text.size(); ++at) {
    size_t k = 0;
    while (k < kPlaceholder.size() && upper(text[at + k]) == kPlaceholder[k]) ++k;
    if (k == kPlaceholder.size())
      return text.substr(0, at) + CrossText(value) + text.substr(at + kPlaceholder.size());
  }
  return text;
}

// ---- the matrix

CrossFunction CrossMatrix::FunctionOf(size_t level) const {
  return level < CellFunctions.size() ? CellFunctions[level] : CrossFunction::cfNone;
}

CustomMemoView* CrossMatrix::CornerMemo(size_t index) const {
  return CrossAt(CornerMemos, index);
}

// Discards the previous matrix and prepares empty axes and header roots from the current settings.
// The calls then go AddValue for each record, BuildHeaders, CalcTotals.
void CrossMatrix::InitMatrix() {
  rowHeader_.reset();
  columnHeader_.reset();
  corner_.reset();
  rows_.reset();
  columns_.reset();
  noRows_ = RowLevels == 0;
  noColumns_ = ColumnLevels == 0;
  // An axis without levels still gets one, filled by AddValue with a single null key, so the later
  // steps need no special case for it.
  const int32_t rowLevels = std::max(RowLevels, 1), columnLevels = std::max(ColumnLevels, 1);
  rows_ = std::make_unique<CrossRows>();
  rows_->IndexesCount = rowLevels;
  rows_->SortOrder = RowSort;
  rows_->CellLevels = CellLevels;
  columns_ = std::make_unique<CrossColumns>();
  columns_->IndexesCount = columnLevels;
  columns_->SortOrder = ColumnSort;
  corner_ = std::make_unique<CrossCorner>(1);
  corner_->LevelsCount = 1;
  corner_->Memo = CornerMemo(0);
  corner_->Value = Variant(CrossMemoText(corner_->Memo));
  rowHeader_ = std::make_unique<CrossRowHeader>(CellLevels);
  rowHeader_->Memos = RowMemos;
  rowHeader_->TotalMemos = RowTotalMemos;
  rowHeader_->LevelsCount = rowLevels;
  // With two or more cell levels the cell headers go to the row tree here, or to the column tree
  // below when PlainCells is set, so the two flags are not true together.
  rowHeader_->HasCellHeaders = CellLevels >= 2 && !PlainCells;
  rowHeader_->Corner = corner_.get();
  rowHeader_->NoLevels = noRows_;
  columnHeader_ = std::make_unique<CrossColumnHeader>(CellLevels);
  columnHeader_->Memos = ColumnMemos;
  columnHeader_->TotalMemos = ColumnTotalMemos;
  columnHeader_->Memo = CornerMemo(1);
  columnHeader_->Value = Variant(CrossMemoText(columnHeader_->Memo));
  columnHeader_->LevelsCount = columnLevels;
  columnHeader_->HasCellHeaders = CellLevels > 1 && PlainCells;
  columnHeader_->Corner = corner_.get();
  columnHeader_->NoLevels = noColumns_;
}

// Adds one record to the cell where its row and column meet, creating either as needed. Before
// InitMatrix the call does nothing.
void CrossMatrix::AddValue(std::span<const Variant> rows, std::span<const Variant> columns,
                           std::span<const Variant> cells) {
  if (!rows_) return;
  if (SuppressNullRecords) {
    bool allNull = true;
    for (auto list : {rows, columns, cells})
      for (const Variant& v : list) allNull = allNull && v.IsNull();
    if (allNull) return;
  }
  static const Variant kNullKey[1] = {Variant::Null()};
  CrossColumn* column = columns_->Column(noColumns_ ? std::span<const Variant>(kNullKey) : columns);
  CrossRow* row = rows_->Row(noRows_ ? std::span<const Variant>(kNullKey) : rows);
  CrossCell* cell = row->GetCell(column->CellIndex);
  for (size_t i = 0; cell && i < static_cast<size_t>(CellLevels); ++i, cell = cell->Next) {
    // Missing values count as null.
    Variant v = i < cells.size() ? cells[i] : Variant::Null();
    // Counting turns each value into 1 or 0 before it is stored, so adding the cells up gives the
    // number of non-null values.
    if (FunctionOf(i) == CrossFunction::cfCount) v = Variant(v.IsNull() ? 0 : 1);
    if (cell->Value.IsNull()) {
      cell->Value = v;
    } else if (cell->Value.Type() == VariantType::String ||
               cell->Value.Type() == VariantType::ByteString) {
      const String have = CrossText(cell->Value), add = CrossText(v);
      // Both sides are wrapped in line breaks so that only whole lines count as duplicates: "ab"
      // is still added to a cell holding "abc".
      if (AllowDuplicates ||
          (u"\r\n" + have + u"\r\n").find(u"\r\n" + add + u"\r\n") == String::npos)
        cell->Value = Variant(have + u"\r\n" + add);
    } else {
      cell->Value = fd::VarBinary(fd::VariantOp::Add, cell->Value, v);
    }
  }
}

// The column's position is translated to its cell slot first, since the two differ once a column
// has been inserted before another.
Variant CrossMatrix::GetValue(int32_t row, int32_t column, int32_t cell) {
  CrossCell* c = rows_->Items(row)->GetCell(columns_->Items(column)->CellIndex);
  for (int32_t i = 0; c && i < cell; ++i) c = c->Next;
  return c ? c->Value : Variant::Null();
}

namespace {

bool CrossHasTotalKey(const IndexItem& item) {
  for (const Variant& v : item.Indexes)
    if (CrossText(v) == kCrossTotalMark) return true;
  return false;
}

}  // namespace

bool CrossMatrix::IsTotalColumn(int32_t index) const {
  return CrossHasTotalKey(*columns_->Items(index));
}
bool CrossMatrix::IsTotalRow(int32_t index) const {
  return CrossHasTotalKey(*rows_->Items(index));
}
std::vector<Variant> CrossMatrix::GetColumnIndexes(int32_t column) const {
  return columns_->Items(column)->Indexes;
}
std::vector<Variant> CrossMatrix::GetRowIndexes(int32_t row) const {
  return rows_->Items(row)->Indexes;
}

// Walks the sorted items, adding each to the header tree and inserting a total behind each
// finished group. Tree and collection grow in step, so leaf p of the tree matches item p. Totals
// go in by position, not key order, so records have to be added beforehand.
void CrossMatrix::BuildAxisHeader(CrossHeader& header, IndexCollection& collection,
                                  bool addGrandTotal,
                                  const std::vector<CustomMemoView*>& totalMemos) {
  if (collection.Count() == 0) return;
  const bool unsorted = collection.SortOrder[0] == CrossSortOrder::soNone;
  const size_t n = static_cast<size_t>(collection.IndexesCount);
  // Starting from the first item's own keys means that the first comparison finds no change and
  // inserts no total.
  std::vector<Variant> prev = collection.Items(0)->Indexes;
  prev.resize(n, Variant::Null());
  auto visible = [&](size_t k) {
    const CustomMemoView* m = CrossAt(totalMemos, k);
    return m && m->Visible();
  };
  int32_t i = 0;
  auto insertTotals = [&](const std::vector<Variant>& cur) {
    size_t d = 0;
    while (d < n && !(fd::VarCompare(prev[d], cur[d]) != fd::VariantRelation::Equal)) ++d;
    if (d == n) return;
    // Level d is the first to change, so the groups below it are closed from the innermost
    // outwards. Going from (A, 2) to (B, 1), d is 0 and k = 1 inserts (A, @@@) with A as the
    // caption's value.
    for (size_t k = n - 1; k > d; --k) {
      if (!visible(k)) continue;
      const String caption = ExpandTotalCaption(CrossMemoText(totalMemos[k]), prev[k - 1]);
      prev[k] = Variant(kCrossTotalMark + caption);
      header.AddPath(prev, unsorted);
      // The captioned key was for the tree only. The collection keeps the bare mark, otherwise
      // IsTotalRow and IsTotalColumn would not recognise the item.
      prev[k] = Variant(kCrossTotalMark);
      collection.InsertItem(i, prev);
      // Keeps i on the item being processed, which the insertion has just moved one place on.
      ++i;
    }
  };
  for (; i < collection.Count(); ++i) {
    std::vector<Variant> cur = collection.Items(i)->Indexes;
    cur.resize(n, Variant::Null());
    insertTotals(cur);
    header.AddPath(cur, unsorted);
    prev = cur;
  }
  // There is no next item after the last, so an all-null tuple takes its place. A last item with a
  // non-null first key differs from it at level 0, and its open groups receive their totals.
  insertTotals(std::vector<Variant>(n, Variant::Null()));
  // The grand total is a single leaf directly under the root, because AddPath stops at a total key
  // on level 0.
  if (addGrandTotal && visible(0)) {
    prev[0] = Variant(kCrossTotalMark + CrossMemoText(totalMemos[0]));
    header.AddPath(prev, unsorted);
    prev[0] = Variant(kCrossTotalMark);
    collection.InsertItem(i, prev);
  }
}

// Meant to run once per InitMatrix: a second run would append the corner items again.
void CrossMatrix::BuildHeaders() {
  if (!rows_) return;
  BuildAxisHeader(*columnHeader_, *columns_, !noColumns_, ColumnTotalMemos);
  BuildAxisHeader(*rowHeader_, *rows_, !noRows_, RowTotalMemos);
  // Corner memos from index 3 on belong to the row levels, and index 2 to the cell headers, which
  // come last.
  for (int32_t i = 0; i < std::max(RowLevels, 1); ++i)
    corner_->AddCornerItem(CornerMemo(static_cast<size_t>(3 + i)));
  if (rowHeader_->HasCellHeaders) corner_->AddCornerItem(CornerMemo(2));
}

// Goes through the collection one item at a time and along the other axis's leaves. Each data cell
// is added to its leaf and all ancestors, and a total leaf reads what its parent has gathered so
// far, so it has to come after the leaves it sums up.
void CrossMatrix::CalcAxisTotals(CrossHeader& header, IndexCollection& collection) {
  std::vector<CrossHeader*> leaves = header.TerminalItems();
  const size_t levels = static_cast<size_t>(std::max(CellLevels, 0));
  std::vector<Variant> values(levels), counts(levels);
  // The second pass runs down each column, including the total columns filled by the first, which
  // is how the cells where two totals cross get their values.
  const bool secondPass = &collection == columns_.get();
  for (int32_t r = 0; r < collection.Count(); ++r) {
    // Nodes keep their aggregates between items, so the whole path above each leaf is reset before
    // the next row or column.
    for (CrossHeader* leaf : leaves)
      for (CrossHeader* h = leaf; h; h = h->Parent) h->ClearAggregates(CellFunctions);
    for (size_t p = 0; p < leaves.size(); ++p) {
      CrossHeader* leaf = leaves[p];
      const int32_t at = static_cast<int32_t>(p);
      CrossCell* cell = secondPass ? rows_->Items(at)->GetCell(columns_->Items(r)->CellIndex)
                                   : rows_->Items(r)->GetCell(columns_->Items(at)->CellIndex);
      if (leaf->IsTotal) {
        const CrossHeader* parent = leaf->Parent;
        for (size_t i = 0; cell && i < levels; ++i, cell = cell->Next) {
          cell->Value = parent->FuncValues[i];
          cell->Count = fd::VarToInt32(parent->Counts[i]);
          // Averages are divided only in the second pass. The first leaves sum and count in the
          // total cell: 10 over 2 values and 20 over 3 give 30 and 5, and the division yields 6,
          // where averaging 5 and 6.67 would not. A count of 0 gives 0.
          if (FunctionOf(i) == CrossFunction::cfAvg && secondPass)
            cell->Value = cell->Count == 0 ? Variant(0)
                                           : fd::VarBinary(fd::VariantOp::Divide, cell->Value,
                                                           Variant(cell->Count));
          if (FunctionOf(i) == CrossFunction::cfCount && !secondPass)
            cell->Count = cell->Value.IsNull() ? 0 : fd::VarToInt32(cell->Value);
        }
        // A total is not accumulated itself, otherwise the groups above it would count its cells
        // twice.
        continue;
      }
      for (size_t i = 0; cell && i < levels; ++i, cell = cell->Next) {
        // Sum and count are copied before the cell is divided in place, so the totals further up
        // still add sums rather than averages.
        values[i] = cell->Value;
        counts[i] = Variant(cell->Count);
        if (secondPass && FunctionOf(i) == CrossFunction::cfAvg && cell->Count != 0 &&
            !cell->Value.IsNull())
          cell->Value = fd::VarBinary(fd::VariantOp::Divide, cell->Value, Variant(cell->Count));
      }
      for (CrossHeader* h = leaf; h; h = h->Parent) h->Accumulate(values, counts, CellFunctions);
    }
  }
}

// Needs the trees and total items from BuildHeaders. The row pass must come first because the
// column pass reads its sums and then divides the averages; as that happens in place, a second
// call would work on averages already divided.
void CrossMatrix::CalcTotals() {
  if (!rows_) return;
  CalcAxisTotals(*columnHeader_, *rows_);
  CalcAxisTotals(*rowHeader_, *columns_);
}

}  // namespace qv::report
