// Positions whose anchors are registered through their sub-document for as long as they live.
#include "wordprocessor/api/native_document_position.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/story/document_intervals.h"

namespace qv::wp {

// Ties each position to an anchor that stays registered with the sub-document from construction to
// destruction, so a log position read later reflects the edits made since. Ranges share two such
// positions in the order given and work out which end is lower on every call, because nothing is
// cached. Comparison, length and containment all read the log positions at the moment of the call.
NativeDocumentPosition::NativeDocumentPosition(NativeSubDocument* document,
                                               const DocumentModelPosition& position)
    : document_(document),
      documentReference_(document ? document->weak_from_this().lock() : nullptr),
      position_(position),
      anchor_(std::make_unique<DocumentModelPositionAnchor>(position_)) {
  // Read only through the anchor, so edits move it in bulk with its neighbours.
  anchor_->SetReadsInPlace(false);
  // Comes last, when the anchor is fully set up. A position made without a document is never
  // registered.
  if (document_) document_->RegisterAnchor(anchor_.get());
}

NativeDocumentPosition::~NativeDocumentPosition() {
  // This body runs before the members are destroyed, so the anchor still exists and
  // documentReference_, when set, still keeps the sub-document alive. When that reference is
  // empty, the sub-document must outlive the position.
  if (document_) document_->UnregisterAnchor(anchor_.get());
}

const DocumentModelPosition& NativeDocumentPosition::Position() const {
  return anchor_->Position();
}

bool NativeDocumentPosition::Equals(const NativeDocumentPosition* other) const {
  // A null other is unequal, and the same object is equal without reading any position.
  return other == this || (other && other->LogPosition() == LogPosition());
}

int32_t NativeDocumentPosition::CompareTo(const NativeDocumentPosition& other) const {
  // The difference of two log positions, its sign kept where it would not fit.
  const int64_t difference =
      static_cast<int64_t>(LogPosition()) - static_cast<int64_t>(other.LogPosition());
  // Positions 12 and 20 give -8. A difference of 2147483648 is clamped to 2147483647, so it stays
  // positive instead of wrapping to a negative number.
  return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

core::String NativeDocumentPosition::ToString() const {
  return core::IntToStr(LogPosition());
}

NativeDocumentRange::NativeDocumentRange(std::shared_ptr<NativeDocumentPosition> start,
                                         std::shared_ptr<NativeDocumentPosition> end)
    : start_(std::move(start)), end_(std::move(end)) {}

NativeDocumentRange::NativeDocumentRange(NativeSubDocument* document,
                                         const DocumentModelPosition& start,
                                         const DocumentModelPosition& end)
    : start_(std::make_shared<NativeDocumentPosition>(document, start)),
      end_(std::make_shared<NativeDocumentPosition>(document, end)) {}

const NativeDocumentPosition& NativeDocumentRange::NormalizedStart() const {
  // With the start at 9 and the end at 4, this gives the end's object and NormalizedEnd the
  // start's. Equal positions keep their stored roles.
  return end_->LogPosition() < start_->LogPosition() ? *end_ : *start_;
}

const NativeDocumentPosition& NativeDocumentRange::NormalizedEnd() const {
  return end_->LogPosition() < start_->LogPosition() ? *start_ : *end_;
}

int32_t NativeDocumentRange::Length() const {
  return std::abs(end_->LogPosition() - start_->LogPosition());
}

bool NativeDocumentRange::Contains(const NativeDocumentPosition& position) const {
  // The upper end is excluded: a range from 4 to 9 contains 4 but not 9, and an empty range
  // contains nothing.
  return NormalizedStart().LogPosition() <= position.LogPosition() &&
         position.LogPosition() < NormalizedEnd().LogPosition();
}

}  // namespace qv::wp
