// Which runs of a story are shown, and from that where the caret may stand. Hidden text,
// the part of a field it does not show, the closing mark of a field result, hidden
// separators and the paragraphs of cells that continue a vertical merge are not shown;
// the last paragraph mark of a cell is always shown. Each story holds one filter: the
// empty filter while hidden text is shown, the visible-text filter otherwise.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class Field;
class SimplePieceTable;

enum class RunVisibility : uint8_t { Hidden, Visible, ForceVisible };

class IVisibleTextFilter {
 public:
  virtual ~IVisibleTextFilter() = default;
  virtual bool IsRunVisible(int32_t runIndex) const = 0;
};

// One step of the caret: where it went and whether it passed a visible character.
struct VisibleStepResult {
  DocumentModelPosition Position;
  bool VisibleCharacterPassed = false;
};

// The rules every filter shares. Refers to its story without owning it. A position's run
// offset may equal the run's length (the position right after the run); both forms of a
// place between two runs are understood.
class VisibleTextFilterBase : public IVisibleTextFilter {
 public:
  explicit VisibleTextFilterBase(SimplePieceTable* pieceTable) : pieceTable_(pieceTable) {}
  SimplePieceTable* PieceTable() const { return pieceTable_; }

  // A new filter of the same class over the story.
  virtual std::unique_ptr<VisibleTextFilterBase> Clone(SimplePieceTable* pieceTable) const = 0;
  bool IsRunVisible(int32_t runIndex) const override {
    return IsRunVisibleCore(runIndex) != RunVisibility::Hidden;
  }
  virtual RunVisibility IsRunVisibleCore(int32_t runIndex) const;
  // Every enclosing field must show the part that holds the run.
  virtual bool IsFieldRunVisible(int32_t runIndex, const Field& field) const;

  // Run searches; the last run (or run 0 backwards) when none is visible.
  virtual int32_t FindVisibleParagraphRunForward(int32_t runIndex) const;
  virtual int32_t GetNextVisibleRunIndex(int32_t runIndex) const;
  virtual int32_t GetPrevVisibleRunIndex(int32_t runIndex) const;
  virtual int32_t FindVisibleRunForward(int32_t runIndex) const;

  // Position tests.
  virtual bool IsPositionAfterFieldCodeEndRun(const DocumentModelPosition& position) const;
  // Tests the field code start run, as the start-run test does.
  virtual bool IsPositionBeforeInvisibleFieldCodeEndRun(
      const DocumentModelPosition& position) const;
  // The field starting at the run is shown by its parent (always, without one).
  virtual bool IsPositionVisible(int32_t fieldCodeStartRunIndex) const;
  virtual bool IsPositionBeforeInvisibleFieldCodeStartRun(
      const DocumentModelPosition& position) const;
  virtual bool IsPositionBeforeFieldResultEndRun(const DocumentModelPosition& position) const;

  // The caret's steps. With skipping, a step never ends inside a field's boundary marks.
  virtual int32_t GetPrevVisibleLogPosition(const DocumentModelPosition& position,
                                            bool skipFieldBoundaryRanges) const;
  // Moves back out of places where the caret must not stand.
  virtual int32_t GetVisibleLogPosition(const DocumentModelPosition& position,
                                        bool skipFieldBoundaryRanges) const;
  // The position itself when its run is visible, else the start of the next visible run.
  virtual int32_t GetVisibleLogPosition(const DocumentModelPosition& position) const;
  virtual int32_t GetNextVisibleLogPosition(int32_t logPosition, bool skipFieldResultEnd) const;
  virtual int32_t GetPrevVisibleLogPosition(int32_t logPosition,
                                            bool skipFieldBoundaryRanges) const;
  // The position of the log position: its paragraph, run and run start.
  virtual DocumentModelPosition GetModelPosition(int32_t logPosition) const;

