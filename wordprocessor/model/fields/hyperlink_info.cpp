// Hyperlink infos by field index, their instructions, the run lookup, and the texts and
// paths of addresses.
#include "wordprocessor/model/fields/hyperlink_info.h"

#include <algorithm>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/text/regex.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// Built on the first call and kept until the program ends, so the reference can be held; being
// const, it cannot be filled in by one caller and seen changed by another.
const HyperlinkInfo& HyperlinkInfo::Empty() {
  static const HyperlinkInfo empty;
  return empty;
}

// The cast is unchecked, so the source must really be a HyperlinkInfo. A field added to the class
// has to be added here too, or copies silently lose it.
void HyperlinkInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const HyperlinkInfo&>(source);
  anchor_ = s.anchor_;
  navigateUri_ = s.navigateUri_;
  target_ = s.target_;
  toolTip_ = s.toolTip_;
  visited_ = s.visited_;
}

// An anchor without an address gives an empty text, not "#anchor"; callers that support links
// inside the document read the anchor separately, as HyperlinkCalculator does. "a.htm" with anchor
// "p1" gives "a.htm#p1".
core::String HyperlinkInfo::CreateUrl() const {
  if (navigateUri_.empty()) return {};
  if (anchor_.empty()) return navigateUri_;
  return navigateUri_ + u"#" + anchor_;
}

int32_t HyperlinkInfoCollection::IndexOfInfo(const HyperlinkInfo* info) const {
  // From the end: the info just held is the one usually asked for.
  for (size_t i = infos_.size(); i > 0; --i)
    if (infos_[i - 1].get() == info) return static_cast<int32_t>(i - 1);
  return -1;
}

namespace hyperlink_info_impl {
// The most keys a chunk holds before it splits.
constexpr size_t kKeyChunkCapacity = 128;
}  // namespace hyperlink_info_impl

// Two binary searches: first the chunk whose last key reaches the index, then the place in it,
// with the chunk's offset taken off the index instead of added to each key. Both read keys.back()
// or a valid place, so no chunk may stay empty. With chunks 3, 8 and 12, 20, index 9 gives chunk
// 1, place 0.
std::pair<size_t, size_t> HyperlinkInfoCollection::LowerBound(int32_t fieldIndex) const {
  const auto chunk = std::lower_bound(
      chunks_.begin(), chunks_.end(), fieldIndex,
      [](const KeyChunk& c, int32_t value) { return c.keys.back().first + c.offset < value; });
  if (chunk == chunks_.end()) return {chunks_.size(), 0};
  const auto at =
      std::lower_bound(chunk->keys.begin(), chunk->keys.end(), fieldIndex - chunk->offset,
                       [](const Key& key, int32_t value) { return key.first < value; });
  return {static_cast<size_t>(chunk - chunks_.begin()),
          static_cast<size_t>(at - chunk->keys.begin())};
}

// The entry is returned as stored, so its first number still lacks the chunk's offset. The pointer
// points into a chunk and holds only until the keys next change.
const HyperlinkInfoCollection::Key* HyperlinkInfoCollection::Find(int32_t fieldIndex) const {
  const auto [chunk, at] = LowerBound(fieldIndex);
  if (chunk == chunks_.size()) return nullptr;
  const KeyChunk& c = chunks_[chunk];
  return c.keys[at].first + c.offset == fieldIndex ? &c.keys[at] : nullptr;
}

// Offsets are folded into the keys here, so the result can be searched and merged as one sorted
// list and handed to SetFlatKeys, which starts every chunk at offset 0.
std::vector<HyperlinkInfoCollection::Key> HyperlinkInfoCollection::FlatKeys() const {
  std::vector<Key> keys;
  for (const KeyChunk& chunk : chunks_)
    for (const Key& key : chunk.keys) keys.emplace_back(key.first + chunk.offset, key.second);
  return keys;
}

void HyperlinkInfoCollection::SetFlatKeys(const std::vector<Key>& keys) {
  chunks_.clear();
  // Chunks are filled to half their capacity so that later insertions find room before a split.
  // 150 keys become chunks of 64, 64 and 22; no keys leave no chunks.
  const size_t fill = hyperlink_info_impl::kKeyChunkCapacity / 2;
  for (size_t i = 0; i < keys.size(); i += fill) {
    KeyChunk& chunk = chunks_.emplace_back();
    chunk.keys.assign(keys.begin() + static_cast<ptrdiff_t>(i),
                      keys.begin() + static_cast<ptrdiff_t>(std::min(keys.size(), i + fill)));
  }
}

