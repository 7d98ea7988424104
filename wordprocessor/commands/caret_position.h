// The caret position: where the selection's moving end lies in the active story and on the
// laid-out pages, the bounds the caret is drawn in, and what caret movement and typing keep
// between commands (the remembered X, the cell anchor, the preferred page, the input
// position). Variants for headers and footers, text boxes, drags and explicit positions.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/positions/header_footer_document_layout_position.h"
#include "wordprocessor/layout/positions/text_box_document_layout_position.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class InputPosition;
class PageViewInfo;
class PieceTable;
class RichTextView;
class TextBoxContentType;

// The layout position of the main caret: always in the active story; it waits for the
// view's formatting of the selection before it looks for the page, and for a page's layout
// before it reads the page's rows.
class CaretDocumentLayoutPosition : public DocumentLayoutPosition {
 public:
  explicit CaretDocumentLayoutPosition(RichTextView* view);
  RichTextView* View() const { return view_; }

 protected:
  int32_t GetPageIndex(const PageCollection& pages) const override;
  wp::PageArea* LookupPageArea(const wp::Page& page) const override;

 private:
  RichTextView* view_;
};

// In the header or footer being edited, on the preferred page only.
class HeaderFooterCaretDocumentLayoutPosition : public HeaderFooterDocumentLayoutPosition {
 public:
  HeaderFooterCaretDocumentLayoutPosition(RichTextView* view, int32_t preferredPageIndex);

 protected:
  int32_t GetPageIndex(const PageCollection& pages) const override;
  wp::PageArea* LookupPageArea(const wp::Page& page) const override;

 private:
  RichTextView* view_;
};

// In the text box being edited, on the page showing its anchor; it waits for the layout of
// the anchor's paragraph.
class TextBoxCaretDocumentLayoutPosition : public TextBoxDocumentLayoutPosition {
 public:
  TextBoxCaretDocumentLayoutPosition(RichTextView* view, TextBoxContentType* textBox,
                                     int32_t preferredPageIndex);

 protected:
  int32_t GetPageIndex(const PageCollection& pages) const override;

 private:
  RichTextView* view_;
};

// The kinds of story a caret position works in, and whether its log position follows the
// selection, a drag, or is fixed.
enum class CaretStoryKind : uint8_t { Main, HeaderFooter, TextBox };
enum class CaretPositionMode : uint8_t { Selection, Drag, Explicit };

// The caret of the main story (the base of the variants). Owns its layout position, the
// second position that gives the caret's height when it differs, and the input position.
class CaretPosition {
 public:
  CaretPosition(RichTextView* view, int32_t preferredPageIndex)
      : CaretPosition(view, preferredPageIndex, CaretStoryKind::Main, CaretPositionMode::Selection,
                      0) {}
  CaretPosition(const CaretPosition&) = delete;
  CaretPosition& operator=(const CaretPosition&) = delete;
  virtual ~CaretPosition();

  RichTextView* View() const { return view_; }
  CaretStoryKind StoryKind() const { return storyKind_; }
  CaretPositionMode Mode() const { return mode_; }
  DocumentLayoutPosition& LayoutPosition() const { return *layoutPosition_; }
  // LayoutPosition itself, or the position of the character before a run boundary.
  DocumentLayoutPosition& CaretBoundsPosition() const { return *caretBoundsPosition_; }
  wp::PageViewInfo* PageViewInfo() const { return pageViewInfo_; }
  void SetPageViewInfo(wp::PageViewInfo* value) { pageViewInfo_ = value; }
  int32_t X() const { return x_; }
  void SetX(int32_t value) { x_ = value; }
  int32_t TableCellTopAnchorIndex() const { return tableCellTopAnchorIndex_; }
  void SetTableCellTopAnchorIndex(int32_t value) { tableCellTopAnchorIndex_ = value; }
  int32_t PreferredPageIndex() const { return preferredPageIndex_; }
  // Passed on to layout positions that honour it.
  void SetPreferredPageIndex(int32_t value);
  const DocumentModelPosition& ModelPosition() const { return modelPosition_; }

  // The selection's virtual end and end, adjusted by the active item's layout offsets and
  // kept inside the story; a drag or explicit caret answers its own position.
  virtual int32_t GetVirtualLogPosition() const;
  virtual int32_t LogPosition() const;
  // The selection's flag; false for drag and explicit carets.
  virtual bool UsePreviousBoxBounds() const;
  // A new drag caret of the same story kind, view and preferred page.
  virtual std::unique_ptr<CaretPosition> CreateDragCaretPosition() const;
  // After a forward selection ending at a row's start, the caret moves to the end of the
  // previous row; false when nothing changed (always for explicit carets).
  virtual bool UpdateAtRowStart(DocumentLayoutDetailsLevel detailsLevel);
  virtual std::unique_ptr<DocumentLayoutPosition> CreateCaretDocumentLayoutPosition() const;
  // Places the layout position down to the level; true when a page on screen shows it.
  virtual bool Update(DocumentLayoutDetailsLevel detailsLevel);
  // Made on first use.
  InputPosition& GetInputPosition();
  // The input position made for the caret's current place; null when there is none.
  InputPosition* TryGetInputPosition() const;
  // The caret rectangle in layout units: one pixel wide.
  virtual core::Rect CalculateCaretBounds() const;
  // A new explicit caret of the same story kind at the position, clamped into the story.
  virtual std::unique_ptr<CaretPosition> CreateExplicitCaretPosition(int32_t logPosition) const;
  std::unique_ptr<InputPosition> CreateInputPosition() const;
  // A new input position for text typed at the position (the caller owns it).
  virtual std::unique_ptr<InputPosition> CreateInputPosition(int32_t logPosition) const;
  // The bounds of LayoutPosition's row.
  virtual core::Rect GetRowBoundsRelativeToPage() const;
  // The layout position goes back to no level and gives the caret's height again.
  void Invalidate();
  void InvalidateInputPosition();

