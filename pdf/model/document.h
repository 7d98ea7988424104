// The PDF document as far as opening a file goes: the load sequence from the header to
// the catalog, the recovery of damaged files by a rebuild scan, and the password check of
// encrypted files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/model/security_options.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/referenced_object.h"
#include "pdf/objects/security_handler.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFCatalog;
class PDFCustomField;
class PDFDictionary;
class PDFForm;
class PDFDocumentInformation;
class PDFDocumentState;
class PDFDocumentParser;
class PDFDocumentSequentialTextSearch;
class PDFPageList;
class PDFDocumentRepository;
struct PDFScannedObject;
struct PDFDocumentTextSearchOptions;
struct PDFDocumentTextSearchResult;
struct PDFPageTextRange;
using PDFPageTextRanges = std::vector<PDFPageTextRange>;
class PDFDocument;

// (sender, page index, percent of the pages searched)
using PDFDocumentTextSearchProgressEvent =
    std::function<void(PDFDocument* sender, int32_t pageIndex, int32_t percent)>;

// Told of each set of changes of a document (the viewer registers itself).
class IPDFDocumentListener {
 public:
  virtual ~IPDFDocumentListener() = default;
  virtual void DocumentChanged(PDFDocumentChanges changes) = 0;
};

// Owns one repository over an in-memory copy of the file; the catalog is the "Root"
// dictionary until the model's catalog takes its place. Used from the thread that owns
// it; the repository guards object resolution for other threads.
class PDFDocument {
 public:
  PDFDocument();
  virtual ~PDFDocument();
  PDFDocument(const PDFDocument&) = delete;
  PDFDocument& operator=(const PDFDocument&) = delete;

  // Reads the file whole, then loads it: a file that cannot be read leaves the previous
  // document loaded. A document that fails to load is cleared and the error passes on:
  // PDFEncryptionException with "The password you supplied is not correct." after the
  // allowed attempts, PDFException "The document format is not recognized as valid
  // PDF." when even the rebuild finds no readable document.
  void LoadFromFile(const core::String& fileName);
  // Loads a copy of the whole stream, from its beginning.
  void LoadFromStream(core::Stream& stream);
  void Clear();
  // Adds the pages of another document at the end, in one update, with what they use.
  // A file or stream appended to an empty document is loaded instead; one that fails to
  // load raises and leaves this document as it was.
  void Append(const core::String& fileName);
  void Append(core::Stream& stream);
  void Append(PDFDocument& source);
  // Copies the pages of the source at the indexes (those outside it are left out) into
  // this document's repository and inserts them at the position (clamped into the list).
  // Resources are copied once each and their names kept apart from this document's.
  void ClonePages(PDFDocument& source, std::span<const int32_t> indexes, int32_t position,
                  bool withDocumentObjects);

  PDFDocumentRepository& Repository() const { return *repository_; }
  PDFDocumentParser& Parser() const;
  // The file's security handler, null for a file without encryption.
  PDFEncryptionInfo* EncryptionInfo() const;
  const PDFDocumentID& ID() const { return id_; }
  int32_t RootObjectNumber() const { return rootObjectNumber_; }
  int32_t InfoObjectNumber() const { return infoObjectNumber_; }
  PDFVersion Version() const { return version_; }
  // The catalog dictionary of the file.
  PDFDictionary* CatalogDictionary() const { return catalog_.get(); }
  // The model's catalog read from it, with the page list; null before a load.
  PDFCatalog* Catalog() const { return modelCatalog_.get(); }
  // The pages; an empty list before a load.
  PDFPageList& Pages() const;
  PDFDictionary* Information() const { return information_.get(); }
  // The information read from it, with the file's name, size and version.
  PDFDocumentInformation& DocumentInformation() const;
  // The number of pages the page tree holds.
  int32_t PageCount() const;
  bool AllowContentExtraction() const;
  bool AllowPrinting() const;
  // How often the password event is asked before loading fails; 0 asks without limit.
  int32_t PasswordAttemptsLimit() const { return passwordAttemptsLimit_; }
  void SetPasswordAttemptsLimit(int32_t limit) { passwordAttemptsLimit_ = limit; }
  const PDFSecurityOptions& SecurityOptions() const { return securityOptions_; }
  void SetSecurityOptions(const PDFSecurityOptions& options) { securityOptions_ = options; }
  // Whether a save can encrypt the document as its file is: false for a file read with
  // a handler no save writes (AES; saves encrypt with RC4 only).
  bool CanWriteItsEncryption() const;
  // For such a file: the next saves encrypt with RC4 of 128 bits, keeping the permissions
  // and protected by the password that opened the document (an owner password nobody
  // knows when it opened without one), or, without `keepPassword`, are not encrypted.
  void ReplaceUnwritableEncryption(bool keepPassword);
  PDFSignatureOptions& SignatureOptions() { return signatureOptions_; }
  // Whether saves pack objects into compressed object streams, with a cross-reference
  // stream: set on loading a file that has object streams, off for other files (their
  // readers may predate PDF 1.5) and for a new document. A signing save writes none.
  bool UsesObjectStreams() const { return usesObjectStreams_; }
  void SetUsesObjectStreams(bool value) { usesObjectStreams_ = value; }
  const core::String& FileName() const { return fileName_; }
  int64_t FileSize() const;

