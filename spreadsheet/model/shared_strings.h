// Cell texts stored once per workbook (plain and with formatting runs over interned
// fonts), pictures stored once per workbook by their bytes, and the small cache of
// prepared rich-text drawings.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::graphics {
class Image;
}

namespace qv::sheet {

using core::String;
using core::StringView;

class SpreadSheetSharedStringTable;

class SpreadSheetSharedString : public HashTableItem {
 public:
  explicit SpreadSheetSharedString(String value = String()) : value_(std::move(value)) {}
  // The key a plain string of this text is stored under.
  static uint32_t PlainKey(StringView text) {
    uint32_t key = kInitialKey;
    HashFoldText(key, text);
    return key;
  }
  void CalculateHash(uint32_t& key) const override;
  bool DoIsEqual(const HashTableItem& other) const override;
  // 0 plain, 1 with runs.
  virtual int32_t GetKind() const { return 0; }
  // A new unbound string of the same class with this text.
  virtual SpreadSheetSharedString* CreateObject(String value) const;
  // The record after its kind (which the table reads).
  virtual void LoadFromStream(Reader& reader);
  virtual void SaveToStream(Writer& writer) const;
  const String& Value() const { return value_; }

 protected:
  String value_;
};

class SpreadSheetFormattedSharedStringRun {
 public:
  SpreadSheetFormattedSharedStringRun() = default;
  SpreadSheetFormattedSharedStringRun(int32_t startIndex, SpreadSheetFontHandle* font,
                                      uint32_t tag);
  ~SpreadSheetFormattedSharedStringRun();
  SpreadSheetFormattedSharedStringRun(const SpreadSheetFormattedSharedStringRun&) = delete;
  SpreadSheetFormattedSharedStringRun& operator=(const SpreadSheetFormattedSharedStringRun&) =
      delete;

  SpreadSheetFontHandle* FontHandle() const { return fontHandle_; }
  void SetFontHandle(SpreadSheetFontHandle* v) { SwapHandle(fontHandle_, v); }
  // 1-based position of the run's first character; the run lasts until the next starts.
  int32_t StartIndex() const { return startIndex_; }
  void SetStartIndex(int32_t v) { startIndex_ = v; }
  uint32_t Tag() const { return tag_; }
  void SetTag(uint32_t v) { tag_ = v; }

 private:
  SpreadSheetFontHandle* fontHandle_ = nullptr;
  int32_t startIndex_ = 0;
  uint32_t tag_ = 0;
};

class SpreadSheetFormattedSharedStringRuns {
 public:
  SpreadSheetFormattedSharedStringRun* Add();
  SpreadSheetFormattedSharedStringRun* Add(int32_t startIndex, SpreadSheetFontHandle* font,
                                           uint32_t tag = 0);
  void Append(const SpreadSheetFormattedSharedStringRuns& source);
  void Assign(const SpreadSheetFormattedSharedStringRuns& source);
  void Offset(int32_t delta);
  void Clear() { items_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SpreadSheetFormattedSharedStringRun* GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)].get();
  }

 private:
  std::vector<std::unique_ptr<SpreadSheetFormattedSharedStringRun>> items_;
};

class SpreadSheetFormattedSharedString final : public SpreadSheetSharedString {
 public:
  using SpreadSheetSharedString::SpreadSheetSharedString;
  void CalculateHash(uint32_t& key) const override;
  bool DoIsEqual(const HashTableItem& other) const override;
  int32_t GetKind() const override { return 1; }
  SpreadSheetSharedString* CreateObject(String value) const override;
  // Reads its run fonts through the table it is bound to.
  void LoadFromStream(Reader& reader) override;
  void SaveToStream(Writer& writer) const override;
  SpreadSheetFormattedSharedStringRuns& Runs() { return runs_; }
  const SpreadSheetFormattedSharedStringRuns& Runs() const { return runs_; }
  // Carries a change of the cell font (previous to new) over to every run's font; only
  // on an unshared copy (an interned string never changes in place).
  void UpdateRunFonts(SpreadSheetFontHandle* prevFont, SpreadSheetFontHandle* newFont);

 private:
  SpreadSheetFormattedSharedStringRuns runs_;
};

