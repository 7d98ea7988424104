// Paragraph objects over the model's paragraphs, the slots that hold them, the collections'
// lookups, inserts and list operations, and the sub-document's paragraph operations.
#include "wordprocessor/api/paragraphs.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/api/mirror_sequence.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/numbering_lists.h"
#include "wordprocessor/api/paragraph_properties.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// The slots of a paragraph list (see mirror_sequence.h).
class NativeParagraphSequence : public MirrorSequence<std::shared_ptr<NativeParagraph>> {};

namespace {

// One line of multiple spacing is 12 points.
constexpr float kParagraphPointsPerLine = 12.0f;

// Kept apart from the check so that the message is loaded only on failure, and marked noreturn so
// that code after the call counts as unreachable.
[[noreturn]] void RaiseDeletedParagraph() {
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedParagraphError));
}

}  // namespace

// The paragraph.

void NativeParagraph::CheckValid() const {
  // The flag is cleared from outside, for instance by InvalidateAndClear, while callers may still
  // hold this object through a shared pointer. From then on the inner paragraph must not be
  // touched.
  if (!isValid_) RaiseDeletedParagraph();
}

// The gate to the model paragraph: going through it makes a stale object raise instead of
// following a pointer to a removed paragraph. Code that uses innerParagraph_ directly relies on a
// call to this earlier in the same operation.
Paragraph& NativeParagraph::Inner() const {
  CheckValid();
  return *innerParagraph_;
}

CustomInternalAPI* NativeParagraph::InternalAPI() const {
  return document_->GetDocumentModel()->InternalAPI();
}

// The getters return the value the paragraph shows, its style included, so they are plain values
// and never empty. The range object of paragraph_properties.h reads own formatting instead and can
// have no answer.
RichTextParagraphAlignment NativeParagraph::Alignment() const {
  return Inner().Alignment();
}
AlphaColor NativeParagraph::BackColor() const {
  return Inner().BackColor();
}
bool NativeParagraph::ContextualSpacing() const {
  return Inner().ContextualSpacing();
}
float NativeParagraph::FirstLineIndent() const {
  return document_->ModelUnitsToUnits(Inner().FirstLineIndent());
}
RichTextParagraphFirstLineIndent NativeParagraph::FirstLineIndentType() const {
  return Inner().FirstLineIndentType();
}
int32_t NativeParagraph::Index() const {
  return Inner().Index();
}
bool NativeParagraph::IsInList() const {
  return Inner().IsInList();
}
bool NativeParagraph::KeepLinesTogether() const {
  return Inner().KeepLinesTogether();
}
float NativeParagraph::LeftIndent() const {
  return document_->ModelUnitsToUnits(Inner().LeftIndent());
}
float NativeParagraph::LineSpacing() const {
  // The stored number means a length or a line count depending on the rule. Under Multiple, 1.5
  // becomes 18 points, then 360 twips, then 0.25 if the unit is the inch; under a length rule the
  // 360 would be stored as it is.
  const Paragraph& paragraph = Inner();
  float value = paragraph.LineSpacing();
  // A multiple is a count of 12-point lines.
  if (paragraph.LineSpacingType() == RichTextParagraphLineSpacing::Multiple)
    value = document_->PointsToModelUnitsF(value * kParagraphPointsPerLine);
  return document_->ModelUnitsToUnitsF(value);
}
float NativeParagraph::LineSpacingMultiplier() const {
  // The stored number without conversion; under the Multiple rule this is the count of lines, such
  // as 1.5.
  return Inner().LineSpacing();
}
RichTextParagraphLineSpacing NativeParagraph::LineSpacingRule() const {
  return Inner().LineSpacingType();
}
int32_t NativeParagraph::ListIndex() const {
  return Inner().GetNumberingListIndex();
}
int32_t NativeParagraph::ListLevel() const {
  return Inner().GetListLevelIndex();
}
int32_t NativeParagraph::OutlineLevel() const {
  return Inner().OutlineLevel();
}
bool NativeParagraph::PageBreakBefore() const {
  return Inner().PageBreakBefore();
}
float NativeParagraph::RightIndent() const {
  return document_->ModelUnitsToUnits(Inner().RightIndent());
}
float NativeParagraph::SpacingAfter() const {
  return document_->ModelUnitsToUnits(Inner().SpacingAfter());
}
float NativeParagraph::SpacingBefore() const {
  return document_->ModelUnitsToUnits(Inner().SpacingBefore());
}
bool NativeParagraph::SuppressHyphenation() const {
  return Inner().SuppressHyphenation();
}
bool NativeParagraph::SuppressLineNumbers() const {
  return Inner().SuppressLineNumbers();
}

