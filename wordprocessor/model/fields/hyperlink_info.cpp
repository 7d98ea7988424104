// Hyperlink infos by field index.
#include "wordprocessor/model/fields/hyperlink_info.h"

#include "core/exception.h"
#include "wordprocessor/model/units/exceptions.h"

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

core::String HyperlinkInfo::CreateUrl() const {
  if (navigateUri_.empty()) return {};
  if (anchor_.empty()) return navigateUri_;
  return navigateUri_ + u"#" + anchor_;
}

int32_t HyperlinkInfoCollection::IndexOfInfo(const HyperlinkInfo* info) const {
  for (size_t i = 0; i < infos_.size(); ++i)
    if (infos_[i].get() == info) return static_cast<int32_t>(i);
  return -1;
}

HyperlinkInfo* HyperlinkInfoCollection::Hold(std::unique_ptr<HyperlinkInfo> info) {
  if (!info) return nullptr;
  infos_.push_back(std::move(info));
  return infos_.back().get();
}

void HyperlinkInfoCollection::Add(int32_t fieldIndex, std::unique_ptr<HyperlinkInfo> info) {
  if (IsHyperlink(fieldIndex)) throw core::ArgumentException(u"Duplicates not allowed");
  SetItem(fieldIndex, std::move(info));
}

void HyperlinkInfoCollection::SetItem(int32_t fieldIndex, std::unique_ptr<HyperlinkInfo> info) {
  SetItem(fieldIndex, Hold(std::move(info)));
}

void HyperlinkInfoCollection::SetItem(int32_t fieldIndex, HyperlinkInfo* heldInfo) {
  const int32_t index = heldInfo ? IndexOfInfo(heldInfo) : -1;
  if (heldInfo && index < 0) RaiseInternalError();
  indexes_[fieldIndex] = index;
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
  if (deltaIndex == 0) return;
  std::vector<std::map<int32_t, int32_t>::node_type> moved;
  for (auto it = indexes_.lower_bound(from); it != indexes_.end();)
    moved.push_back(indexes_.extract(it++));
  for (auto& node : moved) {
    node.key() += deltaIndex;
    indexes_.insert_or_assign(node.key(), node.mapped());
  }
}

// Instructions.

namespace hyperlink_info_impl {
// A value in quotes: backslashes doubled where asked (the address), a quote written as
// backslash and quote.
core::String Quoted(const core::String& value, bool doubleBackslashes) {
  core::String result = u"\"";
  for (const char16_t c : value) {
    if (c == u'\\' && doubleBackslashes)
      result += u"\\\\";
    else if (c == u'"')
      result += u"\\\"";
    else
      result += c;
  }
  return result + u"\"";
}
}  // namespace hyperlink_info_impl

core::String HyperlinkInstructionBuilder::GetLocation() const {
  return hyperlink_info_impl::Quoted(info_.NavigateUri(), true);
}

core::String HyperlinkInstructionBuilder::GetSwitches() const {
  const std::pair<char16_t, const core::String*> switches[] = {
      {u'l', &info_.Anchor()}, {u'o', &info_.ToolTip()}, {u't', &info_.Target()}};
  core::String result;
  for (const auto& [letter, value] : switches) {
    if (value->empty()) continue;
    if (!result.empty()) result += u' ';
    result += u'\\';
    result += letter;
    result += u' ';
    result += hyperlink_info_impl::Quoted(*value, false);
  }
  return result;
}

core::String HyperlinkInstructionBuilder::GetFieldInstruction() const {
  core::String result = FieldType();
  if (!info_.NavigateUri().empty()) result += u" " + GetLocation();
  const core::String switches = GetSwitches();
  if (!switches.empty()) result += u" " + switches;
  return result;
}

}  // namespace qv::wp