  // A full rewrite of the document into the file, through a temporary file that replaces
  // it only when complete; nothing for an empty document. `resetModified` clears
  // Modified afterwards.
  void SaveToFile(const core::String& fileName, bool allowSignatureRemoval = false,
                  bool resetModified = true);
  void SaveToStream(core::Stream& stream, bool allowSignatureRemoval = false,
                    bool resetModified = true);
  // Told of a save's progress.
  std::function<void(PDFDocument&, int32_t)> OnSaveProgress;

  // The next match from the position the document's own search keeps (a new query or new
  // case or whole-word options start over at the page); from page 0 when none is given,
  // with the default options when none are given.
  PDFDocumentTextSearchResult FindText(core::StringView text);
  PDFDocumentTextSearchResult FindText(core::StringView text,
                                       const PDFDocumentTextSearchOptions& options);
  PDFDocumentTextSearchResult FindText(core::StringView text,
                                       const PDFDocumentTextSearchOptions& options,
                                       int32_t pageIndex);
  // Every match of the document, by a search of its own from page 0.
  void FindText(core::StringView text, const PDFDocumentTextSearchOptions& options,
                PDFPageTextRanges& foundRanges);
  // Told of every search's progress; an AbortException from it ends the search.
  const PDFDocumentTextSearchProgressEvent& OnSearchProgress() const { return onSearchProgress_; }
  void SetOnSearchProgress(PDFDocumentTextSearchProgressEvent handler);

  // Asked for a password when the empty one does not open the file.
  PDFGetPasswordEvent OnGetPassword;
  // After a load; after the document was cleared (every load clears first); after each
  // set of changes of a document that is not empty, once the listeners were told.
  std::function<void(PDFDocument&)> OnLoaded;
  std::function<void(PDFDocument&)> OnUnloaded;
  std::function<void(PDFDocument&)> OnChanged;

  void AddListener(IPDFDocumentListener* listener);
  void RemoveListener(IPDFDocumentListener* listener);
  // Changes made between the two are processed once, at the outermost EndUpdate.
  // At the outermost EndUpdate the form model refreshes, then the changes are told.
  void BeginUpdate() { ++lockCount_; }
  void EndUpdate();
  bool InUpdate() const { return lockCount_ > 0; }
  // The form model of the document, made on first use; the same object for the
  // document's life, rebuilt for each document loaded.
  PDFForm& Form();
  // A field of the form model whose value changed, or is about to change (clearing
  // `accept` keeps the old value); not told while the document is inside an update.
  std::function<void(PDFDocument&, PDFCustomField&)> OnFieldEditValueChanged;
  std::function<void(PDFDocument&, PDFCustomField&, const core::String& oldValue,
                     const core::String& newValue, bool& accept)>
      OnFieldEditValueChanging;
  // Adds the changes and processes them when they add to the current set. Changes made on
  // another thread than the document's own (a renderer building an annotation's
  // appearance while it draws a page) are processed on the document's own thread, the
  // user-interface thread, whose listeners (the viewer's state and controls) they reach.
  void AddChanges(PDFDocumentChanges changes);
  // Whether a change that modifies the document came since the load.
  bool Modified() const { return modified_; }
  bool IsEmpty() const { return PageCount() == 0; }
  // The view state over the current catalog, made through CreateDocumentState on first
  // use and made anew when the document sets up another catalog.
  PDFDocumentState& DocumentState();

