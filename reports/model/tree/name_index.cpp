// The chunked sorted name index.
#include "reports/model/tree/name_index.h"

#include <algorithm>

namespace qv::report {

namespace {

// Bounds how many entries an insertion or removal has to shift.
constexpr size_t kNameChunkSize = 512;

// Folds only the letters a to z, so "Text1" and "TEXT1" are one name while accented letters keep
// their case. Lookups and insertions must all use this key.
core::String NameIndexKey(core::StringView name) {
  core::String key(name);
  for (char16_t& c : key)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return key;
}

}  // namespace

NameIndex::NameIndex() = default;
NameIndex::~NameIndex() = default;

// Relies on sorted chunks, none of them empty, since back() is read on each chunk examined. For a
// missing key the position is where it belongs.
NameIndex::Position NameIndex::Locate(core::StringView key) const {
  // The first chunk whose last key is not below the key holds it, if any does.
  const auto chunk = std::lower_bound(
      chunks_.begin(), chunks_.end(), key,
      [](const std::vector<Entry>& c, core::StringView k) { return c.back().Key < k; });
  if (chunk == chunks_.end()) {
    if (chunks_.empty()) return {0, 0, false};
    // A key above all others belongs at the end of the last chunk, so Add appends there.
    return {chunks_.size() - 1, chunks_.back().size(), false};
  }
  const auto it = std::lower_bound(chunk->begin(), chunk->end(), key,
                                   [](const Entry& e, core::StringView k) { return e.Key < k; });
  return {static_cast<size_t>(chunk - chunks_.begin()), static_cast<size_t>(it - chunk->begin()),
          it != chunk->end() && it->Key == key};
}

bool NameIndex::Contains(core::StringView name) const {
  return Locate(NameIndexKey(name)).Found;
}

bool NameIndex::Find(core::StringView name, Component*& component) const {
  const Position p = Locate(NameIndexKey(name));
  // A missing name sets the caller's pointer to null.
  component = p.Found ? chunks_[p.Chunk][p.Offset].Object : nullptr;
  return p.Found;
}

bool NameIndex::Add(core::StringView name, Component* component) {
  core::String key = NameIndexKey(name);
  const Position p = Locate(key);
  // A name differing only in case is a duplicate too, and the first entry stays.
  if (p.Found) return false;
  if (chunks_.empty()) chunks_.emplace_back();
  std::vector<Entry>& chunk = chunks_[p.Chunk];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(p.Offset),
               Entry{std::move(key), component});
  if (chunk.size() > kNameChunkSize) {
    // At 513 entries the lower 256 stay and the upper 257 move to a new chunk. The insertion into
    // chunks_ may invalidate the chunk reference, so it comes last.
    std::vector<Entry> upper(std::make_move_iterator(chunk.begin() + kNameChunkSize / 2),
                             std::make_move_iterator(chunk.end()));
    chunk.resize(kNameChunkSize / 2);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(p.Chunk) + 1, std::move(upper));
  }
  ++count_;
  return true;
}

void NameIndex::SetComponent(core::StringView name, Component* component) {
  const Position p = Locate(NameIndexKey(name));
  if (p.Found) chunks_[p.Chunk][p.Offset].Object = component;
}

void NameIndex::Remove(core::StringView name) {
  const Position p = Locate(NameIndexKey(name));
  if (!p.Found) return;
  std::vector<Entry>& chunk = chunks_[p.Chunk];
  chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(p.Offset));
  // Keeps the rule that no chunk is empty, which Locate depends on.
  if (chunk.empty()) chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(p.Chunk));
  --count_;
}

int32_t NameIndex::IndexOf(core::StringView name) const {
  const Position p = Locate(NameIndexKey(name));
  if (!p.Found) return -1;
  size_t rank = p.Offset;
  // Offset 3 in the second chunk, after one of 256 entries, gives 259.
  for (size_t i = 0; i < p.Chunk; ++i) rank += chunks_[i].size();
  return static_cast<int32_t>(rank);
}

void NameIndex::Clear() {
  chunks_.clear();
  count_ = 0;
}

}  // namespace qv::report
