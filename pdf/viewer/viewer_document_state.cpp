// The viewer control's document state and its page contents.
#include "pdf/viewer/viewer_document_state.h"

#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/text_search.h"
#include "pdf/viewer/viewer_control.h"

namespace qv::pdf {

// Recognizes a page's images, text lines and annotations and keeps the result by page index, so
// that looking things up at a point does not repeat the work. PageContent is the way in: both Find
// methods go through it, and it builds a missing entry with the objects that RecognitionObjects
// derives from the control's options. The options are read only while an entry is built, so a
// cached page keeps the earlier ones until the cache is emptied. Update empties it, which ends the
// life of the contents handed out before.
PDFViewerPageContent::PDFViewerPageContent(PDFPage& page, PDFRecognitionObjects allowedObjects,
                                           bool allowFieldEdit) {
  // Waiting for the page: a renderer holding it must not leave an empty content that would
  // stay cached.
  Ref<PDFRecognizedContent> content = page.CreateRecognizedContent(allowedObjects, true);
  // The images are shared and the lines cloned because the reference to the recognized content
  // ends with this constructor. Holding images_ also keeps the raw image pointers in contentList_
  // valid.
  images_ = content->Images();
  textLines_ = content->TextLines().Clone();
  for (const std::shared_ptr<PDFImage>& image : images_)
    contentList_.push_back({image.get(), nullptr});
  ForEach(page, allowedObjects.Contains(PDFRecognitionObject::rmAnnotations), allowFieldEdit,
          [&](PDFCustomAnnotation* annotation) { annotationList_.push_back(annotation); });
  // Annotations follow all images in contentList_, and each item has exactly one of its two
  // pointers set.
  for (PDFCustomAnnotation* annotation : annotationList_)
    contentList_.push_back({nullptr, annotation});
}

void PDFViewerPageContent::ForEach(PDFPage& page, bool allowAnnotation, bool allowEdit,
                                   const std::function<void(PDFCustomAnnotation*)>& proc) {
  // With neither kind wanted, the page's data is not even requested.
  if (!allowAnnotation && !allowEdit) return;
  PDFPageData* data = page.GetPageData();
  if (!data) return;
  for (const Ref<PDFCustomAnnotation>& annotation : data->Annotations()) {
    const bool widget = dynamic_cast<PDFWidgetAnnotation*>(annotation.get()) != nullptr;
    // With annotations off and editing on, a page with a link and a form field yields only the
    // field.
    if ((widget && allowEdit) || (!widget && allowAnnotation)) proc(annotation.get());
  }
}

PDFViewerDocumentState::PDFViewerDocumentState(PDFDocument& document, PDFCustomViewer* viewer)
    : PDFViewerCustomDocumentState(document, viewer), control_(viewer) {}

PDFViewerDocumentState::~PDFViewerDocumentState() = default;

void PDFViewerDocumentState::Update(PDFDocumentChanges changes) {
  PDFViewerCustomDocumentState::Update(changes);
  pageContentCache_.clear();
  if (control_ && (changes & kPDFChangeInteractiveLayer)) {
    control_->TextSearch().Reset();
    control_->Highlights().Clear();
    control_->SelectionController().Clear();
    control_->InvalidatePages();
  }
}

// Without a control the answer is images and text. With the default options it is images, text and
// annotations; AllowEdit adds rmExcludeField.
PDFRecognitionObjects PDFViewerDocumentState::RecognitionObjects() const {
  PDFRecognitionObjects objects{PDFRecognitionObject::rmImages, PDFRecognitionObject::rmText};
  if (!control_) return objects;
  const PDFViewerOptionsSelection& selection = control_->OptionsSelection();
  if (selection.Annotations) objects.Include(PDFRecognitionObject::rmAnnotations);
  if (!selection.Images) objects.Exclude(PDFRecognitionObject::rmImages);
  if (!selection.Text) objects.Exclude(PDFRecognitionObject::rmText);
  if (control_->OptionsForm().AllowEdit) objects.Include(PDFRecognitionObject::rmExcludeField);
  return objects;
}

// The cache owns the content returned, so callers must not keep the pointer across Update or
// ClearPageContentCache. An entry is stored only once it is fully built: an exception during
// recognition leaves nothing behind, and the next call tries again.
PDFViewerPageContent* PDFViewerDocumentState::PageContent(int32_t pageIndex) {
  PDFPageList& pages = Pages();
  if (pageIndex < 0 || pageIndex >= pages.Count()) return nullptr;
  auto it = pageContentCache_.find(pageIndex);
  if (it != pageContentCache_.end()) return it->second.get();
  const bool allowEdit = control_ && control_->OptionsForm().AllowEdit;
  auto content = std::make_unique<PDFViewerPageContent>(*pages.GetPage(pageIndex),
                                                        RecognitionObjects(), allowEdit);
  return pageContentCache_.emplace(pageIndex, std::move(content)).first->second.get();
}

std::shared_ptr<PDFTextLine> PDFViewerDocumentState::FindTextLine(const PDFPagePoint& point) {
  PDFViewerPageContent* content = PageContent(point.PageIndex);
  if (!content) return nullptr;
  return content->TextLineList().Find(point.PageIndex, point.Point, TextExpansionFactor());
}

// A page index outside the document gives a default-constructed position, where FindTextLine gives
// null.
PDFTextPosition PDFViewerDocumentState::FindStartTextPosition(const PDFPagePoint& point) {
  PDFViewerPageContent* content = PageContent(point.PageIndex);
  if (!content) return {};
  return content->TextLineList().FindStartTextPosition(point.PageIndex, point.Point,
                                                       TextExpansionFactor());
}

PDFViewerDocument::PDFViewerDocument(PDFCustomViewer* viewer)
    : PDFViewerCustomDocument(viewer), control_(viewer) {}

std::unique_ptr<PDFDocumentState> PDFViewerDocument::CreateDocumentState() {
  return std::make_unique<PDFViewerDocumentState>(*this, control_);
}

}  // namespace qv::pdf