// Called after each single insertion, so a chunk is at most one over the limit: 129 keys split
// into 64 and 65. It shifts the later chunks, so chunk numbers and references taken before the
// call are stale.
void HyperlinkInfoCollection::SplitIfFull(size_t chunk) {
  if (chunks_[chunk].keys.size() <= hyperlink_info_impl::kKeyChunkCapacity) return;
  KeyChunk next;
  // The moved keys keep their stored values, so the new chunk needs the same offset for them to
  // mean the same field indexes.
  next.offset = chunks_[chunk].offset;
  std::vector<Key>& keys = chunks_[chunk].keys;
  const auto half = static_cast<ptrdiff_t>(keys.size() / 2);
  next.keys.assign(keys.begin() + half, keys.end());
  keys.resize(static_cast<size_t>(half));
  // This may reallocate the chunks, so the reference to the old chunk's keys must not be used
  // after it.
  chunks_.insert(chunks_.begin() + static_cast<ptrdiff_t>(chunk) + 1, std::move(next));
}

void HyperlinkInfoCollection::JoinIfSmall(size_t chunk) {
  // An emptied chunk has to go at once, because LowerBound reads the last key of the chunks it
  // searches.
  if (chunks_[chunk].keys.empty()) {
    chunks_.erase(chunks_.begin() + static_cast<ptrdiff_t>(chunk));
    return;
  }
  // Two neighbours that fit in half a chunk join.
  const size_t limit = hyperlink_info_impl::kKeyChunkCapacity / 2;
  // The joined chunk holds at most 64 keys, half the capacity, so it does not split again at the
  // next few insertions and alternating edits do not join and split in turn.
  const auto fits = [&](size_t first) {
    return chunks_[first].keys.size() + chunks_[first + 1].keys.size() <= limit;
  };
  // The chunk count stands for "no pair fits"; the following neighbour is tried before the
  // preceding one.
  size_t first = chunks_.size();
  if (chunk + 1 < chunks_.size() && fits(chunk))
    first = chunk;
  else if (chunk > 0 && fits(chunk - 1))
    first = chunk - 1;
  if (first == chunks_.size()) return;
  // The two chunks may have different offsets, so each key is re-based: stored 10 under offset 5
  // is field 15, and goes under offset 2 as 13.
  KeyChunk& into = chunks_[first];
  const KeyChunk& from = chunks_[first + 1];
  for (const Key& key : from.keys)
    into.keys.emplace_back(key.first + from.offset - into.offset, key.second);
  chunks_.erase(chunks_.begin() + static_cast<ptrdiff_t>(first) + 1);
}

// Ownership passes to the collection and the info is appended, never inserted, because the keys
// refer to infos by their place in this list.
HyperlinkInfo* HyperlinkInfoCollection::Hold(std::unique_ptr<HyperlinkInfo> info) {
  if (!info) return nullptr;
  infos_.push_back(std::move(info));
  return infos_.back().get();
}

// The check comes before the info is held, so a refused duplicate leaves both the keys and the
// held infos as they were.
void HyperlinkInfoCollection::Add(int32_t fieldIndex, std::unique_ptr<HyperlinkInfo> info) {
  if (IsHyperlink(fieldIndex)) throw core::ArgumentException(u"Duplicates not allowed");
  SetItem(fieldIndex, std::move(info));
}

// The info is held first because the other overload accepts only held ones. Overwriting a key
// leaves its former info in the list, still reachable for an undo.
void HyperlinkInfoCollection::SetItem(int32_t fieldIndex, std::unique_ptr<HyperlinkInfo> info) {
  SetItem(fieldIndex, Hold(std::move(info)));
}

void HyperlinkInfoCollection::SetItem(int32_t fieldIndex, HyperlinkInfo* heldInfo) {
  // The key stores the info's place in the list, found by a linear search; null becomes -1. A
  // foreign info is refused before any key is touched.
  const int32_t index = heldInfo ? IndexOfInfo(heldInfo) : -1;
  if (heldInfo && index < 0) RaiseInternalError();
  auto [chunk, at] = LowerBound(fieldIndex);
  // A chunk found by LowerBound has a key at the returned place, so the place can be read without
  // a further check.
  if (chunk < chunks_.size() &&
      chunks_[chunk].keys[at].first + chunks_[chunk].offset == fieldIndex) {
    chunks_[chunk].keys[at].second = index;
    return;
  }
  // After every key: the end of the last chunk.
  if (chunk == chunks_.size()) {
    // The new chunk is empty only until the insertion below, which keeps the rule that no chunk
    // stays empty.
    if (chunks_.empty()) chunks_.emplace_back();
    chunk = chunks_.size() - 1;
    at = chunks_[chunk].keys.size();
  }
  KeyChunk& c = chunks_[chunk];
  c.keys.insert(c.keys.begin() + static_cast<ptrdiff_t>(at), Key{fieldIndex - c.offset, index});
  SplitIfFull(chunk);
}

