// The base of the document-model objects (catalog, pages, resources, fonts, fields and
// the rest): the parent it was created under, the repository it belongs to, and how it
// writes itself when a document is saved or copied.
#pragma once

#include <functional>

#include "core/strings.h"
#include "pdf/objects/containers.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFCustomRepository;
class PDFDictionary;
class PDFWriterDictionary;
class PDFWriterHelper;

// What a change of a model object touched; a report carries a set of them.
enum PDFDocumentChange : uint8_t {
  kPDFChangeModified = 1,
  kPDFChangeLayout = 2,
  kPDFChangeData = 4,
  kPDFChangeInteractiveLayer = 8,
  kPDFChangeAttachments = 16,
  kPDFChangeOutlines = 32,
};
using PDFDocumentChanges = uint8_t;

// A model object. Its parent is a plain link (the parent owns what it creates);
// GetRepository follows the parents up to the repository's root parent. A new object
// has number and generation 0.
class PDFObject : public PDFBase {
 public:
  explicit PDFObject(PDFObject* parent = nullptr) : PDFBase(0, 0), parent_(parent) {}

  PDFObject* Parent() const { return parent_; }
  // Reads the object from a value of a file: keeps its object number and reads the
  // dictionary (a stream's dictionary for a stream); other values read nothing. Reading
  // runs locked, so it reports no change.
  void Read(PDFBase* object);

  // Reports a change up the parents; the top object hands it to the repository's
  // relay. A locked object stops the report.
  virtual void Changed(PDFDocumentChanges changes);
  void LayoutChanged() { Changed(kPDFChangeModified | kPDFChangeLayout); }
  void DataChanged() { Changed(kPDFChangeModified | kPDFChangeData); }
  void InteractiveLayerChanged() { Changed(kPDFChangeModified | kPDFChangeInteractiveLayer); }
  PDFObject* BeginUpdate() {
    ++lockCount_;
    return this;
  }
  // Unlocks and reports a layout change.
  void EndUpdate() {
    --lockCount_;
    LayoutChanged();
  }
  // Unlocks without a report.
  void CancelUpdate() { --lockCount_; }
  bool IsLocked() const { return lockCount_ > 0; }
  // Runs the procedure as one batch of the document (its changes reported once at the
  // end, also when it throws); without a repository between BeginUpdate and EndUpdate.
  void PerformBatchOperation(const std::function<void()>& proc);
  // Runs the procedure locked, unlocking also when it throws; nothing is reported.
  template <typename F>
  void LockAndRun(F&& proc) {
    ++lockCount_;
    struct Unlock {
      int32_t& count;
      ~Unlock() { --count; }
    } unlock{lockCount_};
    proc();
  }
  // The parent's repository; null without a parent.
  virtual PDFCustomRepository* GetRepository() const;
  // The written form of the object: a writer dictionary filled by Write. Objects
  // written as arrays or names override it. Creating it registers the objects it
  // refers to through the helper.
  virtual Ref<PDFBase> CreateValue(PDFWriterHelper& helper);
  // Adds the object's entries to its written dictionary: "Type" here, unless the type
  // name is empty.
  virtual void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary);
  using PDFBase::Write;
  // The PDF type name of the class ("Catalog", "Page", "Font", ...).
  virtual core::String GetTypeName() const { return {}; }

 protected:
  // Reads the object's entries.
  virtual void ReadDictionary(PDFDictionary& dictionary) { (void)dictionary; }

  PDFObject* parent_;

 private:
  int32_t lockCount_ = 0;
};

// Makes a model object of a class registered by name; the name is the one looked up, for
// classes registered under several.
using PDFObjectClass = Ref<PDFObject> (*)(PDFObject* parent, core::StringView name);
// The model classes by type name (encodings and the other objects made from a name);
// the first registration of a name wins.
PDFFactory<PDFObjectClass>& PDFObjectFactory();

}  // namespace qv::pdf
