// Piece-table, run, paragraph, content-type and section bases, and positions.
#include "wordprocessor/model/base/piece_table_base.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Runs.

RunCollection::~RunCollection() {
  // The blocks hold plain pointers, so their vectors would not free the runs by themselves.
  Clear();
}

// Moves whichever side of the insertion point is shorter. With 10 runs, Begin 0 and offset 3, the
// block first gains 10 free slots (Begin 10), then the three runs before the offset move one slot
// down, Begin becomes 9 and the new run lands in slot 12.
void RunCollection::Block::Insert(int32_t offset, RunBase* run) {
  const int32_t size = Size();
  // Blocks under 8 runs take the plain vector insertion whatever the offset, as moving so few
  // pointers costs less than making room.
  if (offset >= size / 2 || size < 8) {
    Slots.insert(Slots.begin() + Begin + offset, run);
    return;
  }
  if (Begin == 0) {
    // Room before the first run, as much as the block holds (at least 8 runs, the smallest
    // block that comes here): the next insertions near the start move only the runs before
    // them.
    const int32_t room = size;
    // The wider vector is filled before it replaces Slots, so a failed allocation leaves the block
    // as it was.
    std::vector<RunBase*> slots(static_cast<size_t>(room + size), nullptr);
    std::copy(Slots.begin(), Slots.end(), slots.begin() + room);
    Slots = std::move(slots);
    Begin = room;
  }
  RunBase** first = Slots.data() + Begin;
  std::move(first, first + offset, first - 1);
  --Begin;
  // At counts from Begin, so this must follow the decrement to hit the slot just vacated.
  At(offset) = run;
}

// Closes the gap from the shorter side and hands the run to the caller without freeing it. Of 10
// runs, removing offset 2 moves runs 0 and 1 one slot up and raises Begin; removing offset 7
// erases from the vector instead.
RunBase* RunCollection::Block::Remove(int32_t offset) {
  RunBase* run = At(offset);
  if (offset < Size() / 2) {
    RunBase** first = Slots.data() + Begin;
    std::move_backward(first, first + offset, first + offset + 1);
    // Slots keeps its length here; only the higher Begin makes Size() smaller. The null keeps a
    // stale pointer out of the free room.
    Slots[static_cast<size_t>(Begin++)] = nullptr;
  } else {
    Slots.erase(Slots.begin() + Begin + offset);
  }
  return run;
}

int32_t RunCollection::FindBlock(int32_t index) const {
  if (index < 0 || index >= count_)
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  // Relaxed order is enough because the hint is checked against the current blocks before use; a
  // stale one only costs the binary search.
  const auto hint = static_cast<size_t>(lastBlock_.load(std::memory_order_relaxed));
  if (hint < blocks_.size()) {
    const int32_t offset = index - starts_[hint];
    if (offset >= 0 && offset < blocks_[hint].Size()) return static_cast<int32_t>(hint);
  }
  // Finds the first block starting after the index and steps back one. With starts 0, 600 and
  // 1100, both 600 and 700 stop at 1100 and give block 1.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
  const auto found = static_cast<int32_t>(after - starts_.begin()) - 1;
  lastBlock_.store(found, std::memory_order_relaxed);
  return found;
}

// Keeps each start equal to the number of runs in the blocks before it. Callers pass the block
// after the changed one; when that was the last block, the loop does nothing.
void RunCollection::ShiftStarts(size_t fromBlock, int32_t delta) {
  int32_t* starts = starts_.data();
  for (size_t b = fromBlock, n = starts_.size(); b < n; ++b) starts[b] += delta;
}

void RunCollection::SetItems(int32_t index, std::unique_ptr<RunBase> run) {
  const auto b = static_cast<size_t>(FindBlock(index));
  RunBase*& slot = blocks_[b].At(index - starts_[b]);
  // The old run is freed on return, when the slot already holds its replacement.
  std::unique_ptr<RunBase> old(slot);
  slot = run.release();
}

int32_t RunCollection::Add(std::unique_ptr<RunBase> run) {
  Insert(count_, std::move(run));
  return count_ - 1;
}

