// Sections of the full model.
#include "wordprocessor/model/sections/section.h"

#include <algorithm>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace section_impl {

// The whole content of the source story into the empty target story.
void CopyStoryText(const SimplePieceTable& source, SimplePieceTable& target) {
  CopyParagraphsText(source, 0, source.Paragraphs().Count() - 1, target);
}

// The whole content of a header or footer story into the empty target story, of this document
// or another, through a copy manager, so fields, tables and formatting come along.
void CopyStoryContent(SimplePieceTable& source, SimplePieceTable& target) {
  auto* from = dynamic_cast<PieceTable*>(&source);
  auto* to = dynamic_cast<PieceTable*>(&target);
  if (!from || !to) {
    CopyStoryText(source, target);
    return;
  }
  CopyWholeStory(from, to, DocumentModelPosition::FromDocumentEnd(to));
}

template <typename T>
HeaderFooterCollectionBase<T>& CollectionOf(DocumentModel& model);
template <>
HeaderFooterCollectionBase<SectionHeader>& CollectionOf<SectionHeader>(DocumentModel& model) {
  return model.Headers();
}
template <>
HeaderFooterCollectionBase<SectionFooter>& CollectionOf<SectionFooter>(DocumentModel& model) {
  return model.Footers();
}

template <typename T>
SectionHeadersFooters<T>& SlotsOf(Section& section);
template <>
SectionHeadersFooters<SectionHeader>& SlotsOf<SectionHeader>(Section& section) {
  return section.Headers();
}
template <>
SectionHeadersFooters<SectionFooter>& SlotsOf<SectionFooter>(Section& section) {
  return section.Footers();
}

template <typename T>
const SectionHeadersFooters<T>& SlotsOf(const Section& section) {
  return SlotsOf<T>(const_cast<Section&>(section));
}

DocumentModel& ModelOf(const Section& section) {
  return *static_cast<DocumentModel*>(section.DocumentModel());
}

// Sets a section's slot: undo puts the previous index back. The section is found by its
// index when the item is made, so the item survives the section object being replaced.
template <typename T>
class SectionHeaderFooterIndexChangedHistoryItem : public HistoryItem {
 public:
  SectionHeaderFooterIndexChangedHistoryItem(Section& section, RichTextHeaderFooterType type,
                                             int32_t previousIndex, int32_t nextIndex)
      : HistoryItem(section.DocumentModel()->MainPart()),
        sectionIndex_(section.Index()),
        type_(type),
        previousIndex_(previousIndex),
        nextIndex_(nextIndex) {}

 protected:
  void UndoCore() override { SetIndex(previousIndex_); }
  void RedoCore() override { SetIndex(nextIndex_); }

 private:
  void SetIndex(int32_t value) {
    auto* section = static_cast<Section*>(DocumentModel()->Sections()->Items(sectionIndex_));
    SlotsOf<T>(*section).SetIndexCore(type_, value);
    section->NotifyHeaderFooterChanged();
  }

  int32_t sectionIndex_;
  RichTextHeaderFooterType type_;
  int32_t previousIndex_;
  int32_t nextIndex_;
};

}  // namespace section_impl

// Headers and footers.

SectionHeaderFooterBase::SectionHeaderFooterBase(wp::DocumentModel* documentModel,
                                                 RichTextHeaderFooterType type)
    : ContentTypeBase(documentModel), type_(type) {}

int32_t SectionHeaderFooterBase::GetSectionIndex() const {
  auto* model = static_cast<wp::DocumentModel*>(DocumentModel());
  if (model->IsSetContentMode()) return 0;
  RequestSectionIndexEventArgs args;
  OnRequestSectionIndex.Invoke(const_cast<SectionHeaderFooterBase*>(this), args);
  const int32_t index = args.SectionIndex() == INT32_MAX ? -1 : args.SectionIndex();
  return std::max(index, 0);
}

wp::Section* SectionHeaderFooterBase::GetSection() const {
  CustomSectionCollection* sections = DocumentModel()->Sections();
  const int32_t index = GetSectionIndex();
  return index < sections->Count() ? static_cast<wp::Section*>(sections->Items(index)) : nullptr;
}

