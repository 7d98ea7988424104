// The marks the viewer shows on its pages: selected text, a selected image and highlighted
// text ranges, with their page areas, hit tests and comparisons; the click counter used
// while selecting; and the selection controller: selecting by pointer, rectangle and range,
// the text caret and its moves, the selected text and picture and copying them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/fonts/text_state.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/types.h"
#include "pdf/viewer/viewer_input.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

class PDFPageList;

// The painter's default colour of a kind of mark.
constexpr uint32_t kPDFSelectionDefaultColor = 66051;

class PDFCustomSelection {
 public:
  PDFCustomSelection(uint32_t backColor, uint32_t frameColor)
      : backColor_(backColor), frameColor_(frameColor) {}
  virtual ~PDFCustomSelection() = default;
  // The page point (page space, y down) lies inside the mark.
  virtual bool Contains(int32_t, core::PointF) { return false; }
  virtual int32_t HitCode() const = 0;
  virtual bool SameAs(const PDFCustomSelection* other) const {
    return other && other->HitCode() == HitCode();
  }
  uint32_t BackColor() const { return backColor_; }
  uint32_t FrameColor() const { return frameColor_; }

 private:
  uint32_t backColor_;
  uint32_t frameColor_;
};

class PDFImageSelection : public PDFCustomSelection {
 public:
  // `clipRect` all zero selects the whole image.
  PDFImageSelection(uint32_t backColor, uint32_t frameColor, core::String id, int32_t pageIndex,
                    const core::RectF& imageBounds, const core::RectF& clipRect);
  int32_t HitCode() const override { return 2; }
  bool Contains(int32_t pageIndex, core::PointF point) override;
  bool SameAs(const PDFCustomSelection* other) const override;
  // The selected rectangle: the image's, cut by the clip rectangle when there is one.
  core::RectF Bounds() const;
  const core::String& ID() const { return id_; }
  int32_t PageIndex() const { return pageIndex_; }
  const core::RectF& ImageBounds() const { return imageBounds_; }
  // The decoded picture of the page's recognized image with this ID; none when absent.
  std::optional<platform::imaging::Bitmap> Bitmap(const PDFPageList& pages) const;
  // The selected area drawn with the page's images only, at the image's own resolution,
  // lowered to keep within 16384 pixels a side and 64 megapixels; none when the image is
  // absent or the area is empty.
  std::optional<platform::imaging::Bitmap> RenderPicture(const PDFPageList& pages) const;

 private:
  core::String id_;
  int32_t pageIndex_;
  core::RectF imageBounds_;
  core::RectF clipRect_;
};

class PDFTextHighlight : public PDFCustomSelection {
 public:
  PDFTextHighlight(uint32_t backColor, uint32_t frameColor, const PDFPageList* pages,
                   PDFPageTextRanges ranges);
  int32_t HitCode() const override { return 8192; }
  bool Contains(int32_t pageIndex, core::PointF point) override;
  bool SameAs(const PDFCustomSelection* other) const override;
  const PDFPageTextRanges& Ranges() const { return ranges_; }
  // The rectangles covering the ranges on the page, computed on first request; null when
  // no range lies on it.
  const std::vector<core::RectF>* Rects(int32_t pageIndex);
  // Drops every range equal to this one; true when any went.
  bool RemoveRange(const PDFPageTextRange& range);

 protected:
  const PDFPageList* pages_;
  PDFPageTextRanges ranges_;

 private:
  std::map<int32_t, std::vector<core::RectF>> rects_;
};

class PDFTextSelection : public PDFTextHighlight {
 public:
  using PDFTextHighlight::PDFTextHighlight;
  int32_t HitCode() const override { return 16384; }
  // The text of the ranges over the pages, computed once.
  const core::String& Text();
  int32_t ConversionCount() const { return conversions_; }

 private:
  bool converted_ = false;
  core::String text_;
  int32_t conversions_ = 0;
};

// Counts the clicks of a series: 1, 2, 3, 4, then 1 again.
class PDFViewerClickController {
 public:
  // `doubleClickTime` in milliseconds, read once; `clock` gives milliseconds (day number
  // times 86,400,000 plus the milliseconds of the day).
  PDFViewerClickController(int32_t doubleClickTime, std::function<int64_t()> clock);
  int32_t Click(int32_t button, int32_t x, int32_t y);
  int32_t ClickCount() const { return clickCount_; }

