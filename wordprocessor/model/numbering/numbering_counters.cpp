// Numbering counters, the list a command continues, and list types.
#include "wordprocessor/model/numbering/numbering_counters.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace numbering_counters {

// Counters from files may sit at the 32-bit edge; they stay there instead of wrapping.
int32_t Increment(int32_t value) {
  // Adding 1 to INT32_MAX would be signed overflow, which is undefined behaviour.
  return value == INT32_MAX ? value : value + 1;
}

// A counter holds the last number given out, so a level not yet used holds one less than its
// start: start 1 is stored as 0 and the first advance gives 1. INT32_MIN has no predecessor and is
// returned unchanged.
int32_t StartMinusOne(AbstractListLevel& level) {
  const int32_t start = level.GetListLevelProperties().Start();
  return start == INT32_MIN ? start : start - 1;
}

}  // namespace numbering_counters

// NumberingListCountersCalculator

int32_t NumberingListCountersCalculator::CounterCount() const {
  // Read from the list and not from the stored counters, so it does not depend on
  // BeginCalculateCounters.
  return list_->Levels().Count();
}

// Starts a pass: it sizes the counters to the list's levels and puts each one before its start. It
// must run before the first advance of a pass.
void NumberingListCountersCalculator::BeginCalculateCounters() {
  const ListLevelCollection& levels = list_->Levels();
  counters_.assign(static_cast<size_t>(levels.Count()), 0);
  for (int32_t i = 0; i < levels.Count(); ++i)
    counters_[static_cast<size_t>(i)] = numbering_counters::StartMinusOne(*levels.GetItem(i));
  // Forgetting the lists seen lets each start override take effect once more in the new pass.
  usedListIndex_.clear();
}

// Compares the abstract list by identity, so paragraphs of different numbering lists built on the
// same abstract list advance one common set of counters.
bool NumberingListCountersCalculator::ShouldAdvanceListLevelCounters(
    const Paragraph& paragraph, const AbstractNumberingList* list) const {
  return paragraph.GetAbstractNumberingList() == list;
}

// Moves the counters on by one paragraph in three steps: its own level, then the unused levels
// above, then the restarts below. The paragraph must be in a list, since its list index is looked
// up at once.
void NumberingListCountersCalculator::AdvanceListLevelCounters(const Paragraph& paragraph,
                                                               int32_t listLevelIndex) {
  const int32_t listIndex = paragraph.GetNumberingListIndex();
  NumberingList* numberingList = paragraph.DocumentModel()->NumberingLists().GetItem(listIndex);
  // The start override comes from the paragraph's own numbering list; starts and restart rules
  // below come from the levels of list_.
  AbstractListLevel* instanceLevel = numberingList->Levels().GetItem(listLevelIndex);
  const ListLevelCollection& levels = list_->Levels();
  const int32_t count = static_cast<int32_t>(counters_.size());
  // The second test catches a list that has fewer levels now than when the counters were sized;
  // the loops below would otherwise ask for levels that are gone.
  if (listLevelIndex >= count || count > levels.Count())
    RaiseArgumentException(u"listLevelIndex", listLevelIndex);
  int32_t& counter = counters_[static_cast<size_t>(listLevelIndex)];
  // insert reports true only the first time a list index is seen in this pass, so the override
  // sets the counter once and later paragraphs count on from it: with NewStart 5 the numbers are
  // 5, 6, 7.
  if (instanceLevel->OverrideStart() && usedListIndex_.insert(listIndex).second)
    counter = instanceLevel->NewStart();
  else
    counter = numbering_counters::Increment(counter);
  // Levels above that were never used catch up.
  for (int32_t i = 0; i < listLevelIndex; ++i) {
    // A counter still one below its start has given no number since the pass began or since its
    // last restart. If all starts are 1 and the first paragraph is at level 2, this makes the
    // result 1, 1, 1 instead of 0, 0, 1.
    int32_t& above = counters_[static_cast<size_t>(i)];
    if (above == numbering_counters::StartMinusOne(*levels.GetItem(i)))
      above = numbering_counters::Increment(above);
  }
  // Deeper levels restart when the level they restart on advanced or restarted.
  std::vector<char>& restarted = restarted_;
  // The marks apply to this paragraph alone, so they are cleared on each call; the vector is a
  // member so that its storage can be reused.
  restarted.assign(static_cast<size_t>(count), 0);
  restarted[static_cast<size_t>(listLevelIndex)] = 1;
  // Ascending order matters: a level restarted here is marked and can make a deeper one restart in
  // the same pass.
  for (int32_t j = listLevelIndex + 1; j < count; ++j) {
    AbstractListLevel* level = levels.GetItem(j);
    ListLevelProperties& properties = level->GetListLevelProperties();
    // Such a level keeps counting. It is not marked either, so levels that restart on it are left
    // alone too.
    if (properties.SuppressRestart()) continue;
    // With RelativeRestartLevel 0, k is the level directly above; with 1 at level 2, k is 0, so
    // that level restarts after level 0 but not after level 1. The 64-bit arithmetic keeps extreme
    // property values from overflowing, and the range test below discards results outside the
    // counters.
    const int64_t k = int64_t{j} - properties.RelativeRestartLevel() - 1;
    if (k >= 0 && k < count && restarted[static_cast<size_t>(k)]) {
      counters_[static_cast<size_t>(j)] = numbering_counters::StartMinusOne(*level);
      restarted[static_cast<size_t>(j)] = 1;
    }
  }
}

