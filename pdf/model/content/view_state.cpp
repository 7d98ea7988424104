// The view state of a document.
#include "pdf/model/content/view_state.h"

#include <utility>

#include "core/exception.h"
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"

namespace qv::pdf {

namespace {

// The state of one annotation, read from it at each call. It keeps the annotation
// alive, as a page's data (and with it its annotations) may be released and read again.
class PDFCommonAnnotationState final : public IPDFAnnotationState {
 public:
  explicit PDFCommonAnnotationState(Ref<PDFCustomAnnotation> annotation)
      : annotation_(std::move(annotation)) {}
  core::String GetName() const override { return annotation_->Name(); }
  bool IsReadOnly() const override { return annotation_->IsReadOnly(); }
  PDFPageRect PageRect() const override { return annotation_->PageRect(); }
  bool IsVisible() const override { return annotation_->IsVisible(); }

 private:
  Ref<PDFCustomAnnotation> annotation_;
};

}  // namespace

const std::vector<std::shared_ptr<IPDFAnnotationState>>& PDFPageState::AnnotationStateList() {
  if (!annotationStates_) {
    // Filled in a local list and stored only when complete, so an exception while the annotations
    // are read leaves nothing behind and the next call tries again.
    auto states = std::make_unique<std::vector<std::shared_ptr<IPDFAnnotationState>>>();
    // A missing page or missing page data gives an empty list, which is kept like any other.
    if (PDFPageData* data = page_ ? page_->GetPageData() : nullptr)
      for (const Ref<PDFCustomAnnotation>& annotation : data->Annotations())
        if (annotation) states->push_back(std::make_shared<PDFCommonAnnotationState>(annotation));
    annotationStates_ = std::move(states);
  }
  return *annotationStates_;
}

PDFDocumentState::~PDFDocumentState() = default;

PDFCatalog* PDFDocumentState::Catalog() const {
  return document_.Catalog();
}

PDFPageList& PDFDocumentState::Pages() const {
  return document_.Pages();
}

bool PDFDocumentState::IsEmpty() const {
  return document_.PageCount() == 0;
}

PDFPageState& PDFDocumentState::GetPageState(int32_t pageIndex) {
  // Looked up before the range check: an index that already has a state gets it back even if the
  // page list has become shorter since.
  if (const auto it = pageStates_.find(pageIndex); it != pageStates_.end()) return *it->second;
  PDFPageList& pages = Pages();
  // Checked before the state is made, so a bad index leaves the map untouched.
  if (pageIndex < 0 || pageIndex >= pages.Count())
    throw core::ArgumentException(u"The page index is out of range.");
  auto state = std::make_unique<PDFPageState>(this, pages.GetPage(pageIndex), pageIndex);
  // Taken before the move, which empties state. The reference stays good as the map grows, because
  // the map holds a pointer and the state itself does not move.
  PDFPageState& result = *state;
  pageStates_.emplace(pageIndex, std::move(state));
  return result;
}

}  // namespace qv::pdf
