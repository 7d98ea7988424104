// Simple paragraphs: merged formatting, styles, frames, tabs and cache resets.
#include "wordprocessor/model/story/simple_paragraphs.h"

#include <utility>

#include "wordprocessor/model/base/layout_boxes.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Resolves a paragraph's effective formatting from its own properties, its style and the document
// defaults, and keeps the derived results cached. Merged paragraph formatting is held as an index
// into the document cache, where a negative index means it must be computed again; layout boxes
// are created on demand behind an atomic pointer. Setters that change the style or list run inside
// a model update. The style change goes through a history item, while the Core variant writes the
// index, drops the caches and then reports the change. Whatever alters an input of the merge has
// to reach ResetCachedIndices, or readers keep the old result.
SimpleParagraph::SimpleParagraph(CustomPieceTable* pieceTable) : CustomParagraph(pieceTable) {}

// The atomic holds a plain owning pointer, so the collection is freed here; it is null when no
// boxes were ever made.
SimpleParagraph::~SimpleParagraph() {
  delete boxCollection_.load(std::memory_order_acquire);
}

SimplePieceTable* SimpleParagraph::PieceTable() const {
  return static_cast<SimplePieceTable*>(CustomParagraph::PieceTable());
}

SimpleDocumentModel* SimpleParagraph::DocumentModel() const {
  return PieceTable()->DocumentModel();
}

CustomPieceTable* SimpleParagraph::GetPropertiesPieceTable() {
  return CustomParagraph::PieceTable();
}

std::unique_ptr<IndexChangedHistoryItemCore>
SimpleParagraph::CreateParagraphPropertiesChangedHistoryItem() {
  return std::make_unique<ParagraphParagraphPropertiesChangedHistoryItem>(PieceTable(), Index());
}

void SimpleParagraph::NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
  args.SetStart(FirstRunIndex());
  args.SetEnd(LastRunIndex());
}

std::unique_ptr<SimpleParagraphBoxCollection> SimpleParagraph::CreateBoxCollection() const {
  return std::make_unique<SimpleParagraphBoxCollection>();
}

SimpleParagraphBoxCollection& SimpleParagraph::MakeBoxCollection() const {
  std::unique_ptr<SimpleParagraphBoxCollection> made = CreateBoxCollection();
  // Null is the expected value for the exchange. When the exchange fails, it writes the winner's
  // pointer here, and the local unique_ptr frees the losing collection on return.
  SimpleParagraphBoxCollection* published = nullptr;
  // The first to publish wins; a collection made at the same time by the other thread goes.
  if (boxCollection_.compare_exchange_strong(published, made.get(), std::memory_order_acq_rel,
                                             std::memory_order_acquire))
    return *made.release();
  return *published;
}

// Leaves a paragraph without boxes as it is: nothing is created merely to be invalidated.
void SimpleParagraph::InvalidateBoxes() {
  if (SimpleParagraphBoxCollection* boxes = boxCollection_.load(std::memory_order_acquire))
    boxes->InvalidateBoxes();
}

ParagraphStyle* SimpleParagraph::GetParagraphStyle() const {
  return DocumentModel()->ParagraphStyles().GetItem(paragraphStyleIndex_);
}

