// Full, override and reference list levels.
#include "wordprocessor/model/numbering/list_levels.h"

#include <array>

#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/numbering/display_format.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

// Each argument is the same "0", so a placeholder that is filled in changes the text, while
// literal text comes through as it was. The array is static, so it is built once and reused by
// later calls.
bool DisplayFormatHasNoPlaceholder(const String& displayFormat) {
  static const std::array<String, 10> zeros = {u"0", u"0", u"0", u"0", u"0",
                                               u"0", u"0", u"0", u"0", u"0"};
  // The default format "%0:s." comes out as "0.", which differs from the pattern, so the answer is
  // false. A lone "-" comes out as "-" and gives true.
  return FormatDisplayString(displayFormat, zeros.data(), zeros.size()) == displayFormat;
}

// AbstractListLevel: getters read the merged formatting, setters the own properties.

#define QV_LIST_LEVEL_CHARACTER(Type, Name)                      \
  Type AbstractListLevel::Name() {                               \
    return FormattingLevel().MergedCharacterFormatting().Name(); \
  }                                                              \
  void AbstractListLevel::Set##Name(Type value) {                \
    FormattingLevel().GetCharacterProperties().Set##Name(value); \
  }
// Both macros pair a getter on the merged record with a setter on the level's own properties. A
// value read back may therefore come from the document defaults even though nothing was set on the
// level. The setter never writes to those defaults.
#define QV_LIST_LEVEL_PARAGRAPH(Type, Name)                      \
  Type AbstractListLevel::Name() {                               \
    return FormattingLevel().MergedParagraphFormatting().Name(); \
  }                                                              \
  void AbstractListLevel::Set##Name(Type value) {                \
    FormattingLevel().GetParagraphProperties().Set##Name(value); \
  }

// Type and Name must match the declaration in the header, and Name must also exist on the merged
// record and, with the Set prefix, on the property object. A new formatting property needs its
// line here as well as its pair of declarations.
QV_LIST_LEVEL_CHARACTER(int32_t, DoubleFontSize)
QV_LIST_LEVEL_CHARACTER(bool, FontBold)
QV_LIST_LEVEL_CHARACTER(bool, FontItalic)
QV_LIST_LEVEL_CHARACTER(CharacterFormattingScript, Script)
QV_LIST_LEVEL_CHARACTER(RichTextStrikeoutType, FontStrikeoutType)
QV_LIST_LEVEL_CHARACTER(RichTextUnderlineType, FontUnderlineType)
QV_LIST_LEVEL_CHARACTER(bool, AllCaps)
QV_LIST_LEVEL_CHARACTER(bool, UnderlineWordsOnly)
QV_LIST_LEVEL_CHARACTER(bool, StrikeoutWordsOnly)
QV_LIST_LEVEL_CHARACTER(AlphaColor, ForeColor)
QV_LIST_LEVEL_CHARACTER(AlphaColor, BackColor)
QV_LIST_LEVEL_CHARACTER(AlphaColor, UnderlineColor)
QV_LIST_LEVEL_CHARACTER(AlphaColor, StrikeoutColor)
QV_LIST_LEVEL_CHARACTER(bool, Hidden)
QV_LIST_LEVEL_CHARACTER(bool, NoProof)
QV_LIST_LEVEL_PARAGRAPH(RichTextParagraphAlignment, Alignment)
QV_LIST_LEVEL_PARAGRAPH(int32_t, LeftIndent)
QV_LIST_LEVEL_PARAGRAPH(int32_t, RightIndent)
QV_LIST_LEVEL_PARAGRAPH(int32_t, SpacingBefore)
QV_LIST_LEVEL_PARAGRAPH(int32_t, SpacingAfter)
QV_LIST_LEVEL_PARAGRAPH(RichTextParagraphLineSpacing, LineSpacingType)
QV_LIST_LEVEL_PARAGRAPH(float, LineSpacing)
QV_LIST_LEVEL_PARAGRAPH(RichTextParagraphFirstLineIndent, FirstLineIndentType)
QV_LIST_LEVEL_PARAGRAPH(int32_t, FirstLineIndent)
QV_LIST_LEVEL_PARAGRAPH(bool, SuppressHyphenation)
QV_LIST_LEVEL_PARAGRAPH(bool, SuppressLineNumbers)
QV_LIST_LEVEL_PARAGRAPH(bool, ContextualSpacing)
QV_LIST_LEVEL_PARAGRAPH(bool, PageBreakBefore)
QV_LIST_LEVEL_PARAGRAPH(bool, BeforeAutoSpacing)
QV_LIST_LEVEL_PARAGRAPH(bool, AfterAutoSpacing)
QV_LIST_LEVEL_PARAGRAPH(bool, KeepWithNext)
QV_LIST_LEVEL_PARAGRAPH(bool, KeepLinesTogether)
QV_LIST_LEVEL_PARAGRAPH(bool, WidowOrphanControl)
QV_LIST_LEVEL_PARAGRAPH(int32_t, OutlineLevel)
#undef QV_LIST_LEVEL_CHARACTER
#undef QV_LIST_LEVEL_PARAGRAPH

