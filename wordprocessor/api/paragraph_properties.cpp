// Reads and writes of paragraph formatting through the interface, the line-spacing rules,
// the range snapshot and its apply, and the tab stops.
#include "wordprocessor/api/paragraph_properties.h"

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

using LineSpacing = RichTextParagraphLineSpacing;

namespace {
// One line of multiple spacing is 12 points.
constexpr float kPointsPerLine = 12.0f;
}  // namespace

// Reads.

NullableValue<float> NativeParagraphPropertiesBase::ReadLength(Option option, int32_t twips) const {
  // An option that is off yields an empty value, never zero, so a caller can tell "not set" from
  // an indent or spacing of 0. Only a set length is converted from model units to the document's
  // units.
  return GetOptions().GetValue(option) ? NullableValue<float>(document_->ModelUnitsToUnits(twips))
                                       : NullableValue<float>();
}

NullableValue<RichTextParagraphAlignment> NativeParagraphPropertiesBase::Alignment() const {
  // The argument is fetched before Read runs, so GetInfo() has to return usable formatting even
  // while the option is off. The option alone decides whether the caller sees the value.
  return Read(Option::UseAlignment, GetInfo().Alignment());
}
NullableValue<AlphaColor> NativeParagraphPropertiesBase::BackColor() const {
  return Read(Option::UseBackColor, GetInfo().BackColor());
}
NullableValue<bool> NativeParagraphPropertiesBase::ContextualSpacing() const {
  return Read(Option::UseContextualSpacing, GetInfo().ContextualSpacing());
}
NullableValue<float> NativeParagraphPropertiesBase::FirstLineIndent() const {
  // The size and the type of the first-line indent sit under one option, so they become readable
  // together: setting either one makes both getters return a value.
  return ReadLength(Option::UseFirstLineIndent, GetInfo().FirstLineIndent());
}
NullableValue<RichTextParagraphFirstLineIndent> NativeParagraphPropertiesBase::FirstLineIndentType()
    const {
  return Read(Option::UseFirstLineIndent, GetInfo().FirstLineIndentType());
}
NullableValue<bool> NativeParagraphPropertiesBase::KeepLinesTogether() const {
  return Read(Option::UseKeepLinesTogether, GetInfo().KeepLinesTogether());
}
NullableValue<float> NativeParagraphPropertiesBase::LeftIndent() const {
  return ReadLength(Option::UseLeftIndent, GetInfo().LeftIndent());
}
// The stored number has two meanings, chosen by the rule: a line count under Multiple, a length in
// model units otherwise. Both come out as a length in document units. A stored 1.5 under Multiple
// becomes 1.5 * 12 = 18 points, then model units, then document units. Float conversions are used
// throughout so that fractions survive.
NullableValue<float> NativeParagraphPropertiesBase::LineSpacing() const {
  if (!GetOptions().GetValue(Option::UseLineSpacing)) return {};
  float value = GetInfo().LineSpacing();
  // A multiple is a count of 12-point lines.
  if (LineSpacingRule() == LineSpacing::Multiple)
    value = document_->PointsToModelUnitsF(value * kPointsPerLine);
  return document_->ModelUnitsToUnitsF(value);
}
// Returns the stored number with no unit conversion and without checking the rule. It is a count
// of lines only while the rule is Multiple; LineSpacing() gives the same setting as a length.
NullableValue<float> NativeParagraphPropertiesBase::LineSpacingMultiplier() const {
  return Read(Option::UseLineSpacing, GetInfo().LineSpacing());
}
NullableValue<RichTextParagraphLineSpacing> NativeParagraphPropertiesBase::LineSpacingRule() const {
  return Read(Option::UseLineSpacing, GetInfo().LineSpacingType());
}
NullableValue<int32_t> NativeParagraphPropertiesBase::OutlineLevel() const {
  return Read(Option::UseOutlineLevel, GetInfo().OutlineLevel());
}
NullableValue<bool> NativeParagraphPropertiesBase::PageBreakBefore() const {
  return Read(Option::UsePageBreakBefore, GetInfo().PageBreakBefore());
}
NullableValue<float> NativeParagraphPropertiesBase::RightIndent() const {
  return ReadLength(Option::UseRightIndent, GetInfo().RightIndent());
}
NullableValue<float> NativeParagraphPropertiesBase::SpacingAfter() const {
  return ReadLength(Option::UseSpacingAfter, GetInfo().SpacingAfter());
}
NullableValue<float> NativeParagraphPropertiesBase::SpacingBefore() const {
  return ReadLength(Option::UseSpacingBefore, GetInfo().SpacingBefore());
}
NullableValue<bool> NativeParagraphPropertiesBase::SuppressHyphenation() const {
  return Read(Option::UseSuppressHyphenation, GetInfo().SuppressHyphenation());
}
NullableValue<bool> NativeParagraphPropertiesBase::SuppressLineNumbers() const {
  return Read(Option::UseSuppressLineNumbers, GetInfo().SuppressLineNumbers());
}

