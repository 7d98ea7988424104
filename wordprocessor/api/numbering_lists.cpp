// Numbering lists, abstract lists, templates and list levels over the model's numbering.
#include "wordprocessor/api/numbering_lists.h"

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// List levels.

NativeListLevel::NativeListLevel(NativeDocument* document, AbstractListLevel* level)
    : document_(document), innerListLevel_(level) {}

// ownedLevel_ is declared before innerListLevel_ and so is initialised first; the raw pointer has
// to come from the member, because the parameter is already empty after the move. Swapping the two
// declarations would read ownedLevel_ before it is set.
NativeListLevel::NativeListLevel(NativeDocument* document, std::unique_ptr<AbstractListLevel> level)
    : document_(document), ownedLevel_(std::move(level)), innerListLevel_(ownedLevel_.get()) {}

// Deletes the model level only while ownedLevel_ still holds it. For a level read from a list, or
// one handed over by ReleaseOwnedLevel, the pointer is empty and the level stays with its list.
NativeListLevel::~NativeListLevel() = default;

// This getter and those below read the model on each call and keep no copy, so a change made
// through another object over the same level shows at once.
bool NativeListLevel::ConvertPreviousLevelNumberingToDecimal() const {
  return innerListLevel_->GetListLevelProperties().ConvertPreviousLevelNumberingToDecimal();
}

core::String NativeListLevel::DisplayFormatString() const {
  return innerListLevel_->GetListLevelProperties().DisplayFormatString();
}

RichTextNumberingFormat NativeListLevel::NumberingFormat() const {
  return innerListLevel_->GetListLevelProperties().Format();
}

int32_t NativeListLevel::RelativeRestartLevel() const {
  return innerListLevel_->GetListLevelProperties().RelativeRestartLevel();
}

char16_t NativeListLevel::Separator() const {
  return innerListLevel_->GetListLevelProperties().Separator();
}

int32_t NativeListLevel::Start() const {
  return innerListLevel_->GetListLevelProperties().Start();
}

bool NativeListLevel::SuppressBulletResize() const {
  return innerListLevel_->GetListLevelProperties().SuppressBulletResize();
}

bool NativeListLevel::SuppressRestart() const {
  return innerListLevel_->GetListLevelProperties().SuppressRestart();
}

// The model's property object compares with the current value itself.
void NativeListLevel::SetConvertPreviousLevelNumberingToDecimal(bool value) {
  innerListLevel_->GetListLevelProperties().SetConvertPreviousLevelNumberingToDecimal(value);
}

void NativeListLevel::SetDisplayFormatString(const core::String& value) {
  innerListLevel_->GetListLevelProperties().SetDisplayFormatString(value);
}

// The range check comes before the model is touched, so a refused value leaves the level as it
// was. The count itself is the first value refused.
void NativeListLevel::SetNumberingFormat(RichTextNumberingFormat value) {
  if (static_cast<int>(value) >= kRichTextNumberingFormatCount)
    RaiseArgumentException(u"NumberingFormat", static_cast<int32_t>(value));
  ListLevelProperties& properties = innerListLevel_->GetListLevelProperties();
  if (properties.Format() != value) properties.SetFormat(value);
}

void NativeListLevel::SetRelativeRestartLevel(int32_t value) {
  innerListLevel_->GetListLevelProperties().SetRelativeRestartLevel(value);
}

void NativeListLevel::SetSeparator(char16_t value) {
  innerListLevel_->GetListLevelProperties().SetSeparator(value);
}

void NativeListLevel::SetStart(int32_t value) {
  innerListLevel_->GetListLevelProperties().SetStart(value);
}

void NativeListLevel::SetSuppressBulletResize(bool value) {
  innerListLevel_->GetListLevelProperties().SetSuppressBulletResize(value);
}

void NativeListLevel::SetSuppressRestart(bool value) {
  innerListLevel_->GetListLevelProperties().SetSuppressRestart(value);
}

bool NativeListLevel::BulletLevel() const {
  return innerListLevel_->BulletLevel();
}