// Returns a copy of the counters from level 0 to the given level inclusive, so level 2 gives three
// numbers. Later advances do not change it.
std::vector<int32_t> NumberingListCountersCalculator::GetActualRangeCounters(
    int32_t listLevelIndex) const {
  if (listLevelIndex < 0 || listLevelIndex >= static_cast<int32_t>(counters_.size()))
    RaiseArgumentException(u"listLevelIndex", listLevelIndex);
  return {counters_.begin(), counters_.begin() + listLevelIndex + 1};
}

// Computes a paragraph's numbers from nothing by replaying its piece table from the first
// paragraph, so the cost grows with the paragraph's index. It resets the stored counters, which
// ends any pass being run with CalculateNextCounters.
std::vector<int32_t> NumberingListCountersCalculator::CalculateCounters(
    const Paragraph& paragraph) {
  BeginCalculateCounters();
  const AbstractNumberingList* list = paragraph.GetAbstractNumberingList();
  const SimpleParagraphCollection& paragraphs = paragraph.PieceTable()->Paragraphs();
  const int32_t last = paragraph.Index();
  // The paragraph itself is included, because its own advance produces its number.
  for (int32_t i = 0; i <= last; ++i) {
    const auto* current = static_cast<const Paragraph*>(paragraphs.GetItem(i));
    if (ShouldAdvanceListLevelCounters(*current, list))
      AdvanceListLevelCounters(*current, current->GetListLevelIndex());
  }
  EndCalculateCounters();
  return GetActualRangeCounters(paragraph.GetListLevelIndex());
}

// The step-by-step counterpart of CalculateCounters. Call BeginCalculateCounters first, then pass
// each paragraph of the list once and in document order; a repeated call counts the paragraph
// twice. Membership is not checked here, so test it with ShouldAdvanceListLevelCounters.
std::vector<int32_t> NumberingListCountersCalculator::CalculateNextCounters(
    const Paragraph& paragraph) {
  const int32_t levelIndex = paragraph.GetListLevelIndex();
  AdvanceListLevelCounters(paragraph, levelIndex);
  return GetActualRangeCounters(levelIndex);
}

// NumberingListIndexCalculator

bool NumberingListIndexCalculator::HasListOfType(int32_t paragraphIndex) const {
  auto* pieceTable = static_cast<SimplePieceTable*>(model_->GetActivePieceTableCore());
  const SimpleParagraph* paragraph = pieceTable->Paragraphs().GetItem(paragraphIndex);
  // Must come before the lookup below, which needs a valid list index.
  if (!paragraph->IsInList()) return false;
  NumberingList* list = model_->NumberingLists().GetItem(paragraph->GetNumberingListIndex());
  return NumberingListHelper::GetListType(*list->GetAbstractNumberingList()) == numberingListType_;
}