int32_t SectionHeaderFooterBase::LookupSectionIndexByParagraphIndex(int32_t) {
  wp::Section* section = GetSection();
  return section
             ? DocumentModel()->LookupSectionIndexByParagraphIndex(section->FirstParagraphIndex())
             : 0;
}

void SectionHeaderFooterBase::ApplySectionFormatting(int32_t, int32_t,
                                                     SectionPropertyModifierBase* modifier) {
  wp::Section* section = GetSection();
  if (!section || section->FirstParagraphIndex() < 0) return;
  const auto* main = static_cast<SimplePieceTable*>(DocumentModel()->MainPart());
  DocumentModel()->ApplySectionFormatting(
      main->Paragraphs().GetItem(section->FirstParagraphIndex())->LogPosition(), 1, modifier);
}

void SectionHeaderFooterBase::MapRunRange(int32_t& startRunIndex, int32_t& endRunIndex) const {
  wp::Section* section = GetSection();
  const ParagraphBaseCollection& paragraphs = DocumentModel()->MainPart()->Paragraphs();
  if (!section || section->FirstParagraphIndex() < 0 ||
      section->LastParagraphIndex() >= paragraphs.Count())
    return;
  if (startRunIndex != -1) {
    wp::Section* first = section;
    while (IsLinkedToPrevious(*first)) first = first->GetPrevious();
    startRunIndex = paragraphs.GetItemBase(first->FirstParagraphIndex())->FirstRunIndex();
  }
  if (endRunIndex != -1) {
    wp::Section* last = section;
    for (wp::Section* next = last->GetNext(); next && IsLinkedToPrevious(*next);
         next = next->GetNext())
      last = next;
    const int32_t lastParagraph = std::min(last->LastParagraphIndex(), paragraphs.Count() - 1);
    endRunIndex = paragraphs.GetItemBase(lastParagraph)->LastRunIndex();
  }
}

void SectionHeaderFooterBase::ApplyChanges(DocumentModelChangeType changeType,
                                           int32_t startRunIndex, int32_t endRunIndex) {
  MapRunRange(startRunIndex, endRunIndex);
  DocumentModel()->ApplyChanges(PieceTable(), changeType, startRunIndex, endRunIndex);
}

void SectionHeaderFooterBase::ApplyChangesCore(DocumentModelChangeActions actions,
                                               int32_t startRunIndex, int32_t endRunIndex) {
  using A = DocumentModelChangeAction;
  if (actions.Contains(A::SplitRunByCharset)) {
    // The runs to split are the story's own.
    DocumentModel()->ApplyChangesCore(PieceTable(), {A::SplitRunByCharset}, startRunIndex,
                                      endRunIndex);
    actions.Exclude(A::SplitRunByCharset);
  }
  MapRunRange(startRunIndex, endRunIndex);
  DocumentModel()->ApplyChangesCore(PieceTable(), actions, startRunIndex, endRunIndex);
}

namespace section_impl {
bool DifferentOddAndEvenPages(const CustomDocumentModel* model) {
  return static_cast<const wp::DocumentModel*>(model)
      ->GetDocumentSettings()
      .DifferentOddAndEvenPages();
}

core::StringView CaptionName(RichTextHeaderFooterType type, bool oddAndEven, bool header) {
  switch (type) {
    case RichTextHeaderFooterType::First:
      return header ? sqeRichTextCaption_FirstPageHeader : sqeRichTextCaption_FirstPageFooter;
    case RichTextHeaderFooterType::Odd:
      if (oddAndEven)
        return header ? sqeRichTextCaption_OddPageHeader : sqeRichTextCaption_OddPageFooter;
      break;
    case RichTextHeaderFooterType::Even:
      if (oddAndEven)
        return header ? sqeRichTextCaption_EvenPageHeader : sqeRichTextCaption_EvenPageFooter;
      break;
  }
  return header ? sqeRichTextCaption_PageHeader : sqeRichTextCaption_PageFooter;
}
}  // namespace section_impl

