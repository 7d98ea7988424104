// The main document's collections and defaults, its rebuild and the sub-documents it hands
// out; the story being edited, the caret and the selection; sections; loading, saving and
// the whole content; the clipboard, protection and mail merge.
#include "wordprocessor/api/native_document.h"

#include <algorithm>

#include "core/file_utils.h"
#include "core/stream.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/native_selections.h"
#include "wordprocessor/api/numbering_lists.h"
#include "wordprocessor/api/sections.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/import_export_helpers.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/numbering/default_numbering_lists.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/server/document_server.h"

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
  ++rebuilds_;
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
  selections_.reset();
  NativeSubDocument::DestroyObjects();
}

void NativeDocument::InitializeCore() {
  NativeSubDocument::InitializeCore();
  PopulateSections();
}

void NativeDocument::PopulateSections() {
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
  heldActiveSubDocument_.reset();
  InvalidateNumberingLists();
  NativeSubDocument::FinalizeCore();
}

void NativeDocument::SubscribeEventsCore() {
  NativeSubDocument::SubscribeEventsCore();
  auto* api = dynamic_cast<InternalAPI*>(GetInternalAPI());
  if (!api) return;
  documentReplacedToken_ = api->OnDocumentReplaced.Add([this](void*, EventArgs&) { Rebuild(); });
  documentClearedToken_ =
      GetDocumentModel()->OnInnerDocumentCleared.Add([this](void*, EventArgs&) { Rebuild(); });
  sectionInsertedToken_ = api->OnSectionInsertedEvent.Add([this](void*, SectionEventArgs& args) {
    if (sectionEventsHeld_) return;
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
    if (sectionEventsHeld_) return;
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
  GetDocumentModel()->OnInnerDocumentCleared.Remove(documentClearedToken_);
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

// The story being edited.

std::shared_ptr<NativeSubDocument> NativeDocument::ActiveSubDocument() {
  CheckValid(this);
  auto* active = static_cast<PieceTable*>(GetDocumentModel()->GetActivePieceTableCore());
  if (!active || active == GetPieceTable() || !active->ContentType()) return Self();
  const ContentTypeBase& story = *active->ContentType();
  if (story.IsHeaderFooter() || story.IsTextBox() || story.IsNote())
    return CreateSubDocument(active);
  return Self();
}

std::shared_ptr<NativeSubDocument> NativeDocument::Self() {
  // Sharing the owner's count when the document is held by a shared pointer (as its server
  // holds it); otherwise not owning, and whoever made the document keeps it alive.
  if (std::shared_ptr<NativeSubDocument> self = weak_from_this().lock()) return self;
  return std::shared_ptr<NativeSubDocument>(std::shared_ptr<void>(), this);
}

NativeSubDocument* NativeDocument::HeldActiveSubDocument() {
  std::shared_ptr<NativeSubDocument> active = ActiveSubDocument();
  if (active.get() == this) return this;
  if (!heldActiveSubDocument_ || !heldActiveSubDocument_->IsValid() ||
      heldActiveSubDocument_->GetPieceTable() != active->GetPieceTable())
    heldActiveSubDocument_ = std::move(active);
  return heldActiveSubDocument_.get();
}

std::unique_ptr<NativeDocumentPosition> NativeDocument::CaretPosition() {
  CheckValid(this);
  NativeSubDocument* story = HeldActiveSubDocument();
  const wp::Selection& selection = *GetDocumentModel()->GetSelection();
  return std::make_unique<NativeDocumentPosition>(
      story, DocumentModelPosition::FromLogPosition(story->GetPieceTable(), selection.End()));
}

void NativeDocument::SetCaretPosition(const NativeDocumentPosition& position) {
  CheckValid(this);
  NativeSubDocument* story = HeldActiveSubDocument();
  story->CheckDocumentPosition(position);
  const int32_t at =
      std::min(position.LogPosition(), story->GetPieceTable()->DocumentEndLogPosition());
  SetSelectionCore(at, at, true);
}

std::unique_ptr<NativeDocumentRange> NativeDocument::Selection() {
  CheckValid(this);
  NativeSubDocument* story = HeldActiveSubDocument();
  const wp::Selection& selection = *GetDocumentModel()->GetSelection();
  PieceTable* pieceTable = story->GetPieceTable();
  return std::make_unique<NativeDocumentRange>(
      story, DocumentModelPosition::FromLogPosition(pieceTable, selection.NormalizedStart()),
      DocumentModelPosition::FromLogPosition(pieceTable, selection.NormalizedEnd()));
}

void NativeDocument::SetSelection(const NativeDocumentRange& range) {
  CheckValid(this);
  HeldActiveSubDocument()->CheckDocumentRange(range);
  SetSelectionCore(range.Start().LogPosition(), range.End().LogPosition(), true);
}

void NativeDocument::SetSelectionCore(int32_t start, int32_t end, bool forceUpdateTableSelection) {
  CheckValid(this);
  wp::DocumentModel& model = *GetDocumentModel();
  model.BeginUpdate();
  try {
    wp::Selection& selection = *model.GetSelection();
    const int32_t documentEnd = selection.PieceTable()->DocumentEndLogPosition();
    const int32_t from = std::clamp(start, 0, documentEnd);
    const int32_t to = std::clamp(end, 0, documentEnd + 1);
    selection.BeginUpdate();
    try {
      selection.ClearMultiSelection();
      selection.SetStart(from);
      selection.SetEnd(to);
      selection.SetStartCell(from);
      if (from != to && forceUpdateTableSelection) {
        selection.UpdateTableSelectionEnd(to, false);
        selection.UpdateTableSelectionStart(from);
      }
    } catch (...) {
      selection.EndUpdate();
      throw;
    }
    selection.EndUpdate();
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

const std::shared_ptr<NativeSelectionCollection>& NativeDocument::Selections() {
  CheckValid(this);
  if (!selections_) selections_ = std::make_shared<NativeSelectionCollection>(this);
  return selections_;
}

// Sections.

std::shared_ptr<NativeSection> NativeDocument::InsertSection(
    const NativeDocumentPosition& position) {
  CheckValid(this);
  CheckDocumentPosition(position);
  const int32_t at = NormalizeLogPosition(position.LogPosition());
  const int32_t index = GetDocumentModel()->FindSectionIndex(at);
  GetDocumentModel()->InsertSection(at, false);
  if (index < 0 || index >= sections_->Count()) return nullptr;
  return std::static_pointer_cast<NativeSection>(sections_->GetItem(index));
}

std::shared_ptr<NativeSection> NativeDocument::AppendSection() {
  CheckValid(this);
  GetDocumentModel()->InsertSection(GetPieceTable()->DocumentEndLogPosition(), false);
  if (sections_->Count() == 0) return nullptr;
  return std::static_pointer_cast<NativeSection>(sections_->GetItem(sections_->Count() - 1));
}

std::shared_ptr<NativeSection> NativeDocument::GetSection(const NativeDocumentPosition* position) {
  CheckValid(this);
  wp::DocumentModel& model = *GetDocumentModel();
  PieceTable* story = position ? position->Document()->GetPieceTable()
                               : static_cast<PieceTable*>(model.GetActivePieceTableCore());
  if (!story || story->DocumentModel() != &model)
    RaiseInvalidOperation(GetResString(sqeRichTextExceptionDocumentPositionDoesntMatchDocument));
  int32_t index = -1;
  if (story->ContentType() && story->ContentType()->IsHeaderFooter()) {
    index = static_cast<const SectionHeaderFooterBase*>(story->ContentType())->GetSectionIndex();
  } else if (position) {
    CheckDocumentPosition(*position);
    index = model.FindSectionIndex(position->LogPosition());
  } else if (story == GetPieceTable()) {
    index = model.FindSectionIndex(model.GetSelection()->End());
  }
  if (index < 0 || index >= sections_->Count()) return nullptr;
  return std::static_pointer_cast<NativeSection>(sections_->GetItem(index));
}

// The whole content.

template <typename Action>
void NativeDocument::ReplaceContent(Action replace) {
  CheckValid(this);
  const uint64_t rebuildsBefore = rebuilds_;
  ++sectionEventsHeld_;
  auto resume = [&] {
    --sectionEventsHeld_;
    if (rebuilds_ != rebuildsBefore || !IsValid()) return;
    // No replacement came: the section list follows whatever the model holds now.
    const CustomSectionCollection& sections = *GetDocumentModel()->Sections();
    bool inStep = sections.Count() == sections_->Count();
    for (int32_t i = 0; inStep && i < sections.Count(); ++i)
      inStep = std::static_pointer_cast<NativeSection>(sections_->GetItem(i))->InnerSection() ==
               sections.Items(i);
    if (inStep) return;
    for (int32_t i = 0; i < sections_->Count(); ++i)
      std::static_pointer_cast<NativeSection>(sections_->GetItem(i))->SetIsValid(false);
    sections_->Clear();
    PopulateSections();
  };
  try {
    replace();
  } catch (...) {
    resume();
    throw;
  }
  resume();
}

namespace {

InternalAPI& FullInternalAPI(const NativeSubDocument& document) {
  auto* api = dynamic_cast<InternalAPI*>(document.GetInternalAPI());
  if (!api) RaiseInvalidOperation(u"Could not find service: InternalAPI");
  return *api;
}

}  // namespace

std::vector<uint8_t> NativeDocument::DocBytes() {
  CheckValid(this);
  RaiseUnsupportedFormat();
}

std::vector<uint8_t> NativeDocument::OpenXmlBytes() {
  CheckValid(this);
  return FullInternalAPI(*this).OpenXmlBytes();
}

core::String NativeDocument::RtfText() {
  CheckValid(this);
  return FullInternalAPI(*this).RtfText();
}

core::String NativeDocument::Text() {
  CheckValid(this);
  return FullInternalAPI(*this).Text();
}

void NativeDocument::SetDocBytes(const std::vector<uint8_t>&) {
  CheckValid(this);
  RaiseUnsupportedFormat();
}

void NativeDocument::SetOpenXmlBytes(const std::vector<uint8_t>& value) {
  ReplaceContent([&] { FullInternalAPI(*this).SetOpenXmlBytes(value); });
}

void NativeDocument::SetRtfText(const core::String& value) {
  ReplaceContent([&] { FullInternalAPI(*this).SetRtfText(value); });
}

void NativeDocument::SetText(const core::String& value) {
  ReplaceContent([&] { FullInternalAPI(*this).SetText(value); });
}

void NativeDocument::CreateNewDocument() {
  CheckValid(this);
  GetInternalAPI()->CreateNewDocument();
}

void NativeDocument::LoadDocument(const core::String& fileName, RichTextDocumentFormat format) {
  LoadDocument(fileName, format, fileName);
}

void NativeDocument::LoadDocument(const core::String& fileName, RichTextDocumentFormat format,
                                  const core::String& sourceUri) {
  CheckValid(this);
  if (format == RichTextDocumentFormat::Undefined)
    format = GetDocumentModel()->AutodetectDocumentFormat(fileName, true);
  if (format == RichTextDocumentFormat::Doc) RaiseUnsupportedFormat();
  core::MemoryStream stream(core::ReadFileBytes(fileName));
  LoadDocumentCore(stream, format, sourceUri);
}

void NativeDocument::LoadDocument(core::Stream& stream, RichTextDocumentFormat format) {
  LoadDocumentCore(stream, format, core::String());
}

void NativeDocument::LoadDocument(core::Stream& stream, RichTextDocumentFormat format,
                                  const core::String& sourceUri) {
  LoadDocumentCore(stream, format, sourceUri);
}

void NativeDocument::LoadDocumentCore(core::Stream& stream, RichTextDocumentFormat format,
                                      const core::String& sourceUri) {
  CheckValid(this);
  if (format == RichTextDocumentFormat::Doc) RaiseUnsupportedFormat();
  wp::DocumentModel& model = *GetDocumentModel();
  DocumentImportManagerService* service = model.GetImportManagerService();
  if (!service) RaiseInvalidOperation(u"Could not find service: IqeDocumentImportManagerService");
  ReplaceContent([&] { DocumentImportHelper(&model).Import(stream, format, sourceUri, service); });
}

void NativeDocument::SaveDocument(const core::String& fileName, RichTextDocumentFormat format) {
  CheckValid(this);
  if (format == RichTextDocumentFormat::Doc) RaiseUnsupportedFormat();
  core::MemoryStream stream;
  InnerRichTextDocumentServer::SaveDocumentCore(*GetDocumentModel(), stream, format, fileName);
  core::WriteFileAtomic(fileName, stream.Data());
}

void NativeDocument::SaveDocument(core::Stream& stream, RichTextDocumentFormat format) {
  CheckValid(this);
  if (format == RichTextDocumentFormat::Doc) RaiseUnsupportedFormat();
  InnerRichTextDocumentServer::SaveDocumentCore(*GetDocumentModel(), stream, format,
                                                core::String());
}

// Protection, encryption, variables and mail merge.

bool NativeDocument::IsEmpty() const {
  CheckValid(this);
  return GetDocumentModel()->IsEmpty();
}

bool NativeDocument::IsDocumentProtected() const {
  CheckValid(this);
  return GetDocumentModel()->ProtectionProperties().EnforceProtection();
}

void NativeDocument::Protect(const core::String& password) {
  CheckValid(this);
  GetDocumentModel()->EnforceDocumentProtection(password);
}

void NativeDocument::Unprotect() {
  CheckValid(this);
  GetDocumentModel()->ForceRemoveDocumentProtection();
}

void NativeDocument::SetEncryptionPassword(const core::String& password) {
  CheckValid(this);
  GetDocumentModel()->EncryptionProperties().SetPassword(password);
}

bool NativeDocument::HasEncryptionPassword() const {
  CheckValid(this);
  return GetDocumentModel()->EncryptionProperties().IsEncrypted();
}

DocumentVariableCollection& NativeDocument::DocumentVariables() const {
  CheckValid(this);
  return GetDocumentModel()->Variables();
}

std::shared_ptr<IRichTextMailMergeOptions> NativeDocument::CreateMailMergeOptions() {
  CheckValid(this);
  return Server() ? Server()->CreateMailMergeOptions() : nullptr;
}

void NativeDocument::MailMerge(const core::String& fileName, RichTextDocumentFormat format) {
  CheckValid(this);
  if (Server()) Server()->MailMerge(fileName, format);
}

void NativeDocument::MailMerge(core::Stream& stream, RichTextDocumentFormat format) {
  CheckValid(this);
  if (Server()) Server()->MailMerge(stream, format);
}

void NativeDocument::MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options,
                               const core::String& fileName, RichTextDocumentFormat format) {
  CheckValid(this);
  if (Server()) Server()->MailMerge(options, fileName, format);
}

void NativeDocument::MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options,
                               core::Stream& stream, RichTextDocumentFormat format) {
  CheckValid(this);
  if (Server()) Server()->MailMerge(options, stream, format);
}

}  // namespace qv::wp