HyperlinkInfo* HyperlinkInfoCollection::Remove(int32_t fieldIndex) {
  const auto [chunk, at] = LowerBound(fieldIndex);
  if (chunk == chunks_.size()) return nullptr;
  KeyChunk& c = chunks_[chunk];
  if (c.keys[at].first + c.offset != fieldIndex) return nullptr;
  // The place of the info is copied out before the erase, and the chunk reference is not used
  // after JoinIfSmall, which may move or erase the chunk.
  const int32_t index = c.keys[at].second;
  c.keys.erase(c.keys.begin() + static_cast<ptrdiff_t>(at));
  JoinIfSmall(chunk);
  return index >= 0 ? infos_[static_cast<size_t>(index)].get() : nullptr;
}

std::vector<int32_t> HyperlinkInfoCollection::Keys() const {
  std::vector<int32_t> keys;
  for (const KeyChunk& chunk : chunks_)
    for (const Key& key : chunk.keys) keys.push_back(key.first + chunk.offset);
  return keys;
}

// Three outcomes: no key answers false and leaves the caller's pointer untouched, a key without an
// info answers true with null, any other key answers true with its info. Callers must therefore
// test the pointer as well as the result.
bool HyperlinkInfoCollection::TryGetHyperlinkInfo(int32_t fieldIndex, HyperlinkInfo*& info) const {
  const Key* key = Find(fieldIndex);
  if (!key) return false;
  info = key->second >= 0 ? infos_[static_cast<size_t>(key->second)].get() : nullptr;
  return true;
}

// Only a missing key throws; a key stored without an info still answers null.
HyperlinkInfo* HyperlinkInfoCollection::GetItem(int32_t fieldIndex) const {
  HyperlinkInfo* info = nullptr;
  if (!TryGetHyperlinkInfo(fieldIndex, info))
    throw core::ArgumentOutOfRangeException(u"No hyperlink for field " +
                                            core::IntToStr(fieldIndex));
  return info;
}

// Here the infos themselves are destroyed, unlike in Remove, so info pointers obtained earlier are
// no longer valid.
void HyperlinkInfoCollection::Clear() {
  chunks_.clear();
  infos_.clear();
}

namespace hyperlink_info_impl {

using Key = HyperlinkInfoCollection::Key;

bool ByFieldIndex(const Key& a, const Key& b) {
  return a.first < b.first;
}

std::vector<Key>::iterator LowerBoundOf(std::vector<Key>& keys, int32_t fieldIndex) {
  return std::lower_bound(keys.begin(), keys.end(), fieldIndex,
                          [](const Key& key, int32_t value) { return key.first < value; });
}

// The keys from `from` on moved by the delta; moved down onto keys that stayed, the moved
// entries take their places.
void MoveKeys(std::vector<Key>& keys, int32_t from, int32_t deltaIndex) {
  auto moved = LowerBoundOf(keys, from);
  if (moved == keys.end()) return;
  // All moved keys shift by the same amount and stay sorted among themselves; only their order
  // against the keys that stayed can break, and only when moving down.
  for (auto it = moved; it != keys.end(); ++it) it->first += deltaIndex;
  if (deltaIndex > 0 || moved == keys.begin()) return;
  // The kept keys from here on are not below the first moved one. For keys 4, 7, 8, 10 with 10
  // moved by -3, the overlap starts at 7: the old 7 gives way to the moved one, 8 stays, and the
  // merge turns 4, 8, 7 into 4, 7, 8.
  const auto overlap = std::lower_bound(keys.begin(), moved, *moved, ByFieldIndex);
  if (overlap == moved) return;
  const auto kept = std::remove_if(overlap, moved, [&](const Key& key) {
    return std::binary_search(moved, keys.end(), key, ByFieldIndex);
  });
  // The start is saved as a number because the erase invalidates iterators from the erased place
  // on.
  const auto start = overlap - keys.begin();
  const auto movedStart = keys.erase(kept, moved);
  std::inplace_merge(keys.begin() + start, movedStart, keys.end(), ByFieldIndex);
}

// Few fields go or come one by one; many rebuild the chunks in one pass.
bool KeysMoveOneByOne(size_t fields, size_t keys) {
  // With 100 keys, one field is handled singly (64 < 100), while two fields rebuild the chunks
  // (128 is not below 100).
  return fields * 64 < keys;
}

}  // namespace hyperlink_info_impl