String SectionHeader::GetCaption() const {
  return GetResString(section_impl::CaptionName(
      Type(), section_impl::DifferentOddAndEvenPages(DocumentModel()), true));
}

String SectionFooter::GetCaption() const {
  return GetResString(section_impl::CaptionName(
      Type(), section_impl::DifferentOddAndEvenPages(DocumentModel()), false));
}

bool SectionHeader::IsLinkedToPrevious(const wp::Section& section) const {
  return section.Headers().IsLinkedToPrevious(Type());
}

bool SectionFooter::IsLinkedToPrevious(const wp::Section& section) const {
  return section.Footers().IsLinkedToPrevious(Type());
}

template <typename T>
int32_t HeaderFooterCollectionBase<T>::IndexOf(const T* item) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].get() == item) return i;
  return -1;
}

template <typename T>
void HeaderFooterCollectionBase<T>::Clear() {
  for (auto& item : items_) item->PieceTable()->Clear();
  items_.clear();
}

template <typename T>
T* SectionHeadersFooters<T>::GetObject(RichTextHeaderFooterType type) const {
  return section_impl::CollectionOf<T>(section_impl::ModelOf(*section_)).GetItem(GetIndex(type));
}

template <typename T>
void SectionHeadersFooters<T>::SetIndexCore(RichTextHeaderFooterType type, int32_t value) {
  RemoveSubscriptions();
  indices_[static_cast<size_t>(type)] = value;
  AddSubscriptions();
}

template <typename T>
void SectionHeadersFooters<T>::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  AddSubscriptions();
}

template <typename T>
void SectionHeadersFooters<T>::Unsubscribe() {
  RemoveSubscriptions();
  subscribed_ = false;
}

template <typename T>
void SectionHeadersFooters<T>::AddSubscriptions() {
  if (!subscribed_) return;
  auto& collection = section_impl::CollectionOf<T>(section_impl::ModelOf(*section_));
  for (size_t i = 0; i < 3; ++i) {
    const int32_t index = indices_[i];
    T* object = collection.GetItem(index);
    if (!object) continue;
    bool seen = false;
    for (const auto& subscription : subscriptions_) seen = seen || subscription.first == index;
    if (seen) continue;
    const wp::Section* section = section_;
    std::weak_ptr<char> alive = alive_;
    subscriptions_.emplace_back(index,
                                object->OnRequestSectionIndex.Add(
                                    [section, alive](void*, RequestSectionIndexEventArgs& args) {
                                      if (!alive.expired()) section->AnswerSectionIndex(args);
                                    }));
  }
}

template <typename T>
void SectionHeadersFooters<T>::RemoveSubscriptions() {
  if (subscriptions_.empty()) return;
  auto& collection = section_impl::CollectionOf<T>(section_impl::ModelOf(*section_));
  // An object freed since (a cleared collection) took its listeners with it.
  for (const auto& [index, token] : subscriptions_)
    if (T* object = collection.GetItem(index)) object->OnRequestSectionIndex.Remove(token);
  subscriptions_.clear();
}

template <typename T>
void SectionHeadersFooters<T>::ChangeIndex(RichTextHeaderFooterType type, int32_t newIndex) {
  DocumentModel& model = section_impl::ModelOf(*section_);
  InModelBatch(&model, [&] {
    auto item = std::make_unique<section_impl::SectionHeaderFooterIndexChangedHistoryItem<T>>(
        *section_, type, GetIndex(type), newIndex);
    model.AddHistoryItem(std::move(item))->Execute();
  });
}

template <typename T>
int32_t SectionHeadersFooters<T>::Add(RichTextHeaderFooterType type) {
  DocumentModel& model = section_impl::ModelOf(*section_);
  auto object = std::make_unique<T>(&model, type);
  model.UnsafeEditor().InsertFirstParagraph(static_cast<SimplePieceTable*>(object->PieceTable()));
  const int32_t index = section_impl::CollectionOf<T>(model).Add(std::move(object));
  ChangeIndex(type, index);
  return index;
}

