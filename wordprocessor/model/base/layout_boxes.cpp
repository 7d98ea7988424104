// The bases of layout boxes: model positions, fonts and colours of a box's run, and the
// paragraph box cache.
#include "wordprocessor/model/base/layout_boxes.h"

#include <algorithm>

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

// Takes a reference on the box for as long as the manager lives, and the destructor gives it back.
// The two calls must stay paired, or the box's count would be left too high or too low. The
// calculator is only pointed to, with no reference taken.
BoxHitTestCustomManager::BoxHitTestCustomManager(IBoxHitTestCustomCalculator* calculator, Box* box)
    : calculator_(calculator), box_(box) {
  AddReference(box_);
}

BoxHitTestCustomManager::~BoxHitTestCustomManager() {
  Release(box_);
}

namespace {
// A run holds only an index into the document model's font cache, so the font is looked up there
// on each call. The index means something only in the cache of the model the run belongs to.
const FontInfo& FontInfoOfRun(CustomPieceTable* pieceTable, RunBase* run) {
  return pieceTable->DocumentModel()->GetFontCache()->GetItem(run->FontCacheIndex());
}
}  // namespace

const FontInfo& BoxBase::GetFontInfo(CustomPieceTable* pieceTable) const {
  return FontInfoOfRun(pieceTable, GetRun(pieceTable));
}

int32_t Box::CalcDescent(CustomPieceTable* pieceTable) const {
  return GetFontInfo(pieceTable).Descent();
}

int32_t Box::CalcAscentAndFree(CustomPieceTable* pieceTable) const {
  return GetFontInfo(pieceTable).AscentAndFree();
}

int32_t Box::CalcBaseDescent(CustomPieceTable* pieceTable) const {
  return GetFontInfo(pieceTable).GetBaseDescent(*pieceTable->DocumentModel()->GetFontCache());
}

int32_t Box::CalcBaseAscentAndFree(CustomPieceTable* pieceTable) const {
  return GetFontInfo(pieceTable).GetBaseAscentAndFree(*pieceTable->DocumentModel()->GetFontCache());
}

// Turns a run index and an offset in that run into a document position by adding up the lengths of
// the paragraph's earlier runs. With a paragraph at 100 whose first run is 5, run lengths 4 and 6,
// and a position at run 7, offset 3, the offset grows to 13, the log position is 113 and the run
// starts at 110. The position must lie in the same paragraph as the box's run.
DocumentModelPosition Box::GetDocumentPosition(CustomPieceTable* pieceTable,
                                               FormatterPosition position) const {
  DocumentModelPosition result = DocumentModelPosition::Create(pieceTable);
  const ParagraphBase* paragraph = GetRun(pieceTable)->Paragraph();
  const RunCollection& runs = pieceTable->Runs();
  int32_t offset = position.Offset;
  for (int32_t i = paragraph->FirstRunIndex(); i < position.RunIndex; ++i)
    offset += runs.Items(i)->GetLength();
  result.LogPosition = paragraph->LogPosition() + offset;
  result.ParagraphIndex = paragraph->Index();
  result.RunIndex = position.RunIndex;
  // Subtracts the offset passed in, not the local one, which by now also counts the earlier runs.
  result.RunStartLogPosition = result.LogPosition - position.Offset;
  return result;
}

// Null when the box's run is not a text run; the colour and line-type getters below then fall back
// to 0 or None.
const TextRunBase* Box::GetTextRun(CustomPieceTable* pieceTable) const {
  return dynamic_cast<const TextRunBase*>(GetRun(pieceTable));
}

uint32_t Box::GetUnderlineColorCore(CustomPieceTable* pieceTable) const {
  const TextRunBase* run = GetTextRun(pieceTable);
  return run ? run->UnderlineColor() : 0;
}

uint32_t Box::GetStrikeoutColorCore(CustomPieceTable* pieceTable) const {
  const TextRunBase* run = GetTextRun(pieceTable);
  return run ? run->StrikeoutColor() : 0;
}

RichTextUnderlineType Box::GetFontUnderlineType(CustomPieceTable* pieceTable) const {
  const TextRunBase* run = GetTextRun(pieceTable);
  return run ? run->FontUnderlineType() : RichTextUnderlineType::None;
}

RichTextStrikeoutType Box::GetFontStrikeoutType(CustomPieceTable* pieceTable) const {
  const TextRunBase* run = GetTextRun(pieceTable);
  return run ? run->FontStrikeoutType() : RichTextStrikeoutType::None;
}

uint32_t Box::GetActualForeColor(CustomPieceTable* pieceTable, const TextColors& colors,
                                 uint32_t backColor) const {
  const TextRunBase* run = GetTextRun(pieceTable);
  // Without a text run there is no colour to ask for, so 0 goes in as the text colour, against the
  // caller's background.
  if (!run) return GetActualTextForeColor(backColor, 0, colors);
  const uint32_t runBack = run->BackColor();
  // A run background of 0 or 0x00FFFFFF counts as none of its own, so the text colour is worked
  // out against the background the caller passed.
  const uint32_t behind = runBack == 0 || runBack == 0x00FFFFFF ? backColor : runBack;
  return GetActualTextForeColor(behind, run->ForeColor(), colors);
}