// Writes: an empty value resets the property's option (both first-line options, all three
// line-spacing properties share theirs).

#define QV_WP_API_PARAGRAPH_SETTER(Name, Type, Option, Slot)                        \
  void NativeParagraphPropertiesBase::Set##Name(const NullableValue<Type>& value) { \
    if (value.IsNull())                                                             \
      ResetOption(Option);                                                          \
    else                                                                            \
      Slot(value.Value());                                                          \
  }
// Same shape as the setter above, for properties held as whole model units: the caller's value is
// in document units and is converted before it reaches the slot. Line spacing is not built from
// this macro because its conversion depends on the rule and must keep fractions.
#define QV_WP_API_PARAGRAPH_LENGTH_SETTER(Name, Option, Slot)                        \
  void NativeParagraphPropertiesBase::Set##Name(const NullableValue<float>& value) { \
    if (value.IsNull())                                                              \
      ResetOption(Option);                                                           \
    else                                                                             \
      Slot(document_->UnitsToModelUnits(value.Value()));                             \
  }
// The expansions below hold no state of their own. A value goes to a slot and an empty value goes
// to ResetOption, so the derived class decides whether a write lands in a snapshot or elsewhere.
QV_WP_API_PARAGRAPH_SETTER(Alignment, RichTextParagraphAlignment, Option::UseAlignment,
                           SetAlignmentSlot)
QV_WP_API_PARAGRAPH_SETTER(BackColor, AlphaColor, Option::UseBackColor, SetBackColorSlot)
QV_WP_API_PARAGRAPH_SETTER(ContextualSpacing, bool, Option::UseContextualSpacing,
                           SetContextualSpacingSlot)
QV_WP_API_PARAGRAPH_LENGTH_SETTER(FirstLineIndent, Option::UseFirstLineIndent,
                                  SetFirstLineIndentSlot)
QV_WP_API_PARAGRAPH_SETTER(FirstLineIndentType, RichTextParagraphFirstLineIndent,
                           Option::UseFirstLineIndent, SetFirstLineIndentTypeSlot)
QV_WP_API_PARAGRAPH_SETTER(KeepLinesTogether, bool, Option::UseKeepLinesTogether,
                           SetKeepLinesTogetherSlot)
QV_WP_API_PARAGRAPH_LENGTH_SETTER(LeftIndent, Option::UseLeftIndent, SetLeftIndentSlot)
QV_WP_API_PARAGRAPH_SETTER(LineSpacingRule, RichTextParagraphLineSpacing, Option::UseLineSpacing,
                           SetLineSpacingTypeSlot)
QV_WP_API_PARAGRAPH_SETTER(OutlineLevel, int32_t, Option::UseOutlineLevel, SetOutlineLevelSlot)
QV_WP_API_PARAGRAPH_SETTER(PageBreakBefore, bool, Option::UsePageBreakBefore,
                           SetPageBreakBeforeSlot)