// An unchanged index returns early, so it adds no history item. The item receives both the new and
// the previous index.
void SimpleParagraph::SetParagraphStyleIndex(int32_t index) {
  if (index == paragraphStyleIndex_) return;
  CustomDocumentModel* model = DocumentModel();
  model->BeginUpdate();
  try {
    model
        ->AddHistoryItem(std::make_unique<ChangeParagraphStyleIndexHistoryItem>(
            PieceTable(), index, paragraphStyleIndex_, Index()))
        ->Execute();
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  // Kept outside the try block: if ending the update throws, the handler must not end the same
  // update a second time.
  model->EndUpdate();
}

// Writes the index without history. The caches are dropped before the change is applied, so work
// triggered by it sees the new style. A paragraph without a parent stops after the reset, as it
// has no run range to report.
void SimpleParagraph::SetParagraphStyleIndexCore(int32_t index) {
  paragraphStyleIndex_ = index;
  ResetCachedIndices(ResetFormattingCacheType::All);
  if (!Parent()) return;
  PieceTable()->ApplyChangesCore(
      GetParagraphFormattingChangeActions(ParagraphFormattingChangeType::ParagraphStyle),
      FirstRunIndex(), LastRunIndex());
}

// The field is not assigned here; the story's AddParagraphToList carries out the change, and the
// current list level is passed along with the new list.
void SimpleParagraph::SetNumberingListIndex(int32_t value) {
  if (value == numberingListIndex_) return;
  CustomDocumentModel* model = DocumentModel();
  model->BeginUpdate();
  try {
    PieceTable()->AddParagraphToList(Index(), value, listLevelIndex_);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// Computes lazily even though const. With the index at -1 the merge runs and its cache position,
// say 7, is stored; later calls go straight to item 7 until ResetCachedIndices puts -1 back.
const ParagraphFormattingInfo& SimpleParagraph::MergedParagraphFormatting() const {
  ParagraphFormattingInfoCache& cache =
      GetDocumentCache(DocumentModel()).GetMergedParagraphFormattingInfoCache();
  int32_t index = mergedParagraphFormattingCacheIndex_;
  if (index < 0) {
    const std::unique_ptr<MergedParagraphProperties> merged = GetMergedParagraphProperties();
    index = cache.GetItemIndex(merged->Info());
    mergedParagraphFormattingCacheIndex_ = index;
  }
  return cache.GetItem(index);
}

std::unique_ptr<MergedParagraphProperties> SimpleParagraph::GetMergedParagraphProperties() const {
  auto merged = std::make_unique<MergedParagraphProperties>(paragraphProperties_);
  merged->Merge(*GetParentMergedParagraphProperties());
  return merged;
}

// At this level the parent formatting is the document defaults alone; the paragraph style is not
// merged in.
std::unique_ptr<MergedParagraphProperties> SimpleParagraph::GetParentMergedParagraphProperties()
    const {
  return std::make_unique<MergedParagraphProperties>(DocumentModel()->DefaultParagraphProperties());
}

std::unique_ptr<MergedCharacterProperties> SimpleParagraph::GetMergedCharacterProperties() const {
  return std::make_unique<MergedCharacterProperties>(DocumentModel()->DefaultCharacterProperties());
}

bool SimpleParagraph::MatchesMergedCachedResult(
    const ParagraphMergedCharacterPropertiesCachedResult& cached) const {
  return cached.ParagraphStyleIndex == paragraphStyleIndex_;
}

void SimpleParagraph::StoreMergedCachedResult(
    ParagraphMergedCharacterPropertiesCachedResult& cached) {
  cached.ParagraphStyleIndex = paragraphStyleIndex_;
}

// A miss already records the new key, so the caller must refill the result at once. With cached
// style 3 and paragraph style 5, the first call stores 5 and returns false; the second returns
// true, whether or not the result was refilled.
bool SimpleParagraph::TryUseMergedCharacterCachedResult(
    ParagraphMergedCharacterPropertiesCachedResult& cached) {
  if (MatchesMergedCachedResult(cached)) return true;
  StoreMergedCachedResult(cached);
  return false;
}

// True only if no run in the range is visible. A paragraph without a parent and one with an empty
// run range both count as hidden, which is why the shortcut below requires first <= last.
bool SimpleParagraph::IsHidden() const {
  if (!Parent()) return true;
  const int32_t first = FirstRunIndex();
  const int32_t last = LastRunIndex();
  // A run is hidden only through a stored value that hides text.
  if (first <= last && !GetDocumentCache(DocumentModel()).AnyCharacterFormattingHidden())
    return false;
  const TextRunCollection& runs = PieceTable()->Runs();
  for (int32_t i = first; i <= last; ++i)
    if (!runs.GetItem(i)->Hidden()) return false;
  return true;
}

std::unique_ptr<TabFormattingInfo> SimpleParagraph::GetTabs() const {
  std::unique_ptr<TabFormattingInfo> styleTabs = GetParagraphStyle()->GetTabs();
  return tabs_.Info().Merge(*styleTabs);
}

// Null removes the paragraph's own frame, so the style's frame applies again. Otherwise an
// existing object is kept and only its values are overwritten.
void SimpleParagraph::SetFrameProperties(const FrameProperties* value) {
  if (!value) {
    frameProperties_.reset();
    return;
  }
  if (!frameProperties_) frameProperties_ = std::make_unique<FrameProperties>(this);
  frameProperties_->CopyFrom(*value);
}

void SimpleParagraph::CreateFrameProperties() {
  frameProperties_ = std::make_unique<FrameProperties>(this);
}

void SimpleParagraph::SetDefaultFrameProperties() {
  if (!frameProperties_) frameProperties_ = std::make_unique<FrameProperties>(this);
  frameProperties_->MakeDefault();
}

bool SimpleParagraph::HasParagraphFrame() const {
  const std::unique_ptr<MergedFrameProperties> merged = GetMergedFrameProperties();
  return merged && merged->IsParagraphFrame();
}

// Null means no frame. The paragraph's own record comes first and the style's is merged into it;
// without an own record, the style's result is returned unchanged.
std::unique_ptr<MergedFrameProperties> SimpleParagraph::GetMergedFrameProperties() const {
  if (frameProperties_) {
    // Item 2 is the explicit no-frame record.
    if (frameProperties_->Index() == 2) return nullptr;
    auto merged = std::make_unique<MergedFrameProperties>(*frameProperties_);
    const std::unique_ptr<MergedFrameProperties> style =
        GetParagraphStyle()->GetMergedFrameProperties();
    merged->Merge(style.get());
    return merged;
  }
  // Outside tables a style's frame always applies (the full paragraph drops it in a cell
  // of a table that contains a frame).
  return GetParagraphStyle()->GetMergedFrameProperties();
}

// Paragraphs inside a text box report no frame, whatever they or their style define.
std::unique_ptr<MergedFrameProperties> SimpleParagraph::GetActualFrameProperties(
    bool /*ignoreTableFloatingPosition*/) const {
  const ContentTypeBase* contentType = PieceTable()->ContentType();
  if (contentType && contentType->IsTextBox()) return nullptr;
  return GetMergedFrameProperties();
}

// The merged index is copied after the style is set, since applying a style resets it to -1. It
// points into the source model's document cache, so both paragraphs must belong to the same model.
void SimpleParagraph::InheritStyleAndFormattingFrom(SimpleParagraph* paragraph) {
  if (!paragraph) RaiseArgumentExceptionText(u"paragraph", u"nil");
  SetParagraphStyleIndex(paragraph->paragraphStyleIndex_);
  paragraphProperties_.CopyFrom(paragraph->paragraphProperties_);
  mergedParagraphFormattingCacheIndex_ = paragraph->mergedParagraphFormattingCacheIndex_;
  SetOwnTabs(paragraph->tabs_.Info());
}

void SimpleParagraph::InheritStyleAndFormattingFromCore(SimpleParagraph* paragraph) {
  if (!paragraph) RaiseArgumentExceptionText(u"paragraph", u"nil");
  SetParagraphStyleIndex(paragraph->paragraphStyleIndex_);
  paragraphProperties_.CopyFromCore(paragraph->paragraphProperties_);
  mergedParagraphFormattingCacheIndex_ = paragraph->mergedParagraphFormattingCacheIndex_;
  tabs_.CopyFromCore(paragraph->tabs_);
}

// Character keeps the merged paragraph index and resets the runs; Paragraph does the reverse; All
// does both. Boxes are invalidated in every case.
void SimpleParagraph::ResetCachedIndices(ResetFormattingCacheType type) {
  if (type != ResetFormattingCacheType::Character) mergedParagraphFormattingCacheIndex_ = -1;
  InvalidateBoxes();
  if (!Parent() || type == ResetFormattingCacheType::Paragraph) return;
  const TextRunCollection& runs = PieceTable()->Runs();
  // Clamped to the runs that exist: with a last index of 9 and 8 runs, the loop ends at 7.
  const int32_t last = std::min(LastRunIndex(), runs.Count() - 1);
  for (int32_t i = FirstRunIndex(); i <= last; ++i) runs.GetItem(i)->ResetCachedIndices(type);
}

// Removes from each run the character options that the paragraph style also sets, so the style's
// values can show through. If the style sets bold and italic and a run sets bold and font name,
// only the run's bold is dropped.
void SimpleParagraph::ResetRunsCharacterFormatting() {
  using O = RichTextUsedCharacterFormattingOption;
  const std::unique_ptr<MergedCharacterProperties> style =
      GetParagraphStyle()->GetMergedCharacterProperties();
  // An option missing from this list is never reset. The order does not affect the result, because
  // the bits are combined into one mask.
  static constexpr O kOrder[] = {
      O::UseAllCaps,
      O::UseHidden,
      O::UseFontBold,
      O::UseFontItalic,
      O::UseFontName,
      O::UseDoubleFontSize,
      O::UseFontUnderlineType,
      O::UseForeColor,
      O::UseBackColor,
      O::UseScript,
      O::UseStrikeoutColor,
      O::UseFontStrikeoutType,
      O::UseStrikeoutWordsOnly,
      O::UseUnderlineColor,
      O::UseUnderlineWordsOnly,
  };
  const TextRunCollection& runs = PieceTable()->Runs();
  for (int32_t i = FirstRunIndex(); i <= LastRunIndex(); ++i) {
    CharacterProperties& own = runs.GetItem(i)->GetCharacterProperties();
    uint16_t mask = 0;
    for (const O option : kOrder)
      if (style->Options().GetValue(option) && own.UseVal(option))
        mask |= CharacterFormattingOptions::Mask(option);
    // One change of the run's properties for all the options it loses.
    if (mask != 0) own.ResetUse(mask);
  }
}

}  // namespace qv::wp
