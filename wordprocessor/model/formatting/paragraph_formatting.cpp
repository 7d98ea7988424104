// Paragraph values, records, caches, properties and merging.
#include "wordprocessor/model/formatting/paragraph_formatting.h"

#include <cstring>

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {
// Holds the paragraph formatting of a word processor as values paired with a mask of use flags
// that tells which values were set explicitly. Setters on the properties object pass an edit to a
// record, the record writes the value and turns its flag on, and the change type picks the layout
// and ruler actions to report. Whole-record operations such as copy, merge and reset go through
// ReplaceRecord instead. Merging fills only the values whose flag is still off, so the first
// source to set one wins. The flag declared here is shared by the whole process and alters the
// defaults that CreateDefaultItem builds.
bool plainTextParagraphSettings = false;

// Gives the hash a bit pattern that agrees with float equality. Without the zero step, 0 and -0
// would compare equal in Equals yet hash differently, which breaks hashed lookup. The memcpy reads
// the bits without breaking the aliasing rules.
uint32_t FloatBits(float value) {
  if (value == 0) value = 0;  // 0 and -0 compare equal
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
}  // namespace

// Info.

void ParagraphFormattingInfo::SetSpacingBefore(int32_t value) {
  // Zero is accepted and only negative values are refused. The check stands before the store so
  // that a refused value never reaches the field.
  if (value < 0) RaiseArgumentException(u"SpacingBefore", value);
  spacingBefore_ = value;
}

void ParagraphFormattingInfo::SetSpacingAfter(int32_t value) {
  if (value < 0) RaiseArgumentException(u"SpacingAfter", value);
  spacingAfter_ = value;
}

void ParagraphFormattingInfo::SetFirstLineIndent(int32_t value) {
  if (value < 0) RaiseArgumentException(u"FirstLineIndent", value);
  firstLineIndent_ = value;
}

void ParagraphFormattingInfo::SetLineSpacing(float value) {
  // The number is turned into text with a fixed '.' separator, so the message does not depend on
  // the user's locale.
  if (value < 0) RaiseArgumentExceptionText(u"LineSpacing", core::FloatToStr(value, u'.', 9));
  lineSpacing_ = value;
}

void ParagraphFormattingInfo::CopyFrom(const Cloneable& source) {
  const auto* s = AsKind<ParagraphFormattingInfo>(source);
  // A source of another kind, or the object itself, leaves this object unchanged without raising
  // an error.
  if (!s || s == this) return;
  packedValues_ = s->packedValues_;
  leftIndent_ = s->leftIndent_;
  rightIndent_ = s->rightIndent_;
  // The four values that must not be negative go through their setters, so the range check also
  // holds for copied data. The indents and the colour have no such check here and are assigned
  // directly.
  SetSpacingBefore(s->spacingBefore_);
  SetSpacingAfter(s->spacingAfter_);
  SetLineSpacing(s->lineSpacing_);
  SetFirstLineIndent(s->firstLineIndent_);
  backColor_ = s->backColor_;
  topBorder_.CopyFrom(s->topBorder_);
  bottomBorder_.CopyFrom(s->bottomBorder_);
  leftBorder_.CopyFrom(s->leftBorder_);
  rightBorder_.CopyFrom(s->rightBorder_);
}

// Compares by value, and an object of another kind is simply unequal. A new field has to be added
// here, in CopyFrom and in GetHashCode together; if it is left out here, two different formats
// would count as the same one.
bool ParagraphFormattingInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<ParagraphFormattingInfo>(other);
  return o && packedValues_ == o->packedValues_ && leftIndent_ == o->leftIndent_ &&
         rightIndent_ == o->rightIndent_ && spacingAfter_ == o->spacingAfter_ &&
         spacingBefore_ == o->spacingBefore_ && backColor_ == o->backColor_ &&
         firstLineIndent_ == o->firstLineIndent_ && lineSpacing_ == o->lineSpacing_ &&
         topBorder_.IsEqual(&o->topBorder_) && bottomBorder_.IsEqual(&o->bottomBorder_) &&
         leftBorder_.IsEqual(&o->leftBorder_) && rightBorder_.IsEqual(&o->rightBorder_);
}

