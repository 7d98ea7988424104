// Region fields, their lists, the region containers and the moves between regions.
#include "olap/slice/fields_container.h"

#include <algorithm>

#include "olap/cube/formats.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/top_n.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;
using C = ChangeInSlice;
using R = RegionOfField;

// Regions outside the four cases give chs_None, which KindsOf turns into an empty set, so a field
// elsewhere still closes its change but reports no kind.
ChangeInSlice RegionDataChange(RegionOfField region) {
  switch (region) {
    case R::rf_Page:
      return C::chs_Page;
    case R::rf_CapXAx:
      return C::chs_XAxis;
    case R::rf_CapYAx:
      return C::chs_YAxis;
    case R::rf_CapFacts:
      return C::chs_Fact;
    default:
      return C::chs_None;
  }
}

ChangeInSlice RegionCaptionChange(RegionOfField region) {
  switch (region) {
    case R::rf_Page:
      return C::chs_CapPage;
    case R::rf_CapXAx:
      return C::chs_CapXAxis;
    case R::rf_CapYAx:
      return C::chs_CapYAxis;
    case R::rf_CapFacts:
      return C::chs_CapMeasures;
    default:
      return C::chs_None;
  }
}

// rf_CapFacts has no case here, so a caller that asks for that region gets chs_None.
// SliceContainer::SetAlignment therefore asks with the region that hosts the measures instead.
ChangeInSlice RegionCaptionWidthChange(RegionOfField region) {
  switch (region) {
    case R::rf_Page:
      return C::chs_CapPageWidth;
    case R::rf_CapXAx:
      return C::chs_CapXWidth;
    case R::rf_CapYAx:
      return C::chs_CapYWidth;
    default:
      return C::chs_None;
  }
}

namespace {
// A kind of "none" closes a change without kinds.
ChangesInSlice KindsOf(ChangeInSlice kind) {
  return kind == C::chs_None ? ChangesInSlice{} : ChangesInSlice{kind};
}
}  // namespace

// ---- region fields

CommonFieldOfRegion::CommonFieldOfRegion(CommonFieldsOfRegion* owner) : owner_(owner) {}

CommonFieldOfRegion::CommonFieldOfRegion(CommonFieldsOfRegion* owner, const String& name,
                                         const String& caption)
    : owner_(owner), caption_(caption), name_(name) {}

CommonFieldOfRegion::~CommonFieldOfRegion() = default;

// Null for a field without an owner list or whose list has no container. The setters below then
// store the value and open no change.
Slice* CommonFieldOfRegion::GetSlice() const {
  return owner_ && owner_->Container() ? owner_->Container()->GetSlice() : nullptr;
}

RegionOfField CommonFieldOfRegion::Region() const {
  return owner_ && owner_->Container() ? owner_->Container()->Region() : R::rf_None;
}

// A field that was taken out of its list keeps its owner pointer, so this gives -1 while GetSlice
// and Region still answer for the old container.
int32_t CommonFieldOfRegion::Index() const {
  return owner_ ? owner_->GetIndexOf(this) : -1;
}

String CommonFieldOfRegion::Caption() const {
  return caption_.empty() ? name_ : caption_;
}

void CommonFieldOfRegion::SetCaption(const String& value) {
  // The comparison is with the stored caption, not with what Caption returns. Storing an empty
  // string makes Caption fall back to the name again.
  if (value == caption_) return;
  caption_ = value;
  NotifyValueChange();
}

int32_t CommonFieldOfRegion::CaptionWidth() const {
  if (captionWidth_ != 0) return captionWidth_;
  const Slice* slice = GetSlice();
  return slice ? slice->DefaultColWidth() : 0;
}

void CommonFieldOfRegion::SetCaptionWidth(int32_t value) {
  Slice* slice = GetSlice();
  // A width equal to the slice's default is stored as 0, so the field keeps following the default
  // when that changes later.
  if (slice && value == slice->DefaultColWidth()) value = 0;
  if (value == captionWidth_) return;
  if (slice) slice->StartChange();
  captionWidth_ = value;
  // With synchronized widths a Y axis field takes its caption width as its own width too. The
  // value passed on is the normalised one, so the default width arrives in SetWidth as 0.
  if (slice && Region() == R::rf_CapYAx && slice->SyncronizeYFieldsWidth() &&
      dynamic_cast<AxisField*>(this) && Width() != value)
    SetWidth(value);
  // Pairs with the StartChange above. Both depend on GetSlice, so a field without a slice neither
  // opens nor closes a change.
  CloseChange(KindsOf(RegionCaptionWidthChange(Region())));
}