template <typename T>
void SectionHeadersFooters<T>::Remove(RichTextHeaderFooterType type) {
  ChangeIndex(type, kInvalidIndex);
}

template <typename T>
SectionHeadersFooters<T>* SectionHeadersFooters<T>::Neighbour(bool previous) const {
  Section* other = previous ? section_->GetPrevious() : section_->GetNext();
  return other ? &section_impl::SlotsOf<T>(*other) : nullptr;
}

template <typename T>
bool SectionHeadersFooters<T>::CanLinkToPrevious(RichTextHeaderFooterType) const {
  return section_->GetPrevious() != nullptr;
}

template <typename T>
bool SectionHeadersFooters<T>::IsLinkedToPrevious(RichTextHeaderFooterType type) const {
  const SectionHeadersFooters* previous = Neighbour(true);
  return previous && previous->GetIndex(type) == GetIndex(type);
}

template <typename T>
bool SectionHeadersFooters<T>::IsLinkedToNext(RichTextHeaderFooterType type) const {
  const SectionHeadersFooters* next = Neighbour(false);
  return next && next->GetIndex(type) == GetIndex(type);
}

template <typename T>
void SectionHeadersFooters<T>::ChangeLink(RichTextHeaderFooterType type, bool previous, bool link) {
  SectionHeadersFooters* neighbour = Neighbour(previous);
  if (!neighbour) return;
  const int32_t neighbourIndex = neighbour->GetIndex(type);
  if ((neighbourIndex == GetIndex(type)) == link) return;
  // The section on the far side follows when it shared this slot.
  SectionHeadersFooters* follower = Neighbour(!previous);
  const bool relink = follower && follower->GetIndex(type) == GetIndex(type);
  DocumentModel& model = section_impl::ModelOf(*section_);
  InModelBatch(&model, [&] {
    if (link) {
      ChangeIndex(type, neighbourIndex);
    } else if (neighbourIndex == kInvalidIndex) {
      Add(type);
    } else {
      auto& collection = section_impl::CollectionOf<T>(model);
      auto object = std::make_unique<T>(&model, type);
      auto* story = static_cast<SimplePieceTable*>(object->PieceTable());
      model.UnsafeEditor().InsertFirstParagraph(story);
      const int32_t index = collection.Add(std::move(object));
      section_impl::CopyStoryContent(
          *static_cast<SimplePieceTable*>(collection.GetItem(neighbourIndex)->PieceTable()),
          *story);
      ChangeIndex(type, index);
    }
    if (relink) follower->ChangeLink(type, previous, true);
  });
}

template <typename T>
void SectionHeadersFooters<T>::LinkToPrevious(RichTextHeaderFooterType type) {
  ChangeLink(type, true, true);
}

template <typename T>
void SectionHeadersFooters<T>::UnlinkFromPrevious(RichTextHeaderFooterType type) {
  ChangeLink(type, true, false);
}

template <typename T>
void SectionHeadersFooters<T>::LinkToNext(RichTextHeaderFooterType type) {
  ChangeLink(type, false, true);
}

template <typename T>
void SectionHeadersFooters<T>::UnlinkFromNext(RichTextHeaderFooterType type) {
  ChangeLink(type, false, false);
}

template <typename T>
void SectionHeadersFooters<T>::CopyFrom(const SectionHeadersFooters& source) {
  RemoveSubscriptions();
  for (size_t i = 0; i < 3; ++i) indices_[i] = source.indices_[i];
  AddSubscriptions();
}

template <typename T>
void SectionHeadersFooters<T>::CopyFrom(const wp::Section& sourceSection) {
  using K = RichTextHeaderFooterType;
  const SectionHeadersFooters& source = section_impl::SlotsOf<T>(sourceSection);
  DocumentModel& model = section_impl::ModelOf(*section_);
  InModelBatch(&model, [&] {
    for (K kind : {K::First, K::Odd, K::Even}) {
      if (source.IsLinkedToPrevious(kind)) {
        LinkToPrevious(kind);
      } else if (T* object = source.GetObject(kind)) {
        Add(kind);
        section_impl::CopyStoryContent(
            *static_cast<SimplePieceTable*>(object->PieceTable()),
            *static_cast<SimplePieceTable*>(GetObject(kind)->PieceTable()));
      }
    }
  });
}

