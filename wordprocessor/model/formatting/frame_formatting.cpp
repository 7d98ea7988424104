// Frame values, records, caches, frame properties and merging.
#include "wordprocessor/model/formatting/frame_formatting.h"

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/formatting/document_cache.h"

namespace qv::wp {

// Info.

ParagraphFrameFormattingInfo::ParagraphFrameFormattingInfo() {
  // Both types are set because the zeroed word would read as Page for each. Column is 1 at bit 5
  // and Margin is 2 at bit 7, so a new info has the packed word 0x120, with both alignments at
  // None.
  SetHorizontalPositionType(ParagraphFrameHorizontalPositionType::Column);
  SetVerticalPositionType(ParagraphFrameVerticalPositionType::Margin);
}

// A source of another kind leaves this info as it is.
void ParagraphFrameFormattingInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = AsKind<ParagraphFrameFormattingInfo>(source)) *this = *s;
}

bool ParagraphFrameFormattingInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<ParagraphFrameFormattingInfo>(other);
  if (!o) return false;
  if (o == this) return true;
  // The packed word settles seven enumerations and the lock flag in one comparison. A bit set
  // above bit 18 through SetBooleanValue would make two otherwise equal infos differ.
  return packedValues_ == o->packedValues_ && verticalPosition_ == o->verticalPosition_ &&
         horizontalPosition_ == o->horizontalPosition_ &&
         horizontalPadding_ == o->horizontalPadding_ && verticalPadding_ == o->verticalPadding_ &&
         height_ == o->height_ && width_ == o->width_ && x_ == o->x_ && y_ == o->y_ &&
         dropCapVerticalHeightInLines_ == o->dropCapVerticalHeightInLines_;
}

// Takes the same ten fields as Equals, so equal infos hash alike. Equal values cancel out: a width
// and a height of 100 contribute 0 together, and swapping X and Y changes nothing, so a matching
// hash still needs Equals.
size_t ParagraphFrameFormattingInfo::GetHashCode() const {
  return packedValues_ ^ static_cast<uint32_t>(verticalPosition_) ^
         static_cast<uint32_t>(horizontalPosition_) ^ static_cast<uint32_t>(horizontalPadding_) ^
         static_cast<uint32_t>(verticalPadding_) ^ static_cast<uint32_t>(height_) ^
         static_cast<uint32_t>(width_) ^ static_cast<uint32_t>(x_) ^ static_cast<uint32_t>(y_) ^
         static_cast<uint32_t>(dropCapVerticalHeightInLines_);
}

// Differs from a new info in the alignments alone: Left is 1 at bit 9 and Inline is 4 at bit 12,
// which turns the packed word from 0x120 into 0x4320. Height, paddings and the drop cap keep the
// zeros of the construction.
std::unique_ptr<ParagraphFrameFormattingInfo>
ParagraphFrameFormattingInfoCache::CreateDefaultInfo() {
  auto info = std::make_unique<ParagraphFrameFormattingInfo>();
  info->SetWidth(0);
  info->SetHorizontalRule(ParagraphFrameHorizontalRule::Auto);
  info->SetX(0);
  info->SetY(0);
  info->SetHorizontalPositionType(ParagraphFrameHorizontalPositionType::Column);
  info->SetVerticalPositionType(ParagraphFrameVerticalPositionType::Margin);
  info->SetTextWrapType(ParagraphFrameTextWrapType::Auto);
  info->SetHorizontalPositionAlignment(ParagraphFrameHorizontalPositionAlignment::Left);
  info->SetVerticalPositionAlignment(ParagraphFrameVerticalPositionAlignment::Inline);
  return info;
}

void ParagraphFrameFormattingInfoCache::InitItems(
    const IDocumentModelUnitConverter* unitConverter) {
  // Must run first: it supplies item 0, and the append below then lands at index 1, which
  // DefaultItem reads.
  UniqueItemsCache::InitItems(unitConverter);
  Append(CreateDefaultInfo());  // without a lookup
}