String AbstractListLevel::FontName() {
  return FormattingLevel().MergedCharacterFormatting().FontName();
}
// Written out by hand, like the borders below, because the parameter is a const reference. The
// macros generate a by-value parameter, which would not match the declaration.
void AbstractListLevel::SetFontName(const String& value) {
  FormattingLevel().GetCharacterProperties().SetFontName(value);
}
BorderInfo AbstractListLevel::LeftBorder() {
  return FormattingLevel().MergedParagraphFormatting().LeftBorder();
}
void AbstractListLevel::SetLeftBorder(const BorderInfo& value) {
  FormattingLevel().GetParagraphProperties().SetLeftBorder(value);
}
BorderInfo AbstractListLevel::RightBorder() {
  return FormattingLevel().MergedParagraphFormatting().RightBorder();
}
void AbstractListLevel::SetRightBorder(const BorderInfo& value) {
  FormattingLevel().GetParagraphProperties().SetRightBorder(value);
}
BorderInfo AbstractListLevel::TopBorder() {
  return FormattingLevel().MergedParagraphFormatting().TopBorder();
}
void AbstractListLevel::SetTopBorder(const BorderInfo& value) {
  FormattingLevel().GetParagraphProperties().SetTopBorder(value);
}
BorderInfo AbstractListLevel::BottomBorder() {
  return FormattingLevel().MergedParagraphFormatting().BottomBorder();
}
void AbstractListLevel::SetBottomBorder(const BorderInfo& value) {
  FormattingLevel().GetParagraphProperties().SetBottomBorder(value);
}

// ListLevel

ListLevel::ListLevel(wp::DocumentModel* documentModel) : documentModel_(documentModel) {
  // After the model is known: the property objects ask their container for its story.
  paragraphProperties_ = std::make_unique<ParagraphProperties>(this);
  characterProperties_ = std::make_unique<CharacterProperties>(this);
  // This object is given the model and not the level, so it cannot reach the level as a container
  // the way the other three do. The event below makes up for that.
  listLevelProperties_ = std::make_unique<ListLevelProperties>(documentModel);
  tabs_ = std::make_unique<TabProperties>(this);
  // The callback captures this, so the token is kept for the destructor to remove it. The level
  // cannot be copied, so the captured pointer stays right for the level's whole life.
  listLevelRangeToken_ = listLevelProperties_->OnObtainAffectedRange.Add(
      [this](void*, ObtainAffectedRangeEventArgs& args) { NotifyObtainAffectedRange(args); });
}

// The subscription is removed while the object that holds the event still exists. The property
// objects then go in the reverse order of their creation, inside the destructor body, while the
// level they were given as container still has its other members.
ListLevel::~ListLevel() {
  listLevelProperties_->OnObtainAffectedRange.Remove(listLevelRangeToken_);
  tabs_.reset();
  listLevelProperties_.reset();
  characterProperties_.reset();
  paragraphProperties_.reset();
}

// An index past the end counts as no style and raises no error: with 5 styles, index 4 gives the
// last one, while 5 and -1 both give null.
ParagraphStyle* ListLevel::GetParagraphStyle() {
  if (paragraphStyleIndex_ < 0) return nullptr;
  ParagraphStyleCollection& styles = documentModel_->ParagraphStyles();
  return paragraphStyleIndex_ < styles.Count() ? styles.GetItem(paragraphStyleIndex_) : nullptr;
}

// The Bullet format returns before the display format is parsed, so a pattern that cannot be
// formatted does no harm there. For other formats the placeholder test runs before the length
// test, and such a pattern raises the formatter's error whatever its length.
bool ListLevel::BulletLevel() {
  if (listLevelProperties_->Format() == RichTextNumberingFormat::Bullet) return true;
  const String& displayFormat = listLevelProperties_->DisplayFormatString();
  // With format Decimal, "-" is a bullet. "ab" has no placeholder but fails on its size of 2, and
  // an empty string fails on its size of 0.
  return DisplayFormatHasNoPlaceholder(displayFormat) && displayFormat.size() == 1;
}

