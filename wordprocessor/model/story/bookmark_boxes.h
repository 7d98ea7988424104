// Marks of bookmark and range-permission boundaries in laid-out rows: the calculators that
// add start and end boxes to each row as the layout finishes it, and the colourer that
// gives every user or group of a range permission its own highlight colour.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/layout_rows.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class DocumentModel;
class RangePermission;
class SimplePieceTable;
class VisitableDocumentIntervalBoundaryIterator;

// Rows are calculated in document order, so each story keeps one forward iterator over
// its boundaries; the iterator of a story that is left before its end is kept for when
// the layout comes back to it.
using VisitableDocumentIntervalBoxList = std::vector<std::unique_ptr<VisitableDocumentIntervalBox>>;

class BookmarkBoxCalculator {
 public:
  BookmarkBoxCalculator(SimplePieceTable* pieceTable,
                        std::shared_ptr<IBoxMeasurerProvider> measurerProvider);
  virtual ~BookmarkBoxCalculator();
  BookmarkBoxCalculator(const BookmarkBoxCalculator&) = delete;
  BookmarkBoxCalculator& operator=(const BookmarkBoxCalculator&) = delete;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  // Switches to another story, keeping the current story's unfinished iterator.
  void SetPieceTable(SimplePieceTable* value);
  // The story's full model; null for a story of a simple model.
  wp::DocumentModel* DocumentModel() const;
  BoxMeasurer* Measurer() const;
  // Set while laying out for export to PDF: bookmarks get boxes even when not shown, hidden
  // ones too.
  bool ExportToPdf() const { return exportToPdf_; }
  void SetExportToPdf(bool value) { exportToPdf_ = value; }

  // Replaces the row's boxes of this kind when any boundary falls in the row.
  void Calculate(SimpleRow& row);
  // Forgets every iterator; the next row starts again at the story's first boundary.
  void Reset();
  void ResetFrom(const DocumentModelPosition& position);

 protected:
  // The row's list of marks of this kind; null for a row that keeps none.
  virtual VisitableDocumentIntervalBoxCollection* GetBoxes(SimpleRow& row);
  virtual void ClearBoxes(SimpleRow& row);
  virtual bool ShouldCalculate() const;
  virtual std::unique_ptr<VisitableDocumentIntervalBoundaryIterator> CreateIterator();
  virtual AlphaColor GetBoxColor() const;

 private:
  VisitableDocumentIntervalBoxList CalculateBoxes(SimpleRow& row);
  int32_t CalculateBoxPosition(FormatterPosition position, const Box& box);
  FormatterPosition GetPrevPosition(FormatterPosition position) const;
  // Makes the iterator current; the one before is freed unless the cache holds it.
  void SetIterator(std::unique_ptr<VisitableDocumentIntervalBoundaryIterator> iterator);
  void EnsureIterator();

  std::shared_ptr<IBoxMeasurerProvider> measurerProvider_;
  SimplePieceTable* pieceTable_;
  std::unordered_map<SimplePieceTable*, std::unique_ptr<VisitableDocumentIntervalBoundaryIterator>>
      iteratorCache_;
  // Owned through ownIterator_ unless it is one of the cache's.
  VisitableDocumentIntervalBoundaryIterator* iterator_ = nullptr;
  std::unique_ptr<VisitableDocumentIntervalBoundaryIterator> ownIterator_;
  bool exportToPdf_ = false;
};

// Brackets at the edges of the range permissions the current user may see.
class RangePermissionBoxCalculator : public BookmarkBoxCalculator {
 public:
  using BookmarkBoxCalculator::BookmarkBoxCalculator;

 protected:
  VisitableDocumentIntervalBoxCollection* GetBoxes(SimpleRow& row) override;
  void ClearBoxes(SimpleRow& row) override;
  bool ShouldCalculate() const override;
  std::unique_ptr<VisitableDocumentIntervalBoundaryIterator> CreateIterator() override;
  AlphaColor GetBoxColor() const override;
};

// One highlight colour per user (and group) of a range permission, taken from the
// program-wide palette of the range permission options.
class RangePermissionColorer {
 public:
  // Forgets the colours given; the palette goes on where it stands.
  void Reset() { rangeColors_.clear(); }
  AlphaColor GetColor(const RangePermission& rangePermission);

 private:
  std::unordered_map<core::String, AlphaColor> rangeColors_;
};

}  // namespace qv::wp