template <typename T>
RichTextHeaderFooterType SectionHeadersFooters<T>::CalculateActualObjectType(
    bool firstPageOfSection, bool isEvenPage) const {
  if (firstPageOfSection && section_->GeneralSettings().DifferentFirstPage())
    return RichTextHeaderFooterType::First;
  if (isEvenPage && section_impl::DifferentOddAndEvenPages(section_->DocumentModel()))
    return RichTextHeaderFooterType::Even;
  return RichTextHeaderFooterType::Odd;
}

template <typename T>
T* SectionHeadersFooters<T>::CalculateActualObject(bool firstPageOfSection, bool isEvenPage) const {
  return GetObject(CalculateActualObjectType(firstPageOfSection, isEvenPage));
}

template class HeaderFooterCollectionBase<SectionHeader>;
template class HeaderFooterCollectionBase<SectionFooter>;
template class SectionHeadersFooters<SectionHeader>;
template class SectionHeadersFooters<SectionFooter>;

// Sections.

Section::Section(CustomDocumentModel* documentModel)
    : SimpleSection(documentModel),
      margins_(std::make_unique<SectionMargins>(documentModel)),
      columns_(std::make_unique<SectionColumns>(documentModel)),
      page_(std::make_unique<SectionPage>(documentModel)),
      generalSettings_(std::make_unique<SectionGeneralSettings>(documentModel)),
      pageNumbering_(std::make_unique<SectionPageNumbering>(documentModel)),
      lineNumbering_(std::make_unique<SectionLineNumbering>(documentModel)),
      footNote_(std::make_unique<SectionFootNote>(documentModel)),
      endNote_(std::make_unique<SectionFootNote>(documentModel)),
      headers_(this),
      footers_(this) {
  endNote_->SetIndexInitial(FootNoteInfoCache::DefaultEndNoteItemIndex());
  auto handler = [this](void*, ObtainAffectedRangeEventArgs& args) { ObtainAffectedRange(args); };
  margins_->OnObtainAffectedRange.Add(handler);
  columns_->OnObtainAffectedRange.Add(handler);
  page_->OnObtainAffectedRange.Add(handler);
  generalSettings_->OnObtainAffectedRange.Add(handler);
  pageNumbering_->OnObtainAffectedRange.Add(handler);
  lineNumbering_->OnObtainAffectedRange.Add(handler);
  footNote_->OnObtainAffectedRange.Add(handler);
  endNote_->OnObtainAffectedRange.Add(handler);
}

Section::~Section() = default;

void Section::ObtainAffectedRange(ObtainAffectedRangeEventArgs& args) const {
  if (FirstParagraphIndex() < 0) return;
  const ParagraphBaseCollection& paragraphs = DocumentModel()->MainPart()->Paragraphs();
  args.SetStart(paragraphs.GetItemBase(FirstParagraphIndex())->FirstRunIndex());
  args.SetEnd(paragraphs.GetItemBase(LastParagraphIndex())->LastRunIndex());
}

namespace section_impl {
template <typename T>
T* CreateHeaderFooterStory(SectionHeadersFooters<T>& slots, RichTextHeaderFooterType type) {
  if (T* existing = slots.GetObject(type)) return existing;
  slots.Add(type);
  return slots.GetObject(type);
}
}  // namespace section_impl

SectionHeader* Section::CreateHeader(RichTextHeaderFooterType type) {
  return section_impl::CreateHeaderFooterStory(headers_, type);
}

SectionFooter* Section::CreateFooter(RichTextHeaderFooterType type) {
  return section_impl::CreateHeaderFooterStory(footers_, type);
}

int32_t Section::Index() const {
  CustomSectionCollection* sections = DocumentModel()->Sections();
  for (int32_t i = 0; i < sections->Count(); ++i)
    if (sections->Items(i) == this) return i;
  return -1;
}