std::shared_ptr<NativeDocumentRange> NativeParagraph::Range() const {
  Paragraph& paragraph = Inner();
  CustomPieceTable* story = document_->GetPieceTable();
  // The index is taken from the model at the time of the call, since paragraphs inserted or
  // removed earlier in the story shift it. Each call builds a new range object.
  const int32_t index = paragraph.Index();
  return std::make_shared<NativeDocumentRange>(
      document_, DocumentModelPosition::FromParagraphStart(story, index),
      DocumentModelPosition::FromParagraphEnd(story, index));
}

std::shared_ptr<IRichTextParagraphStyle> NativeParagraph::Style() const {
  Paragraph& paragraph = Inner();
  NativeDocument* main = document_->MainDocument();
  // Styles are reached through the main document, so without one there is no style object to
  // return; SetStyle raises in the same case.
  if (!main) return nullptr;
  return main->ParagraphStyles()->GetStyle(paragraph.GetParagraphStyle());
}

// Writes: nothing when the paragraph already shows the value (through its style too), else
// the own value, which the model records as one undo step.

#define QV_WP_API_PARAGRAPH_VALUE_SETTER(Name, Type)           \
  void NativeParagraph::Set##Name(Type value) {                \
    Paragraph& paragraph = Inner();                            \
    if (paragraph.Name() != value) paragraph.Set##Name(value); \
  }
// The comparison is with the shown value, so setting what the style already gives leaves no own
// value behind. If the style centres and the caller sets Center, nothing is written, and the
// paragraph still follows when the style later changes to Right.
QV_WP_API_PARAGRAPH_VALUE_SETTER(Alignment, RichTextParagraphAlignment)
QV_WP_API_PARAGRAPH_VALUE_SETTER(BackColor, AlphaColor)
QV_WP_API_PARAGRAPH_VALUE_SETTER(ContextualSpacing, bool)
QV_WP_API_PARAGRAPH_VALUE_SETTER(FirstLineIndentType, RichTextParagraphFirstLineIndent)
QV_WP_API_PARAGRAPH_VALUE_SETTER(KeepLinesTogether, bool)
QV_WP_API_PARAGRAPH_VALUE_SETTER(OutlineLevel, int32_t)
QV_WP_API_PARAGRAPH_VALUE_SETTER(PageBreakBefore, bool)
QV_WP_API_PARAGRAPH_VALUE_SETTER(SuppressHyphenation, bool)
QV_WP_API_PARAGRAPH_VALUE_SETTER(SuppressLineNumbers, bool)
#undef QV_WP_API_PARAGRAPH_VALUE_SETTER

void NativeParagraph::SetLength(float value, float current, void (Paragraph::*setter)(int32_t)) {
  // The callers obtain `current` from a getter, which has already checked validity, so the inner
  // paragraph can be used directly. The test is an exact one in the caller's unit: with inches and
  // a stored 720 twips, 0.5 stops here, while 0.5001 goes on and converts to 720 again.
  if (value == current) return;
  (innerParagraph_->*setter)(document_->UnitsToModelUnits(value));
}

void NativeParagraph::SetFirstLineIndent(float value) {
  SetLength(value, FirstLineIndent(), &Paragraph::SetFirstLineIndent);
}
void NativeParagraph::SetLeftIndent(float value) {
  SetLength(value, LeftIndent(), &Paragraph::SetLeftIndent);
}
void NativeParagraph::SetRightIndent(float value) {
  SetLength(value, RightIndent(), &Paragraph::SetRightIndent);
}
void NativeParagraph::SetSpacingAfter(float value) {
  SetLength(value, SpacingAfter(), &Paragraph::SetSpacingAfter);
}
void NativeParagraph::SetSpacingBefore(float value) {
  SetLength(value, SpacingBefore(), &Paragraph::SetSpacingBefore);
}