 protected:
  // A plain state; the viewer makes one with its own caches and Update.
  virtual std::unique_ptr<PDFDocumentState> CreateDocumentState();
  // Called first by Clear (and so by every load), while the old content is still there.
  virtual void DoClearing() {}

 private:
  void RecreateRepository(std::vector<uint8_t> file);
  void LoadDocument(std::vector<uint8_t> file, core::String fileName);
  void Read();
  void ReadCrossReferences();
  void ReadTrailer(const PDFDictionary* trailer);
  void RecoverStructure();
  // `rebuilt`: the table comes from the rebuild scan, whose object streams are entered
  // once the security handler is set up and whose catalogs stand in for a lost "Root".
  void ReadDocument(bool rebuilt);
  PDFDictionary* FindRebuiltCatalog(const std::vector<PDFScannedObject>& streamCatalogs);
  // A catalog (the root's entries but "Pages", when there is a root) whose page tree is
  // the last page-tree root the rebuild scan found, else every page it found; null when
  // it found none.
  Ref<PDFDictionary> CatalogOfScannedPages(PDFDictionary* root,
                                           const std::vector<PDFScannedObject>& streamPageObjects);

  // The document's own search, made on first use and let go before the pages it read.
  std::unique_ptr<PDFDocumentSequentialTextSearch> textSearch_;
  PDFDocumentTextSearchProgressEvent onSearchProgress_;
  Ref<PDFDocumentRepository> repository_;
  // Freed before the repository, with which its pages are registered.
  mutable Ref<PDFCatalog> modelCatalog_;
  // Freed before the catalog whose pages it names.
  std::unique_ptr<PDFDocumentState> documentState_;
  // Freed before the fields and the repository it wraps.
  std::unique_ptr<PDFForm> form_;
  mutable Ref<PDFDocumentInformation> documentInformation_;
  Ref<PDFDictionary> catalog_;
  Ref<PDFDictionary> information_;
  Ref<PDFDictionary> encryptionDictionary_;
  int32_t encryptionDictionaryNumber_;
  PDFDocumentID id_;
  int32_t infoObjectNumber_;
  int32_t rootObjectNumber_;
  int32_t passwordAttemptsLimit_ = 3;
  PDFSecurityOptions securityOptions_;
  PDFSignatureOptions signatureOptions_;
  PDFVersion version_ = PDFVersion::v1_7;
  core::String fileName_;
  std::vector<IPDFDocumentListener*> listeners_;
  int32_t lockCount_ = 0;
  PDFDocumentChanges changes_ = 0;
  // Whether the document was made on the user-interface thread, and the changes other
  // threads made, under their lock until that thread takes them.
  bool onUiThread_;
  std::mutex foreignChangesMutex_;
  PDFDocumentChanges foreignChanges_ = 0;
  bool OnForeignThread() const;
  void AddForeignChanges(PDFDocumentChanges changes);
  bool modified_ = false;
  bool usesObjectStreams_ = false;
  bool needLoadedNotification_ = false;
  bool needClearedNotification_ = false;

  void ProcessChanges();
  // The form model lets go of the fields of the current catalog before it goes.
  void ReleaseFormFields();
  // Before a save: a signed document is kept unless its signatures may go; a signature to
  // add needs its certificate, contact, location and reason.
  void CheckSignatures(bool allowSignatureRemoval);
  // Lists the signature fields of the form that hold a signature value.
  void UpdateEmbeddedSignatures();
  // Writes the document to the stream; a signature being added is then patched through
  // `readBack`, which holds the written bytes once `flush` ran.
  void WriteDocument(core::Stream& stream, core::Stream& readBack,
                     const std::function<void()>& flush, bool resetModified);
};

// The 0-based indexes of the given pages (1-based when asked) that pass both filters:
// page numbers 0 all, 1 odd, 2 even; orientation 0 all, 1 portrait, 2 landscape (after
// the page's rotation). Indexes outside the document are left out.
std::vector<int32_t> PDFGetPageIndexes(const PDFDocument& document,
                                       std::span<const int32_t> indexes, bool oneBased,
                                       int32_t orientationFilter, int32_t pageNumberFilter);
// Turns the filtered pages (0-based indexes) by the angle in one update; nothing for 0.
void PDFRotatePages(PDFDocument* document, std::span<const int32_t> indexes,
                    int32_t pageNumberFilter, int32_t orientationFilter, PDFRotationAngle angle);

}  // namespace qv::pdf