  bool IsHeaderFooterCaretPosition() const { return storyKind_ == CaretStoryKind::HeaderFooter; }
  bool IsTextBoxCaretPosition() const { return storyKind_ == CaretStoryKind::TextBox; }

 protected:
  // A fixed position is clamped into 0 .. the end of the main story (explicit main carets)
  // or of the active one.
  CaretPosition(RichTextView* view, int32_t preferredPageIndex, CaretStoryKind kind,
                CaretPositionMode mode, int32_t logPosition);
  // A drag caret's position: a change invalidates the layout position.
  void SetOwnLogPosition(int32_t value);
  PieceTable* ActivePieceTable() const;

 private:
  int32_t AdjustSelectionPosition(int32_t position) const;
  void UpdateModelPosition(int32_t logPosition);
  void UpdateCaretBoundsPosition(DocumentLayoutDetailsLevel level);
  void LookupPageViewInfo();
  // The run whose formatting text typed at the position takes: the one before it unless
  // that is not a text run.
  int32_t GetInputRunIndex(int32_t logPosition) const;

  RichTextView* view_;
  CaretStoryKind storyKind_;
  CaretPositionMode mode_;
  int32_t ownLogPosition_ = 0;
  std::unique_ptr<DocumentLayoutPosition> layoutPosition_;
  DocumentLayoutPosition* caretBoundsPosition_ = nullptr;
  std::unique_ptr<DocumentLayoutPosition> ownCaretBoundsPosition_;
  wp::PageViewInfo* pageViewInfo_ = nullptr;
  int32_t x_ = 0;
  int32_t tableCellTopAnchorIndex_ = -1;
  int32_t preferredPageIndex_ = 0;
  DocumentModelPosition modelPosition_;
  std::unique_ptr<InputPosition> inputPosition_;
};

class HeaderFooterCaretPosition : public CaretPosition {
 public:
  HeaderFooterCaretPosition(RichTextView* view, int32_t preferredPageIndex)
      : CaretPosition(view, preferredPageIndex, CaretStoryKind::HeaderFooter,
                      CaretPositionMode::Selection, 0) {}

 protected:
  using CaretPosition::CaretPosition;
};

class TextBoxCaretPosition : public CaretPosition {
 public:
  TextBoxCaretPosition(RichTextView* view, int32_t preferredPageIndex)
      : CaretPosition(view, preferredPageIndex, CaretStoryKind::TextBox,
                      CaretPositionMode::Selection, 0) {}

 protected:
  using CaretPosition::CaretPosition;
};

// A caret that follows a drag rather than the selection.
class DragCaretPosition : public CaretPosition {
 public:
  DragCaretPosition(RichTextView* view, int32_t preferredPageIndex)
      : DragCaretPosition(view, preferredPageIndex, CaretStoryKind::Main) {}
  // A change invalidates the layout position; the same value does nothing.
  void SetLogPosition(int32_t value) { SetOwnLogPosition(value); }

 protected:
  DragCaretPosition(RichTextView* view, int32_t preferredPageIndex, CaretStoryKind kind)
      : CaretPosition(view, preferredPageIndex, kind, CaretPositionMode::Drag, 0) {}
};

class HeaderFooterDragCaretPosition : public DragCaretPosition {
 public:
  HeaderFooterDragCaretPosition(RichTextView* view, int32_t preferredPageIndex)
      : DragCaretPosition(view, preferredPageIndex, CaretStoryKind::HeaderFooter) {}
};

class TextBoxDragCaretPosition : public DragCaretPosition {
 public:
  TextBoxDragCaretPosition(RichTextView* view, int32_t preferredPageIndex)
      : DragCaretPosition(view, preferredPageIndex, CaretStoryKind::TextBox) {}
};

// A caret at a fixed position.
class ExplicitCaretPosition : public CaretPosition {
 public:
  ExplicitCaretPosition(RichTextView* view, int32_t logPosition, int32_t preferredPageIndex)
      : CaretPosition(view, preferredPageIndex, CaretStoryKind::Main, CaretPositionMode::Explicit,
                      logPosition) {}
};

class ExplicitHeaderFooterCaretPosition : public HeaderFooterCaretPosition {
 public:
  ExplicitHeaderFooterCaretPosition(RichTextView* view, int32_t logPosition,
                                    int32_t preferredPageIndex)
      : HeaderFooterCaretPosition(view, preferredPageIndex, CaretStoryKind::HeaderFooter,
                                  CaretPositionMode::Explicit, logPosition) {}
};

class ExplicitTextBoxCaretPosition : public TextBoxCaretPosition {
 public:
  ExplicitTextBoxCaretPosition(RichTextView* view, int32_t logPosition, int32_t preferredPageIndex)
      : TextBoxCaretPosition(view, preferredPageIndex, CaretStoryKind::TextBox,
                             CaretPositionMode::Explicit, logPosition) {}
};

}  // namespace qv::wp
