// The document-level tables of an RTF import and the section values being collected.
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"

#include "platform/text/code_pages.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// Supplies the fallback answers and starting values of an import. A font number that is not in the
// table resolves to the default font prepared here, so a lookup has an entry to return even when
// the table is empty. The document properties create one set of section values and fill it from
// the model's caches, so the model must have its caches ready by then. Section values own their
// parts, and Assign copies contents from one set to another.
RtfFontInfoCollection::RtfFontInfoCollection() {
  defaultFontInfo_.Name = u"Times New Roman";
  defaultFontInfo_.ID = 2147483647;
  defaultFontInfo_.Charset = -1;
}

// The reference may point into the vector, so it must not be kept across a later Add, which can
// move the entries.
const RtfFontInfo& RtfFontInfoCollection::GetRtfFontInfoById(int32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? defaultFontInfo_ : items_[static_cast<size_t>(it->second)];
}

void RtfFontInfoCollection::Add(const RtfFontInfo& info) {
  // The count is taken before the push, so it is the index of the new entry: with two fonts
  // stored, the third gets 2. An earlier entry with the same ID stays reachable by index.
  byId_[info.ID] = Count();
  items_.push_back(info);
}

RtfSectionFormattingInfo::RtfSectionFormattingInfo(DocumentModel*)
    : columns_(std::make_unique<ColumnsInfo>()),
      general_(std::make_unique<wp::GeneralSectionInfo>()),
      footNote_(std::make_unique<FootNoteInfo>()),
      endNote_(std::make_unique<FootNoteInfo>()),
      lineNumbering_(std::make_unique<LineNumberingInfo>()),
      margins_(std::make_unique<MarginsInfo>()),
      page_(std::make_unique<PageInfo>()),
      pageNumbering_(std::make_unique<PageNumberingInfo>()) {}

RtfSectionFormattingInfo::~RtfSectionFormattingInfo() = default;

void RtfSectionFormattingInfo::InitializeDefault(DocumentModel* documentModel) {
  DocumentCache& cache = documentModel->Cache();
  margins_->CopyFrom(cache.GetMarginsInfoCache().DefaultItem());
  pageNumbering_->CopyFrom(cache.GetPageNumberingInfoCache().DefaultItem());
  general_->CopyFrom(cache.GetGeneralSectionInfoCache().DefaultItem());
  lineNumbering_->CopyFrom(cache.GetLineNumberingInfoCache().DefaultItem());
  columns_->CopyFrom(cache.GetColumnsInfoCache().DefaultItem());
  // Footnote and endnote defaults sit in one cache under two different indexes.
  FootNoteInfoCache& notes = cache.GetFootNoteInfoCache();
  footNote_->CopyFrom(notes.GetItem(FootNoteInfoCache::DefaultFootNoteItemIndex()));
  endNote_->CopyFrom(notes.GetItem(FootNoteInfoCache::DefaultEndNoteItemIndex()));
}

// Copies into the existing objects, so references obtained from Page() or Margins() stay valid.
void RtfSectionFormattingInfo::Assign(const RtfSectionFormattingInfo& source) {
  page_->CopyFrom(*source.page_);
  footNote_->CopyFrom(*source.footNote_);
  lineNumbering_->CopyFrom(*source.lineNumbering_);
  margins_->CopyFrom(*source.margins_);
  columns_->CopyFrom(*source.columns_);
  pageNumbering_->CopyFrom(*source.pageNumbering_);
  general_->CopyFrom(*source.general_);
  endNote_->CopyFrom(*source.endNote_);
}

void RtfSectionFormattingInfo::EnsureCurrentColumn() {
  // The index must not be negative. With index 2 and no columns, three are added; a column that
  // already exists is kept.
  while (static_cast<int32_t>(columns_->Columns.size()) <= CurrentColumnIndex)
    columns_->Columns.push_back(ColumnInfo());
}

void RtfSectionFormattingInfo::SetCurrentColumnWidth(int32_t value) {
  EnsureCurrentColumn();
  columns_->Columns[static_cast<size_t>(CurrentColumnIndex)].Width = value;
}

void RtfSectionFormattingInfo::SetCurrentColumnSpace(int32_t value) {
  EnsureCurrentColumn();
  columns_->Columns[static_cast<size_t>(CurrentColumnIndex)].Space = value;
}

RtfDocumentProperties::RtfDocumentProperties(DocumentModel* documentModel)
    : DefaultCodePage(platform::text::DefaultRtfCodePage()),
      defaultSection_(std::make_unique<RtfSectionFormattingInfo>(documentModel)) {
  defaultSection_->InitializeDefault(documentModel);
}

RtfDocumentProperties::~RtfDocumentProperties() = default;

}  // namespace qv::wp
