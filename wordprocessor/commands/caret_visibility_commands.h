// Keeping the caret visible: vertically (the caret's row scrolled into the view, or to a
// relative height of it), and horizontally (the caret two thirds across the visible width,
// inside its column and page).
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "wordprocessor/commands/command.h"

namespace qv::wp {

class CaretPosition;
class Page;
class PageViewInfo;
class Row;

class EnsureCaretVisibleHorizontallyCommand : public RichTextCaretBasedCommand {
 public:
  using RichTextCaretBasedCommand::RichTextCaretBasedCommand;
  QV_WP_COMMAND_CLASS(EnsureCaretVisibleHorizontallyCommand, None,
                      u"sqeRichTextCommandEnsureCaretVisibleHorizontallyMenuCaption",
                      u"sqeRichTextCommandEnsureCaretVisibleHorizontallyDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

class EnsureCaretVisibleVerticallyCommand : public RichTextCaretBasedCommand {
 public:
  using RichTextCaretBasedCommand::RichTextCaretBasedCommand;
  QV_WP_COMMAND_CLASS(EnsureCaretVisibleVerticallyCommand, None,
                      u"sqeRichTextCommandEnsureCaretVisibleVerticallyMenuCaption",
                      u"sqeRichTextCommandEnsureCaretVisibleVerticallyDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;

  // -1: off; a value of 0 or more is kept at most 1.
  float RelativeCaretPosition() const { return relativeCaretPosition_; }
  void SetRelativeCaretPosition(float value) {
    relativeCaretPosition_ = value >= 0 ? (value > 1.0f ? 1.0f : value) : value;
  }

 protected:
  // The scroll that brings the row rectangle into the view rectangle.
  virtual int32_t CalculateScrollOffset(const core::Rect& view, const core::Rect& row) const;
  // The current row's bounds on the page, cut at the page's bottom.
  virtual core::Rect CalculateTargetRowBounds(const PageViewInfo& page) const;

  Row* CurrentRow = nullptr;
  core::Rect CurrentRowBounds;
  Page* CurrentPage = nullptr;
  PageViewInfo* CurrentPageViewInfo = nullptr;

 private:
  enum class Visibility : uint8_t { NoPage, Above, Below, Visible };
  bool IsCaretVisible();
  Visibility VisibilityOf(wp::CaretPosition& caret) const;
  void SetCurrentRow(wp::CaretPosition& caret);
  // The caret stands at the start of its row after a forward selection.
  bool IsAtRowStartAfterForwardSelection(wp::CaretPosition& caret) const;
  // Both the caret's row and the other's fit the view at once.
  bool BothRowsFit(wp::CaretPosition& caret, wp::CaretPosition& other) const;
  void ScrollToCurrentRow();
  void ScrollToRelativePosition();
  void ScrollBy(int32_t offset);
  int32_t GetOffsetToCurrentRow();
  int32_t OffsetFor(const PageViewInfo& page) const;
  int32_t RelativeOffset(int32_t y) const;
  int32_t CurrentRowPhysicalHeight() const;

  float relativeCaretPosition_ = -1.0f;
};

// The page commands' variant: the target row is brought to the view's top with some room
// above it (the page's first row when that lies higher).
class EnsureCaretVisibleVerticallyForMovePrevNextPageCommand
    : public EnsureCaretVisibleVerticallyCommand {
 public:
  using EnsureCaretVisibleVerticallyCommand::EnsureCaretVisibleVerticallyCommand;
  int32_t PhysicalOffsetAboveTargetRow = 0;

 protected:
  int32_t CalculateScrollOffset(const core::Rect& view, const core::Rect& row) const override;
  core::Rect CalculateTargetRowBounds(const PageViewInfo& page) const override;
};

}  // namespace qv::wp