// Usually only the chunk where the move begins is touched key by key, and the later ones change by
// their offset alone. That works as long as the order of the keys is kept; a move down that
// reaches the preceding key goes through a flat list and MoveKeys instead.
void HyperlinkInfoCollection::RecalcKeys(int32_t from, int32_t deltaIndex) {
  if (deltaIndex == 0) return;
  const auto [chunk, at] = LowerBound(from);
  if (chunk == chunks_.size()) return;
  if (deltaIndex < 0) {
    // The key before the first moved one, if the moved keys would reach it.
    const KeyChunk& c = chunks_[chunk];
    const bool hasBefore = at > 0 || chunk > 0;
    if (hasBefore) {
      const KeyChunk& b = at > 0 ? c : chunks_[chunk - 1];
      const Key& before = at > 0 ? c.keys[at - 1] : b.keys.back();
      // Both sides are true field indexes, offsets included. Equality counts too, since two keys
      // must not share an index: with keys 5 and 8, moving 8 by -2 stays on the fast path, by -3
      // does not.
      if (c.keys[at].first + c.offset + deltaIndex <= before.first + b.offset) {
        std::vector<Key> keys = FlatKeys();
        hyperlink_info_impl::MoveKeys(keys, from, deltaIndex);
        SetFlatKeys(keys);
        return;
      }
    }
  }
  KeyChunk& c = chunks_[chunk];
  // When the move starts at the chunk's first key, the offset covers the whole chunk; otherwise
  // the keys before the place must stay, so the rest change singly.
  if (at == 0)
    c.offset += deltaIndex;
  else
    for (size_t i = at; i < c.keys.size(); ++i) c.keys[i].first += deltaIndex;
  for (size_t i = chunk + 1; i < chunks_.size(); ++i) chunks_[i].offset += deltaIndex;
}

std::vector<HyperlinkInfoCollection::Key> HyperlinkInfoCollection::RemoveKeysOfFields(
    const std::vector<int32_t>& fieldIndexes) {
  std::vector<Key> removed;
  if (fieldIndexes.empty()) return removed;
  size_t keyCount = 0;
  for (const KeyChunk& chunk : chunks_) keyCount += chunk.keys.size();
  if (hyperlink_info_impl::KeysMoveOneByOne(fieldIndexes.size(), keyCount)) {
    // From the last: each removal leaves the lower indexes as they are.
    for (size_t r = fieldIndexes.size(); r-- > 0;) {
      const int32_t fieldIndex = fieldIndexes[r];
      if (const Key* key = Find(fieldIndex)) {
        // The entry is copied before Remove erases it, and its stored number is replaced by the
        // true field index, because the offset it relied on may change.
        removed.push_back(*key);
        removed.back().first = fieldIndex;
        Remove(fieldIndex);
      }
      // The field's own key is already gone, so the next key can move down into its place without
      // meeting it. The shift is needed even when the field had no key, since the field still left
      // the list.
      RecalcKeys(fieldIndex + 1, -1);
    }
    // The keys were collected from the highest down; RestoreKeysOfFields expects them ascending.
    std::reverse(removed.begin(), removed.end());
    return removed;
  }
  std::vector<Key> keys = FlatKeys();
  // Keys below the first removed field keep their index, so the pass starts here and compacts the
  // list in place.
  auto to = hyperlink_info_impl::LowerBoundOf(keys, fieldIndexes.front());
  size_t below = 0;
  // Both lists ascend, so the count of removed indexes below a key only grows. Removing fields 2
  // and 5 from keys 1, 2, 4, 7 takes out key 2, and turns 4 into 3 and 7 into 5, leaving 1, 3, 5.
  for (auto from = to; from != keys.end(); ++from) {
    while (below < fieldIndexes.size() && fieldIndexes[below] < from->first) ++below;
    if (below < fieldIndexes.size() && fieldIndexes[below] == from->first) {
      removed.push_back(*from);
      continue;
    }
    *to = Key{from->first - static_cast<int32_t>(below), from->second};
    ++to;
  }
  keys.erase(to, keys.end());
  SetFlatKeys(keys);
  return removed;
}

