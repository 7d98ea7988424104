// The list records of an RTF import: the list table's definitions with their levels, the
// override table's entries, and the old (per-paragraph, \pn) numbering records the input
// position carries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/list_levels.h"

namespace qv::wp {

class DocumentModel;

enum class RtfNumberingListType : uint8_t { Unknown, Hybrid, Simple };

// A level as \listlevel gives it: the model level with the raw level text (its first
// character the text's length) and the raw placeholder positions (\levelnumbers).
class RtfListLevel : public ListLevel {
 public:
  explicit RtfListLevel(wp::DocumentModel* documentModel);

  core::String Number;
  core::String Text;

  // The model's display format: the literal pieces of the text with "%" doubled, each
  // placeholder as "%<level>:s"; empty for an empty text.
  core::String CreateDisplayFormatString() const;
  void CopyFrom(ListLevel& source) override;
  std::unique_ptr<ListLevel> CreateLevel() override;
};

// A \list entry; owns its levels.
class RtfNumberingList {
 public:
  int32_t ID = 0;
  std::vector<std::unique_ptr<RtfListLevel>> Levels;
  core::String Name;
  RtfNumberingListType NumberingListType = RtfNumberingListType::Unknown;
  // The \listid of the definition carrying the list style; 0 for none.
  int32_t ParentStyleID = 0;
  core::String StyleName;

  void Reset();
};

// An \lfolevel: how one level of an instance differs from its definition. The level read
// inside it is the importer's (not owned).
class RtfListOverrideLevel {
 public:
  RtfListLevel* Level = nullptr;
  bool OverrideFormat = false;
  bool OverrideStartAt = false;
  // INT32_MIN while not given.
  int32_t StartAt = INT32_MIN;

  void CopyFrom(const RtfListOverrideLevel& source);
};

// A \listoverride entry; shares its levels with the destinations that fill them.
class RtfNumberingListOverride {
 public:
  // The \ls number the text refers to.
  int32_t ID = 0;
  // The \listid of the definition.
  int32_t ListId = 0;
  std::vector<std::shared_ptr<RtfListOverrideLevel>> Levels;
};

// One \pn description: the texts around the number and the level's settings.
class RtfOldListLevelInfo {
 public:
  RtfOldListLevelInfo();

  // The number's formatting ("Times New Roman", size 12 at first).
  CharacterFormattingInfo CharacterProperties;
  // Start 0, Decimal, left-aligned at first.
  ListLevelInfo ListLevelProperties;
  bool IncludeInformationFromPreviousLevel = false;
  int32_t Indent = 0;
  bool SkipNumbering = false;
  core::String TextAfter;
  core::String TextBefore;

  void CopyFrom(const RtfOldListLevelInfo& source);
  std::unique_ptr<RtfOldListLevelInfo> Clone() const;
};

// The \pnseclvl descriptions by level number; owns them.
class RtfOldListLevelInfoCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Appends fresh descriptions until the index exists.
  RtfOldListLevelInfo& GetItem(int32_t index);
  void CopyFrom(const RtfOldListLevelInfoCollection& source);
  std::unique_ptr<RtfOldListLevelInfoCollection> Clone() const;

 private:
  std::vector<std::unique_ptr<RtfOldListLevelInfo>> items_;
};

}  // namespace qv::wp