// An index equal to the count appends. Ownership passes to the block only after its insertion
// succeeded, so a failed allocation there still frees the run through the unique_ptr.
void RunCollection::Insert(int32_t index, std::unique_ptr<RunBase> run) {
  if (index < 0 || index > count_) RaiseArgumentException(u"index", index);
  if (blocks_.empty()) {
    // Reserving first means the push_back below cannot fail once the block exists, which would
    // leave the two arrays with different lengths.
    starts_.reserve(1);
    blocks_.emplace_back();
    starts_.push_back(0);
  }
  // The end goes into the last block; any other index into the block holding it.
  const size_t b = index == count_ ? blocks_.size() - 1 : static_cast<size_t>(FindBlock(index));
  Block& block = blocks_[b];
  block.Insert(index - starts_[b], run.get());
  run.release();
  ++count_;
  ShiftStarts(b + 1, 1);
  if (block.Size() <= kMaxBlockSize) return;
  // A full block splits in halves; it keeps its runs until the tail block is in place.
  const int32_t half = block.Size() / 2;
  // Splitting 1025 runs in a block that starts at 2048 leaves 512 in the head and puts 513 in a
  // tail starting at 2560. Later starts stay right because the total is unchanged.
  const int32_t tailStart = starts_[b] + half;
  Block tail;
  tail.Slots.assign(block.Slots.begin() + block.Begin + half, block.Slots.end());
  // Reserved before the block goes in, so adding its start cannot fail and leave blocks_ one entry
  // longer than starts_.
  starts_.reserve(starts_.size() + 1);
  blocks_.insert(blocks_.begin() + static_cast<ptrdiff_t>(b) + 1, std::move(tail));
  starts_.insert(starts_.begin() + static_cast<ptrdiff_t>(b) + 1, tailStart);
  // The insertion may have moved the blocks in memory, so the earlier reference must not be used
  // any more.
  Block& head = blocks_[b];
  // Drops the pointers now held by the tail; no run is freed.
  head.Slots.resize(static_cast<size_t>(head.Begin + half));
}

void RunCollection::Delete(int32_t index) {
  // The returned pointer is discarded, which frees the run after the list has been brought up to
  // date.
  Extract(index);
}

std::unique_ptr<RunBase> RunCollection::Extract(int32_t index) {
  if (index < 0 || index >= count_) RaiseArgumentException(u"index", index);
  const auto b = static_cast<size_t>(FindBlock(index));
  Block& block = blocks_[b];
  std::unique_ptr<RunBase> run(block.Remove(index - starts_[b]));
  --count_;
  ShiftStarts(b + 1, -1);
  // An emptied block must go, because First and Last read the front and back blocks without
  // checking their size. Small neighbouring blocks are not merged.
  if (block.Size() == 0) {
    blocks_.erase(blocks_.begin() + static_cast<ptrdiff_t>(b));
    starts_.erase(starts_.begin() + static_cast<ptrdiff_t>(b));
  }
  return run;
}

// A linear search by address over the whole story, last block first, so recently appended runs are
// found soonest.
int32_t RunCollection::IndexOf(const RunBase* run) const {
  for (size_t b = blocks_.size(); b-- > 0;) {
    const Block& block = blocks_[b];
    for (int32_t i = block.Size(); i-- > 0;)
      if (block.At(i) == run) return starts_[b] + i;
  }
  return -1;
}

void RunCollection::Clear() {
  // The list is empty before any run goes, as it was when the blocks freed their runs.
  std::vector<Block> blocks = std::move(blocks_);
  blocks_.clear();
  starts_.clear();
  count_ = 0;
  lastBlock_.store(0, std::memory_order_relaxed);
  // At skips the free slots before Begin, so only the block's own runs are deleted.
  for (const Block& block : blocks)
    for (int32_t i = 0; i < block.Size(); ++i) delete block.At(i);
}

void RunBase::SetParagraph(ParagraphBase* paragraph) {
  if (paragraph_ == paragraph) return;
  paragraph_ = paragraph;
  // Runs after the assignment, so an override of ResetCachedData already sees the new paragraph.
  ResetCachedData();
}

CustomPieceTable* RunBase::PieceTable() const {
  return paragraph_ ? paragraph_->PieceTable() : nullptr;
}

void RunBase::SetLength(int32_t value) {
  // The virtual check lets a kind of run narrow the lengths it accepts; the base takes zero and
  // up. A refused value leaves the old length in place.
  if (!IsValidLength(value)) RaiseArgumentException(u"Length", value);
  length_ = value;
}