void HyperlinkInfoCollection::RestoreKeysOfFields(const std::vector<int32_t>& fieldIndexes,
                                                  const std::vector<Key>& removed) {
  if (fieldIndexes.empty()) return;
  size_t keyCount = 0;
  for (const KeyChunk& chunk : chunks_) keyCount += chunk.keys.size();
  if (hyperlink_info_impl::KeysMoveOneByOne(fieldIndexes.size(), keyCount)) {
    // From the first: each field comes back at its place, the keys from it on move up.
    size_t next = 0;
    for (const int32_t fieldIndex : fieldIndexes) {
      // The place is freed before the key goes in; this also happens for a field that was no
      // hyperlink, because later keys must shift for it as well.
      RecalcKeys(fieldIndex, 1);
      for (; next < removed.size() && removed[next].first <= fieldIndex; ++next)
        if (removed[next].first == fieldIndex) {
          // Inserted directly instead of through SetItem, since the removed entry already holds
          // the place of its info, which does not change while the info stays held.
          const Key& key = removed[next];
          auto [chunk, at] = LowerBound(fieldIndex);
          if (chunk == chunks_.size()) {
            if (chunks_.empty()) chunks_.emplace_back();
            chunk = chunks_.size() - 1;
            at = chunks_[chunk].keys.size();
          }
          KeyChunk& c = chunks_[chunk];
          c.keys.insert(c.keys.begin() + static_cast<ptrdiff_t>(at),
                        Key{fieldIndex - c.offset, key.second});
          SplitIfFull(chunk);
        }
    }
    return;
  }
  std::vector<Key> keys = FlatKeys();
  // A kept key's index before the removal: itself plus the removed indexes that lay below
  // it (each removed index counted lies below the kept one's old index).
  auto kept = hyperlink_info_impl::LowerBoundOf(keys, fieldIndexes.front());
  // A position, not an iterator, because the later insertion may reallocate the list.
  const auto start = static_cast<size_t>(kept - keys.begin());
  size_t below = 0;
  for (auto it = kept; it != keys.end(); ++it) {
    // Each removed index found below raises the key's old index, which can bring the next one
    // below it. Restoring fields 2 and 5 into keys 1, 3, 5: 3 passes one and becomes 4; 5 passes
    // 2, then 5 against 6, and becomes 7. Merging the removed 2 gives 1, 2, 4, 7.
    while (below < fieldIndexes.size() &&
           fieldIndexes[below] <= it->first + static_cast<int32_t>(below))
      ++below;
    it->first += static_cast<int32_t>(below);
  }
  const auto middle = static_cast<ptrdiff_t>(keys.size());
  keys.insert(keys.end(), removed.begin(), removed.end());
  std::inplace_merge(keys.begin() + static_cast<ptrdiff_t>(start), keys.begin() + middle,
                     keys.end(), hyperlink_info_impl::ByFieldIndex);
  SetFlatKeys(keys);
}

// Instructions.

namespace hyperlink_info_impl {

// The address in quotes: backslashes doubled, a double quote as "%22".
core::String QuotedLocation(const core::String& value) {
  core::String result = u"\"";
  for (const char16_t c : value) {
    if (c == u'\\')
      result += u"\\\\";
    else if (c == u'"')
      result += u"%22";
    else
      result += c;
  }
  return result + u"\"";
}

// A switch value in quotes: backslashes as they are, double quotes as typographic ones,
// opening and closing in turn.
core::String QuotedSwitchValue(const core::String& value) {
  core::String result = u"\"";
  bool opening = true;
  for (const char16_t c : value) {
    if (c == u'"') {
      result += opening ? u'\u201C' : u'\u201D';
      opening = !opening;
    } else {
      result += c;
    }
  }
  return result + u"\"";
}

}  // namespace hyperlink_info_impl

// The getters receive the builder as an argument instead of capturing it, so the list never points
// at a particular builder. The info is held by reference and must outlive the builder.
HyperlinkInstructionBuilder::HyperlinkInstructionBuilder(const HyperlinkInfo& info)
    : attributes_{{u'l', [](const HyperlinkInstructionBuilder& b) { return b.info_.Anchor(); }},
                  {u'o', [](const HyperlinkInstructionBuilder& b) { return b.info_.ToolTip(); }},
                  {u't', [](const HyperlinkInstructionBuilder& b) { return b.info_.Target(); }}},
      info_(info) {}

core::String HyperlinkInstructionBuilder::GetLocation() const {
  return hyperlink_info_impl::QuotedLocation(info_.NavigateUri());
}

