// The repository of one document: the object table of its file, parsed lazily on first
// access, the file parser over the in-memory copy of the file, the security handler,
// and the root parent through which every model object finds the repository.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/objects/file_parser.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/object_list.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/security_handler.h"

namespace qv::platform::graphics {
class Image;
}

namespace qv::pdf {

class PDFAnnotationAppearance;
class PDFCatalog;
class PDFCustomAction;
class PDFCustomDestination;
class PDFAnnotationAppearances;
class PDFCustomAnnotation;
class PDFDocumentImage;
class PDFDocumentImageDataStorage;
class PDFDocumentParser;
class PDFDocumentRepository;
class PDFFontDataStorage;
class PDFOptionalContent;
class PDFFontProvider;
class PDFIndirectObject;
class PDFInteractiveForm;
class PDFInteractiveFormField;
class PDFPage;
class PDFReaderObjectStream;
class PDFResources;
class PDFWidgetAnnotation;
class PDFXForm;
class PDFXObject;

// The parent of every top-level model object; it answers the repository.
class PDFDocumentRepositoryParent : public PDFObject {
 public:
  explicit PDFDocumentRepositoryParent(PDFDocumentRepository* repository)
      : repository_(repository) {}
  PDFCustomRepository* GetRepository() const override;
  // The top of every change report: handed to the repository's relay.
  void Changed(PDFDocumentChanges changes) override;

 private:
  PDFDocumentRepository* repository_;
};

// What the objects of the object streams found by a rebuild hold: catalogs and page-tree
// objects.
struct PDFScannedStreamObjects {
  std::vector<PDFScannedObject> Catalogs;
  std::vector<PDFScannedObject> PageObjects;
};

// Maps object numbers to what the file holds under them. A cross-reference entry is read
// and parsed the first time it is asked for and replaced by the value; an entry whose
// offset does not lead to its header is found by searching the file. Resolution runs
// under a re-entrant lock, so the viewer's background threads may resolve objects too.
class PDFDocumentRepository : public PDFCustomRepository {
 public:
  // A repository over the file's bytes, which it owns (none for a new document).
  explicit PDFDocumentRepository(std::vector<uint8_t> file = {});

  // The encryption interface of the document's security handler; null for a document
  // without encryption.
  const PDFEncryptionInfoPtr& EncryptionInfo() const { return encryptionInfo_; }
  void SetEncryptionInfo(PDFEncryptionInfoPtr info);
  // The standard security handler read from the file, or null.
  PDFEncryptionInfo* SecurityHandler() const { return securityHandler_.get(); }
  PDFObject* Parent() const { return parent_.get(); }
  PDFDocumentParser& Parser() const { return *parser_; }
  const std::vector<uint8_t>& File() const { return file_; }

  PDFEncryptionInfoPtr GetEncryptionInfo() const override { return encryptionInfo_; }
  Ref<PDFDictionary> CreateDictionary() override;

  // Replaces the security handler by one for the "Encrypt" dictionary and the file
  // identifier.
  void ReadEncryptionInfo(const PDFDictionary& dictionary, const PDFDocumentID& documentID);
  // The security handler's password check; false without a handler.
  bool CheckPassword(int32_t attemptsLimit, const PDFGetPasswordEvent& onGetPassword);
  // Files an object-stream element unless the number has an entry already.
  void AddStreamElement(int32_t number, PDFReferencedObject* element);
  // Whether an entry not loaded yet names an object in an object stream.
  bool HoldsStreamElements();
  // Drops every entry but the object-stream elements, before a rebuild.
  void RemoveCorruptedObjects();
  // After the rebuild scan: every object stream it found whose number still names it
  // files the objects its header lists as stream elements, each replacing an entry that
  // stands earlier in the file (an element stands where its object stream does). The
  // catalogs and the page-tree objects ("Pages" and "Page") among those objects are
  // returned with their stream's offset, in file order.
  PDFScannedStreamObjects EnterObjectStreamElements(
      std::span<const PDFScannedObject> objectStreams);
  bool TryGetObject(int32_t number, PDFBase*& object);

  // The folder of the document's font files (the Type 1 programs registered with the
  // font engine): a new GUID folder below $TMPDIR, named on first need; the registrators
  // make it, and it goes with the repository.
  const core::String& FontFolder();
  // The document's font provider over the font folder, made on first use; a new one
  // replaces (and frees) the old, and the font data storage, which shares its
  // substitution helper, is emptied and made again.
  PDFFontProvider& FontProvider();
  void SetFontProvider(std::unique_ptr<PDFFontProvider> provider);
  // The registration data of the fonts being drawn, made on first use.
  PDFFontDataStorage& FontDataStorage();

