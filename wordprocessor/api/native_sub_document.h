// The document interface's view of one story (the main text, a header, a footer or a text
// box): the story and its model, and the conversions between the interface's lengths, in
// the server's measurement unit, and the model's twips.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/api/nullable_value.h"
#include "wordprocessor/model/units/ui_units.h"

namespace qv::wp {

class DocumentModel;
class IRichTextCharacterProperties;
class IRichTextParagraphProperties;
class NativeDocument;
class NativeDocumentPosition;
class NativeDocumentRange;
class PieceTable;
class UnitConverter;

class NativeSubDocument {
 public:
  // The converter follows `unit` until UpdateUnitConverter picks another.
  NativeSubDocument(PieceTable* pieceTable, RichTextDocumentUnit unit);
  virtual ~NativeSubDocument() = default;

  PieceTable* GetPieceTable() const { return pieceTable_; }
  // The document of the whole text (itself for the main story); null until one is set.
  NativeDocument* MainDocument() const { return mainDocument_; }
  void SetMainDocument(NativeDocument* document) { mainDocument_ = document; }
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
  float PointsToModelUnitsF(float value) const;

  // "Error: this document is no longer valid" when called without a sub-document.
  static void CheckValid(const NativeSubDocument* document);
  // "Error: specified document position or range belongs to other document or subdocument"
  // for a position or range of another story.
  void CheckDocumentPosition(const NativeDocumentPosition& position) const;
  void CheckDocumentRange(const NativeDocumentRange& range) const;
  // Clamped to 0 .. the story's end log position.
  int32_t NormalizeLogPosition(int32_t logPosition) const;
  // The model's update: changes between a matching pair are one undo step.
  void BeginUpdate();
  void EndUpdate();

  // A range's character formatting to read and change; the changes reach the text, as one
  // undo step, when the object is handed back to EndUpdateCharacters, which closes the
  // update also when applying raises.
  std::shared_ptr<IRichTextCharacterProperties> BeginUpdateCharacters(int32_t start,
                                                                      int32_t length);
  std::shared_ptr<IRichTextCharacterProperties> BeginUpdateCharacters(
      const NativeDocumentPosition& start, int32_t length);
  std::shared_ptr<IRichTextCharacterProperties> BeginUpdateCharacters(
      const NativeDocumentRange& range);
  void EndUpdateCharacters(const std::shared_ptr<IRichTextCharacterProperties>& properties);

  // The first and last paragraph the range touches: an end at a paragraph's first character
  // leaves that paragraph out unless it is also the first.
  void CalculateParagraphsRange(const NativeDocumentRange& range, int32_t& firstParagraphIndex,
                                int32_t& lastParagraphIndex) const;
  // The paragraph formatting of the whole paragraphs the range touches, likewise applied by
  // EndUpdateParagraphs as one undo step.
  std::shared_ptr<IRichTextParagraphProperties> BeginUpdateParagraphs(
      const NativeDocumentRange& range);
  void EndUpdateParagraphs(const std::shared_ptr<IRichTextParagraphProperties>& properties);

 private:
  PieceTable* pieceTable_;
  NativeDocument* mainDocument_ = nullptr;
  RichTextDocumentUnit unit_;
  const UnitConverter* converter_ = nullptr;
  const UnitConverter* pointsConverter_ = nullptr;
};

}  // namespace qv::wp
