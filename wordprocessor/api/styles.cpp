// Style wrappers and collections over the model's styles; the writes the model keeps as
// plain fields (primary flag, list index and level, a link's removal) are recorded here as
// undoable items, so Undo leaves a consistent document.
#include "wordprocessor/api/styles.h"

#include <functional>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {
namespace {

// A change of one field, undone and redone by the two actions.
class ApiFieldChangedHistoryItem : public HistoryItem {
 public:
  // The item keeps both actions for as long as it stays in the history, so what they capture must
  // live that long. The callers in this document capture pointers to model objects and plain
  // values, not the short-lived wrappers.
  ApiFieldChangedHistoryItem(CustomPieceTable* pieceTable, std::function<void()> undo,
                             std::function<void()> redo)
      : HistoryItem(pieceTable), undo_(std::move(undo)), redo_(std::move(redo)) {}

 protected:
  void UndoCore() override { undo_(); }
  void RedoCore() override { redo_(); }

 private:
  std::function<void()> undo_;
  std::function<void()> redo_;
};

// Callers do not write the field themselves. The first write also comes from executing the item,
// so the redo action has to carry the whole change and the undo action has to restore the earlier
// value exactly.
void RecordFieldChange(wp::DocumentModel& model, std::function<void()> undo,
                       std::function<void()> redo) {
  // The item base wants a piece table, and the main part's is given for every change recorded
  // here; the two actions do not use it.
  model
      .AddHistoryItem(std::make_unique<ApiFieldChangedHistoryItem>(
          model.MainPart(), std::move(undo), std::move(redo)))
      ->Execute();
}

// The link between a paragraph and a character style replaced by another (either may be
// null): the old link removed and the new one made in one step. The partner (the style
// given, not the one written) is checked first: linked elsewhere, or either style deleted,
// raises with the old link kept.
void ReplaceLink(wp::DocumentModel& model, ParagraphStyle* paragraph, CharacterStyle* character,
                 bool partnerIsParagraph, ParagraphStyle* oldParagraph,
                 CharacterStyle* oldCharacter) {
  StyleLinkManager& links = model.GetStyleLinkManager();
  if (paragraph && character) {
    // Only the partner is tested, because the written style may well have a link of its own, which
    // is replaced below. A call from a character style passes true, so the question is whether the
    // given paragraph style already has a character style.
    const bool partnerLinked = partnerIsParagraph ? links.HasLinkedCharacterStyle(paragraph)
                                                  : links.HasLinkedParagraphStyle(character);
    if (partnerLinked)
      RaiseArgumentExceptionText(
          u"LinkedStyle", partnerIsParagraph ? paragraph->StyleName() : character->StyleName());
    // This and the test above run before the transaction opens, so raising leaves both the history
    // and the old link untouched.
    if (paragraph->Deleted() || character->Deleted())
      RaiseInvalidOperation(GetResString(sqeRichTextExceptionErrorLinkDeletedStyle));
  }
  DocumentHistory* history = model.History();
  // The transaction joins the removal and the new link, so one Undo brings the old pair back
  // instead of stopping at a state with no link.
  history->BeginTransaction();
  try {
    // The callers give the old pair as both set or both null. The removal comes first, so the
    // written style is free again when the new link is made.
    if (oldParagraph && oldCharacter)
      RecordFieldChange(
          model,
          [&links, oldParagraph, oldCharacter] {
            links.CreateLinkCore(oldParagraph, oldCharacter);
          },
          [&links, oldParagraph, oldCharacter] {
            links.DeleteLinkCore(oldParagraph, oldCharacter);
          });
    // With a null partner both arguments are null, and the call ends as a plain removal.
    if (paragraph && character) links.CreateLink(paragraph, character);
  } catch (...) {
    // The transaction is closed on the failing path too. Left open, it would take in whatever
    // edits come next.
    history->EndTransaction();
    throw;
  }
  history->EndTransaction();
}

}  // namespace

// Character styles.

NativeCharacterStyle::NativeCharacterStyle(NativeDocument* document, CharacterStyle* innerStyle)
    : NativeSimpleCharacterProperties(&innerStyle->GetCharacterProperties()),
      document_(document),
      innerStyle_(innerStyle) {}

bool NativeCharacterStyle::IsDeleted() const {
  return innerStyle_->Deleted();
}

