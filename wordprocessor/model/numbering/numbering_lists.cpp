// Abstract and concrete numbering lists, their collections, id providers and numbering
// styles.
#include "wordprocessor/model/numbering/numbering_lists.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>

#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace numbering_lists {

// Keeps the levels, ids and ownership of numbering lists, and resolves the indexes that link lists
// and styles to one another. A concrete list finds its abstract list by index, and a numbering
// style finds its concrete list the same way, so these lookups go through the document's
// collections on each call. An abstract list can show levels borrowed through a style, while
// copying and replacing work on a list's own levels. Ids are drawn lazily from the document's
// providers, which scan the ids already stored. Abstract lists must be in the document before a
// concrete list is built over them.
[[noreturn]] void RaiseListIndexOutOfBounds(int32_t index) {
  throw core::ArgumentOutOfRangeException(u"List index out of bounds (" + core::IntToStr(index) +
                                          u")");
}

}  // namespace numbering_lists

// ListLevelCollection

AbstractListLevel* ListLevelCollection::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) numbering_lists::RaiseListIndexOutOfBounds(index);
  return items_[static_cast<size_t>(index)].get();
}

void ListLevelCollection::SetItem(int32_t index, std::unique_ptr<AbstractListLevel> level) {
  if (index < 0 || index >= Count()) numbering_lists::RaiseListIndexOutOfBounds(index);
  // The assignment destroys the previous level, so a raw pointer got earlier from GetItem for this
  // index dangles afterwards.
  items_[static_cast<size_t>(index)] = std::move(level);
}

// NumberingListBaseImpl

NumberingListBaseImpl::NumberingListBaseImpl(wp::DocumentModel* documentModel)
    : documentModel_(documentModel) {}

int32_t NumberingListBaseImpl::Id() {
  // -1 marks an id not yet drawn. The providers scan with GetId instead of this method, because
  // reading through here would assign ids to other lists in the middle of the scan.
  if (id_ == -1) id_ = GenerateNewId();
  return id_;
}

void NumberingListBaseImpl::SetLevel(int32_t levelIndex, std::unique_ptr<AbstractListLevel> level) {
  levels_.SetItem(levelIndex, std::move(level));
}

void NumberingListBaseImpl::CopyFrom(NumberingListBaseImpl& source) {
  SetId(source.Id());
  // Passes the source's own levels, not Levels(), so levels borrowed from a style are not turned
  // into own levels of the copy.
  CopyLevelsFrom(source.levels_);
}

bool NumberingListBaseImpl::IsEqual(const NumberingListBaseImpl& other) const {
  return EqualsLevels(other.levels_);
}

bool NumberingListBaseImpl::EqualsLevels(const ListLevelCollection& levels) const {
  const int32_t count = std::min(levels.Count(), levels_.Count());
  // True only when this list has fewer levels than given. With 9 own levels and 1 given, one pair
  // is compared; with 1 own and 9 given, the lists differ at once.
  if (count < levels.Count()) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto* own = dynamic_cast<ListLevel*>(levels_.GetItem(i));
    // Own levels that are not a ListLevel are skipped, whatever stands opposite them. A ListLevel
    // facing another kind of level makes the lists unequal.
    if (!own) continue;
    auto* given = dynamic_cast<ListLevel*>(levels.GetItem(i));
    if (!given || !own->Equals(*given)) return false;
  }
  return true;
}

// CreateLevel is pure virtual in the base, so this runs from the concrete constructors and not
// from the base one. It appends, so a second call would add levels after the first set.
void NumberingListBaseImpl::InitLevels(int32_t levelCount) {
  for (int32_t i = 0; i < levelCount; ++i) levels_.Add(CreateLevel(i));
}

// AbstractNumberingList

AbstractNumberingList::AbstractNumberingList(wp::DocumentModel* documentModel)
    : NumberingListBaseImpl(documentModel) {
  InitLevels(9);
}

NumberingListStyle* AbstractNumberingList::StyleLink() const {
  NumberingListStyleCollection& styles = DocumentModel()->NumberingListStyles();
  return styleLinkIndex_ >= 0 && styleLinkIndex_ < styles.Count() ? styles.GetItem(styleLinkIndex_)
                                                                  : nullptr;
}