int32_t RunBase::FontCacheIndex() {
  // Any negative value counts as not computed, so a negative result from the calculation is worked
  // out again on the next read.
  int32_t index = fontCacheIndex_;
  if (index < 0) fontCacheIndex_ = index = CalculateFontCacheIndex();
  return index;
}

// Tries the paragraph's own run range first, which is short, and searches the whole story only
// when that fails. A run without a paragraph has no story either, so it ends in the internal
// error.
int32_t RunBase::GetRunIndex() const {
  int32_t index = paragraph_ ? paragraph_->GetRunIndex(this) : -1;
  if (index < 0) {
    if (CustomPieceTable* pieceTable = PieceTable()) index = pieceTable->Runs().IndexOf(this);
  }
  if (index < 0) RaiseInternalError();
  return index;
}

// Paragraphs.

bool ParagraphBase::IsLast() const {
  return Index() + 1 == pieceTable_->Paragraphs().Count();
}

// The result counts from the first run of the story, not of the paragraph.
int32_t ParagraphBase::GetRunIndex(const RunBase* run) const {
  const RunCollection& runs = pieceTable_->Runs();
  // Capped to the run list because Items throws for an index past its end; the test for i >= 0
  // guards the other side.
  const int32_t last = std::min(LastRunIndex(), runs.Count() - 1);
  for (int32_t i = last; i >= FirstRunIndex() && i >= 0; --i)
    if (runs.Items(i) == run) return i;
  return -1;
}

// Content types.

ContentTypeBase::ContentTypeBase(CustomDocumentModel* documentModel)
    : documentModel_(documentModel) {
  if (documentModel_->contentTypes_) documentModel_->contentTypes_->push_back(this);
  // While the story is being made, pieceTable_ is still null and the derived part of this object
  // does not exist yet, so virtual calls on the passed pointer reach the base versions.
  pieceTable_ = documentModel_->CreatePieceTable(this).release();
  ownPieceTable_ = true;
}

// This form does not enter the model's list. A null story gives a null model.
ContentTypeBase::ContentTypeBase(CustomPieceTable* pieceTable)
    : documentModel_(pieceTable ? pieceTable->DocumentModel() : nullptr), pieceTable_(pieceTable) {}

ContentTypeBase::~ContentTypeBase() {
  // Reads the model through a plain pointer, so the model object must outlive its content types.
  // Removal does nothing for a content type that was never listed.
  if (documentModel_ && documentModel_->contentTypes_) {
    auto& list = *documentModel_->contentTypes_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (ownPieceTable_) delete pieceTable_;
}

CustomDocumentModel* ContentTypeBase::DocumentModel() const {
  // The stored model answers while there is no story, as during the story's own creation.
  return pieceTable_ ? pieceTable_->DocumentModel() : documentModel_;
}

// Adds the story to the call, since the model's version needs to be told which one changed. The
// section calls below pass only positions or indexes.
void ContentTypeBase::ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex,
                                   int32_t endRunIndex) {
  DocumentModel()->ApplyChanges(pieceTable_, changeType, startRunIndex, endRunIndex);
}

void ContentTypeBase::ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                                       int32_t endRunIndex) {
  DocumentModel()->ApplyChangesCore(pieceTable_, actions, startRunIndex, endRunIndex);
}

void ContentTypeBase::ApplySectionFormatting(int32_t logPositionStart, int32_t length,
                                             SectionPropertyModifierBase* modifier) {
  DocumentModel()->ApplySectionFormatting(logPositionStart, length, modifier);
}

int32_t ContentTypeBase::LookupSectionIndexByParagraphIndex(int32_t paragraphIndex) {
  return DocumentModel()->LookupSectionIndexByParagraphIndex(paragraphIndex);
}

// Sections.

void CustomSection::CopyFrom(const CustomSection& source) {
  // Only the paragraph range is copied; the section keeps its own document model.
  firstParagraphIndex_ = source.firstParagraphIndex_;
  lastParagraphIndex_ = source.lastParagraphIndex_;
}

// A section answers its headers' and footers' section requests while it is in here.
int32_t CustomSectionCollection::Add(std::unique_ptr<CustomSection> section) {
  sections_.push_back(std::move(section));
  sections_.back()->SubscribeHeadersFootersEvents();
  return Count() - 1;
}

