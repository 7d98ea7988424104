// Hyperlink infos by field index.
#include "wordprocessor/model/fields/hyperlink_info.h"

#include "core/exception.h"

namespace qv::wp {

const HyperlinkInfo& HyperlinkInfo::Empty() {
  static const HyperlinkInfo empty;
  return empty;
}

void HyperlinkInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const HyperlinkInfo&>(source);
  anchor_ = s.anchor_;
  navigateUri_ = s.navigateUri_;
  target_ = s.target_;
  toolTip_ = s.toolTip_;
  visited_ = s.visited_;
}

int32_t HyperlinkInfoCollection::Hold(std::unique_ptr<HyperlinkInfo> info) {
  if (!info) return -1;
  for (size_t i = 0; i < infos_.size(); ++i)
    if (infos_[i] == info) return static_cast<int32_t>(i);
  infos_.push_back(std::move(info));
  return Count() - 1;
}

void HyperlinkInfoCollection::Add(int32_t fieldIndex, std::unique_ptr<HyperlinkInfo> info) {
  if (IsHyperlink(fieldIndex)) throw core::ArgumentException(u"Duplicates not allowed");
  indexes_[fieldIndex] = Hold(std::move(info));
}

void HyperlinkInfoCollection::SetItem(int32_t fieldIndex, std::unique_ptr<HyperlinkInfo> info) {
  indexes_[fieldIndex] = Hold(std::move(info));
}

HyperlinkInfo* HyperlinkInfoCollection::Remove(int32_t fieldIndex) {
  const auto it = indexes_.find(fieldIndex);
  if (it == indexes_.end()) return nullptr;
  const int32_t index = it->second;
  indexes_.erase(it);
  return index >= 0 ? infos_[static_cast<size_t>(index)].get() : nullptr;
}

bool HyperlinkInfoCollection::TryGetHyperlinkInfo(int32_t fieldIndex, HyperlinkInfo*& info) const {
  const auto it = indexes_.find(fieldIndex);
  if (it == indexes_.end()) return false;
  info = it->second >= 0 ? infos_[static_cast<size_t>(it->second)].get() : nullptr;
  return true;
}

HyperlinkInfo* HyperlinkInfoCollection::GetItem(int32_t fieldIndex) const {
  HyperlinkInfo* info = nullptr;
  if (!TryGetHyperlinkInfo(fieldIndex, info))
    throw core::ArgumentOutOfRangeException(u"No hyperlink for field " +
                                            core::IntToStr(fieldIndex));
  return info;
}

void HyperlinkInfoCollection::Clear() {
  indexes_.clear();
  infos_.clear();
}

void HyperlinkInfoCollection::RecalcKeys(int32_t from, int32_t deltaIndex) {
  std::unordered_map<int32_t, int32_t> moved;
  moved.reserve(indexes_.size());
  for (const auto& [key, value] : indexes_) moved[key < from ? key : key + deltaIndex] = value;
  indexes_ = std::move(moved);
}

}  // namespace qv::wp
