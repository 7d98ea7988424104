// Live positions and ranges of the document interface: a position registers an anchor
// through its sub-document, so it follows the text inserted and deleted before it; a range
// is two positions.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class DocumentModelPositionAnchor;
class NativeSubDocument;

class NativeDocumentPosition {
 public:
  NativeDocumentPosition(NativeSubDocument* document, const DocumentModelPosition& position);
  ~NativeDocumentPosition();
  NativeDocumentPosition(const NativeDocumentPosition&) = delete;
  NativeDocumentPosition& operator=(const NativeDocumentPosition&) = delete;

  NativeSubDocument* Document() const { return document_; }
  const DocumentModelPosition& Position() const { return position_; }
  int32_t LogPosition() const { return position_.LogPosition; }
  int32_t ParagraphIndex() const { return position_.ParagraphIndex; }

 private:
  NativeSubDocument* document_;
  DocumentModelPosition position_;
  std::unique_ptr<DocumentModelPositionAnchor> anchor_;
};

// Start and end in either order.
class NativeDocumentRange {
 public:
  NativeDocumentRange(NativeSubDocument* document, const DocumentModelPosition& start,
                      const DocumentModelPosition& end);

  const NativeDocumentPosition& Start() const { return *start_; }
  const NativeDocumentPosition& End() const { return *end_; }
  const NativeDocumentPosition& NormalizedStart() const;
  const NativeDocumentPosition& NormalizedEnd() const;
  int32_t Length() const;
  // Normalized start <= position < normalized end.
  bool Contains(const NativeDocumentPosition& position) const;

 private:
  std::unique_ptr<NativeDocumentPosition> start_;
  std::unique_ptr<NativeDocumentPosition> end_;
};

}  // namespace qv::wp