QV_WP_API_PARAGRAPH_LENGTH_SETTER(RightIndent, Option::UseRightIndent, SetRightIndentSlot)
QV_WP_API_PARAGRAPH_LENGTH_SETTER(SpacingAfter, Option::UseSpacingAfter, SetSpacingAfterSlot)
QV_WP_API_PARAGRAPH_LENGTH_SETTER(SpacingBefore, Option::UseSpacingBefore, SetSpacingBeforeSlot)
QV_WP_API_PARAGRAPH_SETTER(SuppressHyphenation, bool, Option::UseSuppressHyphenation,
                           SetSuppressHyphenationSlot)
QV_WP_API_PARAGRAPH_SETTER(SuppressLineNumbers, bool, Option::UseSuppressLineNumbers,
                           SetSuppressLineNumbersSlot)
#undef QV_WP_API_PARAGRAPH_LENGTH_SETTER
#undef QV_WP_API_PARAGRAPH_SETTER

void NativeParagraphPropertiesBase::SetLineSpacing(const NullableValue<float>& value) {
  if (value.IsNull()) return ResetOption(Option::UseLineSpacing);
  // Twips, not rounded; under the Multiple rule a count of 12-point lines. The rule stays.
  float spacing = document_->UnitsToModelUnitsF(value.Value());
  // The rule in force at this moment decides how the number is stored, so a caller who wants
  // another rule has to set it before the spacing. Under Multiple, a value equal to 24 points is
  // stored as 24 / 12 = 2 lines. This is the inverse of the conversion in LineSpacing().
  if (LineSpacingRule() == LineSpacing::Multiple)
    spacing = document_->ModelUnitsToPointsF(spacing) / kPointsPerLine;
  SetLineSpacingSlot(spacing);
}

// Takes a line count and stores it unconverted. Because the stored number is only read as a count
// under Multiple, the rule is switched when it is anything else. After setting 1.5, LineSpacing()
// returns the document-unit equivalent of 18 points.
void NativeParagraphPropertiesBase::SetLineSpacingMultiplier(const NullableValue<float>& value) {
  if (value.IsNull()) return ResetOption(Option::UseLineSpacing);
  if (LineSpacingRule() != LineSpacing::Multiple) SetLineSpacingTypeSlot(LineSpacing::Multiple);
  SetLineSpacingSlot(value.Value());
}

// The range object.

NativeParagraphProperties::NativeParagraphProperties(NativeSubDocument* document, int32_t from,
                                                     int32_t length)
    : NativeParagraphPropertiesBase(document) {
  PieceTable* story = document->GetPieceTable();
  // The two positions are kept as a range object, and From() and Length() ask that object each
  // time instead of remembering the constructor's arguments.
  range_ = std::make_unique<NativeDocumentRange>(
      document, DocumentModelPosition::FromLogPosition(story, from),
      DocumentModelPosition::FromLogPosition(story, from + length));
  // Used purely to read: the null new value becomes an empty property set, and the full option
  // mask means that no option is marked for reset. The merge over the paragraphs goes through this
  // class's GetParagraphPropertyValue and Merge, and its result is the snapshot that the getters
  // and setters then work on.
  const NativeApiParagraphPropertiesModifier reader(nullptr,
                                                    ParagraphFormattingOptions::AllOptions());
  properties_ = ObtainMergedParagraphsPropertyValue(reader, *story, from, length);
}

// Defined here because destroying the objects held by unique_ptr needs their complete types, which
// the includes above provide.
NativeParagraphProperties::~NativeParagraphProperties() = default;