// Touches the rule and not the spacing number. SetLineSpacing converts by the rule in force, so a
// caller that changes both should set the rule first: 0.25 inch is stored as 360 under a length
// rule but as 1.5 under Multiple.
void NativeParagraph::SetLineSpacingRule(RichTextParagraphLineSpacing value) {
  Paragraph& paragraph = Inner();
  if (paragraph.LineSpacingType() != value) paragraph.SetLineSpacingType(value);
}

void NativeParagraph::SetLineSpacing(float value) {
  // LineSpacing() also checks validity, which allows the direct use of innerParagraph_ below.
  if (value == LineSpacing()) return;
  // Twips as a fraction, not rounded: a multiplier keeps its precision.
  float spacing = document_->UnitsToModelUnitsF(value);
  // The reverse of the getter: 0.25 inch is 360 twips, or 18 points, and 18 / 12 stores 1.5 lines.
  if (innerParagraph_->LineSpacingType() == RichTextParagraphLineSpacing::Multiple)
    spacing = document_->ModelUnitsToPointsF(spacing) / kParagraphPointsPerLine;
  innerParagraph_->SetLineSpacing(spacing);
}

void NativeParagraph::SetLineSpacingMultiplier(float value) {
  Paragraph& paragraph = Inner();
  if (paragraph.LineSpacing() == value) return;
  // The number alone does not say that it counts lines, so the rule has to become Multiple as
  // well; under a length rule, a 2 would be read as two twips.
  if (paragraph.LineSpacingType() != RichTextParagraphLineSpacing::Multiple)
    paragraph.SetLineSpacingType(RichTextParagraphLineSpacing::Multiple);
  paragraph.SetLineSpacing(value);
}

