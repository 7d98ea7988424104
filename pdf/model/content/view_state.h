// The view state of an open document: what rendering, export and the form model share
// of it (catalog, pages), the rotation pages are shown with, and one state per page
// index, made on demand.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFCatalog;
class PDFDocument;
class PDFDocumentState;
class PDFPage;
class PDFPageList;

// What the viewer keeps of one annotation of a page.
class IPDFAnnotationState {
 public:
  virtual ~IPDFAnnotationState() = default;
  // The annotation's "NM".
  virtual core::String GetName() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual PDFPageRect PageRect() const = 0;
  virtual bool IsVisible() const = 0;
};

class PDFPageState {
 public:
  PDFPageState(PDFDocumentState* documentState, PDFPage* page, int32_t pageIndex)
      : documentState_(documentState), page_(page), pageIndex_(pageIndex) {}
  PDFDocumentState* DocumentState() const { return documentState_; }
  // The page at the index when the state was made.
  PDFPage* Page() const { return page_; }
  int32_t PageIndex() const { return pageIndex_; }
  // One state per annotation of the page, in the page's order, built on first read and
  // kept: annotations added or removed later do not change it.
  const std::vector<std::shared_ptr<IPDFAnnotationState>>& AnnotationStateList();

 private:
  PDFDocumentState* documentState_;
  PDFPage* page_;
  int32_t pageIndex_;
  std::unique_ptr<std::vector<std::shared_ptr<IPDFAnnotationState>>> annotationStates_;
};

// Reads through the document at each call, so it follows a document whose catalog is
// replaced. Used by one thread at a time.
class PDFDocumentState {
 public:
  explicit PDFDocumentState(PDFDocument& document) : document_(document) {}
  virtual ~PDFDocumentState();
  PDFDocumentState(const PDFDocumentState&) = delete;
  PDFDocumentState& operator=(const PDFDocumentState&) = delete;

  PDFDocument& Document() const { return document_; }
  PDFCatalog* Catalog() const;
  PDFPageList& Pages() const;
  PDFRotationAngle RotationAngle() const { return rotationAngle_; }
  void SetRotationAngle(PDFRotationAngle angle) { rotationAngle_ = angle; }
  // The document has no pages.
  bool IsEmpty() const;
  // Told of the changes of each update of the document; nothing here.
  virtual void Update(PDFDocumentChanges changes) { (void)changes; }
  // The state of the page index, made on first request; core::ArgumentException for an
  // index the page list does not hold, which adds nothing.
  PDFPageState& GetPageState(int32_t pageIndex);
  const std::map<int32_t, std::unique_ptr<PDFPageState>>& PageStates() const { return pageStates_; }

 private:
  PDFDocument& document_;
  std::map<int32_t, std::unique_ptr<PDFPageState>> pageStates_;
  PDFRotationAngle rotationAngle_ = PDFRotationAngle::Angle0;
};

}  // namespace qv::pdf
