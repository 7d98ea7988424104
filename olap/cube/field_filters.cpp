// Field filters and their attribute filters.
#include "olap/cube/field_filters.h"

#include "olap/cube/fields.h"
#include "olap/cube/filter_arrays.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/ranges.h"
#include "olap/cube/tree.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;

// ---- the list

CubeFieldFilter* CubeFieldFilters::Add(std::unique_ptr<CubeFieldFilter> filter) {
  // Filters are held by pointer, so the returned address stays good when the vector grows, until
  // Delete or Clear removes the filter.
  items_.push_back(std::move(filter));
  return items_.back().get();
}

void CubeFieldFilters::Delete(int32_t index) {
  // An index outside the list is ignored. Later filters move down by one.
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
}

// ---- names

core::String FieldFilterTypeName(const CommonField& field) {
  // Whatever is neither a date path nor a time path, calculated and attribute fields included,
  // counts as "uvfield". The strings are written to XML and compared on reading, so changing one
  // stops saved filters from matching.
  if (dynamic_cast<const CommonDatePathField*>(&field)) return u"datepathfield";
  if (dynamic_cast<const CommonTimePathField*>(&field)) return u"timepathfield";
  return u"uvfield";
}

CubeFieldFilter* MatchFieldFilter(const CubeFieldFilters& filters, core::StringView name,
                                  core::StringView type) {
  for (int32_t i = 0; i < filters.Count(); ++i) {
    CubeFieldFilter* f = filters.GetItem(i);
    // Name and kind must both agree, so a date path and a plain attribute that share a name are
    // told apart. The first match wins.
    if (f->Field()->CubeFieldName() == name && FieldFilterTypeName(*f->Field()) == type) return f;
  }
  return nullptr;
}

// ---- the field filter

CubeFieldFilter::CubeFieldFilter(UVFilter* uvFilter, CommonField* field, CubeFieldFilter* master)
    : uvFilter_(uvFilter), master_(master), field_(field) {
  // The array's class is fixed here for the life of the filter: path fields get the split array,
  // other fields the unique-value one. It must exist before the manager's setting is passed on.
  if (dynamic_cast<CommonStdPathField*>(field))
    array_ = std::make_unique<NewStdSplitFilterArray>(this);
  else
    array_ = std::make_unique<NewUVFilterArray>(this);
  if (FilterManager* m = uvFilter_ ? uvFilter_->Manager() : nullptr)
    array_->SetOnlyAvailableSupport(m->OnlyAvailableSupport());
  CreateAttributeFilters();
}

CubeFieldFilter::~CubeFieldFilter() {
  // Left to themselves, the members would go in reverse order of declaration, array_ before
  // attributes_. The explicit order removes the attribute filters while this filter's array still
  // exists.
  attributes_.Clear();
  array_.reset();
}

void CubeFieldFilter::CreateAttributeFilters() {
  if (!field_->GetFields()) return;
  // Each new filter builds the filters of its own sub-fields in its constructor, so this loop
  // creates the whole subtree, in the order of the field's list.
  for (int32_t i = 0; i < field_->GetFields()->Count(); ++i)
    attributes_.Add(
        std::make_unique<CubeFieldFilter>(uvFilter_, field_->GetFields()->GetItem(i), this));
}

void CubeFieldFilter::BeginManagerChange() const {
  if (FilterManager* m = uvFilter_ ? uvFilter_->Manager() : nullptr) m->BeginChange();
}

void CubeFieldFilter::EndManagerChange() const {
  FilterManager* m = uvFilter_ ? uvFilter_->Manager() : nullptr;
  if (!m) return;
  // Tells the manager whether the change touched an active filter. Every BeginManagerChange must
  // be paired with this call on the same path.
  m->EndChange({uvFilter_->Active() ? ChangeInFilters::chf_ActivedFilterChanged
                                    : ChangeInFilters::chf_NonActivedFilterChanged});
}