// With three lists in the model the accepted values run from -2 to 2, and 3 raises. The check
// stands before BeginUpdate, so a refused value leaves no update open.
void NativeParagraph::SetListIndex(int32_t value) {
  Paragraph& paragraph = Inner();
  DocumentModel* model = paragraph.DocumentModel();
  // -1 follows the style, -2 switches numbering off; anything else must name a list.
  if (value < -2 || value >= model->NumberingLists().Count())
    RaiseArgumentException(u"ListIndex", value);
  auto* story = static_cast<PieceTable*>(document_->GetPieceTable());
  model->BeginUpdate();
  try {
    // An existing membership is taken off first, so the paragraph is never added to a second list
    // on top of the first.
    if (paragraph.IsInList()) story->RemoveNumberingFromParagraph(&paragraph);
    // Compared after the removal, so the test sees the state the removal left; a value that is
    // already in place is not written again.
    if (value != paragraph.GetOwnNumberingListIndex())
      story->AddParagraphToList(paragraph.Index(), value, paragraph.GetListLevelIndex());
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void NativeParagraph::SetListLevel(int32_t value) {
  Paragraph& paragraph = Inner();
  DocumentModel* model = paragraph.DocumentModel();
  model->BeginUpdate();
  try {
    static_cast<PieceTable*>(document_->GetPieceTable())
        ->ApplyListLevelIndexToParagraph(paragraph, value);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
}

void NativeParagraph::SetStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) {
  Paragraph& paragraph = Inner();
  NativeDocument* main = document_->MainDocument();
  if (!main) RaiseArgumentExceptionObject(u"Style", value.get());
  ParagraphStyle* style = main->ParagraphStyles()->GetInnerStyle(value);
  DocumentModel* model = paragraph.DocumentModel();
  // The model stores a style by its position in the style table, so the style has to be found in
  // this model's table; one that is not there gives a negative index and is refused by name.
  const int32_t index = model->ParagraphStyles().IndexOf(style);
  if (index < 0) RaiseArgumentExceptionText(u"Style", style->StyleName());
  // Returning before the update begins keeps a repeated assignment from opening an empty one.
  if (index == paragraph.ParagraphStyleIndex()) return;
  model->BeginUpdate();
  try {
    paragraph.SetParagraphStyleIndex(index);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

std::shared_ptr<IRichTextTabInfoCollection> NativeParagraph::BeginUpdateTabs(bool onlyOwnTabs) {
  const Paragraph& paragraph = Inner();
  // Own stops are those set on the paragraph itself; the other choice gives the stops in effect.
  // Either way the result is converted into a separate collection, so editing it leaves the
  // paragraph alone.
  const std::unique_ptr<TabFormattingInfo> tabs =
      onlyOwnTabs ? paragraph.GetOwnTabs() : paragraph.GetTabs();
  return NativeProperties::CreateTabInfoCollection(*document_, *tabs);
}

void NativeParagraph::EndUpdateTabs(const std::shared_ptr<IRichTextTabInfoCollection>& tabs) {
  Paragraph& paragraph = Inner();
  // The validity check above comes first, so a removed paragraph raises even when null is passed.
  if (!tabs) return;
  const std::unique_ptr<TabFormattingInfo> model =
      NativeProperties::CreateModelTabInfoCollection(*document_, *tabs);
  // The whole collection is passed as the paragraph's own stops. If it was taken with onlyOwnTabs
  // false, the stops that came from the style are in it too.
  paragraph.SetOwnTabs(*model);
}

void NativeParagraph::Reset() {
  // Switches off the use of the paragraph's own values as a whole, so that what it shows comes
  // from its style again.
  Inner().GetParagraphProperties().ResetAllUse();
}

// Null is simply unequal, but an object of another class raises rather than returning false.
// Comparison is by index, so two separate objects over the same paragraph are equal.
bool NativeParagraph::Equals(const IRichTextParagraph* other) const {
  if (!other) return false;
  const auto* native = dynamic_cast<const NativeParagraph*>(other);
  if (!native) throw core::InvalidCastException(u"Invalid class typecast");
  return ParagraphIndex() == native->ParagraphIndex();
}

// The read-only collection.

NativeReadOnlyParagraphCollection::NativeReadOnlyParagraphCollection()
    : items_(std::make_unique<NativeParagraphSequence>()) {}

// Defined here because NativeParagraphSequence is a complete type only in this file, and
// destroying the unique_ptr to it needs that.
NativeReadOnlyParagraphCollection::~NativeReadOnlyParagraphCollection() = default;

std::shared_ptr<IRichTextParagraph> NativeReadOnlyParagraphCollection::GetItem(
    int32_t index) const {
  return Item(index);
}

int32_t NativeReadOnlyParagraphCollection::Count() const {
  return items_->Count();
}

const std::shared_ptr<NativeParagraph>& NativeReadOnlyParagraphCollection::Item(
    int32_t index) const {
  // The upper bound is the last index, which is -1 for an empty list, so there is no valid index
  // in that case.
  NativeParagraphSequence::CheckIndex(index, Count() - 1);
  std::shared_ptr<NativeParagraph>& slot = items_->At(index);
  // Objects are made on first access, so a long story costs one empty slot per paragraph until
  // someone asks. The reference returned points into the slot; copy the shared pointer if the list
  // may change while it is in use.
  if (!slot) {
    slot = MakeItem(index);
    ++made_;
  }
  return slot;
}

// The base has no story to build from, so an empty slot stays empty; NativeParagraphCollection
// supplies a version that does.
std::shared_ptr<NativeParagraph> NativeReadOnlyParagraphCollection::MakeItem(int32_t) const {
  return nullptr;
}

// Sets up `count` slots for a story whose objects are still to be made; the counter of made
// objects starts again from zero with them.
void NativeReadOnlyParagraphCollection::FillSlots(int32_t count) {
  items_->Fill(count);
  made_ = 0;
}

void NativeReadOnlyParagraphCollection::InsertSlot(int32_t index) {
  // Lenient where Insert is strict: an index outside 0 to Count() is turned into an append. With 4
  // slots, 9 and -1 both add slot 4. The new slot is empty until Item fills it.
  items_->Insert(index < 0 || index > Count() ? Count() : index, nullptr);
}

int32_t NativeReadOnlyParagraphCollection::Add(std::shared_ptr<NativeParagraph> paragraph) {
  items_->Insert(Count(), std::move(paragraph));
  return Count() - 1;
}

void NativeReadOnlyParagraphCollection::Insert(int32_t index,
                                               std::shared_ptr<NativeParagraph> paragraph) {
  // An index equal to Count() is allowed and appends.
  if (index < 0 || index > Count())
    throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                            u" is outside the list");
  items_->Insert(index, std::move(paragraph));
}

std::shared_ptr<NativeParagraph> NativeReadOnlyParagraphCollection::Delete(int32_t index) {
  NativeParagraphSequence::CheckIndex(index, Count() - 1);
  // The object comes back without being marked invalid, and it is null if the slot was never
  // filled, so the caller has to deal with both.
  return items_->Erase(index);
}

void NativeReadOnlyParagraphCollection::InvalidateAndClear() {
  // Marking must come before clearing: once the slots are gone, the objects that callers still
  // hold could no longer be reached, and they would go on using their inner paragraphs.
  items_->ForEach([](const std::shared_ptr<NativeParagraph>& item) {
    if (item) item->SetIsValid(false);
  });
  items_->Clear();
  made_ = 0;
}

std::shared_ptr<NativeReadOnlyParagraphCollection> NativeReadOnlyParagraphCollection::CreateNew()
    const {
  return std::make_shared<NativeReadOnlyParagraphCollection>();
}

void NativeReadOnlyParagraphCollection::ForEachValid(
    const std::function<void(const std::shared_ptr<NativeParagraph>&)>& visit) const {
  // A snapshot may hold paragraphs removed since: they have no index any more.
  items_->ForEach([&](const std::shared_ptr<NativeParagraph>& item) {
    // Empty slots are skipped as well, so on a collection filled on demand this visits just the
    // objects made so far. That is why NativeParagraphCollection looks up by index in the story's
    // own collection instead.
    if (item && item->IsValid()) visit(item);
  });
}

std::shared_ptr<IRichTextParagraph> NativeReadOnlyParagraphCollection::Get(
    const NativeDocumentPosition& position) const {
  std::shared_ptr<IRichTextParagraph> found;
  ForEachValid([&](const std::shared_ptr<NativeParagraph>& item) {
    // The visit cannot be stopped early, so the test on `found` keeps the first match.
    if (!found && item->Index() == position.ParagraphIndex()) found = item;
  });
  return found;
}

std::shared_ptr<IRichTextReadOnlyParagraphCollection> NativeReadOnlyParagraphCollection::Get(
    const NativeDocumentRange& range) const {
  std::shared_ptr<NativeReadOnlyParagraphCollection> result = CreateNew();
  ForEachValid([&](const std::shared_ptr<NativeParagraph>& item) {
    // A paragraph belongs to the result if its start lies in the range. One that runs from 3 to 10
    // is left out of a range from 5 to 20, although they overlap.
    if (range.Contains(item->Range()->Start())) result->Add(item);
  });
  return result;
}

// The sub-document's collection.

bool NativeParagraphCollection::IsStoryCollection() const {
  // One class serves both as the live collection of the story and as a snapshot of some of its
  // paragraphs; identity with the sub-document's own collection tells them apart.
  return document_->Paragraphs().get() == this;
}

std::shared_ptr<NativeParagraph> NativeParagraphCollection::MakeItem(int32_t index) const {
  // In a snapshot a slot number is not a paragraph index, so building an object from it would give
  // the wrong paragraph.
  if (!IsStoryCollection()) return nullptr;
  return std::make_shared<NativeParagraph>(
      document_, static_cast<Paragraph*>(document_->GetPieceTable()->Paragraphs().GetItem(index)));
}

std::shared_ptr<NativeReadOnlyParagraphCollection> NativeParagraphCollection::CreateNew() const {
  return std::make_shared<NativeParagraphCollection>(document_);
}

std::shared_ptr<IRichTextParagraph> NativeParagraphCollection::Get(
    const NativeDocumentPosition& position) const {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  const int32_t index = document_->GetPieceTable()->FindParagraphIndex(
      document_->NormalizeLogPosition(position.LogPosition()));
  // A negative index means that no paragraph was found at the position; the answer is null, not an
  // error.
  if (index < 0) return nullptr;
  if (IsStoryCollection()) return GetItem(index);
  // A snapshot holds only some paragraphs, at indexes of its own.
  std::shared_ptr<IRichTextParagraph> found;
  ForEachValid([&](const std::shared_ptr<NativeParagraph>& item) {
    if (!found && item->Index() == index) found = item;
  });
  return found;
}

std::shared_ptr<IRichTextReadOnlyParagraphCollection> NativeParagraphCollection::Get(
    const NativeDocumentRange& range) const {
  NativeSubDocument::CheckValid(document_);
  int32_t first = 0;
  int32_t last = 0;
  document_->CalculateParagraphsRange(range, first, last);
  auto result = std::make_shared<NativeParagraphCollection>(document_);
  if (IsStoryCollection()) {
    // Item returns the story's own objects and the snapshot shares them. When the story marks one
    // invalid, the snapshot sees it too, and ForEachValid passes over it.
    for (int32_t i = first; i <= last; ++i) result->Add(Item(i));
  } else {
    ForEachValid([&](const std::shared_ptr<NativeParagraph>& item) {
      const int32_t index = item->Index();
      if (index >= first && index <= last) result->Add(item);
    });
  }
  return result;
}

std::shared_ptr<IRichTextParagraph> NativeParagraphCollection::Insert(
    const NativeDocumentPosition& position) {
  return Insert(position, RichTextInsertOptions::MatchDestinationFormatting);
}

std::shared_ptr<IRichTextParagraph> NativeParagraphCollection::Insert(
    const NativeDocumentPosition& position, RichTextInsertOptions insertOptions) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  // Taken before the insertion, because inserting a paragraph changes the numbering that the code
  // below relies on. Splitting paragraph 4 leaves the first part at 4 and puts the second at 5,
  // which is the one returned.
  const int32_t paragraphIndex = position.ParagraphIndex();
  const int32_t logPosition = document_->NormalizeLogPosition(position.LogPosition());
  PieceTable* story = document_->GetPieceTable();
  story->InsertParagraph(logPosition);
  auto& next = *static_cast<Paragraph*>(story->Paragraphs().GetItem(paragraphIndex + 1));
  // The new paragraph can come out of the split as a list member. KeepSourceFormatting takes it
  // out of the list again; with the matching option it stays.
  if (next.IsInList() && insertOptions == RichTextInsertOptions::KeepSourceFormatting)
    story->RemoveNumberingFromParagraph(&next);
  // The story's own collection has the new paragraph's object already; a snapshot does not.
  return document_->Paragraphs()->GetItem(paragraphIndex + 1);
}

std::shared_ptr<IRichTextParagraph> NativeParagraphCollection::Append() {
  NativeSubDocument::CheckValid(document_);
  const std::shared_ptr<NativeDocumentPosition> end = document_->EndPosition();
  return Insert(*end, RichTextInsertOptions::MatchDestinationFormatting);
}

// Lists.

namespace {

constexpr char16_t kListNotInDocument[] =
    u"Cannot use a numbering List. The numbering list must be added to "
    u"Document.NumberingLists collection";

// The paragraph object behind an interface reference of this interface; null and foreign
// objects are refused.
NativeParagraph& NativeParagraphOf(const std::shared_ptr<IRichTextParagraph>& paragraph) {
  auto* native = dynamic_cast<NativeParagraph*>(paragraph.get());
  if (!native) RaiseArgumentExceptionObject(u"Paragraph", paragraph.get());
  return *native;
}

}  // namespace

void NativeParagraphCollection::AddParagraphsToList(
    const NativeDocumentRange& range, const std::shared_ptr<IRichTextNumberingList>& list,
    int32_t levelIndex) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentRange(range);
  // A null list and one of a foreign class both end as null here and are refused with the same
  // error.
  const auto* native = dynamic_cast<const NativeNumberingList*>(list.get());
  if (!native) RaiseArgumentExceptionObject(u"AList", list.get());
  DocumentModel* model = document_->GetDocumentModel();
  // Finding the list in this model also refuses one that was created but never added, or that
  // belongs to another document. Like the level check below, it runs before BeginUpdate, so a
  // refusal changes nothing.
  const int32_t listIndex = model->NumberingLists().IndexOf(native->InnerNumberingList());
  if (listIndex < 0) RaiseInvalidOperation(kListNotInDocument);
  // A level the list lacks would be stored and then name no level of it.
  if (levelIndex < 0 || levelIndex >= native->InnerNumberingList()->Levels().Count())
    RaiseArgumentException(u"ALevelIndex", levelIndex);
  PieceTable* story = document_->GetPieceTable();
  model->BeginUpdate();
  try {
    // Called on this collection, so a snapshot numbers just those paragraphs of the range that it
    // holds.
    const auto paragraphs = Get(range);
    for (int32_t i = 0; i < paragraphs->Count(); ++i) {
      Paragraph& paragraph = *NativeParagraphOf(paragraphs->GetItem(i)).InnerParagraph();
      // A paragraph already in a list leaves it first, so the call moves it to the new list and
      // level.
      if (paragraph.IsInList()) story->RemoveNumberingFromParagraph(&paragraph);
      story->AddNumberingListToParagraph(paragraph, listIndex, levelIndex);
    }
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void NativeParagraphCollection::AddParagraphToList(
    const std::shared_ptr<IRichTextParagraph>& paragraph,
    const std::shared_ptr<IRichTextNumberingList>& list, int32_t levelIndex) {
  // Goes through the paragraph's range and so shares all checks of the range version. A removed
  // paragraph raises while its range is being built, before any list is looked at.
  AddParagraphsToList(*NativeParagraphOf(paragraph).Range(), list, levelIndex);
}

void NativeParagraphCollection::AddParagraphToList(
    const std::shared_ptr<IRichTextParagraph>& paragraph, int32_t numberingListIndex,
    int32_t levelIndex) {
  NativeSubDocument::CheckValid(document_);
  NativeDocument* main = document_->MainDocument();
  if (!main) RaiseArgumentException(u"NumberingListIndex", numberingListIndex);
  // The number is a position in the main document's list collection. The values -1 and -2, which
  // SetListIndex understands, have no special meaning on this path.
  AddParagraphToList(paragraph, main->NumberingLists()->GetItem(numberingListIndex), levelIndex);
}

void NativeParagraphCollection::RemoveNumberingFromParagraphs(const NativeDocumentRange& range) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentRange(range);
  DocumentModel* model = document_->GetDocumentModel();
  PieceTable* story = document_->GetPieceTable();
  model->BeginUpdate();
  try {
    const auto paragraphs = Get(range);
    for (int32_t i = 0; i < paragraphs->Count(); ++i) {
      Paragraph& paragraph = *NativeParagraphOf(paragraphs->GetItem(i)).InnerParagraph();
      // Paragraphs outside lists are passed over, so a range that mixes plain and numbered text is
      // fine. The single update around the loop groups the removals.
      if (paragraph.IsInList()) story->RemoveNumberingFromParagraph(&paragraph);
    }
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void NativeParagraphCollection::RemoveNumberingFromParagraph(
    const std::shared_ptr<IRichTextParagraph>& paragraph) {
  RemoveNumberingFromParagraphs(*NativeParagraphOf(paragraph).Range());
}

// The sub-document's bookkeeping.

std::shared_ptr<NativeParagraphCollection> NativeSubDocument::GetParagraphs(
    const NativeDocumentRange& range) {
  CheckValid(this);
  // The dynamic cast leads from the interface to the shared base class; the static one is valid
  // because NativeParagraphCollection::Get builds its result as a NativeParagraphCollection.
  return std::static_pointer_cast<NativeParagraphCollection>(
      std::dynamic_pointer_cast<NativeReadOnlyParagraphCollection>(paragraphs_->Get(range)));
}

void NativeSubDocument::AddParagraphToList(const std::shared_ptr<IRichTextParagraph>& paragraph,
                                           int32_t numberingListIndex, int32_t levelIndex) {
  CheckValid(this);
  // This and the two methods below use the story's own collection, so the paragraphs affected do
  // not depend on a snapshot the caller may hold.
  paragraphs_->AddParagraphToList(paragraph, numberingListIndex, levelIndex);
}

void NativeSubDocument::RemoveNumberingFromParagraph(
    const std::shared_ptr<IRichTextParagraph>& paragraph) {
  CheckValid(this);
  paragraphs_->RemoveNumberingFromParagraph(paragraph);
}

void NativeSubDocument::RemoveNumberingFromParagraphs(const NativeDocumentRange& range) {
  CheckValid(this);
  paragraphs_->RemoveNumberingFromParagraphs(range);
}

}  // namespace qv::wp
