// The base of the document-model objects (catalog, pages, resources, fonts, fields and
// the rest): the parent it was created under, the repository it belongs to, and how it
// writes itself when a document is saved or copied.
#pragma once

#include "core/strings.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFCustomRepository;
class PDFWriterDictionary;
class PDFWriterHelper;

// A model object. Its parent is a plain link (the parent owns what it creates);
// GetRepository follows the parents up to the repository's root parent. A new object
// has number and generation 0.
class PDFObject : public PDFBase {
 public:
  explicit PDFObject(PDFObject* parent = nullptr) : PDFBase(0, 0), parent_(parent) {}

  PDFObject* Parent() const { return parent_; }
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
  PDFObject* parent_;
};

}  // namespace qv::pdf
