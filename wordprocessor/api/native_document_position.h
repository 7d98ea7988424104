// Live positions and ranges of the document interface: a position registers an anchor
// through its sub-document, so it follows the text inserted and deleted before it; a range
// is two positions. Positions compare, hash and print by their log position alone, also
// across stories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class DocumentModelPositionAnchor;
class NativeSubDocument;

class NativeDocumentPosition : public std::enable_shared_from_this<NativeDocumentPosition> {
 public:
  // Keeps the sub-document alive while it is held by a shared pointer.
  NativeDocumentPosition(NativeSubDocument* document, const DocumentModelPosition& position);
  ~NativeDocumentPosition();
  NativeDocumentPosition(const NativeDocumentPosition&) = delete;
  NativeDocumentPosition& operator=(const NativeDocumentPosition&) = delete;

  NativeSubDocument* Document() const { return document_; }
  const DocumentModelPosition& Position() const;
  int32_t LogPosition() const { return Position().LogPosition; }
  int32_t ParagraphIndex() const { return Position().ParagraphIndex; }

  // The same object, or another position at the same log position.
  bool Equals(const NativeDocumentPosition* other) const;
  // This log position minus the other's.
  int32_t CompareTo(const NativeDocumentPosition& other) const;
  int32_t GetHashCode() const { return LogPosition(); }
  // The log position in decimal.
  core::String ToString() const;
  bool operator==(const NativeDocumentPosition& other) const { return Equals(&other); }

 private:
  NativeSubDocument* document_;
  std::shared_ptr<NativeSubDocument> documentReference_;
  DocumentModelPosition position_;
  std::unique_ptr<DocumentModelPositionAnchor> anchor_;
};

// Start and end in either order; nothing reorders them.
class NativeDocumentRange {
 public:
  NativeDocumentRange(std::shared_ptr<NativeDocumentPosition> start,
                      std::shared_ptr<NativeDocumentPosition> end);
  // Two new positions of the sub-document, the start made first.
  NativeDocumentRange(NativeSubDocument* document, const DocumentModelPosition& start,
                      const DocumentModelPosition& end);

  // The stored positions as given.
  const NativeDocumentPosition& Start() const { return *start_; }
  const NativeDocumentPosition& End() const { return *end_; }
  // The stored positions themselves: the end when it lies before the start, else the start
  // (and the reverse).
  const NativeDocumentPosition& NormalizedStart() const;
  const NativeDocumentPosition& NormalizedEnd() const;
  int32_t Length() const;
  // Normalized start <= position < normalized end.
  bool Contains(const NativeDocumentPosition& position) const;

 private:
  std::shared_ptr<NativeDocumentPosition> start_;
  std::shared_ptr<NativeDocumentPosition> end_;
};

// Orders ranges by their normalized starts.
struct RangeComparer {
  int32_t Compare(const NativeDocumentRange& left, const NativeDocumentRange& right) const {
    return left.NormalizedStart().CompareTo(right.NormalizedStart());
  }
  bool operator()(const NativeDocumentRange& left, const NativeDocumentRange& right) const {
    return Compare(left, right) < 0;
  }
};

}  // namespace qv::wp

template <>
struct std::hash<qv::wp::NativeDocumentPosition> {
  size_t operator()(const qv::wp::NativeDocumentPosition& position) const noexcept {
    return std::hash<int32_t>{}(position.GetHashCode());
  }
};