  // The document's images, each read once per object number, and its cache of decoded
  // images (300 MiB).
  PDFDocumentImageDataStorage& ImageDataStorage() { return *imageDataStorage_; }

  // Model objects read from the file under their numbers (pages), so that values written
  // back as read refer to them instead of to copies of their dictionaries.
  void RegisterModelObject(int32_t number, PDFObject* object);
  void UnregisterModelObject(int32_t number, const PDFObject* object);
  // What a reference to the number writes: the model object registered under it, else
  // the file's value written back as read (one object per number); null when the file
  // has no object there.
  PDFObject* FileObject(int32_t number) override;
  Ref<PDFBase> CopyFileValue(PDFWriterHelper& helper, PDFBase* value) override;
  void RunLocked(const std::function<void()>& proc) override {
    std::lock_guard lock(lock_);
    proc();
  }
  // Fonts, graphics-state parameters and colour spaces are built once per object number and shared
  // by every list that names them; other kinds have no model class yet and give null.
  Ref<PDFObject> ResolveDeferredObject(const PDFDeferredObjectInfo& info,
                                       PDFObject* parent) override;
  // The XObject of a stream (or a dictionary linked to its stream, or a reference to
  // either): its "Subtype", or `subtype` when absent, "Form" giving a form; other kinds
  // give null until they are modelled.
  Ref<PDFXObject> CreateXObject(PDFBase* raw, core::StringView subtype);
  // The form of a stream's dictionary, one per object number: a form group when the
  // dictionary has a "Group".
  Ref<PDFXForm> CreateForm(PDFDictionary* dictionary);
  // A new empty form of the box.
  Ref<PDFXForm> CreateForm(const PDFRectangle& bbox);
  // The annotation of an "Annots" element on the page, read from its dictionary; null for
  // a value that is not a dictionary.
  Ref<PDFCustomAnnotation> GetAnnotation(PDFBase* object, PDFPage* page);
  // The widget annotation listed under the number (one object per number, so a page read
  // again gets the widget its field holds); null when none is alive.
  Ref<PDFWidgetAnnotation> GetWidget(int32_t number);
  void UnregisterWidget(int32_t number, const PDFWidgetAnnotation* widget);
  // A new widget on the page, added to the page's annotations.
  Ref<PDFWidgetAnnotation> CreateWidget(PDFPage& page, const PDFRectangle& rect, uint16_t flags);
  // The form field of an element of "Fields" or "Kids" (or a reference to one), built once
  // per object number as the class registered for its "FT" (the parent's when it has
  // none) and held here; null for a value that is no dictionary.
  Ref<PDFInteractiveFormField> GetInteractiveFormField(PDFInteractiveForm* form,
                                                       PDFInteractiveFormField* parent,
                                                       PDFBase* element);
  // Drops the field from those held.
  void ReleaseInteractiveFormField(PDFInteractiveFormField* field);
  // Drops every field of the form from those held, the fields forgetting the form.
  void ReleaseInteractiveFormFields(PDFInteractiveForm* form);
  // Told of fields added to and deleted from the form.
  std::function<void(PDFInteractiveFormField&)> OnAddField;
  std::function<void(PDFInteractiveFormField&)> OnDeleteField;
  // The appearances of an annotation's raw "AP" value: a dictionary is loaded with the
  // annotation's rectangle, a stream becomes their form; null for other values.
  Ref<PDFAnnotationAppearances> GetAnnotationAppearance(PDFBase* object,
                                                        const PDFRectangle& parentBBox);
  // One state of an "AP" dictionary: a stream is its default form; a dictionary of
  // streams gives forms by name and, as default, "On" or else the first that is not
  // "Off". Null for an absent key or a value of neither kind.
  Ref<PDFAnnotationAppearance> CreateAppearance(PDFDictionary& dictionary, core::StringView name);
  // An appearance with a new empty default form of the box.
  Ref<PDFAnnotationAppearance> CreateAppearance(const PDFRectangle& bbox);
  // The document's catalog while it is set up; destinations find their pages in it.
  PDFCatalog* Catalog() const { return catalog_; }
  void SetCatalog(PDFCatalog* catalog) { catalog_ = catalog; }
  // The optional content configuration the document read with its catalog; null when it
  // has none (everything shows). Renderers on other threads read it.
  std::shared_ptr<const PDFOptionalContent> OptionalContent() const {
    std::lock_guard guard(optionalContentLock_);
    return optionalContent_;
  }
  void SetOptionalContent(std::shared_ptr<const PDFOptionalContent> content) {
    std::lock_guard guard(optionalContentLock_);
    optionalContent_ = std::move(content);
  }
  // The destination of an array, of a dictionary's "D" array, or of a reference to either;
  // its kind from the array's second element ("XYZ" for a lone page). Null for other
  // values, an empty array or an unknown kind.
  Ref<PDFCustomDestination> CreateDestination(PDFBase* raw);
  // The action of a dictionary with "S" (or a reference to one), one per object number;
  // null for other values.
  Ref<PDFCustomAction> GetAction(PDFBase* raw);
  // The image of a platform picture (PDFDocumentImage::Convert) under a new object
  // number, kept by the image storage.
  Ref<PDFDocumentImage> CreateImage(const platform::graphics::Image& picture);
  // The resources of a resource dictionary: one object per object number, shared by the
  // pages and nodes that name it; a direct dictionary gets resources of its own.
  Ref<PDFResources> GetSharedResources(PDFDictionary* dictionary);
  bool IsSharedResources(const PDFResources* resources) const;