NumberingListStyle* AbstractNumberingList::NumberingStyleReference() const {
  NumberingListStyleCollection& styles = DocumentModel()->NumberingListStyles();
  return numberingStyleReferenceIndex_ >= 0 && numberingStyleReferenceIndex_ < styles.Count()
             ? styles.GetItem(numberingStyleReferenceIndex_)
             : nullptr;
}

namespace {

// The list whose own levels `list` shows: itself, or the list of the numbering style it takes
// its levels from, followed through further such references.
const AbstractNumberingList& ListOfShownLevels(const AbstractNumberingList& start) {
  // A file can make a style's list refer back to the style, so the walk is bounded by the
  // number of lists it could pass.
  const AbstractNumberingList* list = &start;
  // Without a cycle the walk meets each stored list at most once, plus the start if it is not in
  // the collection. With 3 lists the limit is 4 and the loop makes up to 5 passes, so only a cycle
  // can use them up.
  const int32_t limit = start.DocumentModel()->AbstractNumberingLists().Count() + 1;
  for (int32_t step = 0; step <= limit; ++step) {
    if (!list->UseStyleLevels()) return *list;
    NumberingListStyle* style = list->NumberingStyleReference();
    wp::NumberingList* numberingList = style ? style->GetNumberingList() : nullptr;
    wp::AbstractNumberingList* next =
        numberingList ? numberingList->GetAbstractNumberingList() : nullptr;
    // A missing style, or a style without a list, ends the chain here, and the last list reached
    // shows its own levels.
    if (!next) return *list;
    list = next;
  }
  // Reached only when the references form a cycle; the starting list then falls back to its own
  // levels.
  return start;
}

}  // namespace

// The result may belong to another list. SetLevel writes to the own levels, so while levels are
// borrowed a replacement does not show here.
const ListLevelCollection& AbstractNumberingList::Levels() const {
  return ListOfShownLevels(*this).OwnLevels();
}

int32_t AbstractNumberingList::DefinedLevelCount() const {
  return ListOfShownLevels(*this).OwnDefinedLevelCount();
}

// The style link, the style reference and the deleted flag are not copied. A clone of a list that
// borrows style levels therefore shows its own.
void AbstractNumberingList::CopyFrom(NumberingListBaseImpl& source) {
  NumberingListBaseImpl::CopyFrom(source);
  if (auto* list = dynamic_cast<AbstractNumberingList*>(&source))
    definedLevelCount_ = list->definedLevelCount_;
}

std::unique_ptr<AbstractNumberingList> AbstractNumberingList::CreateNumberingList() {
  return std::make_unique<AbstractNumberingList>(DocumentModel());
}

std::unique_ptr<AbstractNumberingList> AbstractNumberingList::Clone(AbstractNumberingList* source) {
  if (!source) return nullptr;
  // The virtual call on the source lets a derived list decide which type its clone has.
  std::unique_ptr<AbstractNumberingList> clone = source->CreateNumberingList();
  clone->CopyFrom(*source);
  return clone;
}

std::unique_ptr<AbstractListLevel> AbstractNumberingList::CreateLevel(int32_t) {
  return std::make_unique<ListLevel>(DocumentModel());
}

int32_t AbstractNumberingList::GenerateNewId() {
  return DocumentModel()->GetAbstractNumberingListIdProvider().GetNextId();
}

void AbstractNumberingList::CopyLevelsFrom(const ListLevelCollection& sourceLevels) {
  for (int32_t i = 0; i < sourceLevels.Count(); ++i) {
    auto* source = dynamic_cast<ListLevel*>(sourceLevels.GetItem(i));
    // The throw comes in mid-loop, so levels before the failing index have already been replaced.
    if (!source) throw core::InvalidCastException(u"Invalid class typecast");
    auto level = std::make_unique<ListLevel>(DocumentModel());
    level->CopyFrom(*source);
    SetLevel(i, std::move(level));
  }
}

// NumberingList

NumberingList::NumberingList(wp::DocumentModel* documentModel, int32_t levelCount,
                             int32_t abstractNumberingListIndex)
    : NumberingListBaseImpl(documentModel),
      abstractNumberingListIndex_(abstractNumberingListIndex) {
  // The index is checked before any level is created.
  if (abstractNumberingListIndex < 0 ||
      abstractNumberingListIndex >= documentModel->AbstractNumberingLists().Count())
    RaiseArgumentException(u"abstractNumberingListIndex", abstractNumberingListIndex);
  InitLevels(levelCount);
}