// Record.

bool ParagraphFrameFormattingBase::Equals(const Cloneable& other) const {
  const auto* o = AsKind<ParagraphFrameFormattingBase>(other);
  if (!o) return false;
  // Records of two models go through the variant that tolerates a missing info. Within one model
  // the masks are compared first, then the infos by value, not by address.
  if (o->DocumentModel() != DocumentModel()) return EqualsForDifferentDocumentModel(*o);
  return Options() == o->Options() && Info()->Equals(*o->Info());
}

// The masks take part because Equals compares them too. A record without an info counts 0 for that
// part.
size_t ParagraphFrameFormattingBase::GetHashCode() const {
  return HashCombine(Info() ? Info()->GetHashCode() : 0, Options().Value);
}

bool ParagraphFrameFormattingBase::EqualsForDifferentDocumentModel(
    const IndexBasedObjectT<ParagraphFrameFormattingInfo, ParagraphFrameFormattingOptions>& other)
    const {
  // Two records that both lack an info are unequal here, since the test needs both infos to be
  // present.
  return Options() == other.Options() && Info() && other.Info() && Info()->Equals(*other.Info());
}

// The record setters ask this before they write. Without a model, or without capabilities on it,
// nothing can forbid the change and it is accepted.
bool ParagraphFrameFormattingBase::IsChangeAllowed() const {
  const CustomDocumentModel* model = DocumentModel();
  return !model || !model->DocumentCapabilities() ||
         model->DocumentCapabilities()->ParagraphFormattingAllowed();
}

