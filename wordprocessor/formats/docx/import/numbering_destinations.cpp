// Numbering destinations, the id maps and the numbering passes.
#include "wordprocessor/formats/docx/import/numbering_destinations.h"

#include "wordprocessor/formats/docx/import/openxml_importer.h"

namespace qv::wp {

OpenXmlAbstractNumberingInfo& OpenXmlAbstractNumberingInfoCollection::Add(
    OpenXmlAbstractNumberingInfo info) {
  items_.push_back(std::make_unique<OpenXmlAbstractNumberingInfo>(std::move(info)));
  byId_.try_emplace(items_.back()->AbstractNumberingListId, items_.back().get());
  return *items_.back();
}

const OpenXmlAbstractNumberingInfo* OpenXmlAbstractNumberingInfoCollection::FindById(
    core::StringView id) const {
  auto it = byId_.find(core::String(id));
  return it == byId_.end() ? nullptr : it->second;
}

OpenXmlNumberingListInfo& OpenXmlNumberingListInfoCollection::Add(OpenXmlNumberingListInfo info) {
  items_.push_back(std::make_unique<OpenXmlNumberingListInfo>(std::move(info)));
  return *items_.back();
}

const OpenXmlNumberingListInfo* OpenXmlNumberingListInfoCollection::FindById(int32_t id) const {
  for (const auto& info : items_)
    if (info->Id == id && info->ListIndex >= 0) return info.get();
  return nullptr;
}

// Without lists read, no pass has anything to do.
void AddNumberingListInfos(WordProcessingMLBaseImporter&) {}
void ApplyParagraphStyleNumberingInfos(WordProcessingMLBaseImporter&) {}
void LinkNumberingStyleInfos(WordProcessingMLBaseImporter&) {}

}  // namespace qv::wp