Section* Section::GetPrevious() const {
  const int32_t index = Index();
  return index > 0 ? static_cast<Section*>(DocumentModel()->Sections()->Items(index - 1)) : nullptr;
}

Section* Section::GetNext() const {
  const int32_t index = Index();
  CustomSectionCollection* sections = DocumentModel()->Sections();
  return index >= 0 && index + 1 < sections->Count()
             ? static_cast<Section*>(sections->Items(index + 1))
             : nullptr;
}

void Section::CopyFrom(const CustomSection& source) {
  SimpleSection::CopyFrom(source);
  if (const auto* section = dynamic_cast<const Section*>(&source)) {
    headers_.CopyFrom(section->headers_);
    footers_.CopyFrom(section->footers_);
  }
}

void Section::CopyFromCore(const Section& source) {
  const bool sameModel = source.DocumentModel() == DocumentModel();
  auto copy = [sameModel](auto& target, const auto& from) {
    if (sameModel)
      target.CopyFromCore(from);
    else
      target.CopyFrom(from.Info());
  };
  copy(*margins_, source.Margins());
  copy(*columns_, source.Columns());
  copy(*page_, source.Page());
  copy(*generalSettings_, source.GeneralSettings());
  copy(*pageNumbering_, source.PageNumbering());
  copy(*lineNumbering_, source.LineNumbering());
  copy(*footNote_, source.FootNote());
  copy(*endNote_, source.EndNote());
}

Section* Section::Copy(DocumentModelCopyManager& copyManager) {
  auto* target = dynamic_cast<wp::DocumentModel*>(copyManager.TargetModel());
  if (!target) RaiseInternalError();
  const DocumentModelPosition& position = copyManager.TargetPosition();
  target->InsertSection(position.LogPosition, false);
  auto* result = static_cast<Section*>(target->Sections()->Items(
      target->LookupSectionIndexByParagraphIndex(position.ParagraphIndex)));
  InModelBatch(target, [&] {
    result->CopyFromCore(*this);
    SimpleParagraph* last = static_cast<SimplePieceTable*>(DocumentModel()->MainPart())
                                ->Paragraphs()
                                .GetItem(LastParagraphIndex());
    SimpleParagraph* targetLast =
        target->MainPieceTable()->Paragraphs().GetItem(result->LastParagraphIndex());
    const ParagraphFormattingBase& record = last->GetParagraphProperties().Info();
    targetLast->GetParagraphProperties().CopyFrom(
        MergedParagraphProperties(*record.Info(), record.Options()));
    result->headers_.CopyFrom(*this);
    result->footers_.CopyFrom(*this);
  });
  return result;
}

void Section::CopyHeadersFootersFrom(const Section& source) {
  headers_.CopyFrom(source);
  footers_.CopyFrom(source);
}

void Section::AddPieceTables(std::vector<CustomPieceTable*>& result) const {
  using K = RichTextHeaderFooterType;
  auto add = [&](ContentTypeBase* object) {
    if (!object) return;
    CustomPieceTable* story = object->PieceTable();
    if (std::find(result.begin(), result.end(), story) == result.end()) result.push_back(story);
  };
  for (K kind : {K::First, K::Odd, K::Even}) add(headers_.GetObject(kind));
  for (K kind : {K::First, K::Odd, K::Even}) add(footers_.GetObject(kind));
}

void Section::SubscribeHeadersFootersEvents() {
  headers_.Subscribe();
  footers_.Subscribe();
}

void Section::UnsubscribeHeadersFootersEvents() {
  headers_.Unsubscribe();
  footers_.Unsubscribe();
}

void Section::AnswerSectionIndex(RequestSectionIndexEventArgs& args) const {
  const int32_t index = Index();
  if (index < 0) RaiseInternalError();
  args.SetSectionIndex(std::min(index, args.SectionIndex()));
}