wp::AbstractNumberingList* NumberingList::GetAbstractNumberingList() const {
  // The index is resolved on each call, so removing an abstract list at a lower position makes it
  // name a different list, or raises the index error.
  return DocumentModel()->AbstractNumberingLists().GetItem(abstractNumberingListIndex_);
}

std::unique_ptr<NumberingList> NumberingList::Clone(NumberingList* source) {
  if (!source) return nullptr;
  // The nine levels are in place first because CopyFrom replaces levels by index and appends none.
  // A source with fewer levels leaves the rest as plain reference levels. The clone's paragraph
  // count starts at zero.
  auto clone = std::make_unique<NumberingList>(source->DocumentModel(), 9,
                                               source->abstractNumberingListIndex_);
  clone->CopyFrom(*source);
  return clone;
}

std::unique_ptr<AbstractListLevel> NumberingList::CreateLevel(int32_t levelIndex) {
  return std::make_unique<NumberingListReferenceLevel>(this, levelIndex);
}

int32_t NumberingList::GenerateNewId() {
  return DocumentModel()->GetNumberingListIdProvider().GetNextId();
}

void NumberingList::CopyLevelsFrom(const ListLevelCollection& sourceLevels) {
  for (int32_t i = 0; i < sourceLevels.Count(); ++i) {
    AbstractListLevel* source = sourceLevels.GetItem(i);
    if (auto* overrideLevel = dynamic_cast<OverrideListLevel*>(source)) {
      auto level = std::make_unique<OverrideListLevel>(DocumentModel());
      level->CopyFrom(*overrideLevel);
      SetLevel(i, std::move(level));
      continue;
    }
    // Reference levels are created anew because each is built with its owning list; the new one
    // gets this list, not the source.
    std::unique_ptr<AbstractListLevel> level = CreateLevel(i);
    // The unchecked cast relies on CreateLevel above, so an override of it must still return a
    // NumberingListReferenceLevel.
    auto* reference = static_cast<NumberingListReferenceLevel*>(level.get());
    reference->SetOverrideStart(source->OverrideStart());
    reference->SetNewStart(source->NewStart());
    SetLevel(i, std::move(level));
  }
}

// Collections

template <typename T>
T* NumberingListCollectionOf<T>::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) numbering_lists::RaiseListIndexOutOfBounds(index);
  return items_[static_cast<size_t>(index)].get();
}

template <typename T>
std::unique_ptr<T> NumberingListCollectionOf<T>::ExtractLast() {
  if (items_.empty()) return nullptr;
  std::unique_ptr<T> last = std::move(items_.back());
  items_.pop_back();
  return last;
}

template <typename T>
std::unique_ptr<T> NumberingListCollectionOf<T>::Extract(T* list) {
  const int32_t index = IndexOf(list);
  if (index < 0) return nullptr;
  std::unique_ptr<T> extracted = std::move(items_[static_cast<size_t>(index)]);
  // The slot is already empty, so erasing frees nothing, but later lists move down by one.
  // Extracting index 1 of 4 turns stored indexes 2 and 3 into 1 and 2.
  items_.erase(items_.begin() + index);
  return extracted;
}

template <typename T>
void NumberingListCollectionOf<T>::Delete(int32_t index) {
  if (index < 0 || index >= Count()) numbering_lists::RaiseListIndexOutOfBounds(index);
  items_.erase(items_.begin() + index);
}

template <typename T>
int32_t NumberingListCollectionOf<T>::IndexOf(const T* list) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == list) return static_cast<int32_t>(i);
  return -1;
}

// The template bodies live in this file and the header declares these instantiations extern, so a
// collection of another element type needs its own line here to link.
template class NumberingListCollectionOf<AbstractNumberingList>;
template class NumberingListCollectionOf<NumberingList>;

bool AbstractNumberingListCollection::HasListOfType(RichTextNumberingType listType) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (NumberingListHelper::GetListType(*GetItem(i)) == listType) return true;
  return false;
}

// Id providers

