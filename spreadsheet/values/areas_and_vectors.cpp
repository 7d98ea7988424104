// Area lists, value vectors and the palette lookup.
#include "spreadsheet/values/areas_and_vectors.h"

#include <algorithm>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/text/case_mapping.h"
#include "spreadsheet/values/mask_match.h"
#include "spreadsheet/values/number_format_elements.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

// Edits and queries an ordered list of areas, searches value vectors front to back and maps a
// colour to its palette index. The list's edits change items_ first and raise OnChange afterwards,
// so a handler already sees the new state. The two bulk assignments are built from Clear and Add,
// so handlers run several times and meet half-filled lists on the way. The vector searches step
// through GetNextItemIndex, which a subclass may override, and give -1 when nothing fits.
void SpreadSheetAreaList::Add(const Area& area) {
  items_.push_back(area);
  Changed();
}

// An index past the end appends, whereas Delete and SetItem ignore such an index and raise no
// event.
void SpreadSheetAreaList::Insert(size_t index, const Area& area) {
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), area);
  Changed();
}

void SpreadSheetAreaList::Delete(size_t index) {
  if (index >= items_.size()) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  Changed();
}

void SpreadSheetAreaList::SetItem(size_t index, const Area& area) {
  if (index >= items_.size()) return;
  items_[index] = area;
  Changed();
}

void SpreadSheetAreaList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void SpreadSheetAreaList::Assign(const std::vector<Area>& areas) {
  const std::vector<Area> copy = areas;  // the source may be this list
  Clear();
  // Replacing two areas with three raises OnChange four times: once in Clear, then once per Add.
  for (const Area& area : copy) Add(area);
}

void SpreadSheetAreaList::AssignFromString(StringView text) {
  Clear();
  size_t begin = 0;
  // With <=, an empty text or a trailing ";" still yields one empty piece. In "A1:B2;D4" the
  // pieces start at 0 and 6; then begin becomes 9, past the size of 8, and the loop ends.
  while (begin <= text.size()) {
    size_t end = text.find(u';', begin);
    if (end == StringView::npos) end = text.size();
    Area area;
    ReferenceTextToArea(core::Trim(text.substr(begin, end - begin)), area);
    if (IsValidArea(area)) Add(area);
    begin = end + 1;
  }
}

String SpreadSheetAreaList::ToString() const {
  String text;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) text.push_back(u';');
    text += AreaToReferenceTextNoSheet(items_[i]);
  }
  return text;
}

Area SpreadSheetAreaList::BoundingRect() const {
  if (items_.empty()) return Area{};
  // Starting from the first item, not from Area{}, keeps cell (0, 0) out of the bounds of a list
  // that lies elsewhere.
  Area bounds = items_[0];
  for (const Area& area : items_) bounds = UnionAreas(bounds, area);
  return bounds;
}

std::unique_ptr<SpreadSheetAreaList> SpreadSheetAreaList::Clone() const {
  auto copy = std::make_unique<SpreadSheetAreaList>();
  // Filling items_ directly raises no event, and the handlers of this list are not carried over to
  // the copy.
  copy->items_ = items_;
  return copy;
}

bool SpreadSheetAreaList::Contains(int32_t row, int32_t column) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Area& a) { return AreaContainsCell(a, row, column); });
}

bool SpreadSheetAreaList::Intersects(const Area& area) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Area& a) { return AreasIntersect(a, area); });
}

int32_t SpreadSheetVector::GetFirstZeroValueIndex() const {
  const int32_t length = Length();
  // A negative index from GetNextItemIndex ends the search just as one at or past the length does.
  for (int32_t i = 0; i >= 0 && i < length; i = GetNextItemIndex(i, true)) {
    const core::Variant value = GetItem(i).Value;
    if (value.Type() != core::VariantType::Boolean && IsNumericVariant(value) &&
        VariantToDouble(value) == 0)
      return i;
  }
  return -1;
}

namespace area_list_detail {
core::Variant Upper(const core::Variant& value) {
  if (value.Type() != core::VariantType::String) return value;
  return core::Variant(platform::text::ToUpperBuffer(value.AsString()));
}
}  // namespace area_list_detail

int32_t SpreadSheetVector::GetItemIndex(const core::Variant& value, bool needMaskSearch) const {
  const core::Variant search = area_list_detail::Upper(value);
  const int32_t length = Length();
  for (int32_t i = 0; i >= 0 && i < length; i = GetNextItemIndex(i, true)) {
    const core::Variant item = area_list_detail::Upper(GetItem(i).Value);
    if (needMaskSearch) {
      // The whole item must match: "a?c" finds ABC, not ABCD.
      if (MaskMatch(search, item, 1, true, MaskMatchMode::WholeText) == 1) return i;
      continue;
    }
    // The try stands inside the loop so that one item that cannot be compared does not end the
    // search for the later ones.
    try {
      if (VarCompare(search, item, true) == 0) return i;
    } catch (const core::Exception&) {
      // Values without an order (arrays) equal nothing.
    }
  }
  return -1;
}

int IndexOfPaletteColor(Color color) {
  const Color* palette = DefaultPalette();
  for (int i = 0; i < kDefaultPaletteSize; ++i)
    if (palette[i] == color) return i;
  return -1;
}

}  // namespace qv::sheet
