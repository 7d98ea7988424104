// The measurements of strings in fonts, kept so that a word is shaped once per font and the
// painters draw the very glyphs and advances that measuring found.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::wp {

class FontInfo;

// One string in one font: its size, one advance per UTF-16 unit, and the glyphs.
struct TextViewInfo {
  core::Size Size;
  std::vector<int32_t> CharacterWidths;
  std::vector<uint16_t> Glyphs;
  int32_t GlyphCount = 0;
};

// A chained hash table keyed by (string, font info identity), without eviction: only Clear
// empties it. Readers (the painters, on another thread) take no lock: an entry is complete
// before it is linked (release), and a reader follows links with acquire. The bucket array
// doubles when its chains grow long; the new array is published at once and the old one
// stays readable until Clear, which must not run beside readers.
class TextViewInfoCache {
 public:
  static constexpr size_t kInitialTableSize = 33703;

  TextViewInfoCache();
  ~TextViewInfoCache();
  TextViewInfoCache(const TextViewInfoCache&) = delete;
  TextViewInfoCache& operator=(const TextViewInfoCache&) = delete;

  // The entry of the pair, or null.
  const TextViewInfo* TryGetTextViewInfo(core::StringView text, const FontInfo* fontInfo) const;
  // Appends an entry without looking for a duplicate; returns the stored info.
  const TextViewInfo* AddTextViewInfo(core::StringView text, const FontInfo* fontInfo,
                                      std::unique_ptr<TextViewInfo> info);
  void Clear();
  int32_t Count() const { return count_.load(std::memory_order_acquire); }
  size_t TableSize() const { return table_.load(std::memory_order_acquire)->Size; }

  // (identity / 8) x 33, exclusive-or MurmurHash2 of the text's UTF-16 bytes seeded with its
  // length in units.
  static uint32_t CalcHash(core::StringView text, const FontInfo* fontInfo);

 private:
  struct Item {
    uint32_t Hash;
    core::String Text;
    const FontInfo* Font;
    std::unique_ptr<TextViewInfo> Info;
  };
  struct Link {
    const Item* Entry;
    std::atomic<Link*> Next{nullptr};
  };
  struct Table {
    explicit Table(size_t size);
    size_t Size;
    std::unique_ptr<std::atomic<Link*>[]> Buckets;
    std::vector<std::unique_ptr<Link[]>> LinkBlocks;
    size_t LinksUsed = 0;
    Link* NewLink(const Item* entry);
    void Insert(const Item* entry);
  };

  void Grow();

  std::mutex writeMutex_;
  std::atomic<Table*> table_;
  std::vector<std::unique_ptr<Table>> tables_;  // the current one last
  std::vector<std::unique_ptr<Item>> items_;
  std::atomic<int32_t> count_{0};
};

}  // namespace qv::wp
