// The document interface's view of one story (the main text, a header, a footer or a text
// box): the story and its model, and the conversions between the interface's lengths, in
// the server's measurement unit, and the model's twips.
#pragma once

#include <cstdint>

#include "wordprocessor/api/nullable_value.h"
#include "wordprocessor/model/units/ui_units.h"

namespace qv::wp {

class DocumentModel;
class PieceTable;
class UnitConverter;

class NativeSubDocument {
 public:
  // The converter follows `unit` until UpdateUnitConverter picks another.
  NativeSubDocument(PieceTable* pieceTable, RichTextDocumentUnit unit);
  virtual ~NativeSubDocument() = default;

  PieceTable* GetPieceTable() const { return pieceTable_; }
  wp::DocumentModel* GetDocumentModel() const;
  RichTextDocumentUnit Unit() const { return unit_; }
  // Picks the converter again, as the main document does when the server's measurement
  // unit changes; the model does not change.
  void UpdateUnitConverter(RichTextDocumentUnit unit);

  // Twips rounded to the nearest integer, halves to the even neighbour; a length beyond the
  // model's range raises "'%s' is not a valid value for '%s'".
  int32_t UnitsToModelUnits(float value) const;
  float UnitsToModelUnitsF(float value) const;
  float ModelUnitsToUnits(int32_t value) const;
  float ModelUnitsToUnitsF(float value) const;
  // Empty stays empty.
  NullableValue<float> ModelUnitsToUnits(const NullableValue<int32_t>& value) const;
  NullableValue<float> ModelUnitsToUnitsF(const NullableValue<float>& value) const;
  float ModelUnitsToPointsF(float value) const;
  float PointsToModelUnitsF(int32_t value) const;

 private:
  PieceTable* pieceTable_;
  RichTextDocumentUnit unit_;
  const UnitConverter* converter_ = nullptr;
  const UnitConverter* pointsConverter_ = nullptr;
};

}  // namespace qv::wp