class SpreadSheetSharedStringTable final : public HashTable {
 public:
  explicit SpreadSheetSharedStringTable(SpreadSheetFonts* fontTable) : fontTable_(fontTable) {}
  ~SpreadSheetSharedStringTable() override { Clear(); }
  // The canonical string (no reference added).
  SpreadSheetSharedString* Add(StringView text);
  SpreadSheetSharedString* Add(SpreadSheetSharedString* string) {
    return static_cast<SpreadSheetSharedString*>(AddItem(string));
  }
  // 1 an empty formatted string, otherwise an empty plain one.
  SpreadSheetSharedString* CreateItem(int32_t kind) const;
  SpreadSheetSharedString* LoadItemFromStream(Reader& reader);
  // Distinct strings stored.
  size_t GetUniqueCount() const { return ItemCount(); }
  SpreadSheetFonts& FontTable() const { return *fontTable_; }

 private:
  SpreadSheetFonts* fontTable_;
};

// The string a file stores for a cell's text: a plain text without the apostrophe that
// marks it typed (the canonical string, no reference added); rich text as it is.
SpreadSheetSharedString* FileTextString(SpreadSheetSharedStringTable& table,
                                        SpreadSheetSharedString* text);

// A picture interned by its bytes. Bytes that do not decode are kept as they are (saved
// back unchanged, drawn as an empty frame) and the handle says so.
class SpreadSheetSharedImageHandle final : public HashTableItem {
 public:
  SpreadSheetSharedImageHandle();
  ~SpreadSheetSharedImageHandle() override;
  void CalculateHash(uint32_t& key) const override;
  bool DoIsEqual(const HashTableItem& other) const override;

  // Decodes the bytes; failing that, keeps them undecoded.
  void LoadFromBytes(std::vector<uint8_t> bytes);
  void Assign(const platform::graphics::Image& image);
  // The decoded picture (empty when undecoded).
  const platform::graphics::Image& Image() const { return *image_; }
  bool Undecoded() const { return undecoded_; }
  // The bytes a save writes: the picture's own, or those that did not decode.
  const std::vector<uint8_t>& Bytes() const;

 private:
  std::unique_ptr<platform::graphics::Image> image_;
  std::vector<uint8_t> undecodedBytes_;
  bool undecoded_ = false;
};

class SpreadSheetSharedImages final : public HashTable {
 public:
  ~SpreadSheetSharedImages() override { Clear(); }
  // Each gives the canonical handle without adding a reference.
  SpreadSheetSharedImageHandle* Add(core::Stream& stream);
  SpreadSheetSharedImageHandle* Add(const String& fileName);
  SpreadSheetSharedImageHandle* Add(const platform::graphics::Image& image);
};

// A prepared drawing of a rich text (owned by the cache).
class SpreadSheetPreparedText {
 public:
  virtual ~SpreadSheetPreparedText() = default;
};

// At most 128 prepared drawings by string and default font, the oldest leaving first.
class SpreadSheetFormattedSharedStringCache {
 public:
  static constexpr size_t kCapacity = 128;
  SpreadSheetFormattedSharedStringCache() = default;
  ~SpreadSheetFormattedSharedStringCache() { Clear(); }
  SpreadSheetFormattedSharedStringCache(const SpreadSheetFormattedSharedStringCache&) = delete;
  SpreadSheetFormattedSharedStringCache& operator=(const SpreadSheetFormattedSharedStringCache&) =
      delete;

  // A present key keeps its entry (the new object is freed).
  void AddRender(SpreadSheetSharedString* string, SpreadSheetFontHandle* defaultFont,
                 std::unique_ptr<SpreadSheetPreparedText> render);
  bool TryGetRender(SpreadSheetSharedString* string, SpreadSheetFontHandle* defaultFont,
                    SpreadSheetPreparedText*& render) const;
  void RemoveItems(SpreadSheetFontHandle* defaultFont);
  void RemoveItems(SpreadSheetSharedString* string);
  void Clear();
  size_t Count() const { return order_.size(); }

 private:
  struct CacheKey {
    SpreadSheetSharedString* String;
    SpreadSheetFontHandle* Font;
    bool operator==(const CacheKey&) const = default;
  };
  struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
      return std::hash<const void*>()(k.String) ^ std::hash<const void*>()(k.Font);
    }
  };
  void RemoveAt(size_t orderIndex);
  std::unordered_map<CacheKey, std::unique_ptr<SpreadSheetPreparedText>, CacheKeyHash> items_;
  std::deque<CacheKey> order_;  // oldest first
};

}  // namespace qv::sheet