void CustomSectionCollection::Insert(int32_t index, std::unique_ptr<CustomSection> section) {
  if (index < 0 || index > Count()) RaiseArgumentException(u"index", index);
  sections_.insert(sections_.begin() + index, std::move(section));
  sections_[static_cast<size_t>(index)]->SubscribeHeadersFootersEvents();
}

std::unique_ptr<CustomSection> CustomSectionCollection::Extract(int32_t index) {
  if (index < 0 || index >= Count()) RaiseArgumentException(u"index", index);
  // The pointer is moved out first, since erase destroys what the slot holds. The caller then gets
  // a section that has been unsubscribed.
  std::unique_ptr<CustomSection> section = std::move(sections_[static_cast<size_t>(index)]);
  sections_.erase(sections_.begin() + index);
  section->UnsubscribeHeadersFootersEvents();
  return section;
}

// The piece table.

CustomPieceTable::~CustomPieceTable() = default;

ParagraphBaseCollection& CustomPieceTable::Paragraphs() {
  // Created here and not in the constructor, because a base constructor cannot call the derived
  // factory.
  if (!paragraphs_) paragraphs_ = CreateParagraphCollection();
  return *paragraphs_;
}

const ParagraphBaseCollection& CustomPieceTable::Paragraphs() const {
  // Shares the creation on first use, so even a const read may write paragraphs_, which is mutable
  // for that reason. Runs() works the same way.
  return const_cast<CustomPieceTable*>(this)->Paragraphs();
}

RunCollection& CustomPieceTable::Runs() {
  if (!runs_) runs_ = CreateRunCollection();
  return *runs_;
}

const RunCollection& CustomPieceTable::Runs() const {
  return const_cast<CustomPieceTable*>(this)->Runs();
}

bool CustomPieceTable::IsMain() const {
  return contentType_ && contentType_->IsMain();
}

void CustomPieceTable::Clear() {
  // Runs keep plain pointers to their paragraphs, so a run's destructor must not rely on its
  // paragraph still being there.
  Paragraphs().Clear();
  Runs().Clear();
}

void CustomPieceTable::ResetParagraphs() {
  // For a story without paragraphs this passes the empty range 0 to -1.
  ResetParagraphs(0, Paragraphs().Count() - 1);
}

void CustomPieceTable::ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex,
                                    int32_t endRunIndex) {
  // Needs a content type, unlike IsMain, which answers false without one. The call is virtual, so
  // a kind of story can handle it differently.
  contentType_->ApplyChanges(changeType, startRunIndex, endRunIndex);
}

void CustomPieceTable::ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                                        int32_t endRunIndex) {
  contentType_->ApplyChangesCore(actions, startRunIndex, endRunIndex);
}

void CustomPieceTable::ApplySectionFormatting(int32_t logPositionStart, int32_t length,
                                              SectionPropertyModifierBase* modifier) {
  contentType_->ApplySectionFormatting(logPositionStart, length, modifier);
}

int32_t CustomPieceTable::LookupSectionIndexByParagraphIndex(int32_t paragraphIndex) {
  return contentType_->LookupSectionIndexByParagraphIndex(paragraphIndex);
}

int32_t CustomPieceTable::FindParagraphIndexCore(int32_t logPosition) const {
  return Paragraphs().SearchByLogPosition(logPosition);
}

int32_t CustomPieceTable::FindParagraphIndex(int32_t logPosition, bool /*strictSearch*/) const {
  const int32_t result = FindParagraphIndexCore(logPosition);
  if (result >= 0) return result;
  const int32_t count = Paragraphs().Count();
  // A position after the end has its insertion point behind the last paragraph: with 5 paragraphs
  // the search gives ~5, that is -6, and the result is 4. Without paragraphs, ~0 matches and the
  // result is -1.
  if (result == ~count) return count - 1;
  RaiseArgumentException(u"logPosition", logPosition);
}