// Mixes the same fields that Equals compares, so equal objects get equal hashes. XOR ignores order
// and cancels pairs: left and right indents of 720 and 720 contribute 0, just like 0 and 0, and
// swapping spacing before and after gives the same hash. An equal hash is therefore only a hint,
// and Equals has to decide.
size_t ParagraphFormattingInfo::GetHashCode() const {
  return packedValues_ ^ static_cast<uint32_t>(leftIndent_) ^ static_cast<uint32_t>(rightIndent_) ^
         static_cast<uint32_t>(spacingAfter_) ^ static_cast<uint32_t>(spacingBefore_) ^
         FloatBits(lineSpacing_) ^ static_cast<uint32_t>(firstLineIndent_) ^ backColor_ ^
         topBorder_.GetHashCode() ^ bottomBorder_.GetHashCode() ^ leftBorder_.GetHashCode() ^
         rightBorder_.GetHashCode();
}

// Affects only default items created after this call, because the flag is read when
// CreateDefaultItem runs. Items that already exist keep their values.
void ParagraphFormattingInfo::SetPlainTextParagraphSettings() {
  plainTextParagraphSettings = true;
}

void ParagraphFormattingInfo::RestoreDefaultParagraphSettings() {
  plainTextParagraphSettings = false;
}

bool ParagraphFormattingInfo::PlainTextParagraphSettings() {
  return plainTextParagraphSettings;
}

// With the plain text flag off, the default has 10 points of spacing after and a line spacing of
// 1.15 in Multiple mode. With it on, those values stay as the constructor left them and the
// converter is not used. Widow and orphan control is turned on in both cases.
std::unique_ptr<ParagraphFormattingInfo> ParagraphFormattingInfo::CreateDefaultItem(
    const IDocumentModelUnitConverter* unitConverter) {
  auto info = std::make_unique<ParagraphFormattingInfo>();
  if (!plainTextParagraphSettings) {
    // The spacing is stored in model units, so the 10 points must be converted with the converter
    // of the document that will own the item.
    info->SetSpacingAfter(unitConverter->PointsToModelUnits(10));
    info->SetLineSpacingType(RichTextParagraphLineSpacing::Multiple);
    info->SetLineSpacing(1.15f);
  }
  info->SetWidowOrphanControl(true);
  return info;
}

// Record.

bool ParagraphFormattingBase::Equals(const Cloneable& other) const {
  const auto* o = AsKind<ParagraphFormattingBase>(other);
  if (!o) return false;
  // Records of two documents are handed to a comparison that looks only at the flags and values,
  // so equal formatting can match across documents.
  if (o->DocumentModel() != DocumentModel()) return EqualsForDifferentDocumentModel(*o);
  if (!(Options() == o->Options())) return false;
  // Reached with at least one pointer null, so the pointer comparison is true only when both are
  // null.
  if (!Info() || !o->Info()) return Info() == o->Info();
  return Info()->Equals(*o->Info());
}

size_t ParagraphFormattingBase::GetHashCode() const {
  // A record without info contributes 0, which agrees with Equals treating two such records as
  // equal when their flags match. The flags are part of the hash because the same values with
  // different flags make different records.
  return HashCombine(Info() ? Info()->GetHashCode() : 0, Options().Value);
}

bool ParagraphFormattingBase::EqualsForDifferentDocumentModel(
    const IndexBasedObjectT<ParagraphFormattingInfo, ParagraphFormattingOptions>& other) const {
  if (!(Options() == other.Options())) return false;
  if (!Info() || !other.Info()) return Info() == other.Info();
  return Info()->Equals(*other.Info());
}

// Changes are blocked only when a model exists, has capabilities and those forbid paragraph
// formatting. A record without a model or without capabilities can be edited freely.
bool ParagraphFormattingBase::IsChangeAllowed() const {
  const CustomDocumentModel* model = DocumentModel();
  return !model || !model->DocumentCapabilities() ||
         model->DocumentCapabilities()->ParagraphFormattingAllowed();
}