 private:
  std::function<int64_t()> clock_;
  int32_t clickCount_ = 0;
  int32_t doubleClickTime_;
  int32_t lastButton_ = -1;
  core::Point lastClickPoint_;
  int64_t lastClickTime_ = 0;
};

// Where a caret move goes; 0 to 3 turn with the view.
enum class PDFCaretDirection : uint8_t {
  CharacterBack,
  LineDown,
  CharacterForward,
  LineUp,
  NextWord,
  PreviousWord,
  LineStart,
  LineEnd,
  DocumentStart,
  DocumentEnd
};

// What lies under a client point: the page under it (the nearest page off the pages) and
// the point in its page space.
struct PDFViewerHitTestResult {
  PDFPagePoint Position;
  core::Point ClientPoint;
  bool AtPage = false;
  bool AtBackground = false;
  bool AtText = false;
  bool AtImage = false;
  bool AtSelection = false;
  // Over a link or a form field.
  bool AtInteractive = false;
};

// How the caret is drawn: its top point, height and angle in page space.
struct PDFDocumentCaretViewData {
  core::PointF TopPoint;
  float Height = 0;
  float Angle = 0;
  bool Same(const PDFDocumentCaretViewData& other) const {
    return TopPoint.X == other.TopPoint.X && TopPoint.Y == other.TopPoint.Y &&
           Height == other.Height && Angle == other.Angle;
  }
};

struct PDFDocumentCaret {
  PDFTextPosition Position;
  // The place the caret keeps when it moves between lines.
  core::PointF StartCoordinates;
  PDFDocumentCaretViewData ViewData;
  bool IsValid() const { return Position.IsValid() && ViewData.Height > 0; }
  bool Same(const PDFDocumentCaret& other) const {
    return Position.Same(other.Position) && StartCoordinates.X == other.StartCoordinates.X &&
           StartCoordinates.Y == other.StartCoordinates.Y && ViewData.Same(other.ViewData);
  }
};

class PDFCustomViewer;

class PDFViewerSelectionController {
 public:
  // `pages` gives the loaded document's pages, null when none is loaded.
  explicit PDFViewerSelectionController(std::function<const PDFPageList*()> pages = {});
  ~PDFViewerSelectionController();
  // The control the gestures work in: its pages, their content and transforms, the hand
  // tool and the host's double-click interval and clock.
  void SetViewer(PDFCustomViewer* viewer) { viewer_ = viewer; }
  // Whether text may be selected (the Text selection option); allowed when unset.
  std::function<bool()> TextAllowed;
  // The ranges from the anchor to a position: one on a page; over pages, the first page
  // from its position to the end, whole pages between, the last from its start.
  static PDFPageTextRanges RangesBetween(const PDFTextPosition& anchor,
                                         const PDFTextPosition& position);
  bool IsEmpty() const { return !selection_; }
  // The first selected range, when text is selected.
  std::optional<PDFPageTextRange> Range() const;
  PDFCustomSelection* Selection() const { return selection_.get(); }
  void Select(const PDFPageTextRange& range);
  // Text selection of the ranges; nothing for no ranges or an invalid one.
  void Select(const PDFPageTextRanges& ranges);
  // Every page as a whole-page range.
  void SelectAll();
  // What lies in a rectangle of client pixels: the text of every page it meets, else the
  // last recognized image of the first page where one meets it.
  void Select(const core::Rect& clientRect, bool makeVisible);
  void SelectText(const PDFPageTextRange& range, bool makeVisible);
  // The selected text; empty without a text selection or when copying is not allowed.
  core::String AsText();
  // Replaces the selection unless the new one is the same as it (then it is dropped).
  void SetSelection(std::unique_ptr<PDFCustomSelection> selection);
  // The picture of an image selection as the view shows it (turned by the page's rotation
  // within the view); none without an image selection or the right to extract content.
  std::optional<platform::imaging::Bitmap> AsBitmap();
  // An image selection as a picture, a text selection as text, through the host's
  // clipboard; nothing without the right to extract content.
  void CopyToClipboard();
  // Set by the control: the document's right to extract content, the view's rotation and
  // the host's clipboard.
  std::function<bool()> ContentExtractionAllowed;
  std::function<PDFRotationAngle()> ViewRotation;
  std::function<void(const core::String& text)> SetClipboardText;
  std::function<void(const platform::imaging::Bitmap& picture)> SetClipboardBitmap;
  void Clear();
  std::function<void()> OnSelectionChanged;