  static bool IsFieldRunVisibleCore(int32_t runIndex, const Field& field);
  // Visible unless the innermost field holding the run hides it.
  RunVisibility GetRunVisibilityInField(int32_t runIndex) const;
  // Walking back from the run before `lastParagraphRun`: the first visible run met is not a
  // paragraph mark; false when none is visible.
  bool HasVisibleRunInParagraph(int32_t lastParagraphRun) const;
  // At the start or the end of its run, next to a paragraph mark whose cell continues a
  // vertical merge.
  bool IsPositionOnInvisibleCellParagraph(const DocumentModelPosition& position) const;
  // Steps forward while a step lands where the caret must not stand (and, with skipping,
  // until a visible character was passed); stops when a step no longer moves.
  int32_t GetNextVisibleLogPosition(const DocumentModelPosition& position,
                                    bool skipFieldBoundaryRanges,
                                    bool insureNextLogPositionVisible = false) const;
  int32_t GetNextVisibleLogPosition(int32_t logPosition, bool skipFieldResultEnd,
                                    bool insureNextLogPositionVisible) const;
  // One character forward in visible text, hidden runs passed whole; with the break, the
  // walk also ends right after a field result end run.
  VisibleStepResult GetNextVisibleLogPositionCore(const DocumentModelPosition& position,
                                                  bool breakAfterFieldResultEndRun) const;
  // The mirror image; with the break, the walk also ends at a field code start run.
  VisibleStepResult GetPrevVisiblePositionCore(const DocumentModelPosition& position,
                                               bool breakOnFieldCodeStart) const;

 private:
  int32_t RunLength(int32_t runIndex) const;
  bool IsParagraphRun(int32_t runIndex) const;
  // The run at the position's place: the next run when the position is at its run's end.
  int32_t RunAfter(const DocumentModelPosition& position) const;

  SimplePieceTable* pieceTable_;
};

class SimpleVisibleTextFilter : public VisibleTextFilterBase {
 public:
  using VisibleTextFilterBase::VisibleTextFilterBase;
};

// Shows hidden text.
class EmptyTextFilter : public SimpleVisibleTextFilter {
 public:
  using SimpleVisibleTextFilter::SimpleVisibleTextFilter;
  std::unique_ptr<VisibleTextFilterBase> Clone(SimplePieceTable* pieceTable) const override {
    return std::make_unique<EmptyTextFilter>(pieceTable);
  }
};

// Hides hidden text unless the document's formatting marks show it; the story's last run
// is always visible.
class VisibleTextFilter : public SimpleVisibleTextFilter {
 public:
  using SimpleVisibleTextFilter::SimpleVisibleTextFilter;
  std::unique_ptr<VisibleTextFilterBase> Clone(SimplePieceTable* pieceTable) const override {
    return std::make_unique<VisibleTextFilter>(pieceTable);
  }
  bool IsRunVisible(int32_t runIndex) const override;
  RunVisibility IsRunVisibleCore(int32_t runIndex) const override;
};

// Hides hidden text whatever the options say; the story's last run is always visible.
class VisibleOnlyTextFilter : public SimpleVisibleTextFilter {
 public:
  using SimpleVisibleTextFilter::SimpleVisibleTextFilter;
  std::unique_ptr<VisibleTextFilterBase> Clone(SimplePieceTable* pieceTable) const override {
    return std::make_unique<VisibleOnlyTextFilter>(pieceTable);
  }
  bool IsRunVisible(int32_t runIndex) const override;
  RunVisibility IsRunVisibleCore(int32_t runIndex) const override;
};

// The navigation filters of a full story: as their bases, and a floating-object anchor is
// never visible, so caret movement and word navigation never stop at one.
class EmptyTextFilterSkipFloatingObjects : public EmptyTextFilter {
 public:
  using EmptyTextFilter::EmptyTextFilter;
  std::unique_ptr<VisibleTextFilterBase> Clone(SimplePieceTable* pieceTable) const override {
    return std::make_unique<EmptyTextFilterSkipFloatingObjects>(pieceTable);
  }
  bool IsRunVisible(int32_t runIndex) const override;
  RunVisibility IsRunVisibleCore(int32_t runIndex) const override;
};

class VisibleTextFilterSkipFloatingObjects : public VisibleTextFilter {
 public:
  using VisibleTextFilter::VisibleTextFilter;
  std::unique_ptr<VisibleTextFilterBase> Clone(SimplePieceTable* pieceTable) const override {
    return std::make_unique<VisibleTextFilterSkipFloatingObjects>(pieceTable);
  }
  bool IsRunVisible(int32_t runIndex) const override;
  RunVisibility IsRunVisibleCore(int32_t runIndex) const override;
};

}  // namespace qv::wp
