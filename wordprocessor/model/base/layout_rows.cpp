// Rows: their positions from their boxes and the lists made on first use.
#include "wordprocessor/model/base/layout_rows.h"

#include "core/exception.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// A row's text positions are read from its first and last boxes, while its rectangle is its own
// and moves together with theirs. The rarely used lists sit two levels down: a holder made on
// demand, then the lists inside it. Creating accessors fill in both levels, Inner ones only look
// and answer null if either is missing, and the Clear methods drop a list but leave the holder.
SimpleRowExtendedBoxes::~SimpleRowExtendedBoxes() = default;
RowExtendedBoxes::~RowExtendedBoxes() = default;

SimpleRow::SimpleRow() = default;
SimpleRow::~SimpleRow() = default;

void SimpleRow::SetParagraph(CustomParagraph* paragraph) {
  if (!paragraph) throw core::Exception(u"Bad Paragraph");
  paragraph_ = paragraph;
}

void SimpleRow::SetHeight(int32_t value) {
  if (value < 0) throw core::Exception(u"Height < 0!");
  // The height is not stored on its own, so only the bottom edge moves: top 100 and value 20 give
  // bottom 120.
  Bounds.Bottom = Bounds.Top + value;
}

int32_t SimpleRow::FindLastNonSpaceBoxIndex(int32_t startIndex) const {
  // Clamped so that a failed search from a negative start answers -1: from -3 it gives -1, not -4.
  if (startIndex < 0) startIndex = 0;
  for (int32_t i = boxes_.Count() - 1; i >= startIndex; --i)
    if (!boxes_.Items(i)->IsSpaceBox()) return i;
  // With the boxes text, space, space, a search from 1 gives 0, below its start, so callers must
  // compare the result with the start before using it as an index.
  return startIndex - 1;
}

// A row without boxes answers the empty node's positions.
FormatterPosition SimpleRow::GetFirstFormatterPosition() const {
  return boxes_.Empty() ? FormatterPosition::MaxValue()
                        : boxes_.First()->GetFirstFormatterPosition();
}

FormatterPosition SimpleRow::GetLastFormatterPosition() const {
  return boxes_.Empty() ? FormatterPosition::MaxValue() : boxes_.Last()->GetLastFormatterPosition();
}

DocumentModelPosition SimpleRow::GetFirstPosition(CustomPieceTable* pieceTable) const {
  return boxes_.Empty() ? DocumentModelPosition::MaxValue()
                        : boxes_.First()->GetFirstPosition(pieceTable);
}

DocumentModelPosition SimpleRow::GetLastPosition(CustomPieceTable* pieceTable) const {
  return boxes_.Empty() ? DocumentModelPosition::MaxValue()
                        : boxes_.Last()->GetLastPosition(pieceTable);
}

// Boxes and lines keep rectangles of their own, so they shift by the same delta as the row. The
// Inner accessors keep a move from allocating lists for a row that has none.
void SimpleRow::MoveVertically(int32_t deltaY) {
  OffsetVertically(Bounds, deltaY);
  boxes_.MoveVertically(deltaY);
  if (UnderlineBoxCollection* underlines = InnerUnderlines())
    for (UnderlineBox* box : underlines->Vector()) box->MoveVertically(deltaY);
  if (UnderlineBoxCollection* strikeouts = InnerStrikeouts())
    for (UnderlineBox* box : strikeouts->Vector()) box->MoveVertically(deltaY);
}

RunBase* SimpleRow::GetRun(CustomPieceTable*) const {
  throw core::Exception(u"TqeRow.GetRun");
}

core::String SimpleRow::GetText(CustomPieceTable*) const {
  throw core::Exception(u"TqeRow.GetText");
}

bool SimpleRow::IsVisible() const {
  throw core::Exception(u"Not implemented");
}