void CommonFieldOfRegion::SetAlignment(olap::Alignment value) {
  if (value == alignment_) return;
  if (Slice* slice = GetSlice()) slice->StartChange();
  alignment_ = value;
  // Alignment has no kind of its own and travels under the caption width kind.
  CloseChange(KindsOf(RegionCaptionWidthChange(Region())));
}

void CommonFieldOfRegion::CloseChange(ChangesInSlice changes) {
  if (Slice* slice = GetSlice()) slice->StopChange(changes);
}

// The new value is already stored when this runs; the start and stop pair has nothing between it
// and serves to deliver the kind.
void CommonFieldOfRegion::NotifyValueChange() {
  if (Slice* slice = GetSlice()) {
    slice->StartChange();
    slice->StopChange(KindsOf(RegionDataChange(Region())));
  }
}

void CommonFieldOfRegion::NotifyCaptionChange() {
  if (Slice* slice = GetSlice()) {
    slice->StartChange();
    slice->StopChange(KindsOf(RegionCaptionChange(Region())));
  }
}

void CommonFieldOfRegion::NotifyScriptChange() {
  if (Slice* slice = GetSlice()) {
    slice->StartChange();
    ChangesInSlice kinds = KindsOf(RegionCaptionChange(Region()));
    kinds.Include(C::chs_Script);
    slice->StopChange(kinds);
  }
}

void CommonFieldOfRegion::BeginUpdate() {
  if (Slice* slice = GetSlice()) slice->StartChange();
}

// Closes the change opened by BeginUpdate and adds no kind of its own, so the two calls must be
// balanced.
void CommonFieldOfRegion::EndUpdate() {
  CloseChange({});
}

void CommonFieldOfRegion::SaveToXML(XMLItem& item) const {
  item.SetName(u"field");
  item.SetProp(u"name", name_);
  // Writes the effective caption, so a field whose stored caption is empty comes back from XML
  // with its name as the stored caption.
  item.SetProp(u"caption", Caption());
  item.SetProp(u"alignment", EnumName(AlignmentNames(), alignment_));
  // The effective width is written too. With a default of 64, a stored 0 is saved as 64; loading
  // turns it back into 0 where the default is still 64, and keeps a fixed 64 where it is another
  // value.
  item.SetPropAsInteger(u"captionwidth", CaptionWidth());
  if (Format* format = HasDisplayFormat() ? DisplayFormat() : nullptr)
    format->ToXML(*item.Add(u"display_format"));
}

bool CommonFieldOfRegion::LoadFromXML(const XMLItem& item) {
  // The element name is checked before anything is assigned, so a refused element leaves the field
  // as it was.
  if (item.Name() != u"field") return false;
  name_ = item.GetProp(u"name");
  caption_ = item.GetProp(u"caption");
  if (name_.empty()) name_ = caption_;
  alignment_ =
      EnumFromName(AlignmentNames(), item.GetProp(u"alignment"), olap::Alignment::taLeftJustify);
  // Goes through the setter, unlike the members above, so that the default width becomes 0 again.
  // With a slice present this opens and closes a change when the width differs.
  SetCaptionWidth(item.GetPropAsInteger(u"captionwidth"));
  for (int32_t i = 0; i < item.Count(); ++i) {
    XMLItem* child = item.GetItems(i);
    if (child->Name() != u"display_format") continue;
    Format format;
    format.FromXML(*child);
    SetDisplayFormat(format);
  }
  return true;
}

// ---- lists

CommonFieldsOfRegion::~CommonFieldsOfRegion() = default;

int32_t CommonFieldsOfRegion::GetIndexOf(const CommonFieldOfRegion* field) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == field) return static_cast<int32_t>(i);
  return -1;
}