// The property object is built over the level's own properties on the first call, then reused.
// shared_from_this needs this object to be held by a shared_ptr already, as make_shared does; the
// const cast is there because this getter is const while callers get a pointer to a non-const
// interface.
std::shared_ptr<IRichTextCharacterPropertiesBase> NativeListLevel::CharacterProperties() const {
  if (!characterProperties_)
    characterProperties_ = NativeProperties::GetNativeSimpleCharacterProperties(
        &innerListLevel_->GetCharacterProperties());
  // Shares this object's ownership: a level not yet in a list dies with this object.
  return std::shared_ptr<IRichTextCharacterPropertiesBase>(
      std::const_pointer_cast<NativeListLevel>(shared_from_this()), characterProperties_.get());
}

std::shared_ptr<IRichTextParagraphPropertiesBase> NativeListLevel::ParagraphProperties() const {
  if (!paragraphProperties_)
    paragraphProperties_ = NativeProperties::GetNativeSimpleParagraphProperties(
        document_, &innerListLevel_->GetParagraphProperties());
  // The returned pointer counts references on this level object but points at the property object.
  // The member cannot hold such a pointer itself: the level would then own itself and never be
  // freed.
  return std::shared_ptr<IRichTextParagraphPropertiesBase>(
      std::const_pointer_cast<NativeListLevel>(shared_from_this()), paragraphProperties_.get());
}

std::shared_ptr<IRichTextParagraphStyle> NativeListLevel::ParagraphStyle() const {
  return document_->ParagraphStyles()->GetStyle(innerListLevel_->GetParagraphStyle());
}

// The style is resolved to its model object first, so that the error below can name it; nil
// becomes a null style, which later means unbinding.
void NativeListLevel::SetParagraphStyle(const std::shared_ptr<IRichTextParagraphStyle>& value) {
  wp::ParagraphStyle* style = value ? document_->ParagraphStyles()->GetInnerStyle(value) : nullptr;
  // A reference level has no style of its own; a level of another document (a template's)
  // cannot take this document's style index.
  auto* level = dynamic_cast<ListLevel*>(innerListLevel_);
  // The cast gives null for a level that is not a ListLevel. The test runs for nil too, so even
  // unbinding raises on a reference level, with the text "nil" as the value.
  if (!level || level->GetDocumentModel() != document_->GetDocumentModel())
    RaiseArgumentExceptionText(u"ParagraphStyle",
                               style ? style->StyleName() : core::String(u"nil"));
  // The level stores a position in the document's paragraph styles, not a pointer: the style at
  // position 4 is stored as 4, and nil as -1.
  level->SetParagraphStyleIndex(
      style ? document_->GetDocumentModel()->ParagraphStyles().IndexOf(style) : -1);
}

int32_t NativeOverrideListLevel::NewStart() const {
  return InnerListLevel()->NewStart();
}

bool NativeOverrideListLevel::OverrideStart() const {
  return InnerListLevel()->OverrideStart();
}

void NativeOverrideListLevel::SetNewStart(int32_t value) {
  InnerListLevel()->SetNewStart(value);
}

// The flag is set through the two concrete level classes, so the level's real type has to be found
// first. A level of any other class raises, with the value reported as 1 or 0.
void NativeOverrideListLevel::SetOverrideStart(bool value) {
  AbstractListLevel* level = InnerListLevel();
  if (auto* reference = dynamic_cast<NumberingListReferenceLevel*>(level))
    reference->SetOverrideStart(value);
  else if (auto* own = dynamic_cast<OverrideListLevel*>(level))
    own->SetOverrideStart(value);
  else
    RaiseArgumentException(u"OverrideStart", value ? 1 : 0);
}

// Level collections.

std::shared_ptr<IRichTextListLevel> NativeReadOnlyListLevelCollection::GetItem(
    int32_t index) const {
  // list_() finds the model list again here, so a kept collection follows its owner's lookup. Two
  // reads of the same index give two different objects over one model level; compare
  // InnerListLevel, not the objects.
  return std::make_shared<NativeListLevel>(document_, list_()->Levels().GetItem(index));
}

int32_t NativeReadOnlyListLevelCollection::Count() const {
  return list_()->Levels().Count();
}

std::shared_ptr<IRichTextOverrideListLevel> NativeOverrideListLevelCollection::GetItem(
    int32_t index) const {
  // Built from a raw pointer, so the object owns nothing, and Add refuses it as a level that is
  // already in a list.
  return std::make_shared<NativeOverrideListLevel>(document_, list_->Levels().GetItem(index));
}

