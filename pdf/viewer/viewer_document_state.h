// The viewer control's document state: per page, what the user can point at (text
// lines, images, annotations), built on first request and dropped on every change.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "pdf/model/text/recognized_text.h"
#include "pdf/objects/geometry.h"
#include "pdf/viewer/document_state.h"

namespace qv::pdf {

class PDFCustomAnnotation;
class PDFCustomViewer;
class PDFPage;

// One item of a page's selectable content: a recognized image or an annotation.
struct PDFViewerContentItem {
  PDFImage* Image = nullptr;
  PDFCustomAnnotation* Annotation = nullptr;
};

// The selectable content of one page. The annotations are the page's (not owned); the
// images and lines are taken over from the recognized content.
class PDFViewerPageContent {
 public:
  PDFViewerPageContent(PDFPage& page, PDFRecognitionObjects allowedObjects, bool allowFieldEdit);
  // The page's annotations that pass: widgets when `allowEdit`, the others when
  // `allowAnnotation`.
  static void ForEach(PDFPage& page, bool allowAnnotation, bool allowEdit,
                      const std::function<void(PDFCustomAnnotation*)>& proc);

  const std::vector<PDFCustomAnnotation*>& AnnotationList() const { return annotationList_; }
  const std::vector<PDFViewerContentItem>& ContentList() const { return contentList_; }
  const std::vector<std::shared_ptr<PDFImage>>& ImageHolderList() const { return images_; }
  const PDFTextLineList& TextLineList() const { return textLines_; }

 private:
  std::vector<PDFCustomAnnotation*> annotationList_;
  std::vector<PDFViewerContentItem> contentList_;
  std::vector<std::shared_ptr<PDFImage>> images_;
  PDFTextLineList textLines_;
};

class PDFViewerDocumentState : public PDFViewerCustomDocumentState {
 public:
  PDFViewerDocumentState(PDFDocument& document, PDFCustomViewer* viewer);
  ~PDFViewerDocumentState() override;

  // Empties the page content cache; an interactive-layer change also resets the search,
  // the highlights and the selection and repaints the pages.
  void Update(PDFDocumentChanges changes) override;
  // The objects to recognize from the control's options.
  PDFRecognitionObjects RecognitionObjects() const;
  // The page's content, built on first request (waiting for the page when a renderer
  // holds it, so that an empty answer is never kept); null outside the pages.
  PDFViewerPageContent* PageContent(int32_t pageIndex);
  std::shared_ptr<PDFTextLine> FindTextLine(const PDFPagePoint& point);
  PDFTextPosition FindStartTextPosition(const PDFPagePoint& point);
  void ClearPageContentCache() { pageContentCache_.clear(); }
  int32_t PageContentCacheCount() const { return static_cast<int32_t>(pageContentCache_.size()); }

 private:
  PDFCustomViewer* control_;
  std::map<int32_t, std::unique_ptr<PDFViewerPageContent>> pageContentCache_;
};

// The viewer control's document: its state is a PDFViewerDocumentState.
class PDFViewerDocument : public PDFViewerCustomDocument {
 public:
  explicit PDFViewerDocument(PDFCustomViewer* viewer);

 protected:
  std::unique_ptr<PDFDocumentState> CreateDocumentState() override;

 private:
  PDFCustomViewer* control_;
};

}  // namespace qv::pdf