int32_t CommonFieldsOfRegion::GetIndexByName(StringView name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Name() == name) return static_cast<int32_t>(i);
  return -1;
}

// The list functions only keep order and ownership: they report no change and do not shift the
// measures. The container methods do both around them.
int32_t CommonFieldsOfRegion::Add(std::unique_ptr<CommonFieldOfRegion> field) {
  field->SetOwner(this);
  items_.push_back(std::move(field));
  return Count() - 1;
}

void CommonFieldsOfRegion::Insert(int32_t index, std::unique_ptr<CommonFieldOfRegion> field) {
  // Count() itself is allowed and appends. In a list of 4, index 9 becomes 4 and index -3 becomes
  // 0.
  index = std::clamp(index, 0, Count());
  field->SetOwner(this);
  items_.insert(items_.begin() + index, std::move(field));
}

void CommonFieldsOfRegion::Delete(int32_t index) {
  // Take gives null for an index outside the list, so such a call does nothing. Otherwise the
  // field has already left the list when it is destroyed.
  Take(index).reset();
}

// Ownership passes to the caller. The slot is emptied before the erase, so the erase destroys no
// field, and the owner pointer still names this list until Add or Insert replaces it.
std::unique_ptr<CommonFieldOfRegion> CommonFieldsOfRegion::Take(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  std::unique_ptr<CommonFieldOfRegion> field = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  return field;
}

// The target is the field's index in the finished list, counted after its removal: in a, b, c, d,
// moving 0 to 2 gives b, c, a, d. Indexes outside the list are ignored.
void CommonFieldsOfRegion::Move(int32_t from, int32_t to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  std::unique_ptr<CommonFieldOfRegion> field = std::move(items_[static_cast<size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(field));
}

void CommonFieldsOfRegion::Clear() {
  // Last first, so a field's destruction sees the list it leaves.
  while (!items_.empty()) items_.pop_back();
}

int32_t CommonFieldsOfRegion::IndexOfSliceField(const SliceField* sliceField) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    auto* field = dynamic_cast<const AxisField*>(items_[i].get());
    if (field && field->GetSliceField() == sliceField) return static_cast<int32_t>(i);
  }
  return -1;
}

// The cast is unchecked, while Add and Insert accept other field classes as well, so whoever fills
// an AxisFields list must put in AxisField objects only.
AxisField* AxisFields::GetItem(int32_t index) const {
  return static_cast<AxisField*>(CommonFieldsOfRegion::GetItem(index));
}

// ---- containers

SliceContainer::SliceContainer(Slice* slice, RegionOfField region)
    : slice_(slice), region_(region) {}

void SliceContainer::SetAlignment(olap::Alignment value) {
  if (value == alignment_) return;
  slice_->StartChange();
  alignment_ = value;
  RegionOfField region = region_;
  // The measures appear inside the region that hosts them, so it is that region's width kind that
  // has to be reported.
  if (region == R::rf_CapFacts) region = slice_->MeasuresContainer().Container()->Region();
  slice_->StopChange(KindsOf(RegionCaptionWidthChange(region)));
}

String RegionElementName(RegionOfField region) {
  switch (region) {
    case R::rf_Page:
      return u"page_fields";
    case R::rf_CapXAx:
      return u"xaxis_fields";
    case R::rf_CapYAx:
      return u"yaxis_fields";
    case R::rf_CapFacts:
      return u"measure_fields";
    default:
      return u"fields";
  }
}

void SliceContainer::SaveToXML(XMLItem& item) const {
  item.SetName(RegionElementName(region_));
  item.SetProp(u"alignment", EnumName(AlignmentNames(), alignment_));
}

// Assigns directly and opens no change, unlike SetAlignment. An unknown or missing alignment name
// becomes left justified.
void SliceContainer::LoadFromXML(const XMLItem& item) {
  alignment_ =
      EnumFromName(AlignmentNames(), item.GetProp(u"alignment"), olap::Alignment::taLeftJustify);
}

// The list receives a pointer to a container still under construction, which works because its
// constructor only stores it.
FieldsContainer::FieldsContainer(Slice* slice, RegionOfField region)
    : SliceContainer(slice, region), fields_(this) {}