// Virtual so that a derived row can supply a larger holder, such as RowExtendedBoxes; it runs on
// first use, when the override is already reachable.
std::unique_ptr<SimpleRowExtendedBoxes> SimpleRow::CreateExtendedBoxes() {
  return std::make_unique<SimpleRowExtendedBoxes>();
}

SimpleRowExtendedBoxes& SimpleRow::ExtendedBoxes() {
  if (!extendedBoxes_) extendedBoxes_ = CreateExtendedBoxes();
  return *extendedBoxes_;
}

namespace {
// The slot keeps ownership of the list it returns, so a reference taken earlier dangles once the
// matching Clear method has run.
template <typename List>
List& Made(std::unique_ptr<List>& list) {
  if (!list) list = std::make_unique<List>();
  return *list;
}
}  // namespace

UnderlineBoxCollection& SimpleRow::Underlines() {
  return Made(ExtendedBoxes().Underlines);
}
UnderlineBoxCollection* SimpleRow::InnerUnderlines() const {
  return extendedBoxes_ ? extendedBoxes_->Underlines.get() : nullptr;
}
UnderlineBoxCollection& SimpleRow::Strikeouts() {
  return Made(ExtendedBoxes().Strikeouts);
}
UnderlineBoxCollection* SimpleRow::InnerStrikeouts() const {
  return extendedBoxes_ ? extendedBoxes_->Strikeouts.get() : nullptr;
}
ErrorBoxCollection& SimpleRow::Errors() {
  return Made(ExtendedBoxes().Errors);
}
HighlightAreaCollection& SimpleRow::HighlightAreas() {
  return Made(ExtendedBoxes().HighlightAreas);
}
HighlightAreaCollection* SimpleRow::InnerHighlightAreas() const {
  return extendedBoxes_ ? extendedBoxes_->HighlightAreas.get() : nullptr;
}
HiddenTextUnderlineBoxCollection& SimpleRow::HiddenTextBoxes() {
  return Made(ExtendedBoxes().HiddenTextBoxes);
}
HiddenTextUnderlineBoxCollection* SimpleRow::InnerHiddenTextBoxes() const {
  return extendedBoxes_ ? extendedBoxes_->HiddenTextBoxes.get() : nullptr;
}
SpecialTextBoxCollection& SimpleRow::SpecialTextBoxes() {
  return Made(ExtendedBoxes().SpecialTextBoxes);
}
SpecialTextBoxCollection* SimpleRow::InnerSpecialTextBoxes() const {
  return extendedBoxes_ ? extendedBoxes_->SpecialTextBoxes.get() : nullptr;
}
RowBoxRangeCollection& SimpleRow::BoxRanges() {
  return Made(ExtendedBoxes().BoxRanges);
}
RowBoxRangeCollection* SimpleRow::InnerBoxRanges() const {
  return extendedBoxes_ ? extendedBoxes_->BoxRanges.get() : nullptr;
}

void SimpleRow::ClearUnderlines() {
  // Afterwards the Inner accessor answers null, and the next creating call starts an empty list.
  if (extendedBoxes_) extendedBoxes_->Underlines.reset();
}
void SimpleRow::ClearStrikeouts() {
  if (extendedBoxes_) extendedBoxes_->Strikeouts.reset();
}
void SimpleRow::ClearErrors() {
  if (extendedBoxes_) extendedBoxes_->Errors.reset();
}
void SimpleRow::ClearHighlightAreas() {
  if (extendedBoxes_) extendedBoxes_->HighlightAreas.reset();
}
void SimpleRow::ClearHiddenTextBoxes() {
  if (extendedBoxes_) extendedBoxes_->HiddenTextBoxes.reset();
}
void SimpleRow::ClearSpecialTextBoxes() {
  if (extendedBoxes_) extendedBoxes_->SpecialTextBoxes.reset();
}
void SimpleRow::ClearBoxRanges() {
  if (extendedBoxes_) extendedBoxes_->BoxRanges.reset();
}

}  // namespace qv::wp