int32_t NativeParagraphProperties::From() const {
  return range_->NormalizedStart().LogPosition();
}
int32_t NativeParagraphProperties::Length() const {
  return range_->Length();
}
const ParagraphFormattingInfo& NativeParagraphProperties::GetInfo() const {
  return properties_->Info();
}
ParagraphFormattingOptions NativeParagraphProperties::GetOptions() const {
  return properties_->Options();
}
// Mutable access to the snapshot, not to the document. Changes made through it stay in this object
// until Apply() runs.
ParagraphFormattingInfo& NativeParagraphProperties::Info() {
  return properties_->Info();
}
// Marks a field of the snapshot as set. Without this a freshly written value would still read back
// as empty, since the getters look at the option first.
void NativeParagraphProperties::Use(Option option) {
  properties_->Options().SetValue(option, true);
}

// Each slot writes the field and then turns its option on; the two belong together. resetOptions_
// is left alone, so a property that was reset and then set again carries both requests, and
// ModifyParagraph handles them in that order.
#define QV_WP_API_PARAGRAPH_SLOT(Slot, Type, Field, Option) \
  void NativeParagraphProperties::Slot(Type value) {        \
    Info().Set##Field(value);                               \
    Use(Option);                                            \
  }
// Lengths arrive here already converted to whole model units. SetLineSpacingSlot is the one
// numeric slot that takes a float, because a multiple such as 1.5 has to keep its fraction.
QV_WP_API_PARAGRAPH_SLOT(SetAlignmentSlot, RichTextParagraphAlignment, Alignment,
                         Option::UseAlignment)
QV_WP_API_PARAGRAPH_SLOT(SetBackColorSlot, AlphaColor, BackColor, Option::UseBackColor)
QV_WP_API_PARAGRAPH_SLOT(SetContextualSpacingSlot, bool, ContextualSpacing,
                         Option::UseContextualSpacing)
QV_WP_API_PARAGRAPH_SLOT(SetFirstLineIndentSlot, int32_t, FirstLineIndent,
                         Option::UseFirstLineIndent)
QV_WP_API_PARAGRAPH_SLOT(SetFirstLineIndentTypeSlot, RichTextParagraphFirstLineIndent,
                         FirstLineIndentType, Option::UseFirstLineIndent)
QV_WP_API_PARAGRAPH_SLOT(SetKeepLinesTogetherSlot, bool, KeepLinesTogether,
                         Option::UseKeepLinesTogether)
QV_WP_API_PARAGRAPH_SLOT(SetLeftIndentSlot, int32_t, LeftIndent, Option::UseLeftIndent)
QV_WP_API_PARAGRAPH_SLOT(SetLineSpacingSlot, float, LineSpacing, Option::UseLineSpacing)
QV_WP_API_PARAGRAPH_SLOT(SetLineSpacingTypeSlot, RichTextParagraphLineSpacing, LineSpacingType,
                         Option::UseLineSpacing)
QV_WP_API_PARAGRAPH_SLOT(SetOutlineLevelSlot, int32_t, OutlineLevel, Option::UseOutlineLevel)
QV_WP_API_PARAGRAPH_SLOT(SetPageBreakBeforeSlot, bool, PageBreakBefore, Option::UsePageBreakBefore)
QV_WP_API_PARAGRAPH_SLOT(SetRightIndentSlot, int32_t, RightIndent, Option::UseRightIndent)
QV_WP_API_PARAGRAPH_SLOT(SetSpacingAfterSlot, int32_t, SpacingAfter, Option::UseSpacingAfter)
QV_WP_API_PARAGRAPH_SLOT(SetSpacingBeforeSlot, int32_t, SpacingBefore, Option::UseSpacingBefore)
QV_WP_API_PARAGRAPH_SLOT(SetSuppressHyphenationSlot, bool, SuppressHyphenation,
                         Option::UseSuppressHyphenation)
QV_WP_API_PARAGRAPH_SLOT(SetSuppressLineNumbersSlot, bool, SuppressLineNumbers,
                         Option::UseSuppressLineNumbers)
#undef QV_WP_API_PARAGRAPH_SLOT

