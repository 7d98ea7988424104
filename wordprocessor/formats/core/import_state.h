// What a document reader keeps for each story it fills: the input position with the
// current paragraph's collected properties, the open fields and tables, and the bookmarks
// and range permissions whose two ends arrive apart; plus the shading rule readers share.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class CharacterFormattingBase;
class Field;
class ParagraphFormattingBase;
class ParagraphFrameFormattingBase;
class PieceTable;
class RangePermissionInfo;
class Table;
class TabFormattingInfo;
enum class ShadingPattern : uint8_t;

// The input position of a reader: the paragraph properties read so far are collected here
// and applied when the paragraph ends. Owns the collected objects.
class ImportInputPosition : public InputPosition {
 public:
  explicit ImportInputPosition(wp::PieceTable* pieceTable);
  ~ImportInputPosition();

  CharacterFormattingBase& ParagraphMarkCharacterFormatting() const { return *markFormatting_; }
  ParagraphFormattingBase& ParagraphFormatting() const { return *paragraphFormatting_; }
  ParagraphFrameFormattingBase& ParagraphFrameFormatting() const { return *frameFormatting_; }
  TabFormattingInfo& ParagraphTabs() const { return *tabs_; }
  // The style of the paragraph being read and of its mark.
  int32_t ParagraphStyleIndex() const { return paragraphStyleIndex_; }
  void SetParagraphStyleIndex(int32_t value) { paragraphStyleIndex_ = value; }
  int32_t ParagraphMarkCharacterStyleIndex() const { return markCharacterStyleIndex_; }
  void SetParagraphMarkCharacterStyleIndex(int32_t value) { markCharacterStyleIndex_ = value; }
  // A frame property was read somewhere in the story (frames in tables need a fix then).
  bool RecordedParagraphFrame() const { return recordedParagraphFrame_; }
  void SetRecordedParagraphFrame(bool value) { recordedParagraphFrame_ = value; }

 private:
  std::unique_ptr<CharacterFormattingBase> markFormatting_;
  std::unique_ptr<ParagraphFormattingBase> paragraphFormatting_;
  std::unique_ptr<ParagraphFrameFormattingBase> frameFormatting_;
  std::unique_ptr<TabFormattingInfo> tabs_;
  int32_t paragraphStyleIndex_ = 0;
  int32_t markCharacterStyleIndex_ = 0;
  bool recordedParagraphFrame_ = false;
};

// A bookmark's or permission's two ends as read (-1 while not read).
class ImportBookmarkInfoCore {
 public:
  virtual ~ImportBookmarkInfoCore() = default;
  int32_t Start = -1;
  int32_t End = -1;
  // Whether the object may be created in the story: both ends read; then the ends are put
  // in order and limited to the story's end position + 1.
  virtual bool Validate(const PieceTable& pieceTable);
};

class ImportBookmarkInfo : public ImportBookmarkInfoCore {
 public:
  core::String Name;
  // A name, not yet a bookmark of the story (compared exactly), and the core rule.
  bool Validate(const PieceTable& pieceTable) override;
};

class ImportRangePermissionInfo : public ImportBookmarkInfoCore {
 public:
  ImportRangePermissionInfo();
  ~ImportRangePermissionInfo() override;
  RangePermissionInfo& PermissionInfo() const { return *permissionInfo_; }
  // A user or a group, a range that is not empty or reversed as read, and the core rule.
  bool Validate(const PieceTable& pieceTable) override;

 private:
  std::unique_ptr<RangePermissionInfo> permissionInfo_;
};