// Looks for a neighbouring list of the wanted type to continue: first the paragraph before the
// range, then the one after it. For paragraphs 3 to 5 it tries 2, then 6. A result of -1 means
// there is none, and continueList_ then keeps its previous value.
int32_t NumberingListIndexCalculator::GetListIndex(int32_t firstParagraphIndex,
                                                   int32_t lastParagraphIndex) {
  auto* pieceTable = static_cast<SimplePieceTable*>(model_->GetActivePieceTableCore());
  const SimpleParagraphCollection& paragraphs = pieceTable->Paragraphs();
  if (firstParagraphIndex > 0 && HasListOfType(firstParagraphIndex - 1)) {
    continueList_ = true;
    return paragraphs.GetItem(firstParagraphIndex - 1)->GetNumberingListIndex();
  }
  // Nothing follows a range that reaches the last paragraph, and looking at the next index would
  // read past the end.
  if (lastParagraphIndex >= paragraphs.Count() - 1) return -1;
  if (HasListOfType(lastParagraphIndex + 1)) {
    continueList_ = true;
    return paragraphs.GetItem(lastParagraphIndex + 1)->GetNumberingListIndex();
  }
  return -1;
}

// The raw pointer is taken first because the move hands ownership to the model, while the id is
// set only afterwards. That id comes from the provider, so the copy does not share the source's.
int32_t NumberingListIndexCalculator::CreateNewAbstractList(AbstractNumberingList& source) {
  auto list = std::make_unique<AbstractNumberingList>(model_);
  AbstractNumberingList* added = list.get();
  added->CopyFrom(source);
  model_->AddAbstractNumberingListUsingHistory(std::move(list));
  added->SetId(model_->GetAbstractNumberingListIdProvider().GetNextId());
  return model_->AbstractNumberingLists().Count() - 1;
}

// The abstract list has to be added first, since the numbering list refers to it by index.
int32_t NumberingListIndexCalculator::CreateNewList(AbstractNumberingList& source) {
  const int32_t abstractIndex = CreateNewAbstractList(source);
  model_->AddNumberingListUsingHistory(std::make_unique<NumberingList>(model_, 9, abstractIndex));
  return model_->NumberingLists().Count() - 1;
}

// NumberingListHelper

RichTextNumberingType NumberingListHelper::GetListType(const NumberingListBaseImpl& list) {
  // The bullet test looks at level 0 only and wins over template codes. Otherwise one non-zero
  // code makes the list Simple, and a list without codes, or without levels, is MultiLevel.
  const ListLevelCollection& levels = list.Levels();
  if (levels.Count() > 0 && levels.GetItem(0)->BulletLevel()) return RichTextNumberingType::Bullet;
  return IsHybridList(list) ? RichTextNumberingType::Simple : RichTextNumberingType::MultiLevel;
}

bool NumberingListHelper::IsHybridList(const NumberingListBaseImpl& list) {
  const ListLevelCollection& levels = list.Levels();
  for (int32_t i = 0; i < levels.Count(); ++i)
    if (levels.GetItem(i)->GetListLevelProperties().TemplateCode() != 0) return true;
  return false;
}

// Judges a single level, so the answer is never MultiLevel. It also uses the wider bullet test, so
// it can say Bullet where GetListType does not.
RichTextNumberingType NumberingListHelper::GetLevelType(const AbstractNumberingList& list,
                                                        int32_t levelIndex) {
  return IsBulletLikeLevel(*list.Levels().GetItem(levelIndex)) ? RichTextNumberingType::Bullet
                                                               : RichTextNumberingType::Simple;
}

bool NumberingListHelper::IsBulletLikeLevel(AbstractListLevel& level) {
  return level.BulletLevel() ||
         DisplayFormatHasNoPlaceholder(level.GetListLevelProperties().DisplayFormatString());
}