int32_t NativeOverrideListLevelCollection::Count() const {
  return list_->Levels().Count();
}

// The object returned is the one that was appended. It stays usable because handing the level over
// empties only ownedLevel_, while innerListLevel_ still points at the level now in the list.
std::shared_ptr<IRichTextOverrideListLevel> NativeOverrideListLevelCollection::Add() {
  std::shared_ptr<IRichTextOverrideListLevel> level = CreateNew();
  Add(level);
  return level;
}

void NativeOverrideListLevelCollection::Add(
    const std::shared_ptr<IRichTextOverrideListLevel>& level) {
  // A nil pointer also ends up here as null, since dynamic_cast of null gives null, and is refused
  // together with foreign objects.
  auto* native = dynamic_cast<NativeOverrideListLevel*>(level.get());
  if (!native || native->Document() != document_)
    RaiseArgumentExceptionObject(u"ALevel", level.get());
  // Ownership is taken only after the document check, so a level refused there still belongs to
  // its object. Adding the same object twice fails on the second call, because the first one left
  // ownedLevel_ empty.
  std::unique_ptr<AbstractListLevel> owned = native->ReleaseOwnedLevel();
  if (!owned) RaiseArgumentExceptionObject(u"ALevel", level.get());
  list_->AddLevel(std::move(owned));
}

// The new level is tied to the document's model but is in no list; if it is never added, it is
// deleted with the returned object.
std::shared_ptr<IRichTextOverrideListLevel> NativeOverrideListLevelCollection::CreateNew() {
  return std::make_shared<NativeOverrideListLevel>(
      document_, std::unique_ptr<AbstractListLevel>(
                     std::make_unique<OverrideListLevel>(document_->GetDocumentModel())));
}

// Lists.

NativeAbstractNumberingListBase::~NativeAbstractNumberingListBase() = default;

// By default the id and type are those of the abstract list. NativeNumberingList overrides this to
// use the instance instead, while its Levels still shows the abstract list's levels.
NumberingListBaseImpl* NativeAbstractNumberingListBase::TypedList() const {
  return GetModelAbstractList();
}

int32_t NativeAbstractNumberingListBase::Id() const {
  return TypedList()->Id();
}

// The collection gets a function, not a list pointer, because it is kept as long as this object,
// while the list behind an index or a type may be a different one later.
std::shared_ptr<IReadOnlyListLevelCollection> NativeAbstractNumberingListBase::Levels() const {
  if (!levels_)
    levels_ =
        std::make_shared<NativeReadOnlyListLevelCollection>(document_, ModelAbstractListFinder());
  return levels_;
}

RichTextNumberingType NativeAbstractNumberingListBase::NumberingType() const {
  return NumberingListHelper::GetListType(*TypedList());
}

void NativeAbstractNumberingListBase::SetId(int32_t value) {
  TypedList()->SetId(value);
}

// Bullet is the highest value let through, so an enumerator placed after it would be refused until
// this bound is changed.
void NativeAbstractNumberingListBase::SetNumberingType(RichTextNumberingType value) {
  if (static_cast<int>(value) > static_cast<int>(RichTextNumberingType::Bullet))
    RaiseArgumentException(u"NumberingType", static_cast<int32_t>(value));
  NumberingListBaseImpl& list = *TypedList();
  if (NumberingListHelper::GetListType(list) == value) return;
  NumberingListHelper::SetListType(list, value);
}

// The index is used once, to find the model list. From then on the object holds the pointer, so it
// keeps standing for the same list when positions shift.
NativeNumberingList::NativeNumberingList(NativeDocument* document, int32_t numberingListIndex)
    : NativeNumberingList(
          document, document->GetDocumentModel()->NumberingLists().GetItem(numberingListIndex)) {}

NativeNumberingList::NativeNumberingList(NativeDocument* document,
                                         NumberingList* modelNumberingList)
    : NativeAbstractNumberingListBase(document), innerNumberingList_(modelNumberingList) {}

wp::AbstractNumberingList* NativeNumberingList::GetModelAbstractList() const {
  return innerNumberingList_->GetAbstractNumberingList();
}