int32_t CustomPieceTable::FindRunStartLogPosition(const ParagraphBase& paragraph,
                                                  int32_t logPosition, int32_t& runIndex) const {
  // Shortcut for the paragraph's last position: the last run is taken to start right there, which
  // fits a run holding just the paragraph mark.
  if (logPosition == paragraph.EndLogPosition()) {
    runIndex = paragraph.LastRunIndex();
    return logPosition;
  }
  const RunCollection& runs = Runs();
  int32_t start = paragraph.LogPosition();
  const int32_t last = std::min(paragraph.LastRunIndex(), runs.Count() - 1);
  for (int32_t i = std::max(paragraph.FirstRunIndex(), 0); i <= last; ++i) {
    const int32_t length = runs.Items(i)->Length();
    // For a paragraph at 100 with run lengths 5, 3 and 1, position 106 fails 100..104, then
    // matches 105..107, giving the second run and 105. A run of length zero never matches.
    if (start <= logPosition && logPosition < start + length) {
      runIndex = i;
      return start;
    }
    start += length;
  }
  runIndex = -1;
  return -1;
}

// Adds up the runs before this one in its paragraph, so the run needs a paragraph whose first run
// index is current.
int32_t CustomPieceTable::GetRunLogPosition(int32_t runIndex) const {
  const RunBase* run = Runs().Items(runIndex);
  const ParagraphBase* paragraph = run->Paragraph();
  int32_t position = paragraph->LogPosition();
  for (int32_t i = paragraph->FirstRunIndex(); i < runIndex; ++i)
    position += Runs().Items(i)->Length();
  return position;
}

int32_t CustomPieceTable::GetRunLogPosition(const RunBase* run) const {
  // The index comes from the run's own story, so the run must belong to this one. A run in no list
  // raises the internal error.
  return GetRunLogPosition(run->GetRunIndex());
}

// Unlike RunBase::GetRunIndex, this looks only in the paragraph's range and returns the default
// where that one searches the story or raises.
int32_t CustomPieceTable::CalculateRunIndex(const RunBase* run, int32_t defaultValue) const {
  const ParagraphBase* paragraph = run ? run->Paragraph() : nullptr;
  if (!paragraph) return defaultValue;
  const RunCollection& runs = Runs();
  const int32_t first = paragraph->FirstRunIndex();
  if (first < 0 || first >= runs.Count()) return defaultValue;
  const int32_t last = std::min(paragraph->LastRunIndex(), runs.Count() - 1);
  for (int32_t i = first; i <= last; ++i)
    if (runs.Items(i) == run) return i;
  return defaultValue;
}

void CustomPieceTable::CalculateRunInfoPosition(int32_t logPosition,
                                                DocumentModelPosition& position) const {
  position.LogPosition = logPosition;
  // The asked position is kept, but paragraph and run come from the clamped one. If the story ends
  // at 50, asking for 60 stores 60 with the paragraph and run of 50.
  const int32_t clamped = std::min(logPosition, DocumentEndLogPosition());
  position.ParagraphIndex = FindParagraphIndex(clamped);
  position.RunStartLogPosition = FindRunStartLogPosition(
      *Paragraphs().GetItemBase(position.ParagraphIndex), clamped, position.RunIndex);
}

void CustomPieceTable::CalculateRunInfoStart(int32_t logPosition, RunInfo& info) const {
  CalculateRunInfoPosition(logPosition, info.Start);
}

void CustomPieceTable::CalculateRunInfoEnd(int32_t logPosition, RunInfo& info) const {
  CalculateRunInfoPosition(logPosition, info.End);
}

std::unique_ptr<RunInfo> CustomPieceTable::FindRunInfo(int32_t startLogPosition,
                                                       int32_t length) const {
  auto info = std::make_unique<RunInfo>(const_cast<CustomPieceTable*>(this));
  CalculateRunInfoStart(startLogPosition, *info);
  // The end is the last character inside the range: start 10 and length 4 give 13. A length of
  // zero puts the end one before the start.
  CalculateRunInfoEnd(startLogPosition + length - 1, *info);
  return info;
}

// Positions.

DocumentModelPosition DocumentModelPosition::Create(CustomPieceTable* pieceTable) {
  DocumentModelPosition p;
  p.PieceTable = pieceTable;
  return p;
}

DocumentModelPosition DocumentModelPosition::FromParagraphStart(CustomPieceTable* pieceTable,
                                                                int32_t paragraphIndex) {
  DocumentModelPosition p = Create(pieceTable);
  p.SetParagraphStart(paragraphIndex);
  return p;
}