  // Gives the object the number after the highest, stores it and returns the number.
  int32_t AddSlot(PDFReferencedObject* object);
  // Takes the object's number out of the table.
  void RemoveObject(PDFBase* object);
  // False, with the entries removed, when cross-reference entries in use point at
  // offsets where their object's header is not.
  bool IsValidReferences();
  void PerformBatchOperation(const std::function<void()>& proc) override;

  // Told of every change a model object of the document reports.
  std::function<void(PDFDocumentChanges)> OnChanged;
  // Bracket a batch of changes: the document's BeginUpdate and EndUpdate.
  std::function<void()> OnBeginBatch;
  std::function<void()> OnEndBatch;
  bool TryGetDictionaryObject(int32_t number, PDFDictionary*& dictionary);

 protected:
  ~PDFDocumentRepository() override;
  PDFReferencedObject* FetchObject(int32_t number) override;

 private:
  PDFReferencedObject* ResolveEntry(int32_t number, PDFReference* entry);
  PDFBase* ParseAndStore(int32_t number, const PDFIndirectObject& object);
  PDFBase* ParseAndStore(int32_t number, int32_t readGeneration, std::span<const uint8_t> data);
  PDFBase* FetchElement(int32_t number, const PDFStreamElement& element);
  // The object stream held under the number, opened (and filed in its place) on first
  // use; null when the number holds no stream.
  PDFReaderObjectStream* OpenObjectStream(int32_t number);

  std::vector<uint8_t> file_;
  std::unique_ptr<PDFDocumentParser> parser_;
  PDFEncryptionInfoPtr encryptionInfo_;
  std::shared_ptr<PDFEncryptionInfo> securityHandler_;
  Ref<PDFDocumentRepositoryParent> parent_;
  std::recursive_mutex lock_;
  std::shared_ptr<const PDFOptionalContent> optionalContent_;
  mutable std::mutex optionalContentLock_;
  // Offsets found by searching the file for objects whose entry was wrong.
  std::unordered_map<int32_t, int64_t> xReferences_;
  // The numbers being loaded on this thread: a "Length" or an object stream that leads
  // back to one of them resolves to nothing instead of recursing.
  std::vector<int32_t> loading_;
  std::unordered_set<int32_t> formsReading_;
  core::String fontFolder_;
  std::unique_ptr<PDFFontProvider> fontProvider_;
  std::unique_ptr<PDFFontDataStorage> fontDataStorage_;
  std::unique_ptr<PDFDocumentImageDataStorage> imageDataStorage_;
  std::unordered_map<int32_t, PDFObject*> modelObjects_;
  std::unordered_map<int32_t, Ref<PDFObject>> fileValues_;
  std::unordered_map<int32_t, Ref<PDFObject>> sharedObjects_;
  std::unordered_map<int32_t, Ref<PDFResources>> sharedResources_;
  std::unordered_map<int32_t, Ref<PDFCustomAction>> actions_;
  PDFCatalog* catalog_ = nullptr;
  // Last: freeing the fields frees widgets, which leave the widget list.
  std::unordered_map<int32_t, PDFWidgetAnnotation*> widgets_;
  std::unordered_map<int32_t, Ref<PDFInteractiveFormField>> formFields_;
};

}  // namespace qv::pdf
