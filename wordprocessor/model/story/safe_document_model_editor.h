// Structural edits of the full model that keep the structure consistent and record history.
#pragma once

#include <cstdint>

namespace qv::wp {

class DocumentModel;

// Refers to its model without owning it.
class SafeDocumentModelEditor {
 public:
  explicit SafeDocumentModelEditor(wp::DocumentModel* documentModel)
      : documentModel_(documentModel) {}
  wp::DocumentModel* DocumentModel() const { return documentModel_; }

  // In one history transaction: a section mark at the position of the main story's
  // paragraph (which then ends there and keeps its index), and the section holding that
  // paragraph split after it.
  void InsertSectionCore(int32_t paragraphIndex, int32_t logPosition, bool forceVisible);

 private:
  wp::DocumentModel* documentModel_;
};

}  // namespace qv::wp