DocumentModelPosition DocumentModelPosition::FromParagraphEnd(CustomPieceTable* pieceTable,
                                                              int32_t paragraphIndex) {
  DocumentModelPosition p = Create(pieceTable);
  p.SetParagraphEnd(paragraphIndex);
  return p;
}

DocumentModelPosition DocumentModelPosition::FromRunStart(CustomPieceTable* pieceTable,
                                                          int32_t runIndex) {
  DocumentModelPosition p = Create(pieceTable);
  p.SetRunStart(runIndex);
  return p;
}

DocumentModelPosition DocumentModelPosition::FromRunEnd(CustomPieceTable* pieceTable,
                                                        int32_t runIndex) {
  DocumentModelPosition p = Create(pieceTable);
  p.SetRunEnd(runIndex);
  return p;
}

DocumentModelPosition DocumentModelPosition::FromDocumentEnd(CustomPieceTable* pieceTable) {
  DocumentModelPosition p = Create(pieceTable);
  p.LogPosition = pieceTable->DocumentEndLogPosition();
  p.ParagraphIndex = pieceTable->Paragraphs().Count() - 1;
  p.RunIndex = pieceTable->Runs().Count() - 1;
  // Gives an offset of 0 in the last run, in line with the shortcut in FindRunStartLogPosition.
  p.RunStartLogPosition = p.LogPosition;
  return p;
}

DocumentModelPosition DocumentModelPosition::FromLogPosition(CustomPieceTable* pieceTable,
                                                             int32_t logPosition) {
  DocumentModelPosition p = Create(pieceTable);
  p.LogPosition = logPosition;
  // Update reads both the story and LogPosition, so they must be set before it.
  p.Update();
  return p;
}

DocumentModelPosition DocumentModelPosition::Null() {
  DocumentModelPosition p;
  p.LogPosition = kNullLogPosition;
  return p;
}

// Without a story, this value serves for comparison only; Update and the moves would go through a
// null PieceTable.
DocumentModelPosition DocumentModelPosition::MaxValue() {
  DocumentModelPosition p;
  p.LogPosition = INT32_MAX;
  return p;
}

void DocumentModelPosition::SetParagraphStart(int32_t paragraphIndex) {
  const ParagraphBase* paragraph = PieceTable->Paragraphs().GetItemBase(paragraphIndex);
  LogPosition = paragraph->LogPosition();
  ParagraphIndex = paragraphIndex;
  RunIndex = paragraph->FirstRunIndex();
  RunStartLogPosition = LogPosition;
}

void DocumentModelPosition::SetParagraphEnd(int32_t paragraphIndex) {
  const ParagraphBase* paragraph = PieceTable->Paragraphs().GetItemBase(paragraphIndex);
  LogPosition = paragraph->LogPosition() + paragraph->Length();
  ParagraphIndex = paragraphIndex;
  RunIndex = paragraph->LastRunIndex();
  // The last run ends where the paragraph ends, so its start is found by going back its length. A
  // paragraph at 20 with 6 characters and a one-character last run gives position 26 and run start
  // 25.
  RunStartLogPosition = LogPosition - PieceTable->Runs().Items(RunIndex)->Length();
}

void DocumentModelPosition::SetRunStart(int32_t runIndex) {
  const RunCollection& runs = PieceTable->Runs();
  const ParagraphBase* paragraph = runs.Items(runIndex)->Paragraph();
  int32_t position = paragraph->LogPosition();
  for (int32_t i = paragraph->FirstRunIndex(); i < runIndex; ++i)
    position += runs.Items(i)->Length();
  LogPosition = position;
  ParagraphIndex = paragraph->Index();
  RunIndex = runIndex;
  RunStartLogPosition = position;
}

void DocumentModelPosition::SetRunEnd(int32_t runIndex) {
  const RunCollection& runs = PieceTable->Runs();
  const ParagraphBase* paragraph = runs.Items(runIndex)->Paragraph();
  int32_t position = paragraph->LogPosition();
  // Includes the run itself, unlike SetRunStart, so the sum ends just behind it.
  for (int32_t i = paragraph->FirstRunIndex(); i <= runIndex; ++i)
    position += runs.Items(i)->Length();
  LogPosition = position;
  // After a paragraph's last run the position belongs to the next paragraph. For the story's last
  // run, both this index and RunIndex lie one past the end, where there is no item to read.
  ParagraphIndex = paragraph->Index() + (runIndex == paragraph->LastRunIndex() ? 1 : 0);
  RunIndex = runIndex + 1;
  RunStartLogPosition = position;
}