// Captures the model list and not this object, because a caller may keep the level collection
// longer than the list object it came from. The abstract list is asked for on each call.
std::function<NumberingListBaseImpl*()> NativeNumberingList::ModelAbstractListFinder() const {
  NumberingList* list = innerNumberingList_;
  return [list]() -> NumberingListBaseImpl* { return list->GetAbstractNumberingList(); };
}

NumberingListBaseImpl* NativeNumberingList::TypedList() const {
  return innerNumberingList_;
}

// Goes through the document's collection, so the caller gets the cached object for that abstract
// list and not a separate one.
std::shared_ptr<IRichTextAbstractNumberingList> NativeNumberingList::AbstractNumberingList() const {
  return Document()->AbstractNumberingLists()->GetItem(AbstractNumberingListIndex());
}

int32_t NativeNumberingList::AbstractNumberingListIndex() const {
  return innerNumberingList_->AbstractNumberingListIndex();
}

// Searched for on each call and not stored, so it gives the list's present position.
int32_t NativeNumberingList::Index() const {
  return Document()->GetDocumentModel()->NumberingLists().IndexOf(innerNumberingList_);
}

std::shared_ptr<IRichTextListLevelCollection> NativeNumberingList::OverrideLevels() const {
  if (!overrideLevels_)
    overrideLevels_ =
        std::make_shared<NativeOverrideListLevelCollection>(Document(), innerNumberingList_);
  return overrideLevels_;
}

// The object stands for whatever list is at its index now. GetList in the collection base relies
// on this when it checks whether a cached object still fits its list.
wp::AbstractNumberingList* NativeAbstractNumberingList::GetModelAbstractList() const {
  return Document()->GetDocumentModel()->AbstractNumberingLists().GetItem(innerListIndex_);
}

std::function<NumberingListBaseImpl*()> NativeAbstractNumberingList::ModelAbstractListFinder()
    const {
  NativeDocument* document = Document();
  const int32_t index = innerListIndex_;
  return [document, index]() -> NumberingListBaseImpl* {
    return document->GetDocumentModel()->AbstractNumberingLists().GetItem(index);
  };
}

// Like the other finders, this captures plain values and not this object. It searches the template
// document by type, where NativeAbstractNumberingList looks in the document itself by index.
std::function<NumberingListBaseImpl*()>
NativeTemplateAbstractNumberingList::ModelAbstractListFinder() const {
  NativeDocument* document = Document();
  const RichTextNumberingType type = type_;
  return [document, type]() -> NumberingListBaseImpl* {
    return NumberingListHelper::GetAbstractListByType(
        document->DocumentModelTemplate()->AbstractNumberingLists(), type);
  };
}

wp::AbstractNumberingList* NativeTemplateAbstractNumberingList::GetModelAbstractList() const {
  return NumberingListHelper::GetAbstractListByType(
      Document()->DocumentModelTemplate()->AbstractNumberingLists(), type_);
}

// The source list belongs to the template document, while the calculator is given this document's
// model and the source's type. CreateNewAbstractList returns an index, which is then read from
// this document's collection, so the new list's object is cached like any other.
std::shared_ptr<IRichTextAbstractNumberingList> NativeTemplateAbstractNumberingList::CreateNew() {
  wp::AbstractNumberingList* source = GetModelAbstractList();
  NumberingListIndexCalculator calculator(Document()->GetDocumentModel(),
                                          NumberingListHelper::GetListType(*source));
  return Document()->AbstractNumberingLists()->GetItem(calculator.CreateNewAbstractList(*source));
}

// The collections.

template <typename I, typename T>
NativeNumberedListCollectionBase<I, T>::~NativeNumberedListCollectionBase() = default;

// The cache is keyed by list id, not by position, so the index is first turned into a model list.
// A list with id 7 at index 0 is cached under 7 and is still found there after it moves to index
// 1.
template <typename I, typename T>
std::shared_ptr<I> NativeNumberedListCollectionBase<I, T>::GetItem(int32_t index) const {
  return GetList(InnerLists().GetItem(index));
}

template <typename I, typename T>
int32_t NativeNumberedListCollectionBase<I, T>::Count() const {
  return InnerLists().Count();
}

