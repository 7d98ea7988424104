// The marks the viewer shows on its pages: selected text, a selected image and highlighted
// text ranges, with their page areas, hit tests and comparisons; the click counter used
// while selecting; and the selection controller as far as the control and the search use
// it (what is selected, selecting ranges or every page, the selected text).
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
#include "pdf/objects/types.h"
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

class PDFViewerSelectionController {
 public:
  // `pages` gives the loaded document's pages, null when none is loaded.
  explicit PDFViewerSelectionController(std::function<const PDFPageList*()> pages = {});
  // Whether text may be selected (the Text selection option); allowed when unset.
  std::function<bool()> TextAllowed;
  // The ranges from the anchor to a position: one on a page; over pages, the first page
  // from its position to the end, whole pages between, the last from its start.
  static PDFPageTextRanges RangesBetween(const PDFTextPosition& anchor,
                                         const PDFTextPosition& position);
  ~PDFViewerSelectionController();
  bool IsEmpty() const { return !selection_; }
  // The first selected range, when text is selected.
  std::optional<PDFPageTextRange> Range() const;
  PDFCustomSelection* Selection() const { return selection_.get(); }
  void Select(const PDFPageTextRange& range);
  // Text selection of the ranges; nothing for no ranges or an invalid one.
  void Select(const PDFPageTextRanges& ranges);
  // Every page as a whole-page range.
  void SelectAll();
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

 private:
  std::function<const PDFPageList*()> pages_;
  std::unique_ptr<PDFCustomSelection> selection_;
};

class PDFViewerSelection {
 public:
  explicit PDFViewerSelection(PDFViewerSelectionController& controller) : controller_(controller) {}
  bool IsEmpty() const { return controller_.IsEmpty(); }
  void Clear() { controller_.Clear(); }
  core::String AsText() { return controller_.AsText(); }
  void CopyToClipboard() { controller_.CopyToClipboard(); }
  void SelectText(const PDFPageTextRange& range) { controller_.Select(range); }
  void SelectAll() { controller_.SelectAll(); }

 private:
  PDFViewerSelectionController& controller_;
};

}  // namespace qv::pdf