void ParagraphFormattingBase::SetUse(Option option) {
  // Works on a copy of the options and stores it back through SetOptions, so the record sees one
  // complete new mask.
  ParagraphFormattingOptions o = Options();
  o.SetValue(option, true);
  SetOptions(o);
}

// Generates the plain setters of the record. A forbidden change is dropped silently. The early
// return needs both the same value and a flag that is on: setting a left indent of 0 on a record
// that already holds 0 with the flag off still goes on, because the value must become explicit.
// The value is written before the flag, so a negative number that makes the info setter throw
// leaves the flag as it was. Info must not be null here.
#define QV_WP_RECORD_SETTER(Name, Type, Use)                    \
  void ParagraphFormattingBase::Set##Name(Type value) {         \
    if (!IsChangeAllowed()) return;                             \
    if (Info()->Name() == value && UseVal(Option::Use)) return; \
    MutableInfo()->Set##Name(value);                            \
    SetUse(Option::Use);                                        \
  }
// The type halves of line spacing and first line indent are not in this list, since each shares a
// flag with its number and also has to clear that number. They are written out below.
QV_WP_RECORD_SETTER(Alignment, RichTextParagraphAlignment, UseAlignment)
QV_WP_RECORD_SETTER(LeftIndent, int32_t, UseLeftIndent)
QV_WP_RECORD_SETTER(RightIndent, int32_t, UseRightIndent)
QV_WP_RECORD_SETTER(SpacingBefore, int32_t, UseSpacingBefore)
QV_WP_RECORD_SETTER(SpacingAfter, int32_t, UseSpacingAfter)
QV_WP_RECORD_SETTER(LineSpacing, float, UseLineSpacing)
QV_WP_RECORD_SETTER(FirstLineIndent, int32_t, UseFirstLineIndent)
QV_WP_RECORD_SETTER(SuppressHyphenation, bool, UseSuppressHyphenation)
QV_WP_RECORD_SETTER(SuppressLineNumbers, bool, UseSuppressLineNumbers)
QV_WP_RECORD_SETTER(ContextualSpacing, bool, UseContextualSpacing)
QV_WP_RECORD_SETTER(PageBreakBefore, bool, UsePageBreakBefore)
QV_WP_RECORD_SETTER(BeforeAutoSpacing, bool, UseBeforeAutoSpacing)
QV_WP_RECORD_SETTER(AfterAutoSpacing, bool, UseAfterAutoSpacing)
QV_WP_RECORD_SETTER(KeepWithNext, bool, UseKeepWithNext)
QV_WP_RECORD_SETTER(KeepLinesTogether, bool, UseKeepLinesTogether)
QV_WP_RECORD_SETTER(WidowOrphanControl, bool, UseWidowOrphanControl)
QV_WP_RECORD_SETTER(OutlineLevel, int32_t, UseOutlineLevel)
QV_WP_RECORD_SETTER(BackColor, AlphaColor, UseBackColor)
#undef QV_WP_RECORD_SETTER

void ParagraphFormattingBase::SetLineSpacingType(RichTextParagraphLineSpacing value) {
  if (!IsChangeAllowed()) return;
  // Setting the type that is already explicit returns here, so the number that goes with it is
  // kept.
  if (Info()->LineSpacingType() == value && UseVal(Option::UseLineSpacing)) return;
  MutableInfo()->SetLineSpacingType(value);
  // The number only has meaning together with its type, so a value such as 1.15 for Multiple must
  // not be carried over to another type. Callers therefore set the type first and the number
  // second; the other way round, the number would be lost.
  MutableInfo()->SetLineSpacing(0);
  SetUse(Option::UseLineSpacing);
}

// Follows the same pattern as the line spacing type: the type and the indent share one flag, and a
// real change of type clears the indent. Set the type before the indent.
void ParagraphFormattingBase::SetFirstLineIndentType(RichTextParagraphFirstLineIndent value) {
  if (!IsChangeAllowed()) return;
  if (Info()->FirstLineIndentType() == value && UseVal(Option::UseFirstLineIndent)) return;
  MutableInfo()->SetFirstLineIndentType(value);
  MutableInfo()->SetFirstLineIndent(0);
  SetUse(Option::UseFirstLineIndent);
}