FieldsContainer::~FieldsContainer() = default;

// The slice has one measures container and it names a single host, so at most one region answers
// true.
bool FieldsContainer::HoldsMeasures() const {
  return slice_->MeasuresContainer().Container() == this;
}

int32_t FieldsContainer::MeasuresPosition() const {
  if (!HoldsMeasures()) return -1;
  const int32_t p = slice_->MeasuresContainer().Position();
  // With 3 fields, a stored -1 or 5 gives 3, after the last field, while a stored 1 gives 1, just
  // before field 1.
  return p == -1 || p > fields_.Count() ? fields_.Count() : p;
}

bool FieldsContainer::ContainField(const SliceField* sliceField) const {
  return fields_.IndexOfSliceField(sliceField) >= 0;
}

bool FieldsContainer::RaiseBeforeAdd(const String& name) {
  // During loading the event is skipped and the add is allowed. A handler that leaves the flag
  // alone allows it as well.
  if (slice_->Loading() || !slice_->OnBeforeAddSliceFieldToRegion) return true;
  bool allow = true;
  slice_->OnBeforeAddSliceFieldToRegion(name, region_, allow);
  return allow;
}

void FieldsContainer::RaiseAfterAdd(int32_t index) {
  if (!slice_->Loading() && slice_->OnAfterAddSliceFieldToRegion)
    slice_->OnAfterAddSliceFieldToRegion(index, region_);
}