void NativeParagraphProperties::Reset() {
  // Resets everything by handing the full mask to the overload below, so both forms share the same
  // bookkeeping.
  Reset(ParagraphFormattingOptions::AllOptions().Value);
}

void NativeParagraphProperties::Reset(RichTextParagraphPropertiesMask mask) {
  // resetOptions_ works inverted: a cleared bit means "reset this in the paragraphs". Clearing it
  // here records the request for Apply(), while clearing the snapshot's option makes the getter
  // return empty at once. With the first step alone the old value would be written back; with the
  // second alone the paragraphs would keep theirs.
  resetOptions_.ResetUse(mask);
  properties_->Options().ResetUse(mask);
}

// Sends the pending resets and the set values to the paragraphs in the range as one modifier.
// Neither the snapshot nor resetOptions_ is cleared afterwards, so a second call repeats the same
// resets and writes.
void NativeParagraphProperties::Apply() {
  NativeApiParagraphPropertiesModifier modifier(properties_.get(), resetOptions_);
  Document()->GetPieceTable()->ApplyParagraphFormatting(From(), Length(), modifier);
}

std::shared_ptr<IRichTextTabInfoCollection> NativeParagraphProperties::BeginUpdateTabs(
    bool onlyOwnTabs) {
  // Nothing is remembered between this call and EndUpdateTabs. The returned collection is
  // detached, and edits to it reach the document only when it is passed back.
  PieceTable* story = Document()->GetPieceTable();
  const int32_t tabWidth = story->DocumentModel()->GetDocumentSettings().DefaultTabWidth();
  // The modifiers need a tab list to be constructed, but here they only read and merge, so an
  // empty one is enough.
  const TabFormattingInfo none;
  std::unique_ptr<TabFormattingInfo> tabs;
  // The flag selects the modifier and thereby which tabs are collected; both branches merge over
  // the same range with the same default tab width.
  if (onlyOwnTabs)
    tabs = ObtainMergedParagraphsPropertyValue(OwnTabFormattingInfoModifier(none, tabWidth), *story,
                                               From(), Length());
  else
    tabs = ObtainMergedParagraphsPropertyValue(TabFormattingInfoModifier(none, tabWidth), *story,
                                               From(), Length());
  // A merge without a result gives null, which differs from an empty collection. EndUpdateTabs
  // ignores null, so the two calls can be paired without a check in between.
  return tabs ? NativeProperties::CreateTabInfoCollection(*Document(), *tabs) : nullptr;
}

void NativeParagraphProperties::EndUpdateTabs(
    const std::shared_ptr<IRichTextTabInfoCollection>& tabs) {
  if (!tabs) return;
  PieceTable* story = Document()->GetPieceTable();
  std::unique_ptr<TabFormattingInfo> list =
      NativeProperties::CreateModelTabInfoCollection(*Document(), *tabs);
  // Tabs bypass the snapshot: they are applied to the range right here and do not wait for
  // Apply(). The local list stays alive until the modifier has been used.
  TabFormattingInfoModifier modifier(
      *list, story->DocumentModel()->GetDocumentSettings().DefaultTabWidth());
  story->ApplyParagraphFormatting(From(), Length(), modifier);
}

// The simple, style and default objects.

const ParagraphFormattingInfo& NativeSimpleParagraphProperties::GetInfo() const {
  // Reads go straight to the wrapped paragraph properties, with no snapshot in between. The outer
  // Info() gives the formatting together with its options, the inner one the formatting alone.
  return *properties_->Info().Info();
}
ParagraphFormattingOptions NativeSimpleParagraphProperties::GetOptions() const {
  return properties_->Info().Options();
}
// Takes effect on the wrapped properties immediately. There is no Apply() step for this kind of
// object, and ApplyRichTextParagraphProperties rejects it.
void NativeSimpleParagraphProperties::Reset() {
  properties_->ResetAllUse();
}
void NativeSimpleParagraphProperties::Reset(RichTextParagraphPropertiesMask mask) {
  properties_->ResetUse(mask);
}

