// The view state of a document.
#include "pdf/model/content/view_state.h"

#include "core/exception.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/page_tree.h"

namespace qv::pdf {

const std::vector<std::shared_ptr<IPDFAnnotationState>>& PDFPageState::AnnotationStateList() {
  if (!annotationStates_)
    annotationStates_ = std::make_unique<std::vector<std::shared_ptr<IPDFAnnotationState>>>();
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
  if (const auto it = pageStates_.find(pageIndex); it != pageStates_.end()) return *it->second;
  PDFPageList& pages = Pages();
  if (pageIndex < 0 || pageIndex >= pages.Count())
    throw core::ArgumentException(u"The page index is out of range.");
  auto state = std::make_unique<PDFPageState>(this, pages.GetPage(pageIndex), pageIndex);
  PDFPageState& result = *state;
  pageStates_.emplace(pageIndex, std::move(state));
  return result;
}

}  // namespace qv::pdf
