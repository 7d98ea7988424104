// The numbering part: abstract lists (w:abstractNum with their levels), list instances
// (w:num with level overrides) and the id maps paragraphs and styles find their lists
// through. Abstract lists reach the model as they close; instances become the model's
// numbering lists after the part.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class AbstractListLevel;
class OverrideListLevel;
class WordProcessingMLBaseImporter;

// w:numbering.
class NumberingsDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

struct OpenXmlAbstractNumberingInfo {
  core::String AbstractNumberingListId;
  int32_t AbstractNumberingIndex = -1;
};

// In file order; FindById gives the first record of the id through a hash.
class OpenXmlAbstractNumberingInfoCollection {
 public:
  OpenXmlAbstractNumberingInfo& Add(OpenXmlAbstractNumberingInfo info);
  const OpenXmlAbstractNumberingInfo* FindById(core::StringView id) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<std::unique_ptr<OpenXmlAbstractNumberingInfo>> items_;
  std::unordered_map<core::String, const OpenXmlAbstractNumberingInfo*> byId_;
};

// A w:lvlOverride: a new start, a level of its own, or both.
class OpenXmlListLevelOverride {
 public:
  explicit OpenXmlListLevelOverride(DocumentModel* documentModel);
  ~OpenXmlListLevelOverride();
  int32_t LevelIndex = INT32_MIN;
  bool OverrideStart() const { return overrideStart_; }
  void SetNewStart(int32_t value);
  // The override's own level, made on first need with the start override applied.
  OverrideListLevel& GetOverrideListLevel();
  // The own level (handed over) when one was read; else null, and the referring level
  // takes the start override.
  std::unique_ptr<AbstractListLevel> GetOverrideListLevelCore(AbstractListLevel& level);

 private:
  void ApplyStartOverride(AbstractListLevel& level) const;
  DocumentModel* documentModel_;
  bool overrideStart_ = false;
  int32_t newStart_ = 0;
  std::unique_ptr<OverrideListLevel> level_;
};

struct OpenXmlNumberingListInfo {
  int32_t Id = 0;
  core::String AbstractNumberingListId;
  // In file order; the records belong to the importer's garbage list.
  std::vector<OpenXmlListLevelOverride*> LevelOverrides;
  // The model's numbering list made for it; -1 until made.
  int32_t ListIndex = -1;
};

// In file order; FindById gives the first record of the id whose list was made, through a
// hash kept as lists are made.
class OpenXmlNumberingListInfoCollection {
 public:
  OpenXmlNumberingListInfo& Add(OpenXmlNumberingListInfo info);
  const OpenXmlNumberingListInfo* FindById(int32_t id) const;
  // Records the list made for the record.
  void SetListIndex(OpenXmlNumberingListInfo& info, int32_t listIndex);
  const std::vector<std::unique_ptr<OpenXmlNumberingListInfo>>& Items() const { return items_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<std::unique_ptr<OpenXmlNumberingListInfo>> items_;
  std::unordered_map<int32_t, const OpenXmlNumberingListInfo*> byId_;
};

// The level text as a display format: "%n" becomes "%<n-1>:s" ("%0:s" for "%0"), and a
// "%" not followed by a digit is written "%%" so that the display format keeps it.
core::String ConvertFormatString(core::StringView levelText);

// The model's numbering lists for the instances read, in list order.
void AddNumberingListInfos(WordProcessingMLBaseImporter& importer);
// Each paragraph style's numbering reference.
void ApplyParagraphStyleNumberingInfos(WordProcessingMLBaseImporter& importer);
// Numbering styles tied to their lists.
void LinkNumberingStyleInfos(WordProcessingMLBaseImporter& importer);

}  // namespace qv::wp