void Section::NotifyHeaderFooterChanged() {
  if (FirstParagraphIndex() < 0) return;
  using A = DocumentModelChangeAction;
  CustomPieceTable* main = DocumentModel()->MainPart();
  const ParagraphBaseCollection& paragraphs = main->Paragraphs();
  if (LastParagraphIndex() >= paragraphs.Count()) return;
  DocumentModel()->ApplyChangesCore(
      main,
      {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::ResetSelectionLayout,
       A::ForceResize, A::ForceResetHorizontalRuler, A::ForceResetVerticalRuler},
      paragraphs.GetItemBase(FirstParagraphIndex())->FirstRunIndex(),
      paragraphs.GetItemBase(LastParagraphIndex())->LastRunIndex());
}

SectionHeader* Section::GetInnerFirstPageHeader() const {
  return headers_.GetObject(RichTextHeaderFooterType::First);
}
SectionHeader* Section::GetOddPageHeader() const {
  return headers_.GetObject(RichTextHeaderFooterType::Odd);
}
SectionHeader* Section::GetInnerEvenPageHeader() const {
  return headers_.GetObject(RichTextHeaderFooterType::Even);
}
SectionFooter* Section::GetInnerFirstPageFooter() const {
  return footers_.GetObject(RichTextHeaderFooterType::First);
}
SectionFooter* Section::GetOddPageFooter() const {
  return footers_.GetObject(RichTextHeaderFooterType::Odd);
}
SectionFooter* Section::GetInnerEvenPageFooter() const {
  return footers_.GetObject(RichTextHeaderFooterType::Even);
}

SectionHeader* Section::GetFirstPageHeader() const {
  return generalSettings_->DifferentFirstPage() ? GetInnerFirstPageHeader() : nullptr;
}
SectionHeader* Section::GetEvenPageHeader() const {
  return section_impl::DifferentOddAndEvenPages(DocumentModel()) ? GetInnerEvenPageHeader()
                                                                 : GetOddPageHeader();
}
SectionFooter* Section::GetFirstPageFooter() const {
  return generalSettings_->DifferentFirstPage() ? GetInnerFirstPageFooter() : nullptr;
}
SectionFooter* Section::GetEvenPageFooter() const {
  return section_impl::DifferentOddAndEvenPages(DocumentModel()) ? GetInnerEvenPageFooter()
                                                                 : GetOddPageFooter();
}

SectionHeader* Section::GetCorrespondingHeader(const SectionFooter& footer) const {
  return headers_.GetObject(footer.Type());
}

SectionFooter* Section::GetCorrespondingFooter(const SectionHeader& header) const {
  return footers_.GetObject(header.Type());
}

bool Section::GetHasNonEmptyHeadersOrFooters() const {
  using K = RichTextHeaderFooterType;
  for (K kind : {K::First, K::Odd, K::Even}) {
    if (SectionHeader* header = headers_.GetObject(kind))
      if (!header->PieceTable()->IsEmpty()) return true;
    if (SectionFooter* footer = footers_.GetObject(kind))
      if (!footer->PieceTable()->IsEmpty()) return true;
  }
  return false;
}

int32_t Section::GetActualColumnsCount() const {
  return columns_->EqualWidthColumns() ? columns_->ColumnCount()
                                       : static_cast<int32_t>(columns_->GetColumns().size());
}

void Section::Reset() {
  page_->SetIndexInitial(0);
  margins_->SetIndexInitial(0);
  pageNumbering_->SetIndexInitial(0);
  generalSettings_->SetIndexInitial(0);
  lineNumbering_->SetIndexInitial(0);
  columns_->SetIndexInitial(0);
  footNote_->SetIndexInitial(FootNoteInfoCache::DefaultFootNoteItemIndex());
  endNote_->SetIndexInitial(FootNoteInfoCache::DefaultEndNoteItemIndex());
}

bool Section::IsHidden() const {
  if (FirstParagraphIndex() < 0) return false;
  const auto& paragraphs =
      static_cast<SimplePieceTable*>(DocumentModel()->MainPart())->Paragraphs();
  for (int32_t i = FirstParagraphIndex(); i <= LastParagraphIndex(); ++i)
    if (!paragraphs.GetItem(i)->IsHidden()) return false;
  return true;
}

}  // namespace qv::wp