namespace numbering_lists {

std::mt19937& RandomGenerator() {
  static std::mt19937 generator(
      static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}

std::mutex& RandomLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace numbering_lists

int32_t DrawNumberingRandom(int32_t low, int32_t high) {
  // The guard lives until the result is computed, covering both the generator's first seeding and
  // its change of state. The mutex is not recursive, so a caller must not hold it already.
  const std::lock_guard<std::mutex> guard(numbering_lists::RandomLock());
  return std::uniform_int_distribution<int32_t>(low, high)(numbering_lists::RandomGenerator());
}

int32_t AbstractNumberingListIdProvider::GetNextId() {
  const AbstractNumberingListCollection& lists = DocumentModel()->AbstractNumberingLists();
  for (;;) {
    // The range has no negative numbers, so a drawn id cannot be mistaken for the -1 of an
    // unassigned list. A collision just draws again.
    const int32_t id = DrawNumberingRandom(0, 2147483646);
    bool used = false;
    for (int32_t i = 0; i < lists.Count() && !used; ++i) used = lists.GetItem(i)->GetId() == id;
    if (!used) return id;
  }
}

NumberingListIdProvider::NumberingListIdProvider(wp::DocumentModel* documentModel)
    : ListIdProviderBase(documentModel) {
  Reset();
}

int32_t NumberingListIdProvider::GetNextId() {
  const NumberingListCollection& lists = DocumentModel()->NumberingLists();
  // With last id 3 and largest stored id 7 the result is 8. The next call gives 9 even if 8 was
  // never stored, because lastId_ remembers it.
  int32_t largest = -1;
  for (int32_t i = 0; i < lists.Count(); ++i)
    largest = std::max(largest, lists.GetItem(i)->GetId());
  // The next id past both the last one given and the largest stored, in one step.
  const int32_t floor = std::max(lastId_, largest);
  // Checked before the addition, since signed overflow is undefined; on failure lastId_ keeps its
  // value.
  if (floor == INT32_MAX) RaiseInvalidOperation(u"No numbering list id is left above 2147483647");
  lastId_ = floor + 1;
  return lastId_;
}

// NumberingListStyle

NumberingListStyle::NumberingListStyle(wp::DocumentModel* documentModel, const String& styleName,
                                       int32_t numberingListIndex)
    : StyleBase(documentModel, styleName, nullptr), numberingListIndex_(numberingListIndex) {
  // Only the lower bound is checked. An index past the lists is accepted, and GetNumberingList
  // answers null for it.
  if (numberingListIndex < 0 && numberingListIndex != -2)
    RaiseArgumentException(u"ANumberingListIndex", numberingListIndex);
}

wp::DocumentModel* NumberingListStyle::DocumentModel() const {
  return static_cast<wp::DocumentModel*>(StyleBase::DocumentModel());
}

wp::NumberingList* NumberingListStyle::GetNumberingList() const {
  const NumberingListCollection& lists = DocumentModel()->NumberingLists();
  return numberingListIndex_ >= 0 && numberingListIndex_ < lists.Count()
             ? lists.GetItem(numberingListIndex_)
             : nullptr;
}

DocumentModelChangeActions NumberingListStyle::GetStyleChangeActions() const {
  return GetParagraphFormattingChangeActions(ParagraphFormattingChangeType::ParagraphStyle);
}

int32_t NumberingListStyle::Copy(CustomDocumentModel* target) {
  auto* targetModel = static_cast<wp::DocumentModel*>(target);
  NumberingListStyleCollection& styles = targetModel->NumberingListStyles();
  // A style of the same name wins without comparing the lists the two styles point to.
  const int32_t existing = styles.GetStyleIndexByName(StyleName());
  if (existing >= 0) return existing;
  target->BeginUpdate();
  try {
    const int32_t index = styles.AddNewStyle(CreateCopy(targetModel).release());
    target->EndUpdate();
    return index;
  } catch (...) {
    // Closes the update begun above when the copy or the addition throws, so the target is not
    // left inside an open update; the exception then goes on to the caller.
    target->EndUpdate();
    throw;
  }
}

std::unique_ptr<NumberingListStyle> NumberingListStyle::CreateCopy(wp::DocumentModel* target) {
  const int32_t index = numberingListIndex_ == -2 ? -2
                                                  : DocumentModel()->GetNumberingListIndex(
                                                        target, numberingListIndex_, INT32_MAX);
  // The constructor rejects negative indexes other than -2, so a lookup result such as -1 becomes
  // -2 and the copy has no list.
  return std::make_unique<NumberingListStyle>(target, StyleName(), index < 0 ? -2 : index);
}

}  // namespace qv::wp
