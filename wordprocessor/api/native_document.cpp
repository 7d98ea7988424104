// The main document's collections and defaults, its rebuild and the sub-documents it hands
// out.
#include "wordprocessor/api/native_document.h"

#include <algorithm>

#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/numbering_lists.h"
#include "wordprocessor/api/sections.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/formats/server/document_server.h"
#include "wordprocessor/model/numbering/default_numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"

namespace qv::wp {

NativeDocument::NativeDocument(PieceTable* mainPieceTable, RichTextDocumentUnit unit)
    : NativeDocument(mainPieceTable, nullptr, unit) {}

NativeDocument::NativeDocument(PieceTable* mainPieceTable, InnerRichTextDocumentServer* server)
    : NativeDocument(mainPieceTable, server,
                     server ? server->MeasurementUnit() : RichTextDocumentUnit::Document) {}

NativeDocument::NativeDocument(PieceTable* mainPieceTable, InnerRichTextDocumentServer* server,
                               RichTextDocumentUnit unit)
    : NativeSubDocument(mainPieceTable, server, unit, DeferredStart{}),
      characterStyles_(std::make_shared<NativeCharacterStyleCollection>(this)),
      paragraphStyles_(std::make_shared<NativeParagraphStyleCollection>(this)),
      tableStyles_(std::make_shared<NativeTableStyleCollection>(this)),
      numberingLists_(std::make_shared<NativeNumberingListCollection>(this)),
      abstractNumberingLists_(std::make_shared<NativeAbstractNumberingListCollection>(this)) {
  SetMainDocument(this);
  defaultTableProperties_ = NativeProperties::GetDefaultTableProperties(
      this, &GetDocumentModel()->GetDefaultTableProperties());
  Start();
}

NativeDocument::~NativeDocument() {
  Stop();
}

std::shared_ptr<IRichTextDocument> NativeDocument::AsRichTextDocument(
    const std::shared_ptr<NativeDocument>& document) {
  if (!document) return nullptr;
  return std::shared_ptr<IRichTextDocument>(document, &document->serverLink_);
}

NativeDocument* NativeDocument::FromRichTextDocument(const IRichTextDocument* document) {
  const auto* link = dynamic_cast<const ServerLink*>(document);
  return link ? link->Owner() : nullptr;
}

CustomDocumentModel* NativeDocument::ServerLink::GetDocumentModel() const {
  return owner_->GetDocumentModel();
}

std::shared_ptr<NativeSubDocument> NativeDocument::CreateSubDocument(PieceTable* pieceTable) {
  CheckValid(this);
  auto document = std::make_shared<NativeSubDocument>(pieceTable, Server());
  document->SetMainDocument(this);
  // Dropping the expired entries on the way keeps the list as long as the live ones.
  std::erase_if(subDocuments_, [](const auto& entry) { return entry.expired(); });
  subDocuments_.push_back(document);
  return document;
}

void NativeDocument::Rebuild() {
  Finalize();
  DestroyObjects();
  CreateObjects();
  Initialize();
}

void NativeDocument::UnitsChanged() {
  if (Server()) UpdateUnitConverter(Server()->MeasurementUnit());
}

const std::shared_ptr<NativeSectionCollection>& NativeDocument::Sections() const {
  CheckValid(this);
  return sections_;
}

void NativeDocument::CreateObjects() {
  NativeSubDocument::CreateObjects();
  sections_ = std::make_shared<NativeSectionCollection>();
}

void NativeDocument::DestroyObjects() {
  sections_.reset();
  NativeSubDocument::DestroyObjects();
}

void NativeDocument::InitializeCore() {
  NativeSubDocument::InitializeCore();
  const CustomSectionCollection& sections = *GetDocumentModel()->Sections();
  for (int32_t i = 0; i < sections.Count(); ++i)
    sections_->Add(std::make_shared<NativeSection>(this, static_cast<Section*>(sections.Items(i))));
}

void NativeDocument::FinalizeCore() {
  if (sections_) {
    for (int32_t i = 0; i < sections_->Count(); ++i) {
      auto section = std::static_pointer_cast<NativeSection>(sections_->GetItem(i));
      section->CloseOpenUpdates();
      section->SetIsValid(false);
    }
    sections_->Clear();
  }
  // The stories of the other sub-documents belong to this content: they end with it.
  for (const auto& entry : subDocuments_)
    if (auto document = entry.lock()) document->Finalize();
  subDocuments_.clear();
  InvalidateNumberingLists();
  NativeSubDocument::FinalizeCore();
}

void NativeDocument::SubscribeEventsCore() {
  NativeSubDocument::SubscribeEventsCore();
  auto* api = dynamic_cast<InternalAPI*>(GetInternalAPI());
  if (!api) return;
  documentReplacedToken_ = api->OnDocumentReplaced.Add([this](void*, EventArgs&) { Rebuild(); });
  sectionInsertedToken_ = api->OnSectionInsertedEvent.Add([this](void*, SectionEventArgs& args) {
    const CustomSectionCollection& sections = *GetDocumentModel()->Sections();
    const int32_t index = args.SectionIndex();
    if (index < 0 || index >= sections.Count()) return;
    auto section =
        std::make_shared<NativeSection>(this, static_cast<Section*>(sections.Items(index)));
    if (index >= sections_->Count())
      sections_->Add(std::move(section));
    else
      sections_->Insert(index, std::move(section));
  });
  sectionRemovedToken_ = api->OnSectionRemovedEvent.Add([this](void*, SectionEventArgs& args) {
    const int32_t index = args.SectionIndex();
    if (index < 0 || index >= sections_->Count()) return;
    std::static_pointer_cast<NativeSection>(sections_->GetItem(index))->SetIsValid(false);
    sections_->Delete(index);
  });
}

void NativeDocument::UnsubscribeEventsCore() {
  NativeSubDocument::UnsubscribeEventsCore();
  auto* api = dynamic_cast<InternalAPI*>(GetInternalAPI());
  if (!api) return;
  api->OnDocumentReplaced.Remove(documentReplacedToken_);
  api->OnSectionInsertedEvent.Remove(sectionInsertedToken_);
  api->OnSectionRemovedEvent.Remove(sectionRemovedToken_);
}

std::shared_ptr<IRichTextCharacterPropertiesBase> NativeDocument::DefaultCharacterProperties() {
  return NativeProperties::GetDefaultCharacterProperties(
      &GetDocumentModel()->DefaultCharacterProperties());
}

std::shared_ptr<IRichTextParagraphPropertiesBase> NativeDocument::DefaultParagraphProperties() {
  return NativeProperties::GetDefaultParagraphProperties(
      this, &GetDocumentModel()->DefaultParagraphProperties());
}

void NativeDocument::InvalidateNumberingLists() {
  numberingLists_->Invalidate();
  abstractNumberingLists_->Invalidate();
}

wp::DocumentModel* NativeDocument::DocumentModelTemplate() {
  if (Server()) return Server()->DocumentModelTemplate();
  if (!ownTemplateDocument_)
    ownTemplateDocument_ = DefaultNumberingListHelper::CreateTemplateDocument(*GetDocumentModel());
  return ownTemplateDocument_.get();
}

}  // namespace qv::wp