// An unlinked style gives null without a test here, because GetStyle turns a null model style into
// a null wrapper. Parent() and NextStyle() lean on the same rule.
std::shared_ptr<IRichTextParagraphStyle> NativeCharacterStyle::LinkedStyle() const {
  return document_->ParagraphStyles()->GetStyle(innerStyle_->GetLinkedStyle());
}

core::String NativeCharacterStyle::Name() const {
  return innerStyle_->StyleName();
}

std::shared_ptr<IRichTextCharacterStyle> NativeCharacterStyle::Parent() const {
  return document_->CharacterStyles()->GetStyle(innerStyle_->Parent());
}

bool NativeCharacterStyle::Primary() const {
  return innerStyle_->Primary();
}

// Null removes the link. Otherwise GetInnerStyle raises for a wrapper that is not of this document
// before anything has changed.
void NativeCharacterStyle::SetLinkedStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) {
  ParagraphStyle* partner = value ? document_->ParagraphStyles()->GetInnerStyle(value) : nullptr;
  ParagraphStyle* current = innerStyle_->GetLinkedStyle();
  // This is more than a shortcut: the current partner is already linked, to this very style, so
  // going on would raise in ReplaceLink. It also covers null given to an unlinked style.
  if (partner == current) return;
  // The style itself is passed only beside a partner, which keeps each pair whole. Going from P1
  // to P2 passes (P2, this) as new and (P1, this) as old; going from P1 to null passes (null,
  // null) and (P1, this).
  ReplaceLink(*document_->GetDocumentModel(), partner, partner ? innerStyle_ : nullptr, true,
              current, current ? innerStyle_ : nullptr);
}

void NativeCharacterStyle::SetName(const core::String& value) {
  innerStyle_->SetStyleName(value);
}

// Null clears the parent. A wrapper that GetInnerStyle rejects raises before the parent is
// touched.
void NativeCharacterStyle::SetParent(const std::shared_ptr<IRichTextCharacterStyle>& value) {
  innerStyle_->SetParent(value ? document_->CharacterStyles()->GetInnerStyle(value) : nullptr);
}

void NativeCharacterStyle::SetPrimary(bool value) {
  // The undo action writes the opposite of the new value, which is right only if the flag really
  // changes. Without this test, setting true on a flag already true would make Undo turn it to
  // false.
  if (value == innerStyle_->Primary()) return;
  // A local copy of the pointer lets the actions capture the model style rather than this wrapper,
  // which may be gone by the time of an Undo.
  CharacterStyle* style = innerStyle_;
  RecordFieldChange(
      *document_->GetDocumentModel(), [style, value] { style->SetPrimary(!value); },
      [style, value] { style->SetPrimary(value); });
}

// Paragraph styles.

NativeParagraphStyle::NativeParagraphStyle(NativeDocument* document, ParagraphStyle* innerStyle)
    : document_(document),
      innerStyle_(innerStyle),
      paragraphProperties_(std::make_shared<NativeStyleParagraphProperties>(
          document, &innerStyle->GetParagraphProperties(), &innerStyle->Tabs())),
      characterProperties_(std::make_shared<NativeSimpleCharacterProperties>(
          &innerStyle->GetCharacterProperties())) {}

// Both tab calls go to the one paragraphProperties_ object made in the constructor over the
// style's own Tabs(), so a begin and its end meet in the same object.
std::shared_ptr<IRichTextTabInfoCollection> NativeParagraphStyle::BeginUpdateTabs(
    bool onlyOwnTabs) {
  return paragraphProperties_->BeginUpdateTabs(onlyOwnTabs);
}

void NativeParagraphStyle::EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) {
  paragraphProperties_->EndUpdateTabs(tabs);
}

bool NativeParagraphStyle::IsDeleted() const {
  return innerStyle_->Deleted();
}

std::shared_ptr<IRichTextCharacterStyle> NativeParagraphStyle::LinkedStyle() const {
  return document_->CharacterStyles()->GetStyle(innerStyle_->GetLinkedStyle());
}

// Reads the style's own level and takes nothing from the parent, unlike NumberingListIndex().
int32_t NativeParagraphStyle::ListLevelIndex() const {
  return innerStyle_->GetOwnListLevelIndex();
}

core::String NativeParagraphStyle::Name() const {
  return innerStyle_->StyleName();
}