// A field already in this region is moved within the list; otherwise it is taken from another
// region, or created when no region has it. Both paths then shift the stored measures position so
// that the measures stay beside the right neighbours, with beforeMeasures deciding the tie when
// field and measures claim the same place.
bool FieldsContainer::AddFieldToRegion(SliceField* sliceField, int32_t index, const String& name,
                                       const String& caption, bool beforeMeasures) {
  if (!sliceField) return false;
  // Asked before StartChange, so a refusal leaves neither an open change nor a modified list.
  if (!RaiseBeforeAdd(name)) return false;
  MeasuresContainer& measures = slice_->MeasuresContainer();
  const int32_t current = fields_.IndexOfSliceField(sliceField);
  slice_->StartChange();
  ChangesInSlice kinds{region_ == R::rf_Page ? C::chs_Page : RegionCaptionChange(region_)};
  const bool measuresHere = HoldsMeasures();

  if (current >= 0) {
    // Already here: a drop on its own place only moves the measures to the side asked.
    if (current == index) {
      ChangesInSlice moved;
      if (measuresHere) {
        // Position p means the measures stand just before field p. For the field at 2, p = 2 puts
        // them ahead of it and p = 3 behind it, so asking for the field before the measures turns
        // 2 into 3, and the opposite turns 3 into 2.
        const int32_t p = measures.Position();
        if (p == index && beforeMeasures) measures.StorePosition(p + 1);
        if (p == index + 1 && !beforeMeasures) measures.StorePosition(p - 1);
        if (measures.Position() != p) {
          // The layout changed: the grid must hear of it.
          moved = kinds;
          moved.Include(C::chs_MeasuresFieldPosition);
          FieldsChanged();
        }
      }
      // The set is still empty unless the measures moved, but the change has to be closed either
      // way.
      slice_->StopChange(moved);
      return true;
    }
    // The field leaves its old place first, so the last valid target is Count() - 1, even if the
    // caller passed the count to mean the end.
    index = std::min(index, fields_.Count() - 1);
    fields_.Move(current, index);
    // A stored -1 means after the last field, whatever the count, and needs no shifting.
    if (measuresHere && measures.Position() != -1) {
      const int32_t p = measures.Position();
      // Moving forward past the measures takes one field from in front of them. With a, b,
      // measures, c, d (p = 2), moving a to index 3 gives b, measures, c, d, a, so p becomes 1.
      // The branch below is the reverse: moving d to index 0 gives d, a, b, measures, c and p = 3.
      if (index >= current) {
        if (p == index && beforeMeasures)
          measures.StorePosition(p + 1);
        else if (current < p && p < index)
          measures.StorePosition(p - 1);
      } else if ((p == index && beforeMeasures) || (current >= p && index < p)) {
        measures.StorePosition(p + 1);
      }
    }
  } else {
    std::unique_ptr<CommonFieldOfRegion> taken;
    const R sources[] = {R::rf_Page, R::rf_CapXAx, R::rf_CapYAx};
    for (R source : sources) {
      // The search ends with the first region that gives up the field.
      if (source == region_ || taken) continue;
      FieldsContainer* from = slice_->GetContainerOfRegion(source);
      const int32_t at = from->Fields().IndexOfSliceField(sliceField);
      if (at < 0) continue;
      auto* axisField = from->Fields().GetItem(at);
      // A field bound for the page region loses its top-N, and this is done while it is still
      // listed in its old region.
      if (region_ == R::rf_Page) axisField->TopNProcessor().SetActive(false);
      taken = from->Fields().Take(at);
      // The measures in the source region lose a field in front of them: position 2 becomes 1 when
      // field 0 leaves.
      if (from->HoldsMeasures() && measures.Position() != -1 && at < measures.Position())
        measures.StorePosition(measures.Position() - 1);
      // The source region's field list changed as well, so its kind joins that of the target in
      // the one change.
      kinds.Include(RegionCaptionChange(source));
      from->FieldsChanged();
    }
    if (taken) {
      auto* axisField = static_cast<AxisField*>(taken.get());
      // An active top-N survives the move only if the slice counts no more than one active.
      if (axisField->TopNProcessor().Active() && slice_->TopNs().ActiveCount() > 1)
        axisField->TopNProcessor().SetActive(false);
    } else {
      // The name and caption arguments matter only for a newly created field; one taken from
      // another region keeps its own.
      taken =
          std::make_unique<AxisField>(&fields_, caption.empty() ? sliceField->Caption() : caption,
                                      name.empty() ? sliceField->FieldName() : name, sliceField);
    }
    CommonFieldOfRegion* field = taken.get();
    // Insert clamps as well, but the measures shift and the after-add event below need the index
    // really used.
    index = std::clamp(index, 0, fields_.Count());
    fields_.Insert(index, std::move(taken));
    // Must follow Insert: SetCaptionWidth finds the slice and the region through the owner list
    // that Insert sets.
    if (region_ == R::rf_CapYAx && slice_->SyncronizeYFieldsWidth())
      field->SetCaptionWidth(field->Width());
    // With the measures at 1, a field inserted at 1 pushes them to 2 if it belongs before them;
    // otherwise they stay at 1 and the field follows them.
    if (measuresHere && measures.Position() != -1) {
      const int32_t p = measures.Position();
      if (index < p || (index == p && beforeMeasures)) measures.StorePosition(p + 1);
    }
  }
  // Runs before the event and the end of the change, so that handlers find the levels in step with
  // the list.
  FieldsChanged();
  RaiseAfterAdd(index);
  slice_->StopChange(kinds);
  return true;
}

void FieldsContainer::PositionToIndex(int32_t position, int32_t& index,
                                      bool& beforeMeasures) const {
  // For a, measures, b, c with the measures stored at 1, place 1 gives field index 1 before the
  // measures, and place 3 gives field index 2 after them. On the page region a stored -1 is level
  // 0, so place 2 gives field index 1.
  const int32_t level = MeasuresLevel();
  if (level == -1 || (slice_->MeasuresContainer().Position() != -1 && level >= position)) {
    index = position;
    beforeMeasures = true;
  } else {
    index = position - 1;
    beforeMeasures = false;
  }
}

bool FieldsContainer::MoveFieldToPosition(SliceField* sliceField, int32_t position,
                                          const String& name, const String& caption) {
  int32_t index = 0;
  bool before = true;
  PositionToIndex(position, index, before);
  const int32_t current = fields_.IndexOfSliceField(sliceField);
  // Taking the field out shifts its target down by one. In a, b, c without measures, moving a to
  // place 2 becomes index 1 and gives b, a, c.
  if (current >= 0 && current < index) --index;
  return AddFieldToRegion(sliceField, index, name, caption, before);
}