void CubeFieldFilter::ChangeCountFilteredFields(int32_t delta) {
  if (delta == 0) return;
  countFilteredFields_ += delta;
  // Only the topmost filter reports to the UV filter; the others pass the change to their master.
  // A delta of +1 on an attribute filter one level down thus adds 1 to its own count, 1 to its
  // master's and 1 to the UV filter's.
  if (master_)
    master_->ChangeCountFilteredFields(delta);
  else if (uvFilter_)
    uvFilter_->ChangeCountFilteredFields(delta);
}

// ---- records

bool CubeFieldFilter::IsRecordPassed(int32_t record) {
  // The array's own test comes first and is skipped when nothing is filtered in it. A record
  // passes only if no attribute filter rejects it either.
  if (array_->HasFilteredValues() && !array_->IsRecordPassed(record)) return false;
  for (int32_t i = 0; i < attributes_.Count(); ++i) {
    CubeFieldFilter* a = attributes_.GetItem(i);
    if (a->HasFilteredValues() && !a->IsRecordPassed(record)) return false;
  }
  return true;
}

void CubeFieldFilter::CountRecordRejections(int32_t record, int32_t& count,
                                            CubeFieldFilter*& rejecting) {
  if (array_->HasFilteredValues() && !array_->IsRecordPassed(record)) {
    // `count` and `rejecting` carry over from earlier calls, so a filter found before is kept. If
    // `count` arrives as 1, the first rejection here makes it 2 and ends the check.
    if (!rejecting) rejecting = this;
    if (++count > 1) return;
  }
  for (int32_t i = 0; i < attributes_.Count(); ++i) {
    CubeFieldFilter* a = attributes_.GetItem(i);
    // An attribute filter adds at most 1, however many filters below it reject the record, because
    // IsRecordPassed gives one answer for its whole subtree.
    if (!a->HasFilteredValues() || a->IsRecordPassed(record)) continue;
    if (!rejecting) rejecting = a;
    if (++count > 1) return;
  }
}

// ---- pass state

bool CubeFieldFilter::GetFilter(int32_t index) const {
  return array_->GetFilter(index);
}
void CubeFieldFilter::SetFilter(int32_t index, bool pass) {
  array_->SetFilter(index, pass);
}
bool CubeFieldFilter::GetFilterByValue(const core::Variant& value) const {
  return array_->GetFilterByValue(value);
}
void CubeFieldFilter::SetFilterByValue(const core::Variant& value, bool pass) {
  array_->SetFilterByValue(value, pass);
}
bool CubeFieldFilter::GetAvailable(int32_t index) const {
  return array_->GetAvailable(index);
}
void CubeFieldFilter::SetAllFilter() {
  array_->SetAllFilter();
}
void CubeFieldFilter::SetNoneFilter() {
  array_->SetNoneFilter();
}
void CubeFieldFilter::InverseFilter() {
  array_->InverseFilter();
}
void CubeFieldFilter::SetRangeFilter(const Ranges& ranges) {
  array_->SetRangeFilter(ranges);
}
const Ranges& CubeFieldFilter::GetRangeFilter() const {
  return array_->GetRangeFilter();
}
UVFilterType CubeFieldFilter::GetUVFilterType() const {
  return array_->GetUVFilterType();
}
void CubeFieldFilter::SetUVFilterType(UVFilterType type) {
  array_->SetUVFilterType(type);
}
int32_t CubeFieldFilter::UVSingleIndex() const {
  return array_->UVSingleIndex();
}
void CubeFieldFilter::SetUVSingleIndex(int32_t index) {
  array_->SetUVSingleIndex(index);
}
int32_t CubeFieldFilter::UVCount() const {
  return array_->GetUVCount();
}
int32_t CubeFieldFilter::FilteredValuesCount() const {
  return array_->FilterCount();
}

int32_t CubeFieldFilter::UVAvailableCount() const {
  const FilterManager* m = uvFilter_ ? uvFilter_->Manager() : nullptr;
  // The separate available count is used only while the manager supports availability; otherwise
  // every value counts as available.
  return m && m->OnlyAvailableSupport() ? uvAvailableCount_ : UVCount();
}

