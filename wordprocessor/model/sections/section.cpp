// Sections of the full model.
#include "wordprocessor/model/sections/section.h"

#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

SectionHeaderFooterBase::SectionHeaderFooterBase(wp::Section* section,
                                                 RichTextHeaderFooterType type)
    : ContentTypeBase(section->DocumentModel()), section_(section), type_(type) {}

Section::Section(CustomDocumentModel* documentModel)
    : SimpleSection(documentModel),
      margins_(std::make_unique<SectionMargins>(documentModel)),
      columns_(std::make_unique<SectionColumns>(documentModel)),
      page_(std::make_unique<SectionPage>(documentModel)),
      generalSettings_(std::make_unique<SectionGeneralSettings>(documentModel)),
      pageNumbering_(std::make_unique<SectionPageNumbering>(documentModel)),
      lineNumbering_(std::make_unique<SectionLineNumbering>(documentModel)),
      footNote_(std::make_unique<SectionFootNote>(documentModel)),
      endNote_(std::make_unique<SectionFootNote>(documentModel)) {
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

namespace {
template <typename T>
T* CreateHeaderFooterStory(Section* section, SectionHeadersFooters<T>& list,
                           RichTextHeaderFooterType type) {
  if (T* existing = list.GetObject(type)) return existing;
  T* created = list.Create(section, type);
  auto* model = static_cast<SimpleDocumentModel*>(section->DocumentModel());
  model->UnsafeEditor().InsertFirstParagraph(static_cast<SimplePieceTable*>(created->PieceTable()));
  return created;
}
}  // namespace

SectionHeader* Section::CreateHeader(RichTextHeaderFooterType type) {
  return CreateHeaderFooterStory(this, headers_, type);
}

SectionFooter* Section::CreateFooter(RichTextHeaderFooterType type) {
  return CreateHeaderFooterStory(this, footers_, type);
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

bool Section::IsHidden() const {
  if (FirstParagraphIndex() < 0) return false;
  const auto& paragraphs =
      static_cast<SimplePieceTable*>(DocumentModel()->MainPart())->Paragraphs();
  for (int32_t i = FirstParagraphIndex(); i <= LastParagraphIndex(); ++i)
    if (!paragraphs.GetItem(i)->IsHidden()) return false;
  return true;
}

}  // namespace qv::wp