int32_t FieldsContainer::InsertMeasuresField(int32_t index) {
  MeasuresContainer& measures = slice_->MeasuresContainer();
  if (!RaiseBeforeAdd(measures.Caption())) return -1;
  slice_->StartChange();
  if (HoldsMeasures() && measures.Position() == index) {
    slice_->StopChange({});
    return index;
  }
  // The host is changed first because a position has meaning only among the fields of the hosting
  // region.
  if (!HoldsMeasures()) measures.MoveToContainer(this);
  measures.SetPosition(index);
  RaiseAfterAdd(index);
  slice_->StopChange({});
  // A stored -1, the end of the region, is returned as 0 so that it does not read as a refusal.
  return measures.Position() == -1 ? 0 : measures.Position();
}

int32_t FieldsContainer::InsertMeasuresAtPosition(int32_t position) {
  int32_t index = 0;
  bool before = true;
  PositionToIndex(position, index, before);
  return InsertMeasuresField(index);
}

bool FieldsContainer::DeleteMeasuresField() {
  // Deleting the measures from a region means moving them to the front of the page region, so the
  // slice keeps them. The page region itself refuses.
  return slice_->PageContainer().InsertMeasuresField(0) >= 0;
}

void FieldsContainer::DeleteField(int32_t index) {
  if (index < 0 || index >= fields_.Count()) return;
  if (!slice_->Loading() && slice_->OnBeforeRemoveSliceFieldFromRegion) {
    bool allow = true;
    slice_->OnBeforeRemoveSliceFieldFromRegion(fields_.GetItem(index)->Name(), region_, allow);
    if (!allow) return;
  }
  slice_->StartChange();
  fields_.Delete(index);
  MeasuresContainer& measures = slice_->MeasuresContainer();
  // Only a field in front of the measures shifts them: with the measures at 2, deleting field 0
  // gives 1, and deleting field 2 leaves 2.
  if (HoldsMeasures() && measures.Position() != -1 && index < measures.Position())
    measures.StorePosition(measures.Position() - 1);
  FieldsChanged();
  slice_->StopChange({region_ == R::rf_Page ? C::chs_Page : RegionCaptionChange(region_)});
}

void FieldsContainer::DeleteSliceField(const SliceField* sliceField) {
  const int32_t i = fields_.IndexOfSliceField(sliceField);
  if (i >= 0) DeleteField(i);
}

void FieldsContainer::SaveToXML(XMLItem& item) const {
  SliceContainer::SaveToXML(item);
  XMLItem* list = item.Add(u"fields");
  for (int32_t i = 0; i < fields_.Count(); ++i) fields_.GetItem(i)->SaveToXML(*list->Add());
}

void FieldsContainer::LoadFromXML(const XMLItem& item) {
  SliceContainer::LoadFromXML(item);
  // The old fields go even if the element has no "fields" list; the region is then left empty.
  fields_.Clear();
  const int32_t at = item.Find(u"fields");
  if (at >= 0) {
    const XMLItem* list = item.GetItems(at);
    for (int32_t i = 0; i < list->Count(); ++i) {
      // The owner is passed at once so that the field can reach the slice while it loads. Elements
      // that are not fields are dropped.
      auto field = std::make_unique<AxisField>(&fields_);
      if (field->LoadFromXML(*list->GetItems(i))) fields_.Add(std::move(field));
    }
  }
  FieldsChanged();
}

// ---- the page region

int32_t PageContainer::MeasuresLevel() const {
  if (!HoldsMeasures()) return -1;
  const int32_t p = slice_->MeasuresContainer().Position();
  if (p == -1) return 0;
  return p > Fields().Count() ? Fields().Count() : p;
}

int32_t PageContainer::AddFilterField(SliceField* sliceField, const String& name,
                                      const String& caption) {
  // Read before the add, which raises the count; the old count is the index of an appended field.
  const int32_t count = Fields().Count();
  return AddFieldToRegion(sliceField, count, name, caption, true) ? count : -1;
}

int32_t PageContainer::InsertFilterField(SliceField* sliceField, int32_t index, const String& name,
                                         const String& caption) {
  return AddFieldToRegion(sliceField, index, name, caption, true) ? index : -1;
}

}  // namespace qv::olap
