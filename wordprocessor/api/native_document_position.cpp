// Positions whose anchors are registered through their sub-document for as long as they live.
#include "wordprocessor/api/native_document_position.h"

#include <cstdlib>

#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/story/document_intervals.h"

namespace qv::wp {

NativeDocumentPosition::NativeDocumentPosition(NativeSubDocument* document,
                                               const DocumentModelPosition& position)
    : document_(document),
      position_(position),
      anchor_(std::make_unique<DocumentModelPositionAnchor>(position_)) {
  if (document_) document_->RegisterAnchor(anchor_.get());
}

NativeDocumentPosition::~NativeDocumentPosition() {
  if (document_) document_->UnregisterAnchor(anchor_.get());
}

NativeDocumentRange::NativeDocumentRange(NativeSubDocument* document,
                                         const DocumentModelPosition& start,
                                         const DocumentModelPosition& end)
    : start_(std::make_unique<NativeDocumentPosition>(document, start)),
      end_(std::make_unique<NativeDocumentPosition>(document, end)) {}

const NativeDocumentPosition& NativeDocumentRange::NormalizedStart() const {
  return end_->LogPosition() < start_->LogPosition() ? *end_ : *start_;
}

const NativeDocumentPosition& NativeDocumentRange::NormalizedEnd() const {
  return end_->LogPosition() < start_->LogPosition() ? *start_ : *end_;
}

int32_t NativeDocumentRange::Length() const {
  return std::abs(end_->LogPosition() - start_->LogPosition());
}

bool NativeDocumentRange::Contains(const NativeDocumentPosition& position) const {
  return NormalizedStart().LogPosition() <= position.LogPosition() &&
         position.LogPosition() < NormalizedEnd().LogPosition();
}

}  // namespace qv::wp