core::String HyperlinkInstructionBuilder::GetSwitches() const {
  core::String result;
  for (const Attribute& attribute : GetAttributes()) {
    const core::String value = attribute.GetValue(*this);
    // A switch without a value is left out with its letter, and the space is added only between
    // switches that are written.
    if (value.empty()) continue;
    if (!result.empty()) result += u' ';
    result += u'\\';
    result += attribute.Letter;
    result += u' ';
    result += hyperlink_info_impl::QuotedSwitchValue(value);
  }
  return result;
}

// The address C:\a.doc with anchor p1 gives HYPERLINK "C:\\a.doc" \l "p1". A link with only an
// anchor has no quoted address, and an info with nothing set gives the bare field type.
core::String HyperlinkInstructionBuilder::GetFieldInstruction() const {
  core::String result = FieldType();
  if (!info_.NavigateUri().empty()) result += u" " + GetLocation();
  const core::String switches = GetSwitches();
  if (!switches.empty()) result += u" " + switches;
  return result;
}

// The links over runs.

HyperlinkCalculator::HyperlinkCalculator(const SimplePieceTable& pieceTable) {
  // The records follow the order of the field list, and Find relies on their first runs ascending.
  // Later changes to the fields are not seen; a new calculator is needed then.
  const FieldCollectionBase& fields = pieceTable.Fields();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const Field& field = *fields.GetItem(i);
    HyperlinkInfo* info = nullptr;
    if (!pieceTable.HyperlinkInfos().TryGetHyperlinkInfo(field.Index(), info) || !info) continue;
    if (info->NavigateUri().empty() && info->Anchor().empty()) continue;
    // A link with only an anchor is recorded with an empty URL, so GetUrl alone cannot tell it
    // from a run outside every link; GetAnchor can.
    urls_.push_back({field.FirstRunIndex(), field.LastRunIndex(),
                     HyperlinkAddressToUrl(info->CreateUrl()), info->Anchor()});
  }
  count_ = static_cast<int32_t>(urls_.size());
  empty_ = count_ == 0;
  current_ = -1;
}

// The current record is remembered between calls, so lookups change the object. With links over
// runs 3 to 5 and 10 to 12, run 11 advances to the second; run 4 then lies before its start, so
// the walk begins again and stops at the first. Run 7 stops there too, but lies behind its end and
// gives null.
const HyperlinkCalculator::Record* HyperlinkCalculator::Find(int32_t runIndex) {
  if (empty_) return nullptr;
  if (current_ >= 0 && runIndex < urls_[static_cast<size_t>(current_)].Start) current_ = -1;
  while (current_ + 1 < count_ && urls_[static_cast<size_t>(current_ + 1)].Start <= runIndex)
    ++current_;
  if (current_ < 0 || urls_[static_cast<size_t>(current_)].End < runIndex) return nullptr;
  return &urls_[static_cast<size_t>(current_)];
}

core::String HyperlinkCalculator::GetUrl(int32_t runIndex) {
  const Record* record = Find(runIndex);
  return record ? record->Url : core::String();
}

core::String HyperlinkCalculator::GetAnchor(int32_t runIndex) {
  const Record* record = Find(runIndex);
  return record ? record->Anchor : core::String();
}

// Texts and paths of addresses.

