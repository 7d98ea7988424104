// The selection validators: a selection that cuts a field's shown part grows over the whole
// field (select) or leaves it (unselect), and caret and selection items over vertically
// merged cells get the layout offsets that step over the continuation cells.
#pragma once

#include <cstdint>

namespace qv::wp {

class Field;
class PieceTable;
class RunInfo;
class Selection;

// Created with a story; freed by its creator.
class SelectionValidator {
 public:
  explicit SelectionValidator(PieceTable* pieceTable) : pieceTable_(pieceTable) {}
  virtual ~SelectionValidator() = default;

  void ValidateSelection(Selection& selection);

 protected:
  virtual void ChangeSelection(Selection& selection, const Field& field) = 0;
  // The selection starts inside the range and ends at or after its end, or starts at or
  // before it and ends inside it.
  virtual bool IsSelectionCrossingRange(const RunInfo& info, int32_t firstRunIndex,
                                        int32_t lastRunIndex) const;
  virtual bool ShouldChangeSelection(const RunInfo& info, const Field& field) const;
  virtual void ValidateEmptySelection(Selection& selection);
  virtual void ValidateFields(Selection& selection);
  virtual void ValidateTableCells(Selection& selection);

  PieceTable* GetPieceTable() const { return pieceTable_; }

 private:
  // The consecutive paragraphs in cells continuing a vertical merge, from the paragraph
  // forwards (or backwards).
  int32_t CountContinueCellParagraphs(int32_t paragraphIndex, int32_t step) const;
  bool IsInContinueCell(int32_t paragraphIndex) const;

  PieceTable* pieceTable_;
};

// The selection grows to cover the whole field, keeping its direction.
class FieldIsSelectValidator : public SelectionValidator {
 public:
  using SelectionValidator::SelectionValidator;

 protected:
  void ChangeSelection(Selection& selection, const Field& field) override;
};

// The moving end leaves the field.
class FieldIsUnselectValidator : public SelectionValidator {
 public:
  using SelectionValidator::SelectionValidator;

 protected:
  void ChangeSelection(Selection& selection, const Field& field) override;
};

}  // namespace qv::wp