// Draws until a code is found that no list level info in the document's cache uses. Each draw
// scans the whole cache.
int32_t NumberingListHelper::GenerateNewTemplateCode(DocumentModel* documentModel) {
  ListLevelInfoCache& infos = documentModel->Cache().GetListLevelInfoCache();
  for (;;) {
    // The offset keeps the code away from 0, which marks a level without a template code. Even a
    // draw of 2147483390 gives 2147483646, which still fits in 32 bits.
    const int32_t code = DrawNumberingRandom(0, 2147483390) + 256;
    bool used = false;
    for (int32_t i = 0; i < infos.Count() && !used; ++i)
      used = infos.GetItem(i).TemplateCode() == code;
    if (!used) return code;
  }
}

namespace numbering_counters {

// Each level's values edited inside an initialisation bracket (no history), closed also
// when the edit fails.
template <typename Edit>
void EditLevels(NumberingListBaseImpl& list, Edit edit) {
  const ListLevelCollection& levels = list.Levels();
  for (int32_t i = 0; i < levels.Count(); ++i) {
    ListLevelProperties& properties = levels.GetItem(i)->GetListLevelProperties();
    properties.BeginInit();
    try {
      edit(properties);
    } catch (...) {
      properties.EndInit();
      // Levels edited before the failure keep their new values; the remaining ones are not
      // touched.
      throw;
    }
    properties.EndInit();
  }
}

}  // namespace numbering_counters

// Gives a code to each level that has none and keeps existing codes, so a second call changes
// nothing. A list with levels is then no longer MultiLevel.
void NumberingListHelper::SetHybridListType(NumberingListBaseImpl& list) {
  DocumentModel* model = list.DocumentModel();
  numbering_counters::EditLevels(list, [model](ListLevelProperties& properties) {
    if (properties.TemplateCode() == 0) properties.SetTemplateCode(GenerateNewTemplateCode(model));
  });
}

// Clears all template codes, which makes GetListType answer MultiLevel, not Simple, unless level 0
// is a bullet.
void NumberingListHelper::SetSimpleListType(NumberingListBaseImpl& list) {
  numbering_counters::EditLevels(list, [](ListLevelProperties& properties) {
    if (properties.TemplateCode() != 0) properties.SetTemplateCode(0);
  });
}

void NumberingListHelper::SetListLevelsFormat(NumberingListBaseImpl& list,
                                              RichTextNumberingFormat format) {
  numbering_counters::EditLevels(
      list, [format](ListLevelProperties& properties) { properties.SetFormat(format); });
}

void NumberingListHelper::SetListType(NumberingListBaseImpl& list, RichTextNumberingType listType) {
  using T = RichTextNumberingType;
  // Read before any edit, because the changes below alter what GetListType returns.
  const T current = GetListType(list);
  // A list that is already MultiLevel matches neither branch and keeps its levels as they are.
  if (listType == T::MultiLevel && current != T::MultiLevel)
    SetSimpleListType(list);
  else if (listType != T::MultiLevel)
    SetHybridListType(list);
  if (listType == T::Bullet) SetListLevelsFormat(list, RichTextNumberingFormat::Bullet);
  // Only a former bullet list is set to decimal; a Simple list that stays Simple keeps its
  // formats, such as Roman numerals.
  if (current == T::Bullet && listType == T::Simple)
    SetListLevelsFormat(list, RichTextNumberingFormat::Decimal);
}

// The first match wins. If there is none, or the collection is empty, it raises instead of
// returning -1 as GetListIndex does.
int32_t NumberingListHelper::GetAbstractListIndexByType(
    const AbstractNumberingListCollection& lists, RichTextNumberingType listType) {
  for (int32_t i = 0; i < lists.Count(); ++i)
    if (GetListType(*lists.GetItem(i)) == listType) return i;
  RaiseArgumentException(u"type", static_cast<int32_t>(listType));
}

AbstractNumberingList* NumberingListHelper::GetAbstractListByType(
    const AbstractNumberingListCollection& lists, RichTextNumberingType listType) {
  return lists.GetItem(GetAbstractListIndexByType(lists, listType));
}

}  // namespace qv::wp
