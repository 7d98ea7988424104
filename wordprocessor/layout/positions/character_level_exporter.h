// Fills detail rows: one character box per model position of a row's boxes, for the caret,
// the selection and hit testing.
#pragma once

#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

class GdiBoxMeasurer;

class CharacterLevelExporter {
 public:
  // Without a measurer that knows character bounds, a box's characters share its width
  // equally.
  CharacterLevelExporter(CustomPieceTable* pieceTable, BoxMeasurer* measurer);

  void ExportRow(const Row& row, DetailRow& detailRow);
  // The characters of the box, left to right: text by the measurer's character bounds,
  // spaces and text of unknown width in equal shares, a mark, an object or a text made at
  // layout time as one character over the box. A hyphen shows no model position and adds
  // none.
  void ExportBox(const Box& box, DetailRow& detailRow);

 private:
  CustomPieceTable* pieceTable_;
  GdiBoxMeasurer* measurer_;
};

}  // namespace qv::wp