// Same rules as the plain setters, but borders are compared with IsEqual instead of ==. The flag
// is tested first, so the border comparison is skipped when the flag is off and the write is
// needed anyway.
#define QV_WP_BORDER_SETTER(Name)                                            \
  void ParagraphFormattingBase::Set##Name(const BorderInfo& value) {         \
    if (!IsChangeAllowed()) return;                                          \
    if (UseVal(Option::Use##Name) && Info()->Name().IsEqual(&value)) return; \
    MutableInfo()->Set##Name(value);                                         \
    SetUse(Option::Use##Name);                                               \
  }
QV_WP_BORDER_SETTER(LeftBorder)
QV_WP_BORDER_SETTER(RightBorder)
QV_WP_BORDER_SETTER(TopBorder)
QV_WP_BORDER_SETTER(BottomBorder)
#undef QV_WP_BORDER_SETTER

// Caches.

ParagraphFormattingCache::ParagraphFormattingCache(CustomDocumentModel* documentModel,
                                                   ParagraphFormattingInfoCache& infoCache)
    : UniqueItemsCache(documentModel->GetUnitConverter(), documentModel), infoCache_(infoCache) {}

std::unique_ptr<ParagraphFormattingInfo>
ParagraphFormattingCache::CreateDefaultParagraphFormattingInfo(CustomDocumentModel* documentModel) {
  // The result depends on the plain text flag at the moment of the call, as it comes from
  // CreateDefaultItem.
  return ParagraphFormattingInfo::CreateDefaultItem(documentModel->GetUnitConverter());
}

// Adds two records that hold the same default values and differ only in their flags: the first has
// none set, the second has all set. The order matters, because ParagraphProperties::Reset takes
// item 0 as the state with nothing set explicitly. The info cache must already have its default
// item when this runs.
void ParagraphFormattingCache::InitItems(const IDocumentModelUnitConverter*) {
  CustomDocumentModel* model = DocumentModel();
  const ParagraphFormattingInfo& info = infoCache_.DefaultItem();
  Append(std::make_unique<DefaultParagraphFormattingBase>(
      model->MainPart(), ParagraphFormattingOptions::EmptyOptions(), &info, model));
  Append(std::make_unique<DefaultParagraphFormattingBase>(
      model->MainPart(), ParagraphFormattingOptions::AllOptions(), &info, model));
}

// Maps a kind of change to the work the document must redo after it. The three sets share redraw
// and the secondary and selection layout resets. B forces a reset of the horizontal ruler instead
// of the ordinary ruler reset, and C resets all of the primary layout instead of the ordinary
// primary reset.
DocumentModelChangeActions GetParagraphFormattingChangeActions(
    ParagraphFormattingChangeType changeType) {
  using D = DocumentModelChangeAction;
  static constexpr DocumentModelChangeActions A{D::Redraw, D::ResetPrimaryLayout,
                                                D::ResetSecondaryLayout, D::ResetSelectionLayout,
                                                D::ResetRuler};
  static constexpr DocumentModelChangeActions B{D::Redraw, D::ResetPrimaryLayout,
                                                D::ResetSecondaryLayout, D::ResetSelectionLayout,
                                                D::ForceResetHorizontalRuler};
  static constexpr DocumentModelChangeActions C{D::Redraw, D::ResetAllPrimaryLayout,
                                                D::ResetSecondaryLayout, D::ResetSelectionLayout,
                                                D::ResetRuler};
  // Indexed by the numeric value of the change type, so the entries must keep the order of the
  // enum. An enumerator inserted in the middle needs its entry at the same position, or the ones
  // after it get the wrong actions. For example, value 0 gives no actions, 2 gives B and 13 gives
  // C.
  static constexpr DocumentModelChangeActions kTable[] = {
      {}, A, B, B, A, A, A, A, B, B, A, A, A, C, A, A, A, A, A, A, A, A, A, B, A, A, A, A,
  };
  const auto i = static_cast<size_t>(changeType);
  // The table has 28 entries, so 27 is the last valid index and 28 yields the empty set instead of
  // reading past the end.
  return i < std::size(kTable) ? kTable[i] : DocumentModelChangeActions{};
}

// Properties.

ParagraphProperties::ParagraphProperties(IParagraphPropertiesContainer* owner)
    : RichTextIndexBasedObject(owner ? owner->GetPropertiesPieceTable() : nullptr), owner_(owner) {}

// Common path of the generated setters: it looks up the actions for the change type, then gives
// SetPropertyValue a callback that runs the matching record setter and returns those actions. V is
// deduced from both the value and the member pointer, so the two types must agree exactly.
template <typename V>
void ParagraphProperties::Change(ParagraphFormattingChangeType changeType, const V& value,
                                 void (ParagraphFormattingBase::*set)(V)) {
  const DocumentModelChangeActions actions = GetParagraphFormattingChangeActions(changeType);
  // The callback captures locals by reference, so it must not be kept beyond this call.
  SetPropertyValue(
      [&](ParagraphFormattingBase& record, const V& v) {
        (record.*set)(v);
        return actions;
      },
      value);
}

// Generates the public setters. The check repeats the one in the record so that a request that
// changes neither the value nor the flag never reaches SetPropertyValue. An equal value whose flag
// is off still goes through, because that turns the flag on.
#define QV_WP_PROPERTY_SETTER(Name, Type, Use, Change_)                                         \
  void ParagraphProperties::Set##Name(Type value) {                                             \
    if (Name() == value && UseVal(Option::Use)) return;                                         \
    Change(ParagraphFormattingChangeType::Change_, value, &ParagraphFormattingBase::Set##Name); \
  }
// LineSpacing and LineSpacingType test the same flag, as do FirstLineIndent and
// FirstLineIndentType. Setting either one of a pair marks both as explicit.
QV_WP_PROPERTY_SETTER(Alignment, RichTextParagraphAlignment, UseAlignment, Alignment)
QV_WP_PROPERTY_SETTER(LeftIndent, int32_t, UseLeftIndent, LeftIndent)
QV_WP_PROPERTY_SETTER(RightIndent, int32_t, UseRightIndent, RightIndent)
QV_WP_PROPERTY_SETTER(SpacingBefore, int32_t, UseSpacingBefore, SpacingBefore)
QV_WP_PROPERTY_SETTER(SpacingAfter, int32_t, UseSpacingAfter, SpacingAfter)
QV_WP_PROPERTY_SETTER(LineSpacingType, RichTextParagraphLineSpacing, UseLineSpacing,
                      LineSpacingType)
QV_WP_PROPERTY_SETTER(LineSpacing, float, UseLineSpacing, LineSpacing)
QV_WP_PROPERTY_SETTER(FirstLineIndentType, RichTextParagraphFirstLineIndent, UseFirstLineIndent,
                      FirstLineIndentType)
QV_WP_PROPERTY_SETTER(FirstLineIndent, int32_t, UseFirstLineIndent, FirstLineIndent)
QV_WP_PROPERTY_SETTER(SuppressHyphenation, bool, UseSuppressHyphenation, SuppressHyphenation)
QV_WP_PROPERTY_SETTER(SuppressLineNumbers, bool, UseSuppressLineNumbers, SuppressLineNumbers)
QV_WP_PROPERTY_SETTER(ContextualSpacing, bool, UseContextualSpacing, ContextualSpacing)
QV_WP_PROPERTY_SETTER(PageBreakBefore, bool, UsePageBreakBefore, PageBreakBefore)
QV_WP_PROPERTY_SETTER(BeforeAutoSpacing, bool, UseBeforeAutoSpacing, BeforeAutoSpacing)
QV_WP_PROPERTY_SETTER(AfterAutoSpacing, bool, UseAfterAutoSpacing, AfterAutoSpacing)
QV_WP_PROPERTY_SETTER(KeepWithNext, bool, UseKeepWithNext, KeepWithNext)
QV_WP_PROPERTY_SETTER(KeepLinesTogether, bool, UseKeepLinesTogether, KeepLinesTogether)
QV_WP_PROPERTY_SETTER(WidowOrphanControl, bool, UseWidowOrphanControl, WidowOrphanControl)
QV_WP_PROPERTY_SETTER(OutlineLevel, int32_t, UseOutlineLevel, OutlineLevel)
QV_WP_PROPERTY_SETTER(BackColor, AlphaColor, UseBackColor, BackColor)
#undef QV_WP_PROPERTY_SETTER

#define QV_WP_BORDER_PROPERTY(Name)                                                                \
  void ParagraphProperties::Set##Name(const BorderInfo& value) {                                   \
    if (Use##Name() && Name().IsEqual(&value)) return;                                             \
    SetPropertyValue([this](ParagraphFormattingBase& record,                                       \
                            const BorderInfo& v) { return Set##Name##Core(record, v); },           \
                     value);                                                                       \
  }                                                                                                \
  DocumentModelChangeActions ParagraphProperties::Set##Name##Core(ParagraphFormattingBase& record, \
                                                                  const BorderInfo& value) {       \
    record.Set##Name(value);                                                                       \
    return GetParagraphFormattingChangeActions(ParagraphFormattingChangeType::Name);               \
  }
QV_WP_BORDER_PROPERTY(LeftBorder)
QV_WP_BORDER_PROPERTY(RightBorder)
QV_WP_BORDER_PROPERTY(TopBorder)
QV_WP_BORDER_PROPERTY(BottomBorder)
#undef QV_WP_BORDER_PROPERTY

void ParagraphProperties::ReplaceRecord(const ParagraphFormattingInfo& info,
                                        ParagraphFormattingOptions options) {
  // Declared outside the branch because edited may point into it until ReplaceInfo has run.
  std::unique_ptr<ParagraphFormattingBase> clone;
  // Inside a locked update the pending record is edited, so that this replacement joins the other
  // changes made under the lock. If there is no pending record, the code falls back to a clone.
  ParagraphFormattingBase* edited = IsUpdateLocked() ? helper_->DeferredNotifications() : nullptr;
  if (!edited) {
    // The current record comes from the document's cache and may be in use elsewhere, so a copy is
    // edited and then offered as the replacement.
    clone = CloneAs(InfoCore());
    edited = clone.get();
  }
  edited->CopyFrom(info, options);
  // A replacement can touch many properties at once, so the batch actions are passed instead of
  // those of one property.
  ReplaceInfo(*edited, BatchUpdateChangeActions());
}

// Takes over both the values and the flags of the merged result. It is a full replacement, so a
// flag that is off in the merged result ends up off here too.
void ParagraphProperties::CopyFrom(const MergedParagraphProperties& merged) {
  ReplaceRecord(merged.Info(), merged.Options());
}

// Fills gaps without overriding. If this object has an explicit centred alignment and the other
// has an explicit right alignment and a left indent of 720, the result stays centred and gains the
// 720 indent, because the merge starts from this object's own flags.
void ParagraphProperties::Merge(const ParagraphProperties& other) {
  MergedParagraphProperties merged(*this);
  merged.Merge(other);
  CopyFrom(merged);
}

void ParagraphProperties::Reset() {
  // Item 0 is the record that InitItems adds first: default values with no flag set.
  const ParagraphFormattingBase& item0 = GetCache(DocumentModel()).GetItem(0);
  ReplaceRecord(*item0.Info(), item0.Options());
}

// Keeps the current values but marks none of them explicit, so a following Merge can replace each
// one the other side has set. Reset differs in that it also restores the default values.
void ParagraphProperties::ResetAllUse() {
  ReplaceRecord(Values(), ParagraphFormattingOptions::EmptyOptions());
}

void ParagraphProperties::ResetUse(uint32_t mask) {
  // The flags are changed on a local copy and go back through ReplaceRecord together with the
  // unchanged values, so the current record is not edited in place.
  ParagraphFormattingOptions options = Info().Options();
  options.ResetUse(mask);
  ReplaceRecord(Values(), options);
}

bool ParagraphProperties::Equals(const ParagraphProperties& other) const {
  // Within one document both indexes refer to the same cache, so comparing them is enough as long
  // as the cache gives equal records one index. Indexes from different documents are unrelated,
  // and there the records are compared by content.
  if (DocumentModel() == other.DocumentModel()) return Index() == other.Index();
  return Info().Equals(other.Info());
}

// Writes a property to the target only where s differs from the baseline t. With a left indent of
// 720 in s and 0 in t, the target gets 720 and its flag turns on; with 720 in both, the target is
// left alone even if it holds another value. The flags of the sources play no part, as only values
// are passed in.
void ParagraphProperties::ApplyPropertiesDiff(ParagraphProperties& target,
                                              const ParagraphFormattingInfo& t,
                                              const ParagraphFormattingInfo& s) {
  if (s.Alignment() != t.Alignment()) target.SetAlignment(s.Alignment());
  if (s.FirstLineIndentType() != t.FirstLineIndentType())
    target.SetFirstLineIndentType(s.FirstLineIndentType());
  if (s.FirstLineIndent() != t.FirstLineIndent()) target.SetFirstLineIndent(s.FirstLineIndent());
  if (s.LeftIndent() != t.LeftIndent()) target.SetLeftIndent(s.LeftIndent());
  if (s.LineSpacingType() != t.LineSpacingType()) target.SetLineSpacingType(s.LineSpacingType());
  if (s.LineSpacing() != t.LineSpacing()) target.SetLineSpacing(s.LineSpacing());
  if (s.RightIndent() != t.RightIndent()) target.SetRightIndent(s.RightIndent());
  if (s.SpacingAfter() != t.SpacingAfter()) target.SetSpacingAfter(s.SpacingAfter());
  if (s.SpacingBefore() != t.SpacingBefore()) target.SetSpacingBefore(s.SpacingBefore());
  if (s.SuppressHyphenation() != t.SuppressHyphenation())
    target.SetSuppressHyphenation(s.SuppressHyphenation());
  if (s.SuppressLineNumbers() != t.SuppressLineNumbers())
    target.SetSuppressLineNumbers(s.SuppressLineNumbers());
  if (s.ContextualSpacing() != t.ContextualSpacing())
    target.SetContextualSpacing(s.ContextualSpacing());
  if (s.PageBreakBefore() != t.PageBreakBefore()) target.SetPageBreakBefore(s.PageBreakBefore());
  if (s.OutlineLevel() != t.OutlineLevel()) target.SetOutlineLevel(s.OutlineLevel());
  if (s.BackColor() != t.BackColor()) target.SetBackColor(s.BackColor());
}

IObtainAffectedRangeListener* ParagraphProperties::GetObtainAffectedRangeListener() {
  // Gives null when the owner does not implement the listener interface, and also when there is no
  // owner.
  return dynamic_cast<IObtainAffectedRangeListener*>(owner_);
}

std::unique_ptr<IndexChangedHistoryItemCore> ParagraphProperties::CreateIndexChangedHistoryItem() {
  // The owner creates the history item because it knows how to find these properties again on
  // undo. This call needs a non-null owner.
  return owner_->CreateParagraphPropertiesChangedHistoryItem();
}

UniqueItemsCache<ParagraphFormattingBase>& ParagraphProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  // Looks in the cache of the model passed in, which need not be the one this object belongs to.
  return GetDocumentCache(documentModel).GetParagraphFormattingCache();
}

void ParagraphProperties::OnIndexChanged() {
  // Needs a non-null owner, which is told of the new index so that it can react to the changed
  // formatting.
  owner_->OnParagraphPropertiesChanged();
}

DocumentModelChangeActions ParagraphProperties::GetBatchUpdateChangeActions() const {
  return GetParagraphFormattingChangeActions(ParagraphFormattingChangeType::BatchUpdate);
}

// Merging.

MergedParagraphProperties::MergedParagraphProperties(const ParagraphProperties& properties)
    : MergedProperties(properties.Values(), properties.Info().Options()) {}

void MergedParagraphProperties::Merge(const ParagraphProperties& properties) {
  // Unpacks the values and flags so that both overloads follow the same rule.
  Merge(properties.Values(), properties.Info().Options());
}

// Takes a value only if the source has it set and nothing merged earlier did, so sources must be
// merged from highest to lowest priority. Merging a left indent of 360 and then one of 720 leaves
// 360.
void MergedParagraphProperties::Merge(const ParagraphFormattingInfo& s,
                                      ParagraphFormattingOptions sourceOptions) {
  using O = RichTextUsedParagraphFormattingOption;
  ParagraphFormattingInfo& d = Info();
  ParagraphFormattingOptions& options = Options();
  // Decides and records in one step: on success it turns the flag on at once, so a second call for
  // the same option returns false. Call it once per option in each merge, and copy everything the
  // option covers inside that one branch.
  auto take = [&](O option) {
    if (options.GetValue(option) || !sourceOptions.GetValue(option)) return false;
    options.SetValue(option, true);
    return true;
  };
  if (take(O::UseAlignment)) d.SetAlignment(s.Alignment());
  // One flag covers both the type and the indent, so they are taken together from the same source.
  // Split into two tests, the second would fail and pair the new type with the old indent.
  if (take(O::UseFirstLineIndent)) {
    d.SetFirstLineIndentType(s.FirstLineIndentType());
    d.SetFirstLineIndent(s.FirstLineIndent());
  }
  if (take(O::UseLeftIndent)) d.SetLeftIndent(s.LeftIndent());
  // Spacing and its type likewise share a flag and must come from the same source, or a number
  // could be read under the wrong type.
  if (take(O::UseLineSpacing)) {
    d.SetLineSpacing(s.LineSpacing());
    d.SetLineSpacingType(s.LineSpacingType());
  }
  if (take(O::UseRightIndent)) d.SetRightIndent(s.RightIndent());
  if (take(O::UseSpacingAfter)) d.SetSpacingAfter(s.SpacingAfter());
  if (take(O::UseSpacingBefore)) d.SetSpacingBefore(s.SpacingBefore());
  if (take(O::UseSuppressHyphenation)) d.SetSuppressHyphenation(s.SuppressHyphenation());
  if (take(O::UseSuppressLineNumbers)) d.SetSuppressLineNumbers(s.SuppressLineNumbers());
  if (take(O::UseContextualSpacing)) d.SetContextualSpacing(s.ContextualSpacing());
  if (take(O::UsePageBreakBefore)) d.SetPageBreakBefore(s.PageBreakBefore());
  if (take(O::UseBeforeAutoSpacing)) d.SetBeforeAutoSpacing(s.BeforeAutoSpacing());
  if (take(O::UseAfterAutoSpacing)) d.SetAfterAutoSpacing(s.AfterAutoSpacing());
  if (take(O::UseKeepWithNext)) d.SetKeepWithNext(s.KeepWithNext());
  if (take(O::UseKeepLinesTogether)) d.SetKeepLinesTogether(s.KeepLinesTogether());
  if (take(O::UseWidowOrphanControl)) d.SetWidowOrphanControl(s.WidowOrphanControl());
  if (take(O::UseOutlineLevel)) d.SetOutlineLevel(s.OutlineLevel());
  if (take(O::UseBackColor)) d.SetBackColor(s.BackColor());
  if (take(O::UseTopBorder)) d.SetTopBorder(s.TopBorder());
  if (take(O::UseBottomBorder)) d.SetBottomBorder(s.BottomBorder());
  if (take(O::UseLeftBorder)) d.SetLeftBorder(s.LeftBorder());
  if (take(O::UseRightBorder)) d.SetRightBorder(s.RightBorder());
}

// Finds the paragraph by its index each time instead of keeping a pointer, so the item does not
// depend on one paragraph object staying alive. The index must be right for the document state in
// which the item is undone or redone.
IndexBasedObject* ParagraphParagraphPropertiesChangedHistoryItem::GetObject() const {
  auto* paragraph =
      dynamic_cast<IFormattedParagraph*>(PieceTable()->Paragraphs().GetItemBase(ParagraphIndex));
  // The cast gives null for a paragraph that does not carry formatting. That is treated as an
  // internal error before the pointer is used.
  if (!paragraph) RaiseInternalError();
  return &paragraph->GetParagraphProperties();
}

}  // namespace qv::wp
