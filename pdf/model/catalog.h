// The catalog: the root of the document's model, which reads the catalog dictionary,
// owns the page list and writes the catalog back.
#pragma once

#include <vector>

#include <memory>

#include "pdf/model/document_information.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/model/page_tree.h"

namespace qv::pdf {

class PDFCustomDestination;
class PDFDocumentNames;
class PDFFileAttachmentList;
class PDFInteractiveForm;
class PDFOutlines;
class PDFPage;

class PDFCatalog : public PDFObject, public IPDFBookmarkParent {
 public:
  explicit PDFCatalog(PDFObject* parent);
  ~PDFCatalog() override;

  core::String GetTypeName() const override { return u"Catalog"; }
  PDFPageList& Pages() const { return *pages_; }
  PDFMetadata& Metadata() const { return *metadata_; }
  bool IsEmpty() const { return pages_->Count() == 0; }
  // The catalog dictionary read; null for a new document.
  PDFDictionary* Dictionary() const { return dictionary_.get(); }

  // The destination the document names so: the "Dests" dictionary, then the "Dests"
  // name tree of "Names" (its nodes each read once); null when neither has the name.
  Ref<PDFCustomDestination> FindDestination(core::StringView name);

  // The "Names" dictionary, read on first use; empty names without one.
  PDFDocumentNames& Names();
  // Attachment changes make the catalog write its names from the model.
  void Changed(PDFDocumentChanges changes) override;
  // The interactive form of "AcroForm", read on first use; an empty form is made for a
  // document without one (written only once it holds fields).
  PDFInteractiveForm& Form();
  PDFInteractiveForm* FormIfRead() const { return form_.get(); }
  // The outline tree of "Outlines", read on first use (rebuilt from the bookmarks once
  // they changed); null without one.
  PDFOutlines* Outlines();
  // The attached files of the names and of the pages' annotations, listed on first use.
  PDFFileAttachmentList& FileAttachments();
  // The editable bookmarks, made from the outline tree on first use.
  PDFBookmarkList& Bookmarks();
  PDFCatalog* GetCatalog() override { return this; }
  // A bookmark changed: the outline tree is rebuilt from the bookmarks when next used.
  void Changed() override;
  // Before a page goes: the outline nodes and named destinations that point at it go too
  // (when those are next used), and the outline is then written from the model.
  void PageDeleting(PDFPage* page);

  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  // The silent abort for a catalog without a "Pages" dictionary.
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFDictionary> dictionary_;
  Ref<PDFPageList> pages_;
  Ref<PDFMetadata> metadata_;
  void EnsureNames();
  void EnsureOutlines();
  // The outline and named destinations of the pages deleted since they were last used
  // go.
  void ApplyPageDeletions();

  void RebuildOutlinesFromBookmarks();

  Ref<PDFOutlines> outlines_;
  Ref<PDFInteractiveForm> form_;
  std::unique_ptr<PDFBookmarkList> bookmarks_;
  std::unique_ptr<PDFFileAttachmentList> fileAttachments_;
  bool bookmarksChanged_ = false;
  std::vector<Ref<PDFPage>> deletedPages_;
  Ref<PDFDocumentNames> names_;
  bool namesChanged_ = false;
  bool outlinesRead_ = false;
  bool outlinesChanged_ = false;
};

}  // namespace qv::pdf