uint32_t Box::GetActualUnderlineColor(CustomPieceTable* pieceTable, const TextColors& colors,
                                      uint32_t backColor) const {
  const uint32_t color = GetUnderlineColorCore(pieceTable);
  // A colour of 0 means the line has none of its own and follows the text colour. Boxes without a
  // text run also end up here.
  return color != 0 ? color : GetActualForeColor(pieceTable, colors, backColor);
}

uint32_t Box::GetActualStrikeoutColor(CustomPieceTable* pieceTable, const TextColors& colors,
                                      uint32_t backColor) const {
  const uint32_t color = GetStrikeoutColorCore(pieceTable);
  return color != 0 ? color : GetActualForeColor(pieceTable, colors, backColor);
}

RunBase* SinglePositionBox::GetRun(CustomPieceTable* pieceTable) const {
  return pieceTable->Runs().Items(pos_.RunIndex);
}

core::String SinglePositionBox::GetText(CustomPieceTable* pieceTable) const {
  // One position serves as both start and end. The cast is unchecked, so the piece table must
  // really be a SimplePieceTable.
  return static_cast<SimplePieceTable*>(pieceTable)->GetTextFromSingleRun(pos_, pos_);
}

FloatingObjectBox::FloatingObjectBox() = default;
FloatingObjectBox::~FloatingObjectBox() = default;

RunBase* FloatingObjectBox::GetRun(CustomPieceTable* pieceTable) const {
  // The box's own piece table, once set, wins over the caller's, because the run index counts in
  // that table's runs.
  return SinglePositionBox::GetRun(pieceTable_ ? pieceTable_ : pieceTable);
}

void FloatingObjectBox::SetX(int32_t value) {
  // The right edge moves first, while Left still holds the old value; this keeps the width. Moving
  // Left from 10 to 30 with Right at 50 gives Right 70, still 40 wide.
  ExtendedBounds.Right += value - ExtendedBounds.Left;
  ExtendedBounds.Left = value;
}

void FloatingObjectBox::SetY(int32_t value) {
  ExtendedBounds.Bottom += value - ExtendedBounds.Top;
  ExtendedBounds.Top = value;
}

// Takes over the layout and destroys the one held before; null just drops it.
void FloatingObjectBox::SetDocumentLayout(std::unique_ptr<IOwnedDocumentLayout> value) {
  if (value.get() != documentLayout_.get()) documentLayout_ = std::move(value);
}

// The run set directly comes first; otherwise it is looked up in the box's own piece table on each
// call and not stored. Null when there is neither, or when the run found is not a floating object
// anchor, so callers must check.
FloatingObjectAnchorRun* FloatingObjectBox::GetFloatingObjectRun() const {
  if (AnchorRun || !pieceTable_) return AnchorRun;
  return dynamic_cast<FloatingObjectAnchorRun*>(SinglePositionBox::GetRun(pieceTable_));
}

void FloatingObjectBox::IncreaseHeight(int32_t delta) {
  Bounds.Bottom += delta;
  actualSizeBounds_.Bottom += delta;
  ExtendedBounds.Bottom += delta;
  ContentBounds.Bottom += delta;
}

// The content area less the text box's margins, which are converted from model to layout units.
// Content without a text box gets the whole area.
core::Rect FloatingObjectBox::GetTextBoxContentBounds() const {
  FloatingObjectAnchorRun* run = GetFloatingObjectRun();
  auto* textBox = run ? dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent()) : nullptr;
  if (!textBox) return ContentBounds;
  const TextBoxProperties& properties = textBox->GetTextBoxProperties();
  const DocumentModelUnitToLayoutUnitConverter& converter =
      *run->DocumentModel()->ToDocumentLayoutUnitConverter();
  const int32_t left = converter.ToLayoutUnits(properties.LeftMargin());
  const int32_t top = converter.ToLayoutUnits(properties.TopMargin());
  // The width never drops below 4 nor the height below 1, even when the margins use up the area.
  // If the margins come to 10 and 15 layout units, a width of 100 leaves 75, while a width of 20
  // gives 4 rather than -5.
  const int32_t width =
      std::max(4, ContentBounds.Width() -
                      converter.ToLayoutUnits(properties.LeftMargin() + properties.RightMargin()));
  const int32_t height =
      std::max(1, ContentBounds.Height() -
                      converter.ToLayoutUnits(properties.TopMargin() + properties.BottomMargin()));
  const int32_t x = ContentBounds.Left + left;
  const int32_t y = ContentBounds.Top + top;
  return {x, y, x + width, y + height};
}