// Infos by key, compared exactly; owns them. Add raises "Duplicates not allowed" for a key
// already present.
template <typename Info>
class ImportNamedObjectDictionary {
 public:
  void Add(const core::String& key, std::unique_ptr<Info> info);
  // Null when absent.
  Info* TryGetValue(const core::String& key) const;
  Info* GetItem(const core::String& key) const { return TryGetValue(key); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // In the order of adding.
  const std::vector<std::pair<core::String, Info*>>& Items() const { return order_; }

 private:
  std::unordered_map<core::String, std::unique_ptr<Info>> items_;
  std::vector<std::pair<core::String, Info*>> order_;
};

// One field being read: its three mark run indexes, its flags and the field object, which
// the info owns until the story (or someone else) takes it.
class ImportFieldInfo {
 public:
  explicit ImportFieldInfo(PieceTable* pieceTable);
  ~ImportFieldInfo();
  ImportFieldInfo(const ImportFieldInfo&) = delete;
  ImportFieldInfo& operator=(const ImportFieldInfo&) = delete;

  wp::Field* Field() const { return field_; }
  // Takes the given field without owning it (the info's own field goes unless it was used).
  void SetField(wp::Field* field);
  // Hands the info's own field over (null when it was used already); the field is used.
  std::unique_ptr<wp::Field> TakeField();
  bool IsFieldUsed() const { return isFieldUsed_; }

  int32_t CodeStartIndex = 0;
  int32_t CodeEndIndex = 0;
  int32_t ResultEndIndex = 0;
  bool Locked = false;
  bool DisableUpdate = false;
  bool HideByParent = false;

 private:
  std::unique_ptr<wp::Field> ownField_;
  wp::Field* field_;
  bool isFieldUsed_ = false;
};

// The bookmarks and range permissions of one story being read.
class ImportPieceTableInfoBase {
 public:
  explicit ImportPieceTableInfoBase(wp::PieceTable* pieceTable) : pieceTable_(pieceTable) {}
  virtual ~ImportPieceTableInfoBase() = default;
  wp::PieceTable* PieceTable() const { return pieceTable_; }
  ImportNamedObjectDictionary<ImportBookmarkInfo>& Bookmarks() { return bookmarks_; }
  ImportNamedObjectDictionary<ImportRangePermissionInfo>& RangePermissions() {
    return rangePermissions_;
  }

 private:
  wp::PieceTable* pieceTable_;
  ImportNamedObjectDictionary<ImportBookmarkInfo> bookmarks_;
  ImportNamedObjectDictionary<ImportRangePermissionInfo> rangePermissions_;
};

// Everything a reader keeps for one story: the input position, the open fields (owned;
// popping frees the top) and the open tables (which belong to the story).
class ImportPieceTableInfo : public ImportPieceTableInfoBase {
 public:
  explicit ImportPieceTableInfo(wp::PieceTable* pieceTable);
  ~ImportPieceTableInfo() override;
  ImportInputPosition& Position() const { return *position_; }
  std::vector<std::unique_ptr<ImportFieldInfo>>& FieldInfoStack() { return fieldInfoStack_; }
  std::vector<Table*>& TableStack() { return tableStack_; }

 private:
  std::unique_ptr<ImportInputPosition> position_;
  std::vector<std::unique_ptr<ImportFieldInfo>> fieldInfoStack_;
  std::vector<Table*> tableStack_;
};

// The colour a shading shows (colours are 0xAARRGGBB; 0 and 0x00FFFFFF are empty): Clear and
// Nil show the fill; a percentage over an empty or white fill with no pattern colour a grey
// of that density; Solid the pattern colour; anything else the fill.
uint32_t GetActualShadingColor(uint32_t fillColor, uint32_t patternColor, ShadingPattern pattern);

template <typename Info>
void ImportNamedObjectDictionary<Info>::Add(const core::String& key, std::unique_ptr<Info> info) {
  auto [it, added] = items_.try_emplace(key, nullptr);
  if (!added) throw core::Exception(u"Duplicates not allowed");
  it->second = std::move(info);
  order_.emplace_back(key, it->second.get());
}

template <typename Info>
Info* ImportNamedObjectDictionary<Info>::TryGetValue(const core::String& key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : it->second.get();
}

}  // namespace qv::wp