namespace hyperlink_info_impl {

using platform::text::Regex;
using platform::text::RegexMatch;
using platform::text::RegexOption;

// The address forms, in the order in which they are tried.
const Regex& FileUrlPattern() {
  // The expression is built once and deliberately has no delete, so it stays usable to the end of
  // the program; the other patterns do the same. Leading separators fall outside the path group,
  // while a drive such as "C:/" stays in it and is also captured as the root.
  static const auto* const regex = new Regex(
      uR"(^file:[\\/]*(?<path>(?<root>[A-Za-z]:[\\/]+)?[^:\*\?<>\|]+)$)", {RegexOption::NotEmpty});
  return *regex;
}
const Regex& WebUrlPattern() {
  static const auto* const regex = new Regex(
      uR"(^((?<prefix>http|https|ftp|news)\:[\\/]*)(?<url>[a-zA-Z0-9\-\.]+(\.[a-zA-Z]{2,3})?(\:\d{1,5})?([\\/]\S*)?)$)",
      {RegexOption::NotEmpty});
  return *regex;
}
const Regex& DrivePathPattern() {
  // The part after the drive may be empty, so "C:\" matches, but a separator after the colon is
  // required.
  static const auto* const regex =
      new Regex(uR"(^[A-Za-z]:[\\/]+[^:\*\?<>\|]*$)", {RegexOption::NotEmpty});
  return *regex;
}
const Regex& NetworkPathPattern() {
  static const auto* const regex =
      new Regex(uR"(^\\{2,}(?<path>[^:\*\?<>\|]+)$)", {RegexOption::NotEmpty});
  return *regex;
}
const Regex& MailAddressPattern() {
  static const auto* const regex = new Regex(uR"(^mailto:(?<email>\S+)$)", {RegexOption::NotEmpty});
  return *regex;
}
const Regex& RelativePathPattern() {
  // Any number of "./" and "../" may lead, but the name after them cannot begin with a dot or a
  // separator, which keeps absolute and network paths out.
  static const auto* const regex =
      new Regex(uR"(^(?:\.{1,2}[\\/])*[^:\*\?<>\|\.\\/][^:\*\?<>\|]*$)", {RegexOption::NotEmpty});
  return *regex;
}
// The same network path written with the platform's separator, and an absolute path.
const Regex& PlatformNetworkPathPattern() {
  static const auto* const regex =
      new Regex(uR"(^//(?<path>[^\\/:\*\?<>\|][^:\*\?<>\|]*)$)", {RegexOption::NotEmpty});
  return *regex;
}
const Regex& AbsolutePathPattern() {
  // The second character may not be a separator, so a path starting with "//" is left to the
  // network pattern.
  static const auto* const regex =
      new Regex(uR"(^/[^\\/:\*\?<>\|][^:\*\?<>\|]*$)", {RegexOption::NotEmpty});
  return *regex;
}
// A scheme or a drive at the start of a link ("http:", "C:").
const Regex& SchemePattern() {
  static const auto* const regex =
      new Regex(uR"(^[A-Za-z][A-Za-z0-9+.\-]*:)", {RegexOption::NotEmpty});
  return *regex;
}

bool IsPathSeparator(char16_t c) {
  return c == u'/' || c == u'\\';
}

// The parts between runs of slashes and backslashes; empty parts are left out.
std::vector<core::String> SplitPath(core::StringView text) {
  // Leading and trailing separators leave no trace in the parts, so callers must put back a root
  // themselves: "//a\\b/" gives just "a" and "b".
  std::vector<core::String> parts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsPathSeparator(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsPathSeparator(text[i])) ++i;
    if (i > start) parts.emplace_back(text.substr(start, i - start));
  }
  return parts;
}

core::String JoinPath(const std::vector<core::String>& parts) {
  core::String result;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += core::kPathDelim;
    result += parts[i];
  }
  return result;
}

// A drive path joined again; a drive alone keeps its separator ("C:/").
core::String JoinDrivePath(const std::vector<core::String>& parts) {
  core::String result = JoinPath(parts);
  if (parts.size() == 1) result += core::kPathDelim;
  return result;
}

// Only backslashes are merged; existing slashes stay as they are, so "a\\b" becomes "a/b" while
// "a//b" is unchanged.
core::String BackslashRunsToSlashes(core::StringView text) {
  core::String result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      result += text[i];
      continue;
    }
    result += u'/';
    while (i + 1 < text.size() && text[i + 1] == u'\\') ++i;
  }
  return result;
}

// How many slashes and backslashes follow the "file:" of a file URL.
size_t SeparatorsAfterFileScheme(core::StringView text) {
  // Five is the length of "file:", so the text must begin with it; NormalizeHyperlinkAddress calls
  // this only after the file pattern has matched.
  size_t i = 5;
  while (i < text.size() && IsPathSeparator(text[i])) ++i;
  return i - 5;
}

bool IsDrive(core::StringView part) {
  return part.size() == 2 && part[1] == u':' &&
         ((part[0] >= u'A' && part[0] <= u'Z') || (part[0] >= u'a' && part[0] <= u'z'));
}

}  // namespace hyperlink_info_impl

core::String GetHyperlinkToolTip(const HyperlinkInfo& info) {
  if (!info.ToolTip().empty()) return info.ToolTip();
  if (info.NavigateUri().empty() && !info.Anchor().empty() && info.Anchor()[0] == u'_')
    return GetResString(sqeCurrentDocumentHyperlinkTooltip);
  // The "#" is joined in unconditionally and then trimmed from both ends: an address alone gives
  // "a.htm#" and then "a.htm", an anchor alone "#p1" and then "p1". With neither, only "#" is left
  // and the result is empty.
  const core::String text = info.NavigateUri() + u"#" + info.Anchor();
  const size_t first = text.find_first_not_of(u'#');
  if (first == core::String::npos) return {};
  const size_t last = text.find_last_not_of(u'#');
  return text.substr(first, last - first + 1);
}