int32_t ListLevel::FontCacheIndex() {
  if (fontCacheIndex_ < 0) {
    const CharacterFormattingInfo& merged = MergedCharacterFormatting();
    // Bold adds 1 and italic adds 2, so both together give 3. The cast below relies on
    // FontCacheStyle using these same values.
    const int style = (merged.FontBold() ? 1 : 0) + (merged.FontItalic() ? 2 : 0);
    fontCacheIndex_ = documentModel_->GetFontCache()->CalcFontIndex(
        merged.FontName(), merged.DoubleFontSize(), static_cast<FontCacheStyle>(style),
        merged.Script());
  }
  return fontCacheIndex_;
}

// The index is stored without a range check, which GetParagraphStyle makes on reading. The caches
// are reset even when the value is the same as before.
void ListLevel::SetParagraphStyleIndex(int32_t value) {
  paragraphStyleIndex_ = value;
  OnParagraphStyleChanged();
}

int32_t ListLevel::MergedCharacterFormattingCacheIndex() {
  // A negative index means the merge is out of date. It is then rebuilt once and entered in the
  // document's cache, and the level keeps just the resulting index.
  if (mergedCharacterFormattingCacheIndex_ < 0) {
    const std::unique_ptr<MergedCharacterProperties> merged = GetMergedCharacterProperties();
    mergedCharacterFormattingCacheIndex_ = GetDocumentCache(documentModel_)
                                               .GetMergedCharacterFormattingInfoCache()
                                               .GetItemIndex(merged->Info());
  }
  return mergedCharacterFormattingCacheIndex_;
}

int32_t ListLevel::MergedParagraphFormattingCacheIndex() {
  if (mergedParagraphFormattingCacheIndex_ < 0) {
    const std::unique_ptr<MergedParagraphProperties> merged = GetMergedParagraphProperties();
    mergedParagraphFormattingCacheIndex_ = GetDocumentCache(documentModel_)
                                               .GetMergedParagraphFormattingInfoCache()
                                               .GetItemIndex(merged->Info());
  }
  return mergedParagraphFormattingCacheIndex_;
}

const CharacterFormattingInfo& ListLevel::MergedCharacterFormatting() {
  // Fetching the index first may add a record to the cache, so this comes before the lookup. The
  // returned reference points into the document's cache and describes the formatting at the time
  // of the call, so fetch it again after a change.
  const int32_t index = MergedCharacterFormattingCacheIndex();
  return GetDocumentCache(documentModel_).GetMergedCharacterFormattingInfoCache().GetItem(index);
}

const ParagraphFormattingInfo& ListLevel::MergedParagraphFormatting() {
  const int32_t index = MergedParagraphFormattingCacheIndex();
  return GetDocumentCache(documentModel_).GetMergedParagraphFormattingInfoCache().GetItem(index);
}

CustomPieceTable* ListLevel::PieceTable() const {
  return documentModel_->MainPart();
}

std::unique_ptr<MergedParagraphProperties> ListLevel::GetMergedParagraphProperties() {
  // The merge starts from the level's own values and the defaults are merged in afterwards, so
  // they fill what the level leaves unset. An indent set on the level stays, and one it does not
  // set comes from the document. Swapping the order would let the defaults win.
  auto merged = std::make_unique<MergedParagraphProperties>(*paragraphProperties_);
  merged->Merge(documentModel_->DefaultParagraphProperties());
  return merged;
}

std::unique_ptr<MergedCharacterProperties> ListLevel::GetMergedCharacterProperties() {
  auto merged = std::make_unique<MergedCharacterProperties>(*characterProperties_);
  merged->Merge(documentModel_->DefaultCharacterProperties());
  return merged;
}

void ListLevel::CopyFrom(ListLevel& source) {
  // The record itself is passed and not its index, because an index has meaning only in the cache
  // of its own document.
  listLevelProperties_->CopyFrom(source.listLevelProperties_->Info());
  // Through merged records, so that no value of this document refers to the source's.
  paragraphProperties_->CopyFrom(MergedParagraphProperties(*source.paragraphProperties_));
  characterProperties_->CopyFrom(MergedCharacterProperties(*source.characterProperties_));
  // Going through the setter also drops the merged paragraph index and the document's formatting
  // caches.
  SetParagraphStyleIndex(source.paragraphStyleIndex_);
  tabs_->CopyFrom(source.tabs_->Info());
}

std::unique_ptr<ListLevel> ListLevel::CreateLevel() {
  return std::make_unique<ListLevel>(documentModel_);
}

// CreateLevel is virtual, so cloning an override level yields an override level. The clone belongs
// to this level's model.
std::unique_ptr<ListLevel> ListLevel::Clone() {
  std::unique_ptr<ListLevel> clone = CreateLevel();
  clone->CopyFrom(*this);
  return clone;
}