void DocumentModelPosition::Update() {
  // LogPosition is not clamped here: past the end, the last paragraph is chosen but holds no
  // matching run, so run index and run start become -1.
  ParagraphIndex = PieceTable->FindParagraphIndex(LogPosition);
  RunStartLogPosition = PieceTable->FindRunStartLogPosition(
      *PieceTable->Paragraphs().GetItemBase(ParagraphIndex), LogPosition, RunIndex);
}

DocumentModelPosition DocumentModelPosition::MoveForward() const {
  DocumentModelPosition p = *this;
  p.MoveForwardCore();
  return p;
}

DocumentModelPosition DocumentModelPosition::MoveBackward() const {
  DocumentModelPosition p = *this;
  p.MoveBackwardCore();
  return p;
}

void DocumentModelPosition::MoveForwardCore() {
  ++LogPosition;
  // RunEndLogPosition still refers to the old run. In a run at 10 with length 3, moving from 12
  // gives 13, which is past 12, so the next run starts at 13. Beyond the story's last run, Items
  // throws std::out_of_range.
  if (LogPosition <= RunEndLogPosition()) return;
  ++RunIndex;
  ParagraphIndex = PieceTable->Runs().Items(RunIndex)->Paragraph()->Index();
  RunStartLogPosition = LogPosition;
}

void DocumentModelPosition::MoveBackwardCore() {
  --LogPosition;
  if (LogPosition >= RunStartLogPosition) return;
  if (RunIndex == 0) {
    // There is no earlier run, so the decrement is undone.
    LogPosition = RunStartLogPosition;
    return;
  }
  --RunIndex;
  const RunBase* run = PieceTable->Runs().Items(RunIndex);
  ParagraphIndex = run->Paragraph()->Index();
  // LogPosition is now the last character of the previous run: at 12 with length 3, that run
  // starts at 10.
  RunStartLogPosition = LogPosition - run->Length() + 1;
}

int32_t DocumentModelPosition::RunEndLogPosition() const {
  // Answers for MaxValue before the story is touched, since that position has none.
  if (LogPosition == INT32_MAX) return INT32_MAX;
  return RunStartLogPosition + PieceTable->Runs().Items(RunIndex)->Length() - 1;
}

// PieceTable is left alone, so the target must already refer to the right story.
void DocumentModelPosition::CopyFrom(const DocumentModelPosition& source) {
  LogPosition = source.LogPosition;
  ParagraphIndex = source.ParagraphIndex;
  RunIndex = source.RunIndex;
  RunStartLogPosition = source.RunStartLogPosition;
}

FormatterPosition DocumentModelPosition::ToFormatterPosition() const {
  return FormatterPosition::Create(RunIndex, RunOffset(), 0);
}

RunInfo::RunInfo(CustomPieceTable* pieceTable)
    : Start(DocumentModelPosition::Create(pieceTable)),
      End(DocumentModelPosition::Create(pieceTable)) {}

std::unique_ptr<RunInfo> RunInfo::Clone() const {
  // The constructor supplies the story, which CopyFrom does not carry over.
  auto clone = std::make_unique<RunInfo>(Start.PieceTable);
  clone->CopyFrom(*this);
  return clone;
}

void RunInfo::CopyFrom(const RunInfo& source) {
  Start.CopyFrom(source.Start);
  End.CopyFrom(source.End);
}

bool RunInfo::Equals(const RunInfo& other) const {
  // The positions compare by log position alone, so ranges in different stories can be equal.
  return typeid(other) == typeid(*this) && Start == other.Start && End == other.End;
}

// Swaps the ends of a range selected backwards; when both positions are equal, this and
// NormalizedEnd return Start. The reference points into this object and lasts no longer than it.
const DocumentModelPosition& RunInfo::NormalizedStart() const {
  return End.LogPosition < Start.LogPosition ? End : Start;
}

const DocumentModelPosition& RunInfo::NormalizedEnd() const {
  return End.LogPosition > Start.LogPosition ? End : Start;
}

}  // namespace qv::wp
