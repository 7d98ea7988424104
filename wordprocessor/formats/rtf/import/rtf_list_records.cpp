// The old numbering records.
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"

namespace qv::wp {

void RtfOldListLevelInfo::CopyFrom(const RtfOldListLevelInfo& source) {
  IncludeInformationFromPreviousLevel = source.IncludeInformationFromPreviousLevel;
  Indent = source.Indent;
  SkipNumbering = source.SkipNumbering;
  TextAfter = source.TextAfter;
  TextBefore = source.TextBefore;
}

std::unique_ptr<RtfOldListLevelInfo> RtfOldListLevelInfo::Clone() const {
  auto clone = std::make_unique<RtfOldListLevelInfo>();
  clone->CopyFrom(*this);
  return clone;
}

RtfOldListLevelInfo& RtfOldListLevelInfoCollection::GetItem(int32_t index) {
  while (Count() <= index) items_.push_back(std::make_unique<RtfOldListLevelInfo>());
  return *items_[static_cast<size_t>(index)];
}

void RtfOldListLevelInfoCollection::CopyFrom(const RtfOldListLevelInfoCollection& source) {
  items_.clear();
  for (const auto& item : source.items_) items_.push_back(item->Clone());
}

std::unique_ptr<RtfOldListLevelInfoCollection> RtfOldListLevelInfoCollection::Clone() const {
  auto clone = std::make_unique<RtfOldListLevelInfoCollection>();
  clone->CopyFrom(*this);
  return clone;
}

}  // namespace qv::wp