std::shared_ptr<IRichTextParagraphStyle> NativeParagraphStyle::NextStyle() const {
  return document_->ParagraphStyles()->GetStyle(innerStyle_->NextParagraphStyle());
}

// This is the resolved index, so it can differ from the own index that SetNumberingListIndex
// compares with and replaces.
int32_t NativeParagraphStyle::NumberingListIndex() const {
  return innerStyle_->GetNumberingListIndex();
}

std::shared_ptr<IRichTextParagraphStyle> NativeParagraphStyle::Parent() const {
  return document_->ParagraphStyles()->GetStyle(innerStyle_->Parent());
}

bool NativeParagraphStyle::Primary() const {
  return innerStyle_->Primary();
}

// The mirror of the character style's setter: this style now fills the paragraph place, and false
// tells ReplaceLink that the character style is the partner to check and to name in the error.
void NativeParagraphStyle::SetLinkedStyle(const std::shared_ptr<IRichTextCharacterStyle>& value) {
  CharacterStyle* partner = value ? document_->CharacterStyles()->GetInnerStyle(value) : nullptr;
  CharacterStyle* current = innerStyle_->GetLinkedStyle();
  // Needed for the same reason as in the character style: the current partner counts as linked and
  // would be refused.
  if (partner == current) return;
  ReplaceLink(*document_->GetDocumentModel(), partner ? innerStyle_ : nullptr, partner, false,
              current ? innerStyle_ : nullptr, current);
}