// The flag has no effect here: the tabs come from the style's own list whichever value is passed.
std::shared_ptr<IRichTextTabInfoCollection> NativeStyleParagraphProperties::BeginUpdateTabs(bool) {
  std::unique_ptr<TabFormattingInfo> own = tabs_->GetTabs();
  return own ? NativeProperties::CreateTabInfoCollection(*Document(), *own) : nullptr;
}

void NativeStyleParagraphProperties::EndUpdateTabs(
    const std::shared_ptr<IRichTextTabInfoCollection>& tabs) {
  if (!tabs) return;
  // Hands the style the whole converted list, not a set of changes, so a caller should edit the
  // collection from BeginUpdateTabs and pass it back complete. The converted list is a temporary
  // that lives until SetTabs returns.
  tabs_->SetTabs(*NativeProperties::CreateModelTabInfoCollection(*Document(), *tabs));
}

// Both Reset overloads raise an invalid-operation error, whatever the mask, so the default
// properties cannot be cleared through this object.
void NativeDefaultParagraphProperties::Reset() {
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionCantResetDefaultProperties));
}
void NativeDefaultParagraphProperties::Reset(RichTextParagraphPropertiesMask) {
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionCantResetDefaultProperties));
}

// The modifier.

NativeApiParagraphPropertiesModifier::NativeApiParagraphPropertiesModifier(
    const MergedParagraphProperties* newValue, ParagraphFormattingOptions resetOptions)
    : ParagraphPropertiesModifier(newValue ? *newValue : MergedParagraphProperties()),
      resetOptions_(resetOptions) {}

// Supplies one paragraph's contribution to the merge, both the values and the options saying which
// of them are set. The const_cast is there because the accessor is not const; nothing is modified
// through it.
std::unique_ptr<MergedParagraphProperties>
NativeApiParagraphPropertiesModifier::GetParagraphPropertyValue(const Paragraph& paragraph) const {
  // The paragraph's own formatting, not merged with its style.
  const ParagraphProperties& own = const_cast<Paragraph&>(paragraph).GetParagraphProperties();
  return std::make_unique<MergedParagraphProperties>(*own.Info().Info(), own.Info().Options());
}

std::unique_ptr<MergedParagraphProperties> NativeApiParagraphPropertiesModifier::Merge(
    const std::unique_ptr<MergedParagraphProperties>& leftValue,
    const std::unique_ptr<MergedParagraphProperties>& rightValue) const {
  // The paragraph modifier's merge, and only where the right paragraph sets the field too;
  // the border options keep the first paragraph's bits.
  using O = RichTextUsedParagraphFormattingOption;
  // Collects the four border bits so that the filter below can leave them as the base merge
  // produced them.
  constexpr uint32_t kBorders = ParagraphFormattingOptions::Mask(O::UseLeftBorder) |
                                ParagraphFormattingOptions::Mask(O::UseRightBorder) |
                                ParagraphFormattingOptions::Mask(O::UseTopBorder) |
                                ParagraphFormattingOptions::Mask(O::UseBottomBorder);
  std::unique_ptr<MergedParagraphProperties> result =
      ParagraphPropertiesModifier::Merge(leftValue, rightValue);
  // Drops options that the right paragraph does not set. If the left sets alignment and left
  // indent and the right only alignment, the left-indent bit is cleared and LeftIndent() reads
  // empty for the range. Being an AND, this can only remove bits: kBorders protects border options
  // that are already on and never turns one on. rightValue has to be non-null.
  result->Options().Value &= rightValue->Options().Value | kBorders;
  return result;
}