template <typename I, typename T>
std::shared_ptr<I> NativeNumberedListCollectionBase<I, T>::GetList(T* list) const {
  if (!list) return nullptr;
  const std::shared_ptr<I> item = GetList(list->Id(), InnerLists().IndexOf(list));
  // Ids can come back (an undone list's id is drawn again for the next one), so a cached
  // object must still stand for this list.
  if (item && InnerList(*item) != list) {
    // The stale entry has to go first, since GetList returns a filled slot as it is. For abstract
    // lists this also covers a shifted position: an object made for index 2 whose list is now at
    // index 1 resolves to another list, or to null, and is replaced.
    cachedItems_.erase(list->Id());
    return GetList(list->Id(), InnerLists().IndexOf(list));
  }
  return item;
}

template <typename I, typename T>
std::shared_ptr<I> NativeNumberedListCollectionBase<I, T>::GetList(int32_t hashId,
                                                                   int32_t index) const {
  // A negative index is what IndexOf gives for a list that is not in the document, so it means "no
  // object" and is no error. An index at or past the count raises, and the entry for that id is
  // dropped first.
  if (index < 0) return nullptr;
  if (index >= Count()) {
    cachedItems_.erase(hashId);
    throw core::ArgumentOutOfRangeException(u"Argument out of range");
  }
  // This is a reference into the map, so the assignment below fills the cache. If CreateApiObject
  // throws, an empty slot is left behind, which the next call treats as not yet made.
  std::shared_ptr<I>& item = cachedItems_[hashId];
  if (!item) item = CreateApiObject(index);
  return item;
}

template <typename I, typename T>
T* NativeNumberedListCollectionBase<I, T>::GetModelList(const std::shared_ptr<I>& list) const {
  if (!list) RaiseArgumentExceptionObject(u"AList", list.get());
  return InnerList(*list);
}

template <typename I, typename T>
std::shared_ptr<I> NativeNumberedListCollectionBase<I, T>::AddNew(std::unique_ptr<T> list) {
  // The raw pointer is taken before the move, because the unique_ptr is empty afterwards and the
  // list must still be looked up in the document.
  T* added = list.get();
  if (InnerLists().IndexOf(added) < 0) AddListToDocument(std::move(list));
  return GetList(added);
}

// GetList is called only for its effect on the cache. The object passed in is not itself stored:
// the collection keeps the object it already has for that list, or makes its own. A list of
// another document is not found and is passed over without an error.
template <typename I, typename T>
void NativeNumberedListCollectionBase<I, T>::AddExisting(const std::shared_ptr<I>& list) {
  T* model = GetModelList(list);
  if (InnerLists().IndexOf(model) >= 0) GetList(model);
}

// The member templates are defined in this source file, so other files can link only to the pairs
// instantiated here. A collection over another pair of types needs its own line.
template class NativeNumberedListCollectionBase<IRichTextNumberingList, NumberingList>;
template class NativeNumberedListCollectionBase<IRichTextAbstractNumberingList,
                                                wp::AbstractNumberingList>;

std::shared_ptr<IRichTextNumberingList> NativeNumberingListCollection::Add(
    int32_t abstractNumberingListIndex) {
  return CreateNew(abstractNumberingListIndex);
}

void NativeNumberingListCollection::Add(const std::shared_ptr<IRichTextNumberingList>& list) {
  lastIndex_ = -1;
  AddExisting(list);
}

// The list is in the document when this returns, unlike an override level's CreateNew, which
// leaves the level outside any list. lastIndex_ must be set before the constructor call, which
// reads it.
std::shared_ptr<IRichTextNumberingList> NativeNumberingListCollection::CreateNew(
    int32_t abstractNumberingListIndex) {
  lastIndex_ = abstractNumberingListIndex;
  return AddNew(std::make_unique<NumberingList>(document_->GetDocumentModel(), 9, lastIndex_));
}

void NativeNumberingListCollection::AddListToDocument(std::unique_ptr<NumberingList> list) {
  document_->GetDocumentModel()->AddNumberingListUsingHistory(std::move(list));
}

const NumberingListCollectionOf<NumberingList>& NativeNumberingListCollection::InnerLists() const {
  return document_->GetDocumentModel()->NumberingLists();
}

std::shared_ptr<IRichTextNumberingList> NativeNumberingListCollection::CreateApiObject(
    int32_t index) const {
  return std::make_shared<NativeNumberingList>(document_, index);
}