void CubeFieldFilter::SetGroupSingleIndex(int32_t groupIndex) {
  // In single mode nothing changes. Otherwise all values are cleared and the group's values set
  // inside one manager change.
  if (GetUVFilterType() == UVFilterType::uvft_Single) return;
  BeginManagerChange();
  array_->SetNoneFilter();
  const int32_t n = field_->GetGroupUVCount(groupIndex);
  for (int32_t k = 0; k < n; ++k)
    array_->SetFilter(field_->GetGroupUVIndexByOrder(groupIndex, k), true);
  EndManagerChange();
}

CheckState CubeFieldFilter::GetStateOfGroup(int32_t groupIndex) const {
  const int32_t n = field_->GetGroupUVCount(groupIndex);
  int32_t passing = 0;
  for (int32_t k = 0; k < n; ++k)
    if (array_->GetFilter(field_->GetGroupUVIndexByOrder(groupIndex, k))) ++passing;
  // An empty group has no passing values and so reads as unchecked. With three values, two passing
  // give gray and three give checked.
  if (passing == 0) return CheckState::csUnchecked;
  return passing == n ? CheckState::csChecked : CheckState::csGrayed;
}

void CubeFieldFilter::SetStateOfGroup(int32_t groupIndex, CheckState state) {
  // Gray describes a mixed group and cannot be applied, so it is refused before the manager change
  // begins. Values outside the group keep their state, unlike in SetGroupSingleIndex.
  if (state == CheckState::csGrayed) return;
  BeginManagerChange();
  const int32_t n = field_->GetGroupUVCount(groupIndex);
  for (int32_t k = 0; k < n; ++k)
    array_->SetFilter(field_->GetGroupUVIndexByOrder(groupIndex, k),
                      state == CheckState::csChecked);
  EndManagerChange();
}

std::unique_ptr<Tree> CubeFieldFilter::BuildUVTree(bool showAvailable) const {
  auto tree = std::make_unique<Tree>();
  // The number itself is stored in the pointer, so a Data of null stands for 0 and must never be
  // dereferenced.
  auto data = [](int32_t v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); };
  if (field_->HasGroups()) {
    for (int32_t g = 0; g < field_->GroupCount(); ++g) {
      TreeNode* group = tree->AddChild(nullptr);
      group->Data = data(g);
      group->Tag = 512;
      for (int32_t k = 0; k < field_->GetGroupUVCount(g); ++k) {
        TreeNode* value = tree->AddChild(group);
        // Data holds the position inside the group, not the value's index: the second value of
        // group 3 stores 1, and GetGroupUVIndexByOrder(3, 1) gives its index. Values outside
        // groups likewise store their order among themselves.
        value->Data = data(k);
        value->Tag = 768;
      }
    }
    for (int32_t k = 0; k < field_->NonGroupUVCount(); ++k) {
      TreeNode* value = tree->AddChild(nullptr);
      value->Data = data(k);
      value->Tag = 1024;
    }
    return tree;
  }
  const int32_t n = UVCount();
  for (int32_t i = 0; i < n; ++i) {
    if (showAvailable && !array_->GetAvailable(i)) continue;
    TreeNode* value = tree->AddChild(nullptr);
    // Without groups Data is the value's index itself, and it keeps its gaps: if value 1 is
    // unavailable, the nodes hold 0, 2, 3.
    value->Data = data(i);
    value->Tag = 256;
  }
  return tree;
}

// ---- transactions

void CubeFieldFilter::BeginUpdateFilter() {
  array_->SaveState();
  for (int32_t i = 0; i < attributes_.Count(); ++i) attributes_.GetItem(i)->BeginUpdateFilter();
}

bool CubeFieldFilter::EndUpdateFilter() {
  bool result = array_->AcceptState();
  for (int32_t i = 0; i < attributes_.Count(); ++i)
    result = attributes_.GetItem(i)->EndUpdateFilter() && result;
  return result;
}

void CubeFieldFilter::RollBackFilter() {
  array_->RestoreState();
  for (int32_t i = 0; i < attributes_.Count(); ++i) attributes_.GetItem(i)->RollBackFilter();
}

void CubeFieldFilter::ResetFieldFilter() {
  array_->Reset();
  for (int32_t i = 0; i < attributes_.Count(); ++i) attributes_.GetItem(i)->ResetFieldFilter();
}