  // Pointer and key entry, in client pixels.
  void MouseDown(PDFViewerMouseButton button, PDFViewerShiftState shift, int32_t x, int32_t y);
  void MouseMove(PDFViewerShiftState shift, int32_t x, int32_t y);
  void MouseUp(PDFViewerShiftState shift, int32_t x, int32_t y);
  // Moves the caret, or with Shift extends the selection; false for keys it does not use.
  bool KeyDown(PDFViewerKey key, PDFViewerShiftState shift);
  PDFViewerHitTestResult HitTest(core::Point clientPoint);
  // The page point lies inside the selection.
  bool Contains(const PDFPagePoint& point) const;
  // Scrolls the selection into view through OnMakeRectVisible.
  void MakeSelectionVisible();
  // No selection, no caret, no gesture; nothing is notified.
  void Reset();
  const PDFDocumentCaret& Caret() const { return caret_; }
  // Places the caret at a text position (invalid when no word part holds it).
  void SetCaretPosition(const PDFTextPosition& position);
  void MoveCaret(PDFCaretDirection direction);
  void ExtendSelection(PDFCaretDirection direction);
  std::function<void(int32_t pageIndex, const core::RectF& rect)> OnMakeRectVisible;

 private:
  struct TextSelector {
    bool InProgress = false;
    int32_t StartPageIndex = -1;
    core::PointF StartPoint;
    PDFTextPosition StartTextPosition;
  };
  struct ImageSelector {
    bool InProgress = false;
    PDFPageRect ImageBounds;
    core::String ImageID;
    PDFPagePoint StartPosition;
  };

  const PDFPageList* Pages() const { return pages_ ? pages_() : nullptr; }
  void Notify();
  void SetSelectionAndRepaint(std::unique_ptr<PDFCustomSelection> selection);
  void StartSelection(const PDFViewerHitTestResult& hit);
  void StartOrExtend(bool shift, const PDFViewerHitTestResult& hit);
  bool StartText(const PDFPagePoint& point);
  void UpdateText(const PDFViewerHitTestResult& hit);
  void StartImage(const PDFPagePoint& point);
  bool UpdateImage(const PDFViewerHitTestResult& hit);
  void UpdateSelection(const PDFViewerHitTestResult& hit);
  void SelectWord(const PDFPagePoint& point);
  void SelectLine(const PDFPagePoint& point);
  void SelectPage(const PDFPagePoint& point);
  void SetCaret(const PDFDocumentCaret& caret);
  PDFDocumentCaret PlaceCaret(const PDFTextPosition& position) const;
  // The target of a move from the position; invalid when there is none.
  PDFTextPosition CaretTarget(const PDFTextPosition& from, PDFCaretDirection direction,
                              core::PointF startCoordinates);
  // Puts the caret at its target in the direction, if there is one; a step up or down keeps
  // the point the vertical moves started from.
  void StepCaret(PDFCaretDirection direction);
  PDFCaretDirection TurnWithView(PDFCaretDirection direction) const;
  void MakeCaretVisible();
  // A range end as a position of a word (page start and end stand for the first and last).
  PDFTextPosition RealPosition(int32_t pageIndex, PDFPageTextPosition position, bool end);

  std::function<const PDFPageList*()> pages_;
  std::unique_ptr<PDFCustomSelection> selection_;
  PDFCustomViewer* viewer_ = nullptr;
  std::unique_ptr<PDFViewerClickController> clicks_;
  PDFDocumentCaret caret_;
  TextSelector text_;
  ImageSelector image_;
  PDFPagePoint startSelectionPosition_;
  bool leftButtonDown_ = false;
  bool lastHitAtBackground_ = false;
};

class PDFViewerSelection {
 public:
  explicit PDFViewerSelection(PDFViewerSelectionController& controller) : controller_(controller) {}
  bool IsEmpty() const { return controller_.IsEmpty(); }
  void Clear() { controller_.Clear(); }
  core::String AsText() { return controller_.AsText(); }
  void CopyToClipboard() { controller_.CopyToClipboard(); }
  void Select(const core::Rect& clientRect, bool makeVisible) {
    controller_.Select(clientRect, makeVisible);
  }
  void SelectText(const PDFPageTextRange& range, bool makeVisible = false) {
    controller_.SelectText(range, makeVisible);
  }
  void SelectAll() { controller_.SelectAll(); }
  std::optional<platform::imaging::Bitmap> AsBitmap() { return controller_.AsBitmap(); }

 private:
  PDFViewerSelectionController& controller_;
};

}  // namespace qv::pdf