// Records are compared by value and not by cache index, since the two levels may belong to
// documents with separate caches.
bool ListLevel::Equals(ListLevel& other) {
  if (&other == this) return true;
  if (!listLevelProperties_->Info().Equals(other.listLevelProperties_->Info())) return false;
  if (!characterProperties_->Info().Equals(other.characterProperties_->Info())) return false;
  if (!paragraphProperties_->Equals(*other.paragraphProperties_)) return false;
  if (!tabs_->Info().Equals(other.tabs_->Info())) return false;
  if (documentModel_ == other.documentModel_)
    return paragraphStyleIndex_ == other.paragraphStyleIndex_;
  ParagraphStyle* style = GetParagraphStyle();
  ParagraphStyle* otherStyle = other.GetParagraphStyle();
  // Reached only for levels of two different documents. Two levels without a style match, and a
  // level with one never matches a level without. An index out of range counts as no style here.
  if (!style || !otherStyle) return !style && !otherStyle;
  return style->StyleName() == otherStyle->StyleName();
}

CustomPieceTable* ListLevel::GetPropertiesPieceTable() {
  return documentModel_->MainPart();
}

// The history item receives a raw pointer to the property object, which this level owns, so the
// level has to outlive any use of the item. The same holds for the paragraph item below.
std::unique_ptr<IndexChangedHistoryItemCore>
ListLevel::CreateCharacterPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(documentModel_->MainPart(),
                                                   characterProperties_.get());
}

std::unique_ptr<IndexChangedHistoryItemCore>
ListLevel::CreateParagraphPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(documentModel_->MainPart(),
                                                   paragraphProperties_.get());
}

// The font index is derived from the merged character record, so both are dropped together. They
// are cleared before the document is told, so that a read made during its reset does not get the
// old values.
void ListLevel::OnCharacterPropertiesChanged() {
  mergedCharacterFormattingCacheIndex_ = -1;
  fontCacheIndex_ = -1;
  documentModel_->ResetDocumentFormattingCaches(ResetFormattingCacheType::Character);
}

// The font index stays, because no paragraph value goes into it.
void ListLevel::OnParagraphPropertiesChanged() {
  mergedParagraphFormattingCacheIndex_ = -1;
  documentModel_->ResetDocumentFormattingCaches(ResetFormattingCacheType::Paragraph);
}

// The merged character index is kept, since that merge does not consult the bound style. The
// document is asked to reset all its formatting caches, not one kind as in the two methods above.
void ListLevel::OnParagraphStyleChanged() {
  mergedParagraphFormattingCacheIndex_ = -1;
  documentModel_->ResetDocumentFormattingCaches(ResetFormattingCacheType::All);
}

// The level keeps no record of which paragraphs use it, so it reports the widest range, from 0 to
// the largest int32_t.
void ListLevel::NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  args.SetStart(0);
  args.SetEnd(INT32_MAX);
}

std::unique_ptr<ListLevel> OverrideListLevel::CreateLevel() {
  return std::make_unique<OverrideListLevel>(GetDocumentModel());
}

// NumberingListReferenceLevel

ListLevel& NumberingListReferenceLevel::OwnerLevel() const {
  // The level is looked up on each call and not stored, so the reference follows the abstract list
  // if its level is replaced. An entry that is null fails the cast below in the same way as one of
  // another class.
  AbstractListLevel* level = owner_->GetAbstractNumberingList()->Levels().GetItem(level_);
  auto* full = dynamic_cast<ListLevel*>(level);
  if (!full) throw core::InvalidCastException(u"Invalid class typecast");
  return *full;
}

// Start read through this object is the abstract list's value. The start given to this numbering
// list is held apart, in NewStart and OverrideStart, which are not forwarded.
ListLevelProperties& NumberingListReferenceLevel::GetListLevelProperties() {
  return OwnerLevel().GetListLevelProperties();
}
ParagraphProperties& NumberingListReferenceLevel::GetParagraphProperties() {
  return OwnerLevel().GetParagraphProperties();
}
ParagraphStyle* NumberingListReferenceLevel::GetParagraphStyle() {
  return OwnerLevel().GetParagraphStyle();
}
CharacterProperties& NumberingListReferenceLevel::GetCharacterProperties() {
  return OwnerLevel().GetCharacterProperties();
}
bool NumberingListReferenceLevel::BulletLevel() {
  return OwnerLevel().BulletLevel();
}
TabProperties& NumberingListReferenceLevel::Tabs() {
  return OwnerLevel().Tabs();
}
// The reference level holds no model pointer, so even this call raises the errors of OwnerLevel
// when the level cannot be resolved.
wp::DocumentModel* NumberingListReferenceLevel::GetDocumentModel() {
  return OwnerLevel().GetDocumentModel();
}
// The index is computed and kept by the abstract list's level, so numbering lists over the same
// abstract list share it.
int32_t NumberingListReferenceLevel::FontCacheIndex() {
  return OwnerLevel().FontCacheIndex();
}

}  // namespace qv::wp