void CubeFieldFilter::BeginUpdateField() {
  // Unlike the filter transaction above, the field transaction covers this filter's array alone
  // and does not descend to the attribute filters.
  array_->BeginUpdateField();
}
bool CubeFieldFilter::EndUpdateField() {
  return array_->EndUpdateField();
}
void CubeFieldFilter::RollBackField() {
  array_->RollBackField();
}

// ---- structure

void CubeFieldFilter::ForEach(const std::function<void(CubeFieldFilter&)>& visit) {
  visit(*this);
  for (int32_t i = 0; i < attributes_.Count(); ++i) attributes_.GetItem(i)->ForEach(visit);
}

CubeFieldFilter* CubeFieldFilter::FindByField(const CommonField* field) {
  if (field_ == field) return this;
  for (int32_t i = 0; i < attributes_.Count(); ++i)
    if (CubeFieldFilter* f = attributes_.GetItem(i)->FindByField(field)) return f;
  return nullptr;
}

void CubeFieldFilter::RebuildAttributeFilters() {
  const int32_t own = array_->HasFilteredValues() ? 1 : 0;
  // The count includes the attribute filters about to go, so it is brought back to this filter's
  // own share, here and above. With a count of 3 and an own filter set, the delta is 1 - 3 = -2.
  ChangeCountFilteredFields(own - countFilteredFields_);
  attributes_.Clear();
  CreateAttributeFilters();
}

void CubeFieldFilter::AddAttributeFilter(int32_t index) {
  if (!field_->GetFields() || index < 0 || index >= field_->GetFields()->Count()) return;
  // The filter goes to the end of the list, where Fields::Add also puts a new sub-field, so
  // filters and sub-fields keep matching positions.
  attributes_.Add(
      std::make_unique<CubeFieldFilter>(uvFilter_, field_->GetFields()->GetItem(index), this));
}

void CubeFieldFilter::RemoveAttributeFilter(int32_t index) {
  if (index < 0 || index >= attributes_.Count()) return;
  // The counts are taken off before Delete, while the filter and its count can still be read; the
  // ones above would otherwise keep counting it.
  ChangeCountFilteredFields(-attributes_.GetItem(index)->CountFilteredFields());
  attributes_.Delete(index);
}

// ---- the XML form

void CubeFieldFilter::SaveToXML(XMLItem& item) const {
  XMLItem* own = item.Add(u"field");
  own->SetProp(u"name", field_->CubeFieldName());
  own->SetProp(u"type", FieldFilterTypeName(*field_));
  array_->SaveToXML(*own);
  if (attributes_.Count() > 0) {
    XMLItem* list = own->Add(u"attributes");
    for (int32_t i = 0; i < attributes_.Count(); ++i) attributes_.GetItem(i)->SaveToXML(*list);
    // Attribute filters that had nothing to store remove their own items again, which can leave
    // this list empty; it is then dropped too.
    if (list->Count() == 0) own->DeleteItem(own->IndexOf(list));
  }
  // A filter whose array and attributes added no child leaves no trace, so the XML names only
  // fields with something to restore.
  if (own->Count() == 0) item.DeleteItem(item.IndexOf(own));
}

void CubeFieldFilter::LoadFromXML(const XMLItem& item) {
  for (int32_t k = 0; k < item.Count(); ++k) {
    const XMLItem* child = item.GetItems(k);
    if (child->Name() == u"values") {
      array_->LoadFromXML(*child);
    } else if (child->Name() == u"attributes") {
      for (int32_t j = 0; j < child->Count(); ++j) {
        const XMLItem* field = child->GetItems(j);
        // Items of another name, and fields that match no present attribute filter, are skipped
        // without an error, so a filter saved for a different set of attributes loads in part.
        if (field->Name() != u"field") continue;
        if (CubeFieldFilter* f =
                MatchFieldFilter(attributes_, field->GetProp(u"name"), field->GetProp(u"type")))
          f->LoadFromXML(*field);
      }
    }
  }
}

}  // namespace qv::olap