void FloatingObjectBox::MoveVertically(int32_t deltaY) {
  FloatingObjectAnchorRun* run = GetFloatingObjectRun();
  // An aligned object keeps its place on the page whatever moves above it.
  if (run && run->GetFloatingObjectProperties().VerticalPositionAlignment() !=
                 RichTextShapeVerticalAlignment::None)
    return;
  // A box with no anchor run to ask about alignment moves too.
  MoveVerticallyCore(deltaY);
}

void FloatingObjectBox::MoveVerticallyCore(int32_t deltaY) {
  // The base class must be named here: a plain call would find this class's MoveVertically, which
  // calls back into this method without end.
  SinglePositionBox::MoveVertically(deltaY);
  OffsetVertically(ExtendedBounds, deltaY);
  OffsetVertically(ContentBounds, deltaY);
  OffsetVertically(actualSizeBounds_, deltaY);
  MoveLayoutVertically(deltaY);
}

void FloatingObjectBox::MoveLayoutVertically(int32_t deltaY) {
  if (documentLayout_) documentLayout_->MoveFirstPageVertically(deltaY);
}

RunBase* MultiPositionBox::GetRun(CustomPieceTable* pieceTable) const {
  return pieceTable->Runs().Items(startPos_.RunIndex);
}

core::String MultiPositionBox::GetText(CustomPieceTable* pieceTable) const {
  // Both ends must lie in one run, the one GetRun finds from the start position.
  return static_cast<SimplePieceTable*>(pieceTable)->GetTextFromSingleRun(startPos_, endPos_);
}

const FontInfo& BoxInfo::GetFontInfo(CustomPieceTable* pieceTable) const {
  return FontInfoOfRun(pieceTable, GetRun(pieceTable));
}

RunBase* BoxInfo::GetRun(CustomPieceTable* pieceTable) const {
  return pieceTable->Runs().Items(StartPos.RunIndex);
}

// The search needs the boxes in document order. Null when no box matches the log position.
Box* BoxCollection::BinarySearchBox(CustomPieceTable* pieceTable, int32_t logPosition) const {
  const BoxLogPositionComparable key(pieceTable, logPosition);
  bool found = false;
  const int32_t index = BinarySearchItems(
      *this, [&](const Box& box) { return key.BoxAndLogPositionCompare(box); }, &found);
  return found ? Items(index) : nullptr;
}

// Paragraph box caches.

SimpleParagraphBoxCollection::SimpleParagraphBoxCollection() = default;
SimpleParagraphBoxCollection::~SimpleParagraphBoxCollection() = default;

void SimpleParagraphBoxCollection::Clear() {
  boxes_.Clear();
  paragraphStartRunIndex_ = -1;
}

// The boxes stay in the list until Clear; only the start index is reset and the invalidation
// counted.
void SimpleParagraphBoxCollection::InvalidateBoxes() {
  ++invalidations_;
  paragraphStartRunIndex_ = -1;
}

void SimpleParagraphBoxCollection::OffsetRunIndices(int32_t delta) {
  for (Box* box : boxes_.Vector()) box->OffsetRunIndices(delta);
}

void SimpleParagraphBoxCollection::SetParagraphStartRunIndex(int32_t value) {
  if (value == paragraphStartRunIndex_) return;
  // The shift needs the old start index, so it comes before the store. When a valid cache's
  // paragraph start goes from run 12 to 15, its boxes move by 3 and need not be laid out again.
  if (IsValid()) OffsetRunIndices(value - paragraphStartRunIndex_);
  paragraphStartRunIndex_ = value;
}

Box* SimpleParagraphBoxCollection::GetBox(const BoxInfo& boxInfo) const {
  for (Box* box : boxes_.Vector())
    if (box->StartPos() == boxInfo.StartPos && box->EndPos() == boxInfo.EndPos) return box;
  return nullptr;
}

// The flags are gathered as boxes come in and fall back only in Clear, so a box has to be added
// through here to be counted.
void ParagraphBoxCollection::Add(Box* box) {
  if (box->IsLayoutDependentTextBox()) containsLayoutDependentBox_ = true;
  if (box->IsFloatingObjectAnchorBox()) containsFloatingObjectAnchorBox_ = true;
  SimpleParagraphBoxCollection::Add(box);
}

void ParagraphBoxCollection::Clear() {
  SimpleParagraphBoxCollection::Clear();
  numberingListBox_ = nullptr;
  containsLayoutDependentBox_ = false;
  containsFloatingObjectAnchorBox_ = false;
}

void ParagraphBoxCollection::InvalidateBoxes() {
  SimpleParagraphBoxCollection::InvalidateBoxes();
  // The numbering box is dropped at once, while the other boxes and the two flags that describe
  // them stay until Clear.
  numberingListBox_ = nullptr;
}

void ParagraphBoxCollection::OffsetRunIndices(int32_t delta) {
  SimpleParagraphBoxCollection::OffsetRunIndices(delta);
  // The numbering box is held apart from the list, so the base class does not shift it; without
  // this its run index would fall behind the others.
  if (numberingListBox_) numberingListBox_->OffsetRunIndices(delta);
}

}  // namespace qv::wp
