// The document's load sequence and its recovery.
#include "pdf/model/document.h"

#include <algorithm>
#include <unordered_set>

#include "core/exception.h"
#include "core/file_utils.h"
#include "pdf/model/catalog.h"
#include "pdf/model/content/view_state.h"
#include "pdf/model/document_information.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writing_context.h"
#include "pdf/model/forms/form.h"
#include "pdf/model/optional_content.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/text_search.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/file_parser.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/objects/utils.h"
#include "platform/threading/ui_thread.h"

namespace qv::pdf {

namespace document_detail {

// An offset of the file as a trailer states it. Integers wrap at 32 bits in PDF syntax,
// so an offset between 2 and 4 GiB reads negative: it is taken back as unsigned.
int64_t TrailerOffset(const PDFDictionary& trailer, core::StringView key) {
  const PDFBase* value = trailer.GetValue(key);
  if (!value || value->ObjectType() != PDFBaseType::Integer) return kNotSetValue;
  const int32_t offset = static_cast<const PDFInteger*>(value)->Value();
  if (!IsIntegerValid(offset)) return kNotSetValue;
  return offset >= 0 ? offset : static_cast<int64_t>(static_cast<uint32_t>(offset));
}

// The objects the scan found in the file and those found in object streams, by offset.
std::vector<PDFScannedObject> InFileOrder(std::vector<PDFScannedObject> plain,
                                          const std::vector<PDFScannedObject>& inStreams) {
  plain.insert(plain.end(), inStreams.begin(), inStreams.end());
  std::stable_sort(
      plain.begin(), plain.end(),
      [](const PDFScannedObject& a, const PDFScannedObject& b) { return a.Offset < b.Offset; });
  return plain;
}

}  // namespace document_detail

namespace dd = document_detail;

PDFDocument::PDFDocument() : onUiThread_(platform::threading::IsUiThread()) {
  Clear();
}

void PDFDocument::AddListener(IPDFDocumentListener* listener) {
  if (listener) listeners_.push_back(listener);
}

void PDFDocument::RemoveListener(IPDFDocumentListener* listener) {
  std::erase(listeners_, listener);
}

void PDFDocument::EndUpdate() {
  --lockCount_;
  ProcessChanges();
}

bool PDFDocument::OnForeignThread() const {
  // Only the user-interface thread has a queue to hand work to.
  return onUiThread_ && !platform::threading::IsUiThread();
}

void PDFDocument::AddForeignChanges(PDFDocumentChanges changes) {
  {
    std::lock_guard lock(foreignChangesMutex_);
    const bool queued = foreignChanges_ != 0;
    foreignChanges_ |= changes;
    if (queued) return;
  }
  platform::threading::PostToUiThread(this, [this] {
    PDFDocumentChanges taken = 0;
    {
      std::lock_guard lock(foreignChangesMutex_);
      std::swap(taken, foreignChanges_);
    }
    if (taken) AddChanges(taken);
  });
}

void PDFDocument::AddChanges(PDFDocumentChanges changes) {
  if (OnForeignThread()) return AddForeignChanges(changes);
  const PDFDocumentChanges before = changes_;
  changes_ |= changes;
  if (changes_ != before) ProcessChanges();
}

PDFForm& PDFDocument::Form() {
  if (!form_) form_ = std::make_unique<PDFForm>(*this);
  return *form_;
}

void PDFDocument::ReleaseFormFields() {
  if (form_) form_->Release();
}

void PDFDocument::ProcessChanges() {
  if (lockCount_ > 0) return;
  if (form_) form_->Refresh();
  if (changes_ & kPDFChangeModified) modified_ = true;
  if (needClearedNotification_) {
    modified_ = (changes_ & kPDFChangeModified) != 0;
    needClearedNotification_ = false;
    if (OnUnloaded) OnUnloaded(*this);
  }
  if (needLoadedNotification_ && OnLoaded) {
    needLoadedNotification_ = false;
    OnLoaded(*this);
  }
  if (changes_ != 0) {
    const PDFDocumentChanges changes = changes_;
    if (documentState_) documentState_->Update(changes);
    // A copy: a listener may remove itself while it is told.
    const std::vector<IPDFDocumentListener*> listeners = listeners_;
    for (IPDFDocumentListener* listener : listeners) listener->DocumentChanged(changes);
    if (!IsEmpty() && OnChanged) OnChanged(*this);
    changes_ = 0;
  }
}

PDFDocument::~PDFDocument() {
  platform::threading::RemoveUiThreadWork(this);
  onSearchProgress_ = nullptr;
  textSearch_ = nullptr;
  form_ = nullptr;
}

PDFDocumentTextSearchResult PDFDocument::FindText(core::StringView text) {
  return FindText(text, PDFDocumentTextSearchOptions::Default());
}

PDFDocumentTextSearchResult PDFDocument::FindText(core::StringView text,
                                                  const PDFDocumentTextSearchOptions& options) {
  return FindText(text, options, 0);
}

PDFDocumentTextSearchResult PDFDocument::FindText(core::StringView text,
                                                  const PDFDocumentTextSearchOptions& options,
                                                  int32_t pageIndex) {
  if (!textSearch_) {
    textSearch_ = std::make_unique<PDFDocumentSequentialTextSearch>();
    textSearch_->OnProgress = onSearchProgress_;
  }
  return textSearch_->Find(this, text, options, pageIndex);
}

void PDFDocument::FindText(core::StringView text, const PDFDocumentTextSearchOptions& options,
                           PDFPageTextRanges& foundRanges) {
  PDFDocumentContinuousTextSearch search;
  search.OnProgress = onSearchProgress_;
  search.Find(this, text, options, 0);
  foundRanges = search.FoundRanges();
}

void PDFDocument::SetOnSearchProgress(PDFDocumentTextSearchProgressEvent handler) {
  onSearchProgress_ = std::move(handler);
  if (textSearch_) textSearch_->OnProgress = onSearchProgress_;
}

PDFDocumentParser& PDFDocument::Parser() const {
  return repository_->Parser();
}

PDFEncryptionInfo* PDFDocument::EncryptionInfo() const {
  return repository_->SecurityHandler();
}

int64_t PDFDocument::FileSize() const {
  return static_cast<int64_t>(repository_->File().size());
}

bool PDFDocument::AllowContentExtraction() const {
  const PDFEncryptionInfo* handler = EncryptionInfo();
  return !handler || handler->AllowContentExtraction();
}

bool PDFDocument::AllowPrinting() const {
  const PDFEncryptionInfo* handler = EncryptionInfo();
  return !handler || handler->AllowPrinting();
}

int32_t PDFDocument::PageCount() const {
  return modelCatalog_ ? modelCatalog_->Pages().Count() : 0;
}

PDFPageList& PDFDocument::Pages() const {
  if (!modelCatalog_) modelCatalog_ = MakeRef<PDFCatalog>(repository_->Parent());
  return modelCatalog_->Pages();
}

PDFDocumentInformation& PDFDocument::DocumentInformation() const {
  if (!documentInformation_) {
    documentInformation_ = MakeRef<PDFDocumentInformation>(repository_->Parent());
    documentInformation_->SetFileName(fileName_);
    documentInformation_->SetFileSize(FileSize());
    documentInformation_->SetVersion(version_);
  }
  return *documentInformation_;
}

void PDFDocument::Append(const core::String& fileName) {
  if (IsEmpty()) return LoadFromFile(fileName);
  PDFDocument source;
  source.LoadFromFile(fileName);
  Append(source);
}

void PDFDocument::Append(core::Stream& stream) {
  if (IsEmpty()) return LoadFromStream(stream);
  PDFDocument source;
  source.LoadFromStream(stream);
  Append(source);
}

void PDFDocument::Append(PDFDocument& source) {
  std::vector<int32_t> indexes(static_cast<size_t>(source.PageCount()));
  for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<int32_t>(i);
  BeginUpdate();
  try {
    ClonePages(source, indexes, PageCount(), true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void PDFDocument::ClonePages(PDFDocument& source, std::span<const int32_t> indexes,
                             int32_t position, bool withDocumentObjects) {
  if (indexes.empty()) return;
  PDFPageList& pages = Pages();
  const int32_t first = pages.Count();
  PDFCloningContext context(*repository_);
  for (const int32_t index : indexes) {
    if (index < 0 || index >= source.PageCount()) continue;
    context.CloneTo(source.Pages().GetPage(index), [&pages](PDFBase* copy) {
      auto* dictionary = dynamic_cast<PDFDictionary*>(copy);
      if (!dictionary) return;
      const Ref<PDFPage> page = MakeRef<PDFPage>(&pages.NodeList());
      page->Read(dictionary);
      pages.AddPage(page.get());
    });
  }
  std::vector<int32_t> added;
  for (int32_t i = first; i < pages.Count(); ++i) added.push_back(i);
  if (added.empty()) return;
  position = std::max(position, 0);
  if (position < first) pages.MovePages(added, position);
  AddChanges(kPDFChangeModified | kPDFChangeLayout | (withDocumentObjects ? kPDFChangeData : 0));
}

PDFDocumentState& PDFDocument::DocumentState() {
  if (!documentState_) documentState_ = CreateDocumentState();
  return *documentState_;
}

std::unique_ptr<PDFDocumentState> PDFDocument::CreateDocumentState() {
  return std::make_unique<PDFDocumentState>(*this);
}

void PDFDocument::RecreateRepository(std::vector<uint8_t> file) {
  ReleaseFormFields();
  documentInformation_ = nullptr;
  documentState_ = nullptr;
  modelCatalog_ = nullptr;
  catalog_ = nullptr;
  information_ = nullptr;
  repository_ = MakeRef<PDFDocumentRepository>(std::move(file));
  repository_->OnChanged = [this](PDFDocumentChanges changes) { AddChanges(changes); };
  // A renderer's batch on its own thread leaves the document's count alone: its changes
  // go to the document's own thread.
  repository_->OnBeginBatch = [this] {
    if (!OnForeignThread()) BeginUpdate();
  };
  repository_->OnEndBatch = [this] {
    if (!OnForeignThread()) EndUpdate();
  };
}

void PDFDocument::Clear() {
  DoClearing();
  if (textSearch_) textSearch_->Clear();
  id_ = {};
  encryptionDictionaryNumber_ = kNotSetValue;
  rootObjectNumber_ = kNotSetValue;
  infoObjectNumber_ = kNotSetValue;
  encryptionDictionary_ = nullptr;
  fileName_.clear();
  version_ = PDFVersion::v1_7;
  securityOptions_.Reset();
  signatureOptions_.EmbeddedSignatures.clear();
  usesObjectStreams_ = false;
  RecreateRepository({});
  changes_ = 0;
  needLoadedNotification_ = false;
  needClearedNotification_ = true;
  ProcessChanges();
}

void PDFDocument::LoadFromFile(const core::String& fileName) {
  std::vector<uint8_t> file = core::ReadFileBytes(fileName);
  LoadDocument(std::move(file), fileName);
}

void PDFDocument::LoadFromStream(core::Stream& stream) {
  stream.SetPosition(0);
  LoadDocument(stream.ReadToEnd(), {});
}

void PDFDocument::LoadDocument(std::vector<uint8_t> file, core::String fileName) {
  Clear();
  fileName_ = std::move(fileName);
  RecreateRepository(std::move(file));
  try {
    BeginUpdate();
    Read();
  } catch (...) {
    --lockCount_;
    Clear();
    throw;
  }
  changes_ = 0;
  needLoadedNotification_ = true;
  EndUpdate();
}

void PDFDocument::Read() {
  PDFDocumentParser& parser = Parser();
  int64_t positionOffset = 0;
  bool negativePositionOffset = true;
  try {
    version_ = parser.ReadVersion();
    parser.SaveStartPosition();
    positionOffset = parser.PositionOffset();
    negativePositionOffset = parser.IsNegativePositionOffset();
    ReadCrossReferences();
    ReadDocument(false);
    return;
  } catch (const PDFEncryptionException&) {
    throw;  // no recovery after a password failure
  } catch (const core::Exception&) {
  }
  // The second attempt: rebuild the cross-reference data by scanning the whole file.
  try {
    ReleaseFormFields();
    documentState_ = nullptr;
    modelCatalog_ = nullptr;
    catalog_ = nullptr;
    information_ = nullptr;
    parser.SetPositionOffsets(positionOffset, negativePositionOffset);
    RecoverStructure();
    ReadDocument(true);
  } catch (const PDFAbortException&) {
    PDFUtils::RaiseException(ResourceString(sqePDFDocumentInvalidFormatMessage));
  }
}

void PDFDocument::ReadCrossReferences() {
  PDFDocumentParser& parser = Parser();
  int64_t offset = parser.ReadCrossReferencesOffset();
  if (offset <= 0) return;
  // Objects after the last end-of-file marker found: the newest sections are lost.
  if (parser.ObjectsFollowEndOfFileMarker()) PDFUtils::Abort();
  // A "Prev" that leads back to a section already read ends the chain.
  std::unordered_set<int64_t> visited;
  bool first = true;
  while (offset >= 0 && visited.insert(offset).second) {
    const Ref<PDFDictionary> trailer = parser.ReadTrailer(offset);
    if (first) {
      ReadTrailer(trailer.get());
      first = false;
    }
    if (!trailer) break;
    // A hybrid file's cross-reference stream comes after its table, before "Prev".
    const int64_t hybrid = dd::TrailerOffset(*trailer, u"XRefStm");
    if (hybrid > 0 && visited.insert(hybrid).second) parser.ReadHybridCrossReferenceStream(hybrid);
    offset = dd::TrailerOffset(*trailer, u"Prev");
  }
}

void PDFDocument::ReadTrailer(const PDFDictionary* trailer) {
  if (!trailer) PDFUtils::Abort();
  if (const PDFBase* root = trailer->GetValue(u"Root")) rootObjectNumber_ = root->Number();
  if (const PDFBase* info = trailer->GetValue(u"Info")) infoObjectNumber_ = info->Number();
  // An identifier that is no array (null, a number) is none; missing elements are empty.
  if (const PDFBase* value = trailer->GetValue(u"ID");
      value && value->ObjectType() == PDFBaseType::Array) {
    const auto* array = static_cast<const PDFArray*>(value);
    for (int32_t i = 0; i < std::min(array->Count(), 2); ++i) {
      const PDFBase* element = Repository().ResolveReference(array->Elements(i));
      const auto* text = dynamic_cast<const PDFString*>(element);
      id_[static_cast<size_t>(i)] = text ? text->Bytes() : PDFBytesArray{};
    }
  }
  if (!encryptionDictionary_) {
    PDFBase* encrypt = trailer->GetValue(u"Encrypt");
    if (encrypt && encrypt->ObjectType() == PDFBaseType::Dictionary) {
      encryptionDictionary_ = static_cast<PDFDictionary*>(encrypt);
    } else if (encrypt && !IsIntegerValid(encryptionDictionaryNumber_)) {
      encryptionDictionaryNumber_ = encrypt->Number();
    }
  }
}

void PDFDocument::RecoverStructure() {
  PDFDocumentRepository& repository = Repository();
  PDFDocumentParser& parser = Parser();
  // What the broken skeleton gave is dropped: the rebuilt trailer alone names the
  // document's roots.
  id_ = {};
  rootObjectNumber_ = kNotSetValue;
  infoObjectNumber_ = kNotSetValue;
  encryptionDictionary_ = nullptr;
  encryptionDictionaryNumber_ = kNotSetValue;
  repository.RemoveCorruptedObjects();
  parser.FindObjects();
  if (const Ref<PDFDictionary> trailer = parser.FindRebuiltTrailer()) ReadTrailer(trailer.get());
}

PDFDictionary* PDFDocument::FindRebuiltCatalog(
    const std::vector<PDFScannedObject>& streamCatalogs) {
  const std::vector<PDFScannedObject> candidates =
      dd::InFileOrder(Parser().RebuildScan().Catalogs, streamCatalogs);
  PDFDocumentRepository& repository = Repository();
  // The last complete catalog whose page tree is there.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    try {
      PDFDictionary* catalog = repository.GetDictionary(it->Number);
      const PDFBase* type = catalog ? catalog->GetValue(u"Type") : nullptr;
      if (!type || type->ObjectType() != PDFBaseType::Name ||
          static_cast<const PDFName*>(type)->Value() != u"Catalog" ||
          !catalog->GetDictionary(u"Pages"))
        continue;
      rootObjectNumber_ = it->Number;
      return catalog;
    } catch (const core::Exception&) {
    }
  }
  return nullptr;
}

Ref<PDFDictionary> PDFDocument::CatalogOfScannedPages(
    PDFDictionary* root, const std::vector<PDFScannedObject>& streamPageObjects) {
  const std::vector<PDFScannedObject> candidates =
      dd::InFileOrder(Parser().RebuildScan().PageObjects, streamPageObjects);
  PDFDocumentRepository& repository = Repository();
  // The last page-tree root ("Pages" without a parent) serves; without one, every page
  // found, in file order.
  int32_t treeRoot = kNotSetValue;
  std::vector<int32_t> pages;
  std::unordered_set<int32_t> seen;
  for (const PDFScannedObject& candidate : candidates) {
    if (!seen.insert(candidate.Number).second) continue;
    try {
      PDFDictionary* dictionary = repository.GetDictionary(candidate.Number);
      const PDFBase* type = dictionary ? dictionary->GetValue(u"Type") : nullptr;
      if (!type || type->ObjectType() != PDFBaseType::Name) continue;
      const core::String& name = static_cast<const PDFName*>(type)->Value();
      if (name == u"Page")
        pages.push_back(candidate.Number);
      else if (name == u"Pages" && !dictionary->GetValue(u"Parent"))
        treeRoot = candidate.Number;
    } catch (const core::Exception&) {
    }
  }
  if (!IsIntegerValid(treeRoot) && pages.empty()) return nullptr;
  const Ref<PDFDictionary> catalog = repository.CreateDictionary();
  if (root)
    for (const auto& entry : root->Entries())
      if (entry.Key != u"Pages") catalog->Add(entry.Key, entry.Value.get());
  catalog->Add(u"Type", MakeRef<PDFName>(u"Catalog").get());
  if (IsIntegerValid(treeRoot)) {
    catalog->Add(u"Pages", MakeRef<PDFReference>(treeRoot, 0).get());
  } else {
    const Ref<PDFDictionary> tree = repository.CreateDictionary();
    const Ref<PDFArray> kids = MakeRef<PDFArray>();
    for (const int32_t number : pages) kids->Add(MakeRef<PDFReference>(number, 0).get());
    tree->Add(u"Type", MakeRef<PDFName>(u"Pages").get());
    tree->Add(u"Kids", kids.get());
    tree->Add(u"Count", MakeRef<PDFInteger>(static_cast<int32_t>(pages.size())).get());
    catalog->Add(u"Pages", tree.get());
  }
  return catalog;
}

void PDFDocument::ReadDocument(bool rebuilt) {
  PDFDocumentRepository& repository = Repository();
  if (!encryptionDictionary_ && IsIntegerValid(encryptionDictionaryNumber_)) {
    try {
      encryptionDictionary_ = repository.GetDictionary(encryptionDictionaryNumber_);
    } catch (const core::Exception&) {
      encryptionDictionary_ = nullptr;
    }
    // Without its security handler an encrypted file would show undecrypted bytes; a
    // rebuilt file whose "Encrypt" names nothing readable and that holds no security
    // handler's dictionary is read as it stands.
    if (!encryptionDictionary_ && (!rebuilt || Parser().FoundEncryptionDictionary()))
      PDFUtils::Abort();
  }
  if (rebuilt && !encryptionDictionary_ && Parser().FoundEncryptionDictionary()) PDFUtils::Abort();
  if (encryptionDictionary_) {
    repository.ReadEncryptionInfo(*encryptionDictionary_, id_);
    if (!repository.CheckPassword(passwordAttemptsLimit_, OnGetPassword))
      PDFUtils::RaiseException<PDFEncryptionException>(
          ResourceString(sqePDFDocumentIncorrectPassword));
  }
  PDFScannedStreamObjects streamObjects;
  if (rebuilt)
    streamObjects = repository.EnterObjectStreamElements(Parser().RebuildScan().ObjectStreams);
  // Read before any object of a stream is loaded, while the entries still say where each
  // one lies.
  usesObjectStreams_ = repository.HoldsStreamElements();
  Ref<PDFDictionary> root;
  if (IsIntegerValid(rootObjectNumber_)) {
    try {
      root = repository.GetDictionary(rootObjectNumber_);
    } catch (const core::Exception&) {
      if (!rebuilt) throw;
    }
  }
  if (!root && rebuilt) {
    root = FindRebuiltCatalog(streamObjects.Catalogs);
    // A catalog found without its trailer: no information dictionary, no identifier.
    infoObjectNumber_ = kNotSetValue;
    id_ = {};
  }
  // The page tree is read here, each page's attributes once; page data waits for use.
  Ref<PDFCatalog> catalog = MakeRef<PDFCatalog>(repository.Parent());
  bool read = false;
  if (root) try {
      catalog->Read(root.get());
      read = true;
    } catch (const PDFAbortException&) {
      if (!rebuilt) throw;
    }
  // A rebuilt file whose catalog or page tree is lost: the pages the scan found.
  if (rebuilt && (!read || catalog->Pages().Count() == 0))
    if (const Ref<PDFDictionary> pages =
            CatalogOfScannedPages(root.get(), streamObjects.PageObjects)) {
      root = pages;
      catalog = MakeRef<PDFCatalog>(repository.Parent());
      catalog->Read(root.get());
      read = true;
    }
  if (!root || !read) PDFUtils::Abort();
  catalog_ = root;
  ReleaseFormFields();
  documentState_ = nullptr;
  modelCatalog_ = catalog;
  try {
    repository.SetOptionalContent(PDFOptionalContent::Read(repository, root.get()));
  } catch (const core::Exception&) {
    repository.SetOptionalContent(nullptr);  // an unreadable configuration hides nothing
  }
  // A form that asks for its fields' appearances is read with the document, so that its
  // widgets, drawn on the pages' threads, build them through their fields (a widget not
  // yet linked to its field built an empty one).
  try {
    if (const PDFDictionary* acroForm = root->GetDictionary(u"AcroForm"))
      if (acroForm->GetBoolean(u"NeedAppearances", false)) catalog->Form();
  } catch (const core::Exception&) {
  }
  if (IsIntegerValid(infoObjectNumber_)) information_ = repository.GetDictionary(infoObjectNumber_);
  documentInformation_ = nullptr;
  DocumentInformation().Read(information_.get());
  securityOptions_.Reset();
  signatureOptions_.Reset();
  if (const PDFEncryptionInfo* handler = repository.SecurityHandler()) {
    securityOptions_.Enabled = true;
    securityOptions_.Algorithm = handler->GetType();
    securityOptions_.Permissions = handler->Permissions();
  }
}

bool PDFDocument::CanWriteItsEncryption() const {
  return !securityOptions_.Enabled || securityOptions_.Algorithm != PDFEncryptionAlgorithmType::AES;
}

void PDFDocument::ReplaceUnwritableEncryption(bool keepPassword) {
  if (CanWriteItsEncryption()) return;
  if (!keepPassword) {
    securityOptions_.Enabled = false;
    return;
  }
  securityOptions_.Algorithm = PDFEncryptionAlgorithmType::RC128Bit;
  const PDFEncryptionInfo* handler = Repository().SecurityHandler();
  const core::String password = handler ? handler->AcceptedPassword() : core::String();
  securityOptions_.UserPassword = password;
  if (!password.empty()) {
    securityOptions_.OwnerPassword = password;
    return;
  }
  // Opened without a password: the permissions keep an owner password of their own, drawn
  // from the system's strong random source.
  securityOptions_.OwnerPassword = PDFUtils::GenerateGUID();
}

std::vector<int32_t> PDFGetPageIndexes(const PDFDocument& document,
                                       std::span<const int32_t> indexes, bool oneBased,
                                       int32_t orientationFilter, int32_t pageNumberFilter) {
  std::vector<int32_t> result;
  const PDFPageList& pages = document.Pages();
  for (int32_t index : indexes) {
    if (oneBased) --index;
    if (index < 0 || index >= pages.Count()) continue;
    if (pageNumberFilter == 1 && index % 2 != 0) continue;
    if (pageNumberFilter == 2 && index % 2 == 0) continue;
    if (orientationFilter != 0) {
      const core::PointF size = pages.GetPage(index)->Size();
      const bool portrait = size.Y >= size.X;
      if ((orientationFilter == 1) != portrait) continue;
    }
    result.push_back(index);
  }
  return result;
}

void PDFRotatePages(PDFDocument* document, std::span<const int32_t> indexes,
                    int32_t pageNumberFilter, int32_t orientationFilter, PDFRotationAngle angle) {
  if (!document || angle == PDFRotationAngle::Angle0) return;
  const std::vector<int32_t> kept =
      PDFGetPageIndexes(*document, indexes, false, orientationFilter, pageNumberFilter);
  document->BeginUpdate();
  for (const int32_t index : kept)
    document->Pages().GetPage(index)->Rotate(PDFUtils::ConvertToIntEx(angle));
  document->EndUpdate();
}

}  // namespace qv::pdf