// The early return needs both an equal value and a set mask. Setting width 0 on an unset frame,
// whose width already reads 0, still goes on and marks the width as given, which later keeps a
// style from supplying it. A refused change is silent: the setter returns before it touches value
// or mask.
#define QV_WP_FRAME_RECORD_SETTER(Name, Type)                                 \
  void ParagraphFrameFormattingBase::Set##Name(Type value) {                  \
    ParagraphFrameFormattingOptions options = Options();                      \
    if (Info()->Name() == value && options.GetValue(Mask::Use##Name)) return; \
    if (!IsChangeAllowed()) return;                                           \
    MutableInfo()->Set##Name(value);                                          \
    options.SetValue(Mask::Use##Name, true);                                  \
    SetOptions(options);                                                      \
  }
QV_WP_FRAME_PROPERTIES(QV_WP_FRAME_RECORD_SETTER)
#undef QV_WP_FRAME_RECORD_SETTER

ParagraphFrameFormattingCache::ParagraphFrameFormattingCache(CustomDocumentModel* documentModel)
    : UniqueItemsCache(documentModel->GetUnitConverter(), documentModel),
      emptyInfo_(std::make_unique<ParagraphFrameFormattingInfo>()),
      defaultInfo_(ParagraphFrameFormattingInfoCache::CreateDefaultInfo()) {}

// The order is a contract with the frame properties: Reset copies item 0 and MakeDefault jumps to
// index 2. The base method is not called, so nothing may be appended ahead of these three.
void ParagraphFrameFormattingCache::InitItems(const IDocumentModelUnitConverter*) {
  CustomDocumentModel* model = DocumentModel();
  // With every mask set, a merge finds no ungiven field and takes nothing from the styles. Such a
  // record therefore blocks a style's frame, although its values are the same as those of the
  // unset one.
  const ParagraphFrameFormattingOptions all(ParagraphFrameFormattingOptions::kAllMasks);
  Append(std::make_unique<ParagraphFrameFormattingBase>(
      model->MainPart(), model, defaultInfo_.get(), ParagraphFrameFormattingOptions()));
  Append(std::make_unique<ParagraphFrameFormattingBase>(model->MainPart(), model,
                                                        defaultInfo_.get(), all));
  // Equal to the record before it, yet needed: without it index 2 would fall to the next record
  // added, and MakeDefault would switch frames to that one.
  Append(std::make_unique<ParagraphFrameFormattingBase>(model->MainPart(), model,
                                                        defaultInfo_.get(), all));
}

DocumentModelChangeActions GetParagraphFrameFormattingChangeActions(
    ParagraphFrameFormattingChangeType changeType) {
  if (changeType == ParagraphFrameFormattingChangeType::None) return {};
  // Five bits are set, one for each action listed at the declaration, so the number and that list
  // must change together.
  return DocumentModelChangeActions::FromBits(0x4001B);
}

// Frame properties.

FrameProperties::FrameProperties(IParagraphPropertiesContainer* owner)
    : RichTextIndexBasedObject(owner ? owner->GetPropertiesPieceTable() : nullptr), owner_(owner) {}

// As in the record setter, an equal value still passes when its mask is not set. The function
// handed to SetPropertyValue captures nothing and gets the value as an argument; it edits the
// record it is given and returns the actions to raise. Whether the document permits the change is
// tested in the record setter, not here.
#define QV_WP_FRAME_PROPERTY_SETTER(Name, Type)                   \
  void FrameProperties::Set##Name(Type value) {                   \
    if (Values().Name() == value && Use##Name()) return;          \
    SetPropertyValue(                                             \
        [](ParagraphFrameFormattingBase& record, const Type& v) { \
          record.Set##Name(v);                                    \
          return GetParagraphFrameFormattingChangeActions(        \
              ParagraphFrameFormattingChangeType::Name);          \
        },                                                        \
        value);                                                   \
  }
// Each name is pasted into the value getter, the Use test, the record setter and the change type,
// so all four must be spelled as in the list.
QV_WP_FRAME_PROPERTIES(QV_WP_FRAME_PROPERTY_SETTER)
#undef QV_WP_FRAME_PROPERTY_SETTER

void FrameProperties::ReplaceRecord(const ParagraphFrameFormattingInfo& info,
                                    ParagraphFrameFormattingOptions options) {
  // Declared outside the branch because the edited pointer refers to the clone until ReplaceInfo
  // is done with it.
  std::unique_ptr<ParagraphFrameFormattingBase> clone;
  // During a batch update the edit goes to the deferred record, so that it adds to the other
  // changes of the batch. Outside a batch, or when there is no such record, a clone is edited.
  ParagraphFrameFormattingBase* edited =
      IsUpdateLocked() ? helper_->DeferredNotifications() : nullptr;
  if (!edited) {
    // Records are shared through the cache by index; writing into the current one would change
    // every frame with the same index.
    clone = CloneAs(InfoCore());
    edited = clone.get();
  }
  edited->CopyFrom(info, options);
  // Any property may differ after a whole replacement, so the batch actions are raised instead of
  // those of one property.
  ReplaceInfo(*edited, BatchUpdateChangeActions());
}

// Puts back both values and masks of the unset frame, after which a merge can take each field from
// a style.
void FrameProperties::Reset() {
  const ParagraphFrameFormattingBase& item0 = GetCache(DocumentModel()).GetItem(0);
  ReplaceRecord(*item0.Info(), item0.Options());
}

// Clears the bits passed in but keeps the values, which the getters go on returning. With Value
// 0x340 (X, width and height given) and masks 0x300, 0x40 is left, so only X still counts as
// given.
void FrameProperties::ResetUse(uint32_t masks) {
  ParagraphFrameFormattingOptions options = Info().Options();
  options.Value &= ~masks;
  ReplaceRecord(Values(), options);
}

// Unlike Reset, this keeps the values and only stops them from counting as given.
void FrameProperties::ResetAllUse() {
  ReplaceRecord(Values(), ParagraphFrameFormattingOptions());
}

void FrameProperties::MakeDefault() {
  // Switches by index, without editing a clone, and so relies on the third item of the cache being
  // the no-frame record.
  ChangeIndexCore(2, BatchUpdateChangeActions());
}

bool FrameProperties::Equals(const FrameProperties& other) const {
  // Within one model equal records share an index, apart from the equal items 1 and 2, so the
  // indexes decide. An index means nothing in another model's cache, hence the comparison by value
  // below.
  if (DocumentModel() == other.DocumentModel()) return Index() == other.Index();
  return Info().Equals(other.Info());
}

namespace {
// The same rule for frame properties and merged frames.
bool CanMergeFrames(const ParagraphFrameFormattingInfo& a, ParagraphFrameFormattingOptions ua,
                    const ParagraphFrameFormattingInfo& b, ParagraphFrameFormattingOptions ub) {
  using M = ParagraphFrameFormattingOptions::Mask;
  // The drop cap, its height in lines and the anchor lock are left out, so frames that differ only
  // in these can still merge.
  bool result = a.TextWrapType() == b.TextWrapType() &&
                a.HorizontalPositionType() == b.HorizontalPositionType() &&
                a.VerticalPositionType() == b.VerticalPositionType() &&
                a.VerticalPosition() == b.VerticalPosition() &&
                a.HorizontalPosition() == b.HorizontalPosition() &&
                a.HorizontalPadding() == b.HorizontalPadding() &&
                a.VerticalPadding() == b.VerticalPadding() && a.Width() == b.Width() &&
                a.X() == b.X() && a.Y() == b.Y();
  if (a.HorizontalRule() != b.HorizontalRule()) return false;
  // Under rule Auto the height does not count: heights of 300 and 500 merge under Auto but not
  // under Exact.
  if (a.HorizontalRule() != ParagraphFrameHorizontalRule::Auto)
    result = result && a.Height() == b.Height();
  // The alignments count only while neither side gives X. Once one does, the X values compared
  // above decide: a given X of 0 with Left merges with an ungiven X of 0 with Center.
  if (!ua.GetValue(M::UseX) && !ub.GetValue(M::UseX))
    result = result && a.HorizontalPositionAlignment() == b.HorizontalPositionAlignment();
  if (!ua.GetValue(M::UseY) && !ub.GetValue(M::UseY))
    result = result && a.VerticalPositionAlignment() == b.VerticalPositionAlignment();
  return result;
}
}  // namespace

// Looks at the two own records without their styles; the merged variant applies the same rule to
// the result of a chain.
bool FrameProperties::CanMerge(const FrameProperties& other) const {
  return CanMergeFrames(Values(), Info().Options(), other.Values(), other.Info().Options());
}

// Collects in a local accumulator and writes back once, so the record is replaced one time, not
// once per property.
void FrameProperties::Merge(const FrameProperties& other) {
  MergedFrameProperties merged(*this);
  merged.Merge(&other);
  CopyFrom(merged);
}

// Values that no source gave are copied as well, with their masks left clear.
void FrameProperties::CopyFrom(const MergedFrameProperties& merged) {
  ReplaceRecord(merged.Info(), merged.Options());
}

// Compares two merged infos but writes to the target's own properties. With a source width of 200
// and a target width of 100, SetWidth(200) runs and the width becomes given. A property that
// already matches, even through a style, is not touched, so its mask stays as it was.
void FrameProperties::ApplyPropertiesDiff(FrameProperties& target,
                                          const ParagraphFrameFormattingInfo& t,
                                          const ParagraphFrameFormattingInfo& s) {
#define QV_WP_FRAME_DIFF(Name, Type) \
  if (s.Name() != t.Name()) target.Set##Name(s.Name());
  QV_WP_FRAME_PROPERTIES(QV_WP_FRAME_DIFF)
#undef QV_WP_FRAME_DIFF
}

IObtainAffectedRangeListener* FrameProperties::GetObtainAffectedRangeListener() {
  // An owner that does not implement the listener gives null.
  return dynamic_cast<IObtainAffectedRangeListener*>(owner_);
}

std::unique_ptr<IndexChangedHistoryItemCore> FrameProperties::CreateIndexChangedHistoryItem() {
  // The undo item is bound to the main part, whichever story the owner belongs to.
  return std::make_unique<IndexChangedHistoryItem>(DocumentModel()->MainPart(), this);
}

// Paragraphs and styles of one model draw on the same cache, which is what lets Equals compare
// indexes.
UniqueItemsCache<ParagraphFrameFormattingBase>& FrameProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetDocumentCache(documentModel).GetParagraphFrameFormattingCache();
}

void FrameProperties::OnIndexChanged() {
  // The base handles the new index first; only then is the owner told.
  RichTextIndexBasedObject::OnIndexChanged();
  if (owner_) owner_->OnParagraphPropertiesChanged();
}

// Merged frames.

MergedFrameProperties::MergedFrameProperties(const FrameProperties& properties)
    : MergedProperties(properties.Values(), properties.Info().Options()) {}

void MergedFrameProperties::Merge(const FrameProperties* properties) {
  if (properties) Merge(properties->Values(), properties->Info().Options());
}

void MergedFrameProperties::Merge(const MergedFrameProperties* other) {
  if (other) Merge(other->Info(), other->Options());
}

// Call this from the nearest source to the farthest, since a field once given is not replaced. If
// the paragraph gives width 200 (mask 0x100) and the style gives width 300 and X 50 (0x140), the
// result has width 200, X 50 and masks 0x140.
void MergedFrameProperties::Merge(const ParagraphFrameFormattingInfo& s,
                                  ParagraphFrameFormattingOptions sourceOptions) {
  // Both are references, so the expansion below writes straight into this object's values and
  // masks.
  ParagraphFrameFormattingInfo& d = Info();
  ParagraphFrameFormattingOptions& options = Options();
#define QV_WP_FRAME_MERGE(Name, Type)                                                  \
  if (!options.GetValue(Mask::Use##Name) && sourceOptions.GetValue(Mask::Use##Name)) { \
    d.Set##Name(s.Name());                                                             \
    options.SetValue(Mask::Use##Name, true);                                           \
  }
  QV_WP_FRAME_PROPERTIES(QV_WP_FRAME_MERGE)
#undef QV_WP_FRAME_MERGE
}

bool MergedFrameProperties::CanMerge(const MergedFrameProperties& other) const {
  return CanMergeFrames(Info(), Options(), other.Info(), other.Options());
}

// Values are tested whether given or not, except the alignments, which count only when given; a
// new info with alignments of None is thus still ordinary. A height of 400 makes a frame under
// Exact but not under Auto. Positions from the page or the margin are both ordinary vertically.
// Paddings, the two position offsets, the drop cap and the lock have no say.
bool MergedFrameProperties::IsParagraphFrame() const {
  const ParagraphFrameFormattingInfo& i = Info();
  const bool ordinary =
      i.Width() == 0 &&
      (i.Height() == 0 || i.HorizontalRule() == ParagraphFrameHorizontalRule::Auto) && i.X() == 0 &&
      i.Y() == 0 && i.HorizontalPositionType() == ParagraphFrameHorizontalPositionType::Column &&
      i.VerticalPositionType() != ParagraphFrameVerticalPositionType::Paragraph &&
      (!Options().GetValue(Mask::UseHorizontalPositionAlignment) ||
       i.HorizontalPositionAlignment() == ParagraphFrameHorizontalPositionAlignment::Left) &&
      (!Options().GetValue(Mask::UseVerticalPositionAlignment) ||
       i.VerticalPositionAlignment() == ParagraphFrameVerticalPositionAlignment::Inline) &&
      i.TextWrapType() == ParagraphFrameTextWrapType::Auto;
  return !ordinary;
}

}  // namespace qv::wp
