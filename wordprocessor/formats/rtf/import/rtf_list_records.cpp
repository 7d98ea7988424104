// The list records and the display format of a level.
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"

#include <string>

#include "wordprocessor/model/numbering/list_level_info.h"

namespace qv::wp {

// Holds the list data that an RTF import gathers before it becomes model lists, and turns a
// level's raw text and placeholder positions into the model's display format. A new level starts
// at 1 with a tab and the format "%0:s.", which stands until a caller sets another. The records
// for old-style numbering are copied deeply, each description being cloned.
RtfListLevel::RtfListLevel(wp::DocumentModel* documentModel) : ListLevel(documentModel) {
  ListLevelProperties& properties = GetListLevelProperties();
  properties.SetStart(1);
  properties.SetSeparator(u'\t');
  properties.SetDisplayFormatString(u"%0:s.");
  properties.SetRelativeRestartLevel(0);
}

core::String RtfListLevel::CreateDisplayFormatString() const {
  if (Text.empty()) return {};
  const size_t length = Text.size();
  // The list of cut points runs from 0, the length character, over the placeholders to the end.
  // For the text 2, 0, "." with the number string 1, it is 0, 1, 3: no literal before the
  // placeholder, then "%0:s", then ".", giving "%0:s.".
  std::vector<size_t> positions{0};
  // At most nine placeholders are used, and positions beyond the text are dropped.
  for (size_t i = 0; i < Number.size() && i < 9; ++i)
    if (Number[i] <= length) positions.push_back(Number[i]);
  positions.push_back(length);

  core::String result;
  auto appendLiteral = [&](size_t from, size_t to) {
    // Starting one past the cut point skips the length character or the placeholder itself.
    for (size_t i = from + 1; i < to && i < length; ++i) {
      if (Text[i] == u'%') result += u'%';
      result += Text[i];
    }
  };
  appendLiteral(positions[0], positions[1]);
  for (size_t p = 1; p + 1 < positions.size(); ++p) {
    const size_t at = positions[p];
    const int32_t level = at < length ? Text[at] : 0;
    result += u'%';
    for (char c : std::to_string(level)) result += static_cast<char16_t>(c);
    result += u":s";
    appendLiteral(at, positions[p + 1]);
  }
  core::String cleaned;
  cleaned.reserve(result.size());
  // Drops control characters other than tab and line breaks, and 0xFFFF.
  for (char16_t c : result)
    if ((c >= 32 || c == u'\t' || c == u'\n' || c == u'\r') && c != 0xFFFF) cleaned += c;
  return cleaned;
}

void RtfListLevel::CopyFrom(ListLevel& source) {
  ListLevel::CopyFrom(source);
  // A plain model level has no raw strings, so copying from one leaves Number and Text unchanged.
  if (auto* rtf = dynamic_cast<RtfListLevel*>(&source)) {
    Number = rtf->Number;
    Text = rtf->Text;
  }
}

std::unique_ptr<ListLevel> RtfListLevel::CreateLevel() {
  return std::make_unique<RtfListLevel>(GetDocumentModel());
}

void RtfNumberingList::Reset() {
  ID = 0;
  Levels.clear();
  Name.clear();
  StyleName.clear();
  NumberingListType = RtfNumberingListType::Unknown;
  ParentStyleID = 0;
}

void RtfListOverrideLevel::CopyFrom(const RtfListOverrideLevel& source) {
  Level = source.Level;
  OverrideFormat = source.OverrideFormat;
  OverrideStartAt = source.OverrideStartAt;
  StartAt = source.StartAt;
}

RtfOldListLevelInfo::RtfOldListLevelInfo() {
  CharacterProperties.SetFontName(u"Times New Roman");
  CharacterProperties.SetDoubleFontSize(24);
  ListLevelProperties.SetStart(0);
  ListLevelProperties.SetFormat(RichTextNumberingFormat::Decimal);
  ListLevelProperties.SetAlignment(ListNumberAlignment::Left);
}

void RtfOldListLevelInfo::CopyFrom(const RtfOldListLevelInfo& source) {
  CharacterProperties.CopyFrom(source.CharacterProperties);
  ListLevelProperties.CopyFrom(source.ListLevelProperties);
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

// The index must not be negative. Asking an empty collection for index 2 creates three
// descriptions.
RtfOldListLevelInfo& RtfOldListLevelInfoCollection::GetItem(int32_t index) {
  while (Count() <= index) items_.push_back(std::make_unique<RtfOldListLevelInfo>());
  return *items_[static_cast<size_t>(index)];
}

void RtfOldListLevelInfoCollection::CopyFrom(const RtfOldListLevelInfoCollection& source) {
  // The source must be another collection, since this one is emptied first.
  items_.clear();
  for (const auto& item : source.items_) items_.push_back(item->Clone());
}

std::unique_ptr<RtfOldListLevelInfoCollection> RtfOldListLevelInfoCollection::Clone() const {
  auto clone = std::make_unique<RtfOldListLevelInfoCollection>();
  clone->CopyFrom(*this);
  return clone;
}

}  // namespace qv::wp