void NativeApiParagraphPropertiesModifier::ModifyParagraph(Paragraph& paragraph,
                                                           int32_t paragraphIndex) {
  // Turns the inverted mask into the options to clear. If only the alignment bit was cleared in
  // resetOptions_, the result is exactly that bit; if all bits are still on, it is 0 and the
  // paragraph is not touched by a reset.
  const uint32_t reset = ParagraphFormattingOptions::AllOptions().Value & ~resetOptions_.Value;
  // The reset has to come before the base class writes the new values. A property that was reset
  // and then set again is in both sets, and the opposite order would wipe the value just written.
  if (reset != 0) paragraph.GetParagraphProperties().ResetUse(reset);
  ParagraphPropertiesModifier::ModifyParagraph(paragraph, paragraphIndex);
}

// The factory.

std::shared_ptr<IRichTextParagraphProperties> NativeProperties::GetNativeParagraphProperties(
    NativeSubDocument* document, int32_t from, int32_t length) {
  return std::make_shared<NativeParagraphProperties>(document, from, length);
}

void NativeProperties::ApplyRichTextParagraphProperties(
    const std::shared_ptr<IRichTextParagraphProperties>& properties) {
  // Only the range object has a snapshot to apply. The cast gives null for any other
  // implementation, including the simple and style objects, and also for a null pointer, so all of
  // these raise the argument error.
  auto* native = dynamic_cast<NativeParagraphProperties*>(properties.get());
  if (!native) RaiseArgumentExceptionObject(u"properties", properties.get());
  native->Apply();
}

std::shared_ptr<IRichTextParagraphPropertiesBase>
NativeProperties::GetNativeSimpleParagraphProperties(NativeSubDocument* document,
                                                     ParagraphProperties* properties) {
  return std::make_shared<NativeSimpleParagraphProperties>(document, properties);
}

std::shared_ptr<IRichTextParagraphPropertiesBase> NativeProperties::GetDefaultParagraphProperties(
    NativeSubDocument* document, ParagraphProperties* properties) {
  return std::make_shared<NativeDefaultParagraphProperties>(document, properties);
}

// Converts one tab for the caller: the position goes from model units to document units, the rest
// is copied. The Deleted flag is carried along, so a deleted tab stays visible as such and is not
// dropped.
std::shared_ptr<IRichTextTabInfo> NativeProperties::CreateTabInfo(const NativeSubDocument& document,
                                                                  const TabInfo& tab) {
  auto info = std::make_shared<NativeTabInfo>();
  info->SetAlignment(tab.Alignment);
  info->SetLeader(tab.Leader);
  info->SetDeleted(tab.Deleted);
  info->SetPosition(document.ModelUnitsToUnits(tab.Position));
  return info;
}

std::shared_ptr<IRichTextTabInfoCollection> NativeProperties::CreateTabInfoCollection(
    const NativeSubDocument& document, const TabFormattingInfo& tabs) {
  auto collection = std::make_shared<NativeTabInfoCollection>();
  // Entries keep their index order, and a list without tabs gives an empty collection, not null.
  for (int32_t i = 0; i < tabs.Count(); ++i)
    collection->Add(CreateTabInfo(document, tabs.GetItem(i)));
  return collection;
}

TabInfo NativeProperties::CreateModelTabInfo(const NativeSubDocument& document,
                                             const IRichTextTabInfo& tab) {
  // The reverse of CreateTabInfo, with the position converted back to model units. The last
  // argument is fixed at false because nothing on the interface's tab supplies it.
  return TabInfo::Create(document.UnitsToModelUnits(tab.Position()), tab.Alignment(), tab.Leader(),
                         tab.Deleted(), false);
}

std::unique_ptr<TabFormattingInfo> NativeProperties::CreateModelTabInfoCollection(
    const NativeSubDocument& document, const IRichTextTabInfoCollection& tabs) {
  // The caller owns the new list. An empty collection converts to an empty list, which is still
  // passed on by both EndUpdateTabs methods; only a null collection makes them do nothing.
  auto list = std::make_unique<TabFormattingInfo>();
  for (int32_t i = 0; i < tabs.Count(); ++i)
    list->Add(CreateModelTabInfo(document, *tabs.GetItem(i)));
  return list;
}

}  // namespace qv::wp