// Gives the model list even when the object belongs to another document; callers must check that
// the list is in InnerLists.
NumberingList* NativeNumberingListCollection::InnerList(const IRichTextNumberingList& list) const {
  const auto* native = dynamic_cast<const NativeNumberingList*>(&list);
  if (!native) RaiseArgumentExceptionObject(u"AList", &list);
  return native->InnerNumberingList();
}

// Making the template object only stores the type. The template document is searched when the
// object is used, so a missing bullet list raises then and not here.
std::shared_ptr<IRichTextTemplateAbstractNumberingList>
NativeAbstractNumberingListCollection::BulletedListTemplate() {
  if (!bulletedListTemplate_)
    bulletedListTemplate_ = std::make_shared<NativeTemplateAbstractNumberingList>(
        document_, RichTextNumberingType::Bullet);
  return bulletedListTemplate_;
}

std::shared_ptr<IRichTextTemplateAbstractNumberingList>
NativeAbstractNumberingListCollection::MultiLevelListTemplate() {
  if (!multiLevelListTemplate_)
    multiLevelListTemplate_ = std::make_shared<NativeTemplateAbstractNumberingList>(
        document_, RichTextNumberingType::MultiLevel);
  return multiLevelListTemplate_;
}

// The numbered template stands for the Simple type; multilevel lists have their own template
// above.
std::shared_ptr<IRichTextTemplateAbstractNumberingList>
NativeAbstractNumberingListCollection::NumberedListTemplate() {
  if (!numberedListTemplate_)
    numberedListTemplate_ = std::make_shared<NativeTemplateAbstractNumberingList>(
        document_, RichTextNumberingType::Simple);
  return numberedListTemplate_;
}

std::shared_ptr<IRichTextAbstractNumberingList> NativeAbstractNumberingListCollection::Add() {
  return CreateNew();
}

void NativeAbstractNumberingListCollection::Add(
    const std::shared_ptr<IRichTextAbstractNumberingList>& list) {
  AddExisting(list);
}

// The id is set between adding the list and GetList, because GetList caches the object under the
// list's id. With the order reversed, the object would sit under the earlier id, and the next
// lookup by the new id would make a second one.
std::shared_ptr<IRichTextAbstractNumberingList> NativeAbstractNumberingListCollection::CreateNew() {
  wp::DocumentModel* model = document_->GetDocumentModel();
  auto list = std::make_unique<wp::AbstractNumberingList>(model);
  wp::AbstractNumberingList* added = list.get();
  model->AddAbstractNumberingListUsingHistory(std::move(list));
  added->SetId(model->GetAbstractNumberingListIdProvider().GetNextId());
  return GetList(added);
}

void NativeAbstractNumberingListCollection::AddListToDocument(
    std::unique_ptr<wp::AbstractNumberingList> list) {
  document_->GetDocumentModel()->AddAbstractNumberingListUsingHistory(std::move(list));
}

const NumberingListCollectionOf<wp::AbstractNumberingList>&
NativeAbstractNumberingListCollection::InnerLists() const {
  return document_->GetDocumentModel()->AbstractNumberingLists();
}

// Only the index is passed on, so the object finds its list again on each use and never holds a
// pointer to it.
std::shared_ptr<IRichTextAbstractNumberingList>
NativeAbstractNumberingListCollection::CreateApiObject(int32_t index) const {
  return std::make_shared<NativeAbstractNumberingList>(document_, index);
}

wp::AbstractNumberingList* NativeAbstractNumberingListCollection::InnerList(
    const IRichTextAbstractNumberingList& list) const {
  const auto* native = dynamic_cast<const NativeAbstractNumberingList*>(&list);
  if (!native) RaiseArgumentExceptionObject(u"AList", &list);
  // Only the index is kept: the list there in the object's own document.
  const auto& lists = native->Document()->GetDocumentModel()->AbstractNumberingLists();
  // The index may have gone out of range since the object was made: with index 2 and two lists
  // left, the result is null. GetList then sees a mismatch with the list it wants and replaces the
  // cached object.
  if (native->Index() < 0 || native->Index() >= lists.Count()) return nullptr;
  return lists.GetItem(native->Index());
}

}  // namespace qv::wp
