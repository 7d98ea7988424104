// The caret position: the selection's end on the laid-out pages, the caret's bounds and the
// input position of typed text.
#include "wordprocessor/commands/caret_position.h"

#include <algorithm>

#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/visible_text_filter.h"

namespace qv::wp {

namespace {

// Maps the selection's end, or a position of the caret's own, to a place on the laid-out pages and
// to the bounds the caret is drawn with. Update compares the wanted position with the one last
// laid out, refreshes the model position, lets the layout position search the pages, and then
// chooses which character gives the caret its height. CalculateCaretBounds reads only what Update
// left behind, so Update has to come first. The layout positions make the view finish its
// formatting before they search. The input position, which carries the formatting for typed text,
// is cached apart from the layout and survives Invalidate.
DocumentModel& ModelOfView(const RichTextView& view) {
  return *static_cast<DocumentModel*>(view.DocumentLayout().DocumentModel());
}

CustomPieceTable* ActiveStoryOfView(const RichTextView& view) {
  return ModelOfView(view).GetActivePieceTableCore();
}

// Null when the content of the active story is not a text box.
TextBoxContentType* ActiveTextBoxOfView(const RichTextView& view) {
  return dynamic_cast<TextBoxContentType*>(ActiveStoryOfView(view)->ContentType());
}

// The view finishes a page's layout before its rows are read, unless both passes are done.
void EnsurePageFormatted(RichTextView& view, const wp::Page& page) {
  if (!page.PrimaryFormattingComplete || !page.SecondaryFormattingComplete)
    view.EnsurePageSecondaryFormattingComplete(const_cast<wp::Page*>(&page));
}

// A run holding typed text: not a paragraph mark, a field code mark or an object.
bool IsInputTextRun(TextRunBase* run) {
  // The second cast is needed because a field code mark can pass the AsTextRun test as well.
  return run && run->AsTextRun() && !dynamic_cast<FieldCodeRunBase*>(run);
}

// The common part of two rectangles; an empty rectangle when they do not meet.
core::Rect IntersectCaretRects(const core::Rect& a, const core::Rect& b) {
  core::Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
  // Rectangles that only touch still count as meeting: a right edge of 10 against a left edge of
  // 10 gives zero width at 10, which keeps the place of the caret.
  if (r.Right < r.Left || r.Bottom < r.Top) return {};
  return r;
}

void OffsetCaretRect(core::Rect& r, int32_t dx) {
  r.Left += dx;
  r.Right += dx;
}

}  // namespace

// The caret layout positions.

CaretDocumentLayoutPosition::CaretDocumentLayoutPosition(RichTextView* view)
    : DocumentLayoutPosition(&view->DocumentLayout(), ActiveStoryOfView(*view), 0), view_(view) {}

// Formatting has to reach the selection before the base class searches, or the page looked for
// might not be laid out yet.
int32_t CaretDocumentLayoutPosition::GetPageIndex(const PageCollection& pages) const {
  view_->EnsureFormattingCompleteForSelection();
  return DocumentLayoutPosition::GetPageIndex(pages);
}

PageArea* CaretDocumentLayoutPosition::LookupPageArea(const wp::Page& page) const {
  EnsurePageFormatted(*view_, page);
  return DocumentLayoutPosition::LookupPageArea(page);
}

HeaderFooterCaretDocumentLayoutPosition::HeaderFooterCaretDocumentLayoutPosition(
    RichTextView* view, int32_t preferredPageIndex)
    : HeaderFooterDocumentLayoutPosition(&view->DocumentLayout(), ActiveStoryOfView(*view), 0,
                                         preferredPageIndex),
      view_(view) {}

// Header and footer text is looked for on the preferred page, so formatting is driven by that page
// index and not by a text position.
int32_t HeaderFooterCaretDocumentLayoutPosition::GetPageIndex(const PageCollection& pages) const {
  view_->EnsureFormattingCompleteForPreferredPage(PreferredPageIndex);
  return HeaderFooterDocumentLayoutPosition::GetPageIndex(pages);
}

PageArea* HeaderFooterCaretDocumentLayoutPosition::LookupPageArea(const wp::Page& page) const {
  EnsurePageFormatted(*view_, page);
  return HeaderFooterDocumentLayoutPosition::LookupPageArea(page);
}

TextBoxCaretDocumentLayoutPosition::TextBoxCaretDocumentLayoutPosition(RichTextView* view,
                                                                       TextBoxContentType* textBox,
                                                                       int32_t preferredPageIndex)
    : TextBoxDocumentLayoutPosition(&view->DocumentLayout(), textBox, 0, preferredPageIndex),
      view_(view) {}

// The page depends on where the box is anchored, so formatting runs to the end of the anchor's
// paragraph. Without a text box or an anchor there is no page and the result is -1.
int32_t TextBoxCaretDocumentLayoutPosition::GetPageIndex(const PageCollection& pages) const {
  FloatingObjectAnchorRun* anchor = TextBox() ? TextBox()->AnchorRun() : nullptr;
  if (!anchor) return -1;
  view_->EnsureFormattingCompleteForLogPosition(anchor->Paragraph()->EndLogPosition());
  return TextBoxDocumentLayoutPosition::GetPageIndex(pages);
}

// CaretPosition.

CaretPosition::CaretPosition(RichTextView* view, int32_t preferredPageIndex, CaretStoryKind kind,
                             CaretPositionMode mode, int32_t logPosition)
    : view_(view), storyKind_(kind), mode_(mode), preferredPageIndex_(preferredPageIndex) {
  if (mode == CaretPositionMode::Explicit) {
    DocumentModel& model = ModelOfView(*view);
    CustomPieceTable* story =
        kind == CaretStoryKind::Main ? model.MainPart() : model.GetActivePieceTableCore();
    // An explicit position is forced into the story: -3 becomes 0, and a value past the end
    // becomes the end.
    ownLogPosition_ = std::clamp(logPosition, 0, story->DocumentEndLogPosition());
  }
  // The class is named because a virtual call in a constructor does not reach a derived override.
  // The function reads the view, story kind and preferred page, all set by the initializer list.
  layoutPosition_ = CaretPosition::CreateCaretDocumentLayoutPosition();
  // A plain pointer that owns nothing: it refers either to layoutPosition_ or to
  // ownCaretBoundsPosition_.
  caretBoundsPosition_ = layoutPosition_.get();
  modelPosition_ = DocumentModelPosition::Create(ActivePieceTable());
}

CaretPosition::~CaretPosition() = default;

PieceTable* CaretPosition::ActivePieceTable() const {
  return static_cast<PieceTable*>(ActiveStoryOfView(*view_));
}

std::unique_ptr<DocumentLayoutPosition> CaretPosition::CreateCaretDocumentLayoutPosition() const {
  switch (storyKind_) {
    case CaretStoryKind::HeaderFooter:
      return std::make_unique<HeaderFooterCaretDocumentLayoutPosition>(view_, preferredPageIndex_);
    case CaretStoryKind::TextBox:
      return std::make_unique<TextBoxCaretDocumentLayoutPosition>(
          view_, ActiveTextBoxOfView(*view_), preferredPageIndex_);
    case CaretStoryKind::Main:
      break;
  }
  return std::make_unique<CaretDocumentLayoutPosition>(view_);
}

// Both positions are told, as the bounds may come from a second layout position with a page index
// of its own. Main story positions have no preferred page and are passed over.
void CaretPosition::SetPreferredPageIndex(int32_t value) {
  preferredPageIndex_ = value;
  for (DocumentLayoutPosition* position : {layoutPosition_.get(), caretBoundsPosition_}) {
    if (auto* headerFooter = dynamic_cast<HeaderFooterDocumentLayoutPosition*>(position))
      headerFooter->PreferredPageIndex = value;
    else if (auto* textBox = dynamic_cast<TextBoxDocumentLayoutPosition*>(position))
      textBox->PreferredPageIndex = value;
  }
}

// Pulls the end back inside the selected text by the active item's offsets. Forward, an end of 20
// with a right offset of 1 gives 19, never below 0; backward, an end of 5 with a left offset of 2
// gives 7, or 8 with previous box bounds. An empty selection takes the forward branch, and both
// results stop at the end of the story.
int32_t CaretPosition::AdjustSelectionPosition(int32_t position) const {
  const Selection& selection = *ModelOfView(*view_).GetSelection();
  const SelectionItem& active = *selection.ActiveSelection();
  int32_t adjusted;
  if (selection.End() < selection.Start())
    adjusted = position + active.LeftOffset() + (selection.UsePreviousBoxBounds() ? 1 : 0);
  else
    adjusted = std::max(0, position - active.RightOffset());
  return std::min(adjusted, selection.PieceTable()->DocumentEndLogPosition());
}

// Update lays out this position, while LogPosition, built on the real end, decides where typed
// text gets its formatting. Outside selection mode the two are the same.
int32_t CaretPosition::GetVirtualLogPosition() const {
  if (mode_ != CaretPositionMode::Selection) return ownLogPosition_;
  return AdjustSelectionPosition(ModelOfView(*view_).GetSelection()->VirtualEnd());
}

int32_t CaretPosition::LogPosition() const {
  if (mode_ != CaretPositionMode::Selection) return ownLogPosition_;
  return AdjustSelectionPosition(ModelOfView(*view_).GetSelection()->End());
}

bool CaretPosition::UsePreviousBoxBounds() const {
  if (mode_ != CaretPositionMode::Selection) return false;
  return ModelOfView(*view_).GetSelection()->UsePreviousBoxBounds();
}

// An unchanged value returns early, which keeps the layout already found.
void CaretPosition::SetOwnLogPosition(int32_t value) {
  if (value == ownLogPosition_) return;
  ownLogPosition_ = value;
  Invalidate();
}

std::unique_ptr<CaretPosition> CaretPosition::CreateDragCaretPosition() const {
  switch (storyKind_) {
    case CaretStoryKind::HeaderFooter:
      return std::make_unique<HeaderFooterDragCaretPosition>(view_, preferredPageIndex_);
    case CaretStoryKind::TextBox:
      return std::make_unique<TextBoxDragCaretPosition>(view_, preferredPageIndex_);
    case CaretStoryKind::Main:
      break;
  }
  return std::make_unique<DragCaretPosition>(view_, preferredPageIndex_);
}

std::unique_ptr<CaretPosition> CaretPosition::CreateExplicitCaretPosition(
    int32_t logPosition) const {
  switch (storyKind_) {
    case CaretStoryKind::HeaderFooter:
      return std::make_unique<ExplicitHeaderFooterCaretPosition>(view_, logPosition,
                                                                 preferredPageIndex_);
    case CaretStoryKind::TextBox:
      return std::make_unique<ExplicitTextBoxCaretPosition>(view_, logPosition,
                                                            preferredPageIndex_);
    case CaretStoryKind::Main:
      break;
  }
  return std::make_unique<ExplicitCaretPosition>(view_, logPosition, preferredPageIndex_);
}

// The bounds pointer goes back to layoutPosition_ before the owned position is destroyed, as it
// may point to that one. Clearing the page view info makes the next Update look it up again.
void CaretPosition::Invalidate() {
  layoutPosition_->Invalidate();
  caretBoundsPosition_ = layoutPosition_.get();
  ownCaretBoundsPosition_.reset();
  pageViewInfo_ = nullptr;
}

// Drops the cached formatting, so the next GetInputPosition derives it from the text again even if
// the caret has not moved.
void CaretPosition::InvalidateInputPosition() {
  inputPosition_.reset();
}

// Keeps the cached paragraph and run while they still contain the position, which spares a search
// of the story. A run starting at 10 with length 5 holds 10 to 14; position 15 leads to a full
// lookup.
void CaretPosition::UpdateModelPosition(int32_t logPosition) {
  PieceTable* story = ActivePieceTable();
  if (modelPosition_.PieceTable != story) modelPosition_ = DocumentModelPosition::Create(story);
  modelPosition_.LogPosition = logPosition;
  const auto& paragraphs = story->Paragraphs();
  const auto& runs = story->Runs();
  // The indexes are checked against the current counts first, since an edit may have removed the
  // cached paragraph or run.
  bool holds =
      modelPosition_.ParagraphIndex < paragraphs.Count() && modelPosition_.RunIndex < runs.Count();
  if (holds) {
    const ParagraphBase& paragraph = *paragraphs.GetItem(modelPosition_.ParagraphIndex);
    const int32_t runStart = modelPosition_.RunStartLogPosition;
    holds = logPosition >= runStart &&
            logPosition < runStart + runs.GetItem(modelPosition_.RunIndex)->Length() &&
            modelPosition_.RunIndex >= paragraph.FirstRunIndex() &&
            modelPosition_.RunIndex <= paragraph.LastRunIndex();
  }
  if (!holds) modelPosition_ = DocumentModelPosition::FromLogPosition(story, logPosition);
}

// Lays the caret out down to the wanted level. False means the position was not found at that
// level, or its page has no page view info.
bool CaretPosition::Update(DocumentLayoutDetailsLevel detailsLevel) {
  const int32_t logPosition = GetVirtualLogPosition();
  // A position moved since it was placed keeps no node of its old place.
  if (layoutPosition_->LogPosition() != logPosition ||
      layoutPosition_->GetPieceTable() != ActivePieceTable()) {
    Invalidate();
    layoutPosition_->SetLogPosition(logPosition);
    // A text box position got its story from the text box when it was made, so it is not given one
    // here.
    if (storyKind_ != CaretStoryKind::TextBox) layoutPosition_->SetPieceTable(ActivePieceTable());
  }
  UpdateModelPosition(std::min(logPosition, ActivePieceTable()->DocumentEndLogPosition()));
  if (!layoutPosition_->Update(view_->FormattingControllerPages(), detailsLevel)) {
    // The search can fail below the page level and still have found the page, whose view info is
    // then kept for callers.
    if (layoutPosition_->IsValid(DocumentLayoutDetailsLevel::Page)) LookupPageViewInfo();
    caretBoundsPosition_ = layoutPosition_.get();
    ownCaretBoundsPosition_.reset();
    return false;
  }
  UpdateCaretBoundsPosition(layoutPosition_->GetDetailsLevel());
  // Still valid from an earlier Update, because Invalidate clears it whenever the position or
  // story changes.
  if (pageViewInfo_) return true;
  // Below the page level the position holds no page (its old one may be gone).
  if (!layoutPosition_->IsValid(DocumentLayoutDetailsLevel::Page)) return true;
  LookupPageViewInfo();
  return pageViewInfo_ != nullptr;
}

void CaretPosition::LookupPageViewInfo() {
  pageViewInfo_ = view_->LookupPageViewInfoByPage(layoutPosition_->Page);
}

// Chooses the layout position whose character gives the caret its top and height. Inside a run, at
// a paragraph start or with previous box bounds that is the caret's own character.
void CaretPosition::UpdateCaretBoundsPosition(DocumentLayoutDetailsLevel level) {
  auto useLayoutPosition = [&] {
    caretBoundsPosition_ = layoutPosition_.get();
    ownCaretBoundsPosition_.reset();
  };
  PieceTable* story = ActivePieceTable();
  const auto& paragraph = *story->Paragraphs().GetItem(modelPosition_.ParagraphIndex);
  if (UsePreviousBoxBounds() || modelPosition_.RunOffset() != 0 ||
      modelPosition_.LogPosition == paragraph.LogPosition())
    return useLayoutPosition();
  // At a run boundary inside a paragraph the caret takes the height of the character before.
  const int32_t previous =
      story->VisibleTextFilter()->GetPrevVisibleLogPosition(GetVirtualLogPosition(), false);
  // A negative result means there is no visible position before the caret to take the height from.
  if (previous < 0) return useLayoutPosition();
  // The character before that position, as the input run takes it.
  const int32_t runIndex = GetInputRunIndex(previous);
  // With previous at 5, the character at 4 is used if its run is also the input run. If that run
  // is not typed text, GetInputRunIndex answers with the run at the caret, and unless that is the
  // same run the caret's own position is used.
  const int32_t before = std::max(previous - 1, 0);
  const int32_t boundsLogPosition =
      DocumentModelPosition::FromLogPosition(story, before).RunIndex == runIndex
          ? before
          : std::min(LogPosition(), story->DocumentEndLogPosition());
  if (boundsLogPosition == layoutPosition_->LogPosition()) return useLayoutPosition();
  // The second position is reused while it stands at the same place and is laid out deep enough,
  // which avoids another search of the pages.
  if (caretBoundsPosition_ != layoutPosition_.get() &&
      caretBoundsPosition_->LogPosition() == boundsLogPosition &&
      caretBoundsPosition_->IsValid(level))
    return;
  auto position = CreateCaretDocumentLayoutPosition();
  position->SetLogPosition(boundsLogPosition);
  if (!position->Update(view_->FormattingControllerPages(), level)) return useLayoutPosition();
  // Ownership is taken over before the pointer is set; replacing the owned position destroys the
  // one the pointer may still refer to.
  ownCaretBoundsPosition_ = std::move(position);
  caretBoundsPosition_ = ownCaretBoundsPosition_.get();
}

// Returns a rectangle one screen pixel wide, in layout units. Before Update has found a character
// and a row, it has no height.
core::Rect CaretPosition::CalculateCaretBounds() const {
  const DocumentLayoutUnitConverter& converter = *view_->DocumentLayout().UnitConverter();
  const int32_t pixel = converter.PixelsToLayoutUnits(1, static_cast<float>(view_->ScreenDpiX()));
  auto characterInRow = [](const DocumentLayoutPosition& position) {
    if (!position.Character || !position.Row) return core::Rect{};
    // Cut to the row, so that a character box taller than its row does not make the caret stick
    // out.
    return IntersectCaretRects(position.Character->Bounds, position.Row->Bounds);
  };
  const DocumentLayoutPosition& layout = *layoutPosition_;
  core::Rect result = characterInRow(layout);
  if (UsePreviousBoxBounds()) {
    // Moves to the right edge of the character: a box from 100 to 112 puts the caret at 112.
    if (layout.Character) OffsetCaretRect(result, layout.Character->Bounds.Width());
  } else if (caretBoundsPosition_ != &layout && caretBoundsPosition_->Row == layout.Row) {
    // Height comes from the character before, X from the caret's own character: with left edges at
    // 280 and 300 the rectangle moves by 20. The row test matters, because a preceding character
    // on the row above would otherwise draw the caret on that row.
    const core::Rect bounds = characterInRow(*caretBoundsPosition_);
    const int32_t left = layout.Character ? layout.Character->Bounds.Left : bounds.Left;
    result = bounds;
    OffsetCaretRect(result, left - bounds.Left);
  }
  result.Right = result.Left + pixel;
  return result;
}

core::Rect CaretPosition::GetRowBoundsRelativeToPage() const {
  return layoutPosition_->Row ? layoutPosition_->Row->Bounds : core::Rect{};
}

// A forward selection that ends exactly where a row begins shows its caret at the end of the text
// before it. The caret has to be laid out to the row level already; a false from one of the checks
// leaves the selection untouched.
bool CaretPosition::UpdateAtRowStart(DocumentLayoutDetailsLevel detailsLevel) {
  if (mode_ == CaretPositionMode::Explicit || UsePreviousBoxBounds()) return false;
  Selection& selection = *ModelOfView(*view_).GetSelection();
  if (selection.Length() == 0 || selection.Start() >= selection.End()) return false;
  if (!layoutPosition_->IsValid(DocumentLayoutDetailsLevel::Row)) return false;
  CustomPieceTable* story = layoutPosition_->GetPieceTable();
  if (layoutPosition_->Row->GetFirstPosition(story).LogPosition != layoutPosition_->LogPosition())
    return false;
  // The flag is set first and the layout dropped explicitly, because Update reads the flag but
  // compares only position and story to detect a change.
  selection.SetUsePreviousBoxBounds(true);
  Invalidate();
  return Update(detailsLevel);
}

// Returns the same object while story and position stay the same, so formatting set on it for the
// next typed text is kept. The reference is good only until the input position is rebuilt or
// invalidated.
InputPosition& CaretPosition::GetInputPosition() {
  // A caret that moved (or changed story) types with the formatting of its new place.
  if (!inputPosition_ || inputPosition_->PieceTable() != ActivePieceTable() ||
      inputPosition_->LogPosition() != LogPosition())
    inputPosition_ = CreateInputPosition();
  return *inputPosition_;
}

// Unlike GetInputPosition it builds nothing: null means there is no input position for the caret's
// current place.
InputPosition* CaretPosition::TryGetInputPosition() const {
  if (!inputPosition_ || inputPosition_->PieceTable() != ActivePieceTable() ||
      inputPosition_->LogPosition() != LogPosition())
    return nullptr;
  return inputPosition_.get();
}

std::unique_ptr<InputPosition> CaretPosition::CreateInputPosition() const {
  return CreateInputPosition(LogPosition());
}

// Typed text continues the run of the character before it: for position 8 the run holding 7 is
// tried. If that is no text run, the run at the caret's LogPosition is taken, not the one at the
// argument. Position 0 has nothing before it and looks at itself.
int32_t CaretPosition::GetInputRunIndex(int32_t logPosition) const {
  PieceTable* story = ActivePieceTable();
  const int32_t end = story->DocumentEndLogPosition();
  const DocumentModelPosition before =
      DocumentModelPosition::FromLogPosition(story, std::clamp(logPosition - 1, 0, end));
  if (IsInputTextRun(story->Runs().GetItem(before.RunIndex))) return before.RunIndex;
  return DocumentModelPosition::FromLogPosition(story, std::clamp(LogPosition(), 0, end)).RunIndex;
}

std::unique_ptr<InputPosition> CaretPosition::CreateInputPosition(int32_t logPosition) const {
  PieceTable* story = ActivePieceTable();
  auto& runs = story->Runs();
  const int32_t runIndex = GetInputRunIndex(logPosition);
  auto position = std::make_unique<InputPosition>(story);
  position->SetLogPosition(std::clamp(logPosition, 0, story->DocumentEndLogPosition()));
  // Taken from the input run itself, before run may be exchanged below; the exchange affects only
  // the formatting, not the paragraph.
  position->SetParagraphIndex(runs.GetItem(runIndex)->Paragraph()->Index());
  TextRunBase* run = runs.GetItem(runIndex);
  VisibleTextFilterBase& filter = *story->VisibleTextFilter();
  if (dynamic_cast<FieldResultEndRun*>(run)) {
    // After a field's result the formatting is that of the field's code start.
    if (Field* field = story->FindFieldByRunIndex(runIndex))
      run = runs.GetItem(field->Code().Start());
  } else if (!filter.IsRunVisible(runIndex)) {
    // Hidden text should not lend its formatting to what is typed: the visible text run before it
    // is preferred, then the next visible run. If neither exists, the hidden run's own formatting
    // stays.
    const int32_t previous = filter.GetPrevVisibleRunIndex(runIndex);
    if (previous >= 0 && IsInputTextRun(runs.GetItem(previous)))
      run = runs.GetItem(previous);
    else if (const int32_t next = filter.GetNextVisibleRunIndex(runIndex); next >= 0)
      run = runs.GetItem(next);
  }
  position->SetCharacterStyleIndex(run->CharacterStyleIndex());
  const CharacterFormattingBase& own = run->GetCharacterProperties().Info();
  // The run's own settings are copied with the options that go with them, and the merged
  // formatting is copied separately, so changing the input position leaves the run as it is.
  position->CharacterFormatting().CopyFrom(*own.Info(), own.Options());
  position->MergedCharacterFormatting().CopyFrom(run->MergedCharacterFormatting());
  return position;
}

}  // namespace qv::wp