core::String NormalizeHyperlinkAddress(const core::String& text) {
  using namespace hyperlink_info_impl;
  if (const RegexMatch m = FileUrlPattern().Match(text); m.Success()) {
    const core::String path = JoinPath(SplitPath(m.Group(u"path")));
    if (m.GroupMatched(u"root")) return path;
    // "file:/x" and "file:///x" name a local absolute path, "file://host/x" a network path.
    const size_t separators = SeparatorsAfterFileScheme(text);
    if (separators == 1 || separators == 3) return core::kPathDelim + path;
    return core::String(2, core::kPathDelim) + path;
  }
  if (const RegexMatch m = WebUrlPattern().Match(text); m.Success()) {
    core::String prefix = m.Group(u"prefix");
    if (prefix.empty()) prefix = u"http";
    return prefix + u"://" + BackslashRunsToSlashes(m.Group(u"url"));
  }
  // "C:\a\\b" becomes "C:/a/b". A one-letter drive cannot be taken for a web scheme, because the
  // web pattern lists its schemes in full.
  if (DrivePathPattern().IsMatch(text)) return JoinDrivePath(SplitPath(text));
  if (const RegexMatch m = NetworkPathPattern().Match(text); m.Success())
    return core::String(2, core::kPathDelim) + JoinPath(SplitPath(m.Group(u"path")));
  if (const RegexMatch m = MailAddressPattern().Match(text); m.Success())
    return u"mailto:" + m.Group(u"email");
  // "." parts are dropped, but ".." parts stay, since no folder is known here to resolve them
  // against; "..\a\.\b" becomes "../a/b".
  if (RelativePathPattern().IsMatch(text)) {
    std::vector<core::String> parts;
    for (core::String& part : SplitPath(text))
      if (part != u".") parts.push_back(std::move(part));
    return JoinPath(parts);
  }
  return text;
}

core::String HyperlinkAddressToUrl(const core::String& text) {
  using namespace hyperlink_info_impl;
  if (DrivePathPattern().IsMatch(text)) return BackslashRunsToSlashes(u"file:///" + text);
  if (const RegexMatch m = NetworkPathPattern().Match(text); m.Success())
    return BackslashRunsToSlashes(u"file://" + m.Group(u"path"));
  if (const RegexMatch m = PlatformNetworkPathPattern().Match(text); m.Success())
    return BackslashRunsToSlashes(u"file://" + m.Group(u"path"));
  if (AbsolutePathPattern().IsMatch(text)) return BackslashRunsToSlashes(u"file://" + text);
  return text;
}

// The file's folder and the link are split into one list of parts and then reduced.
// "C:/docs/a.doc" with "../img/p.png" gives root "C:/" and parts docs, .., img, p.png, hence
// "C:/img/p.png".
core::String ResolveRelativeHyperlinkPath(const core::String& link,
                                          const core::String& documentFileName) {
  using namespace hyperlink_info_impl;
  if (core::Trim(documentFileName).empty()) return link;
  if (link.empty() || IsPathSeparator(link[0]) || SchemePattern().IsMatch(link)) return link;
  const core::String fileName = core::Trim(documentFileName);

  // The root stays in front: "/" for an absolute path, "//" for a network path, the drive.
  core::String root;
  size_t leading = 0;
  while (leading < fileName.size() && IsPathSeparator(fileName[leading])) ++leading;
  // SplitPath drops the leading separators, so they are remembered here; two or more count as a
  // network path.
  if (leading > 0) root = core::String(leading == 1 ? 1 : 2, core::kPathDelim);
  std::vector<core::String> parts = SplitPath(fileName);
  if (!parts.empty()) parts.pop_back();  // the file itself
  if (root.empty() && !parts.empty() && IsDrive(parts.front())) {
    root = parts.front() + core::kPathDelim;
    // The drive leaves the parts so that a ".." cannot remove it.
    parts.erase(parts.begin());
  }
  for (core::String& part : SplitPath(link)) parts.push_back(std::move(part));

  std::vector<core::String> resolved;
  for (core::String& part : parts) {
    if (part == u".") continue;
    if (part == u"..") {
      // A ".." with nothing left to remove is ignored, so the path never climbs above the root:
      // "../../x.doc" from "C:/docs/a.doc" gives "C:/x.doc".
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    resolved.push_back(std::move(part));
  }
  return root + JoinPath(resolved);
}

}  // namespace qv::wp