void NativeParagraphStyle::SetListLevelIndex(int32_t value) {
  // The old level is captured by value for the undo action, since an integer, unlike a flag,
  // cannot be worked out from the new value.
  const int32_t old = innerStyle_->GetOwnListLevelIndex();
  if (value == old) return;
  ParagraphStyle* style = innerStyle_;
  wp::DocumentModel& model = *document_->GetDocumentModel();
  model.BeginUpdate();
  try {
    RecordFieldChange(
        model, [style, old] { style->SetNumberingListLevelIndex(old); },
        [style, value] { style->SetNumberingListLevelIndex(value); });
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, so a failing change closes the update before the
    // exception goes on.
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

void NativeParagraphStyle::SetName(const core::String& value) {
  innerStyle_->SetStyleName(value);
}

void NativeParagraphStyle::SetNextStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) {
  innerStyle_->SetNextParagraphStyle(value ? document_->ParagraphStyles()->GetInnerStyle(value)
                                           : nullptr);
}

// Only the upper end is checked. With three lists, 0 to 2 pass and 3 raises, while negative values
// pass because they stand for states other than a list, such as -1 for an index taken from the
// parent.
void NativeParagraphStyle::ValidateNumberingListIndex(int32_t value) const {
  if (value >= document_->GetDocumentModel()->NumberingLists().Count())
    RaiseInvalidOperation(GetResString(sqeRichTextExceptionInvalidNumberingListIndex));
}

// Add calls this through the collection. It tests the resolved index, so a bad index inherited
// from a parent is caught as well as an own one.
void NativeParagraphStyle::ValidateStyleProperties() const {
  ValidateNumberingListIndex(innerStyle_->GetNumberingListIndex());
}

void NativeParagraphStyle::SetNumberingListIndex(int32_t value) {
  wp::DocumentModel& model = *document_->GetDocumentModel();
  // A style not yet in the collection may hold any index for now; the check is made up for in Add.
  // With two lists, setting 5 on a style fresh from CreateNew is stored, and adding that style
  // then raises. For a style in the collection the check comes before the comparison below, so an
  // unchanged but invalid index raises too.
  if (!innerStyle_->Deleted() && model.ParagraphStyles().IndexOf(innerStyle_) >= 0)
    ValidateNumberingListIndex(value);
  // The own index is compared, not the resolved one. If the own index is -1 and the parent gives
  // 4, setting 4 must still be written, or the style would go on following its parent.
  const int32_t old = innerStyle_->GetOwnNumberingListIndex();
  if (value == old) return;
  ParagraphStyle* style = innerStyle_;
  model.BeginUpdate();
  try {
    RecordFieldChange(
        model, [style, old] { style->SetNumberingListIndex(old); },
        [style, value] { style->SetNumberingListIndex(value); });
  } catch (...) {
    // Keeps the update count balanced when the change fails, as in SetListLevelIndex.
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

void NativeParagraphStyle::SetParent(const std::shared_ptr<IRichTextParagraphStyle>& value) {
  innerStyle_->SetParent(value ? document_->ParagraphStyles()->GetInnerStyle(value) : nullptr);
}

void NativeParagraphStyle::SetPrimary(bool value) {
  if (value == innerStyle_->Primary()) return;
  ParagraphStyle* style = innerStyle_;
  RecordFieldChange(
      *document_->GetDocumentModel(), [style, value] { style->SetPrimary(!value); },
      [style, value] { style->SetPrimary(value); });
}

// Collections.

// Table styles.

NativeTableStyle::NativeTableStyle(NativeDocument* document, TableStyle* innerStyle)
    : document_(document),
      innerStyle_(innerStyle),
      characterProperties_(
          std::make_shared<NativeSimpleCharacterProperties>(&innerStyle->GetCharacterProperties())),
      conditionalStyleProperties_(std::make_unique<NativeTableConditionalStyleProperties>(this)),
      paragraphProperties_(std::make_shared<NativeStyleParagraphProperties>(
          document, &innerStyle->GetParagraphProperties(), &innerStyle->Tabs())),
      tableCellProperties_(std::make_shared<NativeStyleTableCellProperties>(
          document, &innerStyle->GetTableCellProperties())),
      tableProperties_(std::make_shared<NativeStyleTableProperties>(
          document, &innerStyle->GetTableProperties())) {}

std::shared_ptr<IRichTextTableConditionalStyleProperties>
NativeTableStyle::ConditionalStyleProperties() const {
  // Requires that a shared_ptr owns this wrapper, as it does when GetStyle made it; on a wrapper
  // built any other way shared_from_this throws.
  const std::shared_ptr<NativeTableStyle> self =
      std::const_pointer_cast<NativeTableStyle>(shared_from_this());
  // The pointer returned shares the wrapper's reference count but points at the member. A separate
  // shared_ptr over the same address would delete an object that conditionalStyleProperties_
  // already owns.
  return std::shared_ptr<IRichTextTableConditionalStyleProperties>(
      self, conditionalStyleProperties_.get());
}

bool NativeTableStyle::IsDeleted() const {
  return innerStyle_->Deleted();
}

core::String NativeTableStyle::Name() const {
  return innerStyle_->StyleName();
}

std::shared_ptr<IRichTextTableStyle> NativeTableStyle::Parent() const {
  return document_->TableStyles()->GetStyle(innerStyle_->Parent());
}

void NativeTableStyle::SetName(const core::String& value) {
  innerStyle_->SetStyleName(value);
}

void NativeTableStyle::SetParent(const std::shared_ptr<IRichTextTableStyle>& value) {
  innerStyle_->SetParent(value ? document_->TableStyles()->GetInnerStyle(value) : nullptr);
}

size_t NativeTableConditionalStyleProperties::Slot(
    RichTextConditionalTableStyleFormattingType condition) {
  // The cast to an unsigned type makes a negative condition very large, so one comparison refuses
  // both ends: 12 is the last slot accepted, while 13 and -1 raise.
  const auto slot = static_cast<size_t>(condition);
  if (slot >= static_cast<size_t>(kConditionCount))
    RaiseArgumentException(u"Condition", static_cast<int32_t>(condition));
  return slot;
}

// Looks in this object's cache only. A region that the model already has still reads as null here
// until CreateConditionalStyle has wrapped it.
std::shared_ptr<IRichTextTableConditionalStyle> NativeTableConditionalStyleProperties::Items(
    RichTextConditionalTableStyleFormattingType condition) const {
  return items_[Slot(condition)];
}

// The raw owner_ stays valid because the owner holds this object as a member. The result is that
// same wrapper, not a new one as Parent() gives.
std::shared_ptr<IRichTextTableStyle> NativeTableConditionalStyleProperties::Owner() const {
  return owner_->shared_from_this();
}

std::shared_ptr<IRichTextTableConditionalStyle>
NativeTableConditionalStyleProperties::CreateConditionalStyle(
    RichTextConditionalTableStyleFormattingType condition) {
  // A reference into the array, so the assignment at the end fills the cache. Slot runs first, and
  // a bad condition raises before the model is touched.
  std::shared_ptr<IRichTextTableConditionalStyle>& item = items_[Slot(condition)];
  if (item) return item;
  TableStyle* style = owner_->InnerStyle();
  TableConditionalStyleProperties& regions = style->ConditionalStyleProperties();
  // The cast relies on the interface and model enumerations giving each condition the same number;
  // a change to one must be made in the other.
  const auto type = static_cast<ConditionalTableStyleFormattingType>(condition);
  // A region may already be there, for instance made through another wrapper of the same style,
  // and is then reused so that its formatting is kept.
  if (!regions.ContainsStyle(type))
    regions.AddStyle(std::make_unique<TableConditionalStyle>(style, type));
  // The region is fetched from the model again because ownership of a new one was moved into it;
  // the wrapper only points at it.
  item = std::make_shared<NativeTableConditionalStyle>(owner_->Document(), regions.GetItem(type));
  return item;
}

NativeTableConditionalStyle::NativeTableConditionalStyle(NativeDocument* document,
                                                         TableConditionalStyle* innerStyle)
    : document_(document), innerStyle_(innerStyle) {}

std::shared_ptr<IRichTextCharacterPropertiesBase>
NativeTableConditionalStyle::CharacterProperties() {
  if (!characterProperties_)
    characterProperties_ =
        std::make_shared<NativeSimpleCharacterProperties>(&innerStyle_->GetCharacterProperties());
  return characterProperties_;
}

std::shared_ptr<IRichTextParagraphPropertiesBase>
NativeTableConditionalStyle::ParagraphProperties() {
  if (!paragraphProperties_)
    paragraphProperties_ = std::make_shared<NativeStyleParagraphProperties>(
        document_, &innerStyle_->GetParagraphProperties(), &innerStyle_->Tabs());
  return paragraphProperties_;
}

std::shared_ptr<IRichTextTableCellPropertiesBase>
NativeTableConditionalStyle::TableCellProperties() {
  if (!tableCellProperties_)
    tableCellProperties_ = std::make_shared<NativeStyleTableCellProperties>(
        document_, &innerStyle_->GetTableCellProperties());
  return tableCellProperties_;
}

std::shared_ptr<IRichTextTablePropertiesBase> NativeTableConditionalStyle::TableProperties() {
  if (!tableProperties_)
    tableProperties_ =
        std::make_shared<NativeStyleTableProperties>(document_, &innerStyle_->GetTableProperties());
  return tableProperties_;
}

// The collections.

template <typename I, typename N, typename T>
NativeStyleCollectionBase<I, N, T>::~NativeStyleCollectionBase() = default;

// Deleted styles are counted, since Delete leaves them at their index. Callers that walk the list
// have to ask IsDeleted().
template <typename I, typename N, typename T>
int32_t NativeStyleCollectionBase<I, N, T>::Count() const {
  return GetInnerCollection().Count();
}

template <typename I, typename N, typename T>
std::shared_ptr<I> NativeStyleCollectionBase<I, N, T>::GetItem(int32_t index) const {
  if (index < 0 || index >= Count())
    throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                            u" is outside the list");
  // The cast is unchecked. It holds as long as GetInnerCollection of the derived class returns the
  // model collection whose styles are of type T.
  return GetStyle(static_cast<T*>(GetInnerCollection().GetItem(index)));
}

template <typename I, typename N, typename T>
std::shared_ptr<I> NativeStyleCollectionBase<I, N, T>::GetStyleByName(
    const core::String& name) const {
  return GetStyle(static_cast<T*>(GetInnerCollection().GetStyleByName(name)));
}

template <typename I, typename N, typename T>
std::shared_ptr<I> NativeStyleCollectionBase<I, N, T>::GetStyle(T* style) const {
  return style ? std::make_shared<N>(document_, style) : nullptr;
}

template <typename I, typename N, typename T>
T* NativeStyleCollectionBase<I, N, T>::GetInnerStyle(const std::shared_ptr<I>& style) const {
  // A dynamic_cast of null gives null, so a missing style and an object of another class fail the
  // same test, and the model is compared only once the wrapper is known to be real.
  const auto* native = dynamic_cast<const N*>(style.get());
  if (!native || native->InnerStyle()->DocumentModel() != document_->GetDocumentModel())
    RaiseArgumentExceptionObject(u"Style", style.get());
  return native->InnerStyle();
}

template <typename I, typename N, typename T>
void NativeStyleCollectionBase<I, N, T>::Add(const std::shared_ptr<I>& style) {
  T* inner = GetInnerStyle(style);
  StyleCollectionBase& collection = GetInnerCollection();
  // Adding twice does nothing, and a deleted style, which is still in the collection, is not
  // brought back this way.
  if (collection.IndexOf(inner) >= 0) return;
  // Validation comes before the model changes. If it raises, a style from CreateNew stays in
  // pending_, so it can be corrected and added again.
  ValidateStyleProperties(style);
  // From here until the loop ends, both the model and pending_ own the new styles. With A, B and C
  // pending and B the parent of A, adding A lets go of A and B, while C stays.
  collection.Add(inner);
  // The model keeps what it added: the style and any new parents up its chain.
  for (auto it = pending_.begin(); it != pending_.end();)
    if (collection.IndexOf(it->get()) >= 0) {
      (void)it->release();
      // Erasing is allowed only after release() has emptied the entry; otherwise it would destroy
      // a style that the model now uses.
      it = pending_.erase(it);
    } else {
      ++it;
    }
}

template <typename I, typename N, typename T>
std::shared_ptr<I> NativeStyleCollectionBase<I, N, T>::CreateNew() {
  // The wrapper holds only a raw pointer, so pending_ keeps the style alive until Add, or until
  // this collection is destroyed. Growth of the vector moves the owning pointers, not the styles,
  // so earlier wrappers stay valid.
  pending_.push_back(CreateInnerStyle());
  return GetStyle(pending_.back().get());
}

template <typename I, typename N, typename T>
void NativeStyleCollectionBase<I, N, T>::Delete(const std::shared_ptr<I>& style) {
  T* inner = GetInnerStyle(style);
  StyleCollectionBase& collection = GetInnerCollection();
  // A style from CreateNew that was never added is refused here. One already deleted still has an
  // index, so it passes this test.
  if (collection.IndexOf(inner) < 0) RaiseArgumentExceptionText(u"Style", inner->StyleName());
  collection.Delete(inner);
}

// The member templates are defined in this source file, so other sources can link only to the
// instantiations listed here. A new kind of style needs a line of its own.
template class NativeStyleCollectionBase<IRichTextCharacterStyle, NativeCharacterStyle,
                                         CharacterStyle>;
template class NativeStyleCollectionBase<IRichTextParagraphStyle, NativeParagraphStyle,
                                         ParagraphStyle>;
template class NativeStyleCollectionBase<IRichTextTableStyle, NativeTableStyle, TableStyle>;

// The collection is looked up through the document on each call and no reference to it is kept.
StyleCollectionBase& NativeCharacterStyleCollection::GetInnerCollection() const {
  return document_->GetDocumentModel()->CharacterStyles();
}

// The style is built on this document's model, which GetInnerStyle later compares when the new
// style is added, linked or used as a parent.
std::unique_ptr<CharacterStyle> NativeCharacterStyleCollection::CreateInnerStyle() const {
  return std::make_unique<CharacterStyle>(document_->GetDocumentModel(), core::String());
}

StyleCollectionBase& NativeParagraphStyleCollection::GetInnerCollection() const {
  return document_->GetDocumentModel()->ParagraphStyles();
}

std::unique_ptr<ParagraphStyle> NativeParagraphStyleCollection::CreateInnerStyle() const {
  return std::make_unique<ParagraphStyle>(document_->GetDocumentModel(), core::String());
}

StyleCollectionBase& NativeTableStyleCollection::GetInnerCollection() const {
  return document_->GetDocumentModel()->TableStyles();
}

std::unique_ptr<TableStyle> NativeTableStyleCollection::CreateInnerStyle() const {
  return std::make_unique<TableStyle>(document_->GetDocumentModel(), core::String());
}

void NativeParagraphStyleCollection::ValidateStyleProperties(
    const std::shared_ptr<IRichTextParagraphStyle>& style) const {
  // The unchecked cast holds because Add has already passed the style through GetInnerStyle, whose
  // dynamic_cast proved its type. A call from elsewhere would have to do the same first.
  static_cast<const NativeParagraphStyle&>(*style).ValidateStyleProperties();
}

}  // namespace qv::wp
