// Which runs of a story are shown: hidden text, the part of a field it does not show, the
// closing mark of a field result and hidden separators are not. Each story holds one
// filter: the empty filter while hidden text is shown, the visible-text filter otherwise.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::wp {

class Field;
class SimplePieceTable;

enum class RunVisibility : uint8_t { Hidden, Visible, ForceVisible };

class IVisibleTextFilter {
 public:
  virtual ~IVisibleTextFilter() = default;
  virtual bool IsRunVisible(int32_t runIndex) const = 0;
};

// The rules every filter shares. Refers to its story without owning it.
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

  static bool IsFieldRunVisibleCore(int32_t runIndex, const Field& field);
  // Visible unless the innermost field holding the run hides it.
  RunVisibility GetRunVisibilityInField(int32_t runIndex) const;
  // Walking back from the run before `lastParagraphRun`: the first visible run met is not a
  // paragraph mark; false when none is visible.
  bool HasVisibleRunInParagraph(int32_t lastParagraphRun) const;

 private:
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

}  // namespace qv::wp
