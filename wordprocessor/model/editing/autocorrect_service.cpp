// The autocorrect proposal's moves over a story, and the program's spell checker
// registration.
#include "wordprocessor/model/editing/autocorrect_service.h"

#include <algorithm>
#include <vector>

#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/chunked_string_builder.h"

namespace qv::wp {

namespace {
// Holds the one spell checker pointer shared by the program, and moves the ends of a proposed word
// through a story while keeping its text in step. Moves go through a lazily made iterator, which
// belongs to the story of End, so End must be set before anything can move. Before a delayed
// correction is applied, StillHoldsText can repeat the walk against the current story.
ISpellChecker* globalSpellChecker = nullptr;
}  // namespace

ISpellChecker* GetGlobalSpellChecker() {
  return globalSpellChecker;
}

void SetGlobalSpellChecker(ISpellChecker* spellChecker) {
  globalSpellChecker = spellChecker;
}

AutoCorrectInfo::AutoCorrectInfo() = default;

AutoCorrectInfo::AutoCorrectInfo(DocumentModel& model) {
  Selection& selection = *model.GetSelection();
  SimplePieceTable* story = selection.PieceTable();
  // The clamp keeps a selection end beyond the story's last position from producing a position
  // outside it.
  end_ = DocumentModelPosition::FromLogPosition(
      story, std::clamp(selection.NormalizedEnd(), 0, story->DocumentEndLogPosition()));
  // Start must equal End first: the step back walks from start_ and leaves exactly one character
  // between them.
  start_ = end_;
  DecrementStartPosition();
}

// A copy keeps the proposal, not the search's iterator.
AutoCorrectInfo::AutoCorrectInfo(const AutoCorrectInfo& source)
    : replaceWith_(source.replaceWith_),
      start_(source.start_),
      end_(source.end_),
      text_(source.Text()),
      rule_(source.rule_),
      isNull_(source.isNull_) {}

AutoCorrectInfo& AutoCorrectInfo::operator=(const AutoCorrectInfo& source) {
  if (this == &source) return *this;
  replaceWith_ = source.replaceWith_;
  start_ = source.start_;
  end_ = source.end_;
  // Text() leaves out the free room, so the copy begins at its first real character and front_
  // becomes 0.
  text_ = core::String(source.Text());
  front_ = 0;
  rule_ = source.rule_;
  isNull_ = source.isNull_;
  iterator_.reset();
  return *this;
}

AutoCorrectInfo::~AutoCorrectInfo() = default;

void AutoCorrectInfo::SetText(core::StringView value) {
  text_ = core::String(value);
  front_ = 0;
}

const core::String& AutoCorrectInfo::ReplaceWith() const {
  // Static, so the returned reference stays valid when no text is held.
  static const core::String kNone;
  const auto* text = std::get_if<core::String>(&replaceWith_);
  return text ? *text : kNone;
}

const HyperlinkInfo* AutoCorrectInfo::ReplaceWithHyperlink() const {
  const auto* link = std::get_if<std::shared_ptr<const HyperlinkInfo>>(&replaceWith_);
  return link ? link->get() : nullptr;
}

void AutoCorrectInfo::SetReplaceWithHyperlink(std::shared_ptr<const HyperlinkInfo> value) {
  // A null link is stored as no replacement, so HasReplacement stays false for it.
  if (value)
    replaceWith_ = std::move(value);
  else
    replaceWith_ = std::monostate{};
}

SimplePieceTable* AutoCorrectInfo::PieceTable() const {
  return end_.IsValid() && end_.PieceTable ? static_cast<SimplePieceTable*>(end_.PieceTable)
                                           : nullptr;
}

VisibleCharactersStopAtFieldsDocumentModelIterator* AutoCorrectInfo::Iterator() {
  SimplePieceTable* story = PieceTable();
  if (!story) return nullptr;
  // SetEnd may have moved the proposal to another story, and an iterator walks only the one it was
  // made for.
  if (!iterator_ || iterator_->PieceTable() != story)
    iterator_ = std::make_shared<VisibleCharactersStopAtFieldsDocumentModelIterator>(story);
  return iterator_.get();
}

// Needs a valid End, since the story is dereferenced unchecked. The offset is clamped into the
// run: with length 5, offset 5 reads the character at 4.
char16_t AutoCorrectInfo::CharacterAt(const DocumentModelPosition& position) const {
  SimplePieceTable* story = PieceTable();
  const TextRunBase* run = story->Runs().GetItem(position.RunIndex);
  const int32_t length = run->GetLength();
  if (length <= 0) return u'\0';
  // Straight from the text buffer: no copy of the run's text per step.
  return story->TextBuffer().GetChar(run->StartIndex() +
                                     std::clamp(position.RunOffset(), 0, length - 1));
}

bool AutoCorrectInfo::DecrementStartPosition() {
  VisibleCharactersStopAtFieldsDocumentModelIterator* iterator = Iterator();
  if (!iterator) return false;
  const DocumentModelPosition moved = iterator->MoveBack(start_);
  // An unchanged position means the iterator can go no further back; Text is left as it was.
  if (moved.LogPosition == start_.LogPosition) return false;
  start_ = moved;
  // Doubling keeps a long backward search from shifting the text at every step. An empty text gets
  // 16 free places and the first character lands at index 15; the 17th step finds front_ at 0 and
  // adds 16 more.
  if (front_ == 0) {
    // Room in front for as many characters again as the text holds.
    const size_t room = std::max<size_t>(16, text_.size());
    text_.insert(0, room, u'\0');
    front_ = room;
  }
  text_[--front_] = CharacterAt(start_);
  return true;
}

void AutoCorrectInfo::IncrementStartPosition() {
  VisibleCharactersStopAtFieldsDocumentModelIterator* iterator = Iterator();
  if (!iterator) return;
  const DocumentModelPosition moved = iterator->MoveForward(start_);
  if (moved.LogPosition == start_.LogPosition) return;
  start_ = moved;
  // The character is not erased; its place becomes free room for a later step back.
  if (front_ < text_.size()) ++front_;
}

void AutoCorrectInfo::DecrementEndPosition() {
  VisibleCharactersStopAtFieldsDocumentModelIterator* iterator = Iterator();
  if (!iterator) return;
  end_ = iterator->MoveBack(end_);
  // With an empty Text, a pop would eat into the free room and leave front_ past the end of text_.
  if (front_ < text_.size()) text_.pop_back();
}

bool AutoCorrectInfo::StillHoldsText(DocumentModel& model) const {
  SimplePieceTable* story = PieceTable();
  if (!story || !start_.IsValid() || start_.PieceTable != end_.PieceTable) return false;
  const std::vector<CustomPieceTable*> stories = model.GetPieceTables(true);
  // Compares pointers only, so the story is not dereferenced until the model is known to hold it.
  if (std::find(stories.begin(), stories.end(), story) == stories.end()) return false;
  if (start_.LogPosition < 0 || start_.LogPosition > end_.LogPosition ||
      end_.LogPosition > story->DocumentEndLogPosition())
    return false;
  // The same walk as the search, forward from Start, on positions made afresh (the runs
  // may have changed meanwhile).
  AutoCorrectInfo walk;
  // A separate proposal supplies its own iterator and character lookup, leaving this const object
  // untouched.
  walk.start_ = DocumentModelPosition::FromLogPosition(story, start_.LogPosition);
  walk.end_ = DocumentModelPosition::FromLogPosition(story, end_.LogPosition);
  VisibleCharactersStopAtFieldsDocumentModelIterator* iterator = walk.Iterator();
  DocumentModelPosition position = walk.start_;
  for (const char16_t expected : Text()) {
    if (position.LogPosition >= walk.end_.LogPosition || walk.CharacterAt(position) != expected)
      return false;
    const DocumentModelPosition next = iterator->MoveForward(position);
    // A stalled iterator would otherwise compare the same character again.
    if (next.LogPosition == position.LogPosition) return false;
    position = next;
  }
  // Matching every character is not enough; the walk must also end at End. With "teh" at 10 to 13,
  // one position per character, it stops at 13 and succeeds; were End 14, it would fail.
  return position.LogPosition == walk.end_.LogPosition;
}

}  // namespace qv::wp
