// The numbering part: abstract lists, list instances and the id maps paragraphs and styles
// find their lists through.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

class WordProcessingMLBaseImporter;

// w:numbering: no list is read.
class NumberingsDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

struct OpenXmlAbstractNumberingInfo {
  core::String AbstractNumberingListId;
  int32_t AbstractNumberingIndex = -1;
};

// In file order; FindById gives the first record of the id.
class OpenXmlAbstractNumberingInfoCollection {
 public:
  OpenXmlAbstractNumberingInfo& Add(OpenXmlAbstractNumberingInfo info);
  const OpenXmlAbstractNumberingInfo* FindById(core::StringView id) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<std::unique_ptr<OpenXmlAbstractNumberingInfo>> items_;
  std::unordered_map<core::String, const OpenXmlAbstractNumberingInfo*> byId_;
};

struct OpenXmlNumberingListInfo {
  int32_t Id = 0;
  core::String AbstractNumberingListId;
  // The model's numbering list made for it; -1 until made.
  int32_t ListIndex = -1;
};

// In file order; FindById gives the first record of the id whose list was made.
class OpenXmlNumberingListInfoCollection {
 public:
  OpenXmlNumberingListInfo& Add(OpenXmlNumberingListInfo info);
  const OpenXmlNumberingListInfo* FindById(int32_t id) const;
  const std::vector<std::unique_ptr<OpenXmlNumberingListInfo>>& Items() const { return items_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::vector<std::unique_ptr<OpenXmlNumberingListInfo>> items_;
};

// The model's numbering lists for the instances read, in list order.
void AddNumberingListInfos(WordProcessingMLBaseImporter& importer);
// Each paragraph style's numbering reference.
void ApplyParagraphStyleNumberingInfos(WordProcessingMLBaseImporter& importer);
// Numbering styles tied to their lists.
void LinkNumberingStyleInfos(WordProcessingMLBaseImporter& importer);

}  // namespace qv::wp
