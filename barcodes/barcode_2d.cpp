// The two-dimensional base: sizes, texts, module geometry by angle, and the merge of dark
// modules into rectangles.
#include "barcodes/barcode_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"

namespace qv::barcode {

namespace {

namespace g = platform::graphics;

int32_t Round2D(long double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

// Windows' MulDiv: a × b / c rounded, halves away from zero.
int32_t MulDiv2D(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  return static_cast<int32_t>(std::lround(static_cast<double>(a) * b / c));
}

// The text line of a font of height h (negative for a font given in points).
int32_t LineOf(int32_t h) {
  return -h - h / 4;
}

}  // namespace

// ---- Barcode2DBase

Barcode2DBase::Barcode2DBase() {
  barcodeText_.GetTextSettings().Font().SetSize(10);
}

void Barcode2DBase::UpdateFigures(const core::String&, bool) {}

void Barcode2DBase::SetText(const core::String& value) {
  if (value != text_) text_ = value;
  if (IsScaled()) UpdateFigures(text_, true);
}

void Barcode2DBase::SetHeight(int32_t value) {
  if (!IsScaled()) return;
  originalHeight_ = value;
  height_ = 0;
}

int32_t Barcode2DBase::Width() {
  return width_ * pixelWidth_ + 2 * quietZone_;
}

int32_t Barcode2DBase::Height() {
  if (IsScaled() && height_ == 0 && pixelHeight_ != 0) {
    height_ = originalHeight_ / pixelHeight_ - GetFooterHeight();
    UpdateFigures(text_, false);
  }
  int64_t h = static_cast<int64_t>(height_) * pixelHeight_ + 2 * quietZone_;
  if (showText_) h += LineOf(barcodeText_.GetTextSettings().Font().Height());
  if (!textSup_.empty()) h += LineOf(barcodeText_.SupSettings().Font().Height());
  return static_cast<int32_t>(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
}

void Barcode2DBase::Assign(const Barcode2DBase& source) {
  showText_ = source.showText_;
  rotation_ = source.rotation_;
  text_ = source.text_;
  textSup_ = source.textSup_;
  zoom_ = source.zoom_;
  pixelWidth_ = source.pixelWidth_;
  pixelHeight_ = source.pixelHeight_;
  fontScaled_ = source.fontScaled_;
  color_ = source.color_;
  colorBar_ = source.colorBar_;
  errorText_ = source.errorText_;
  quietZone_ = source.quietZone_;
  barcodeText_.Assign(source.barcodeText_);
}

int32_t Barcode2DBase::GetFooterHeight() const {
  if (!showText_) return 0;
  return LineOf(barcodeText_.GetTextSettings().Font().Height());
}

int32_t Barcode2DBase::GetRotatedWidth() {
  return rotation_ == 90 || rotation_ == 270 ? Height() : Width();
}

int32_t Barcode2DBase::GetRotatedHeigh() {
  return rotation_ == 90 || rotation_ == 270 ? Width() : Height();
}

void Barcode2DBase::FillRect(g::Canvas& canvas, const core::Rect& rect) {
  const core::Point points[4] = {{rect.Left, rect.Top},
                                 {rect.Left, rect.Bottom},
                                 {rect.Right, rect.Bottom},
                                 {rect.Right, rect.Top}};
  canvas.Polygon(points);
}

int32_t Barcode2DBase::DrawText(g::Canvas& canvas, const core::String& text,
                                const platform::fonts::Font& font, int32_t tx, int32_t ty,
                                int32_t barW, int32_t barH, int32_t qx, int32_t qy,
                                long double scaleY, int32_t footer) {
  // Canvas fonts are sized at 96 pixels per inch.
  const long double s = canvas.IsPrinterCanvas() ? 1.0L : font.PixelsPerInch() * scaleY / 96.0L;
  const int32_t base = MulDiv2D(font.Size(), canvas.PixelsPerInchY(), 72);
  const int32_t pixels = Round2D(fontScaled_ ? base * zoom_ * s : base * s);
  platform::fonts::FontDescription d = font.Description();
  d.SizeInPoints = static_cast<float>(pixels) * 72.0f / 96.0f;
  canvas.SetFont(d, font.Color() == platform::fonts::kWindowTextColor ? 0 : font.Color());
  canvas.SetTextRotation(Round2D(static_cast<long double>(rotation_) * 10));
  canvas.GetBrush().Color = color_;
  canvas.SetBackgroundMode(g::BackgroundMode::Transparent);
  const int32_t tw = canvas.TextExtent(text).Width;
  footer = LineOf(-pixels);
  const int32_t o = std::max(0, barW / 2 - tw / 2);
  int32_t dx = 0;
  int32_t dy = 0;
  switch (rotation_) {
    case 0:
      dx = o, dy = barH;
      break;
    case 90:
      dx = barH, dy = barW - o;
      break;
    case 180:
      dx = barW - o, dy = footer;
      break;
    case 270:
      dx = footer, dy = o;
      break;
    default:
      break;
  }
  canvas.TextOut(tx + dx + qx, ty + dy + qy, text);
  canvas.SetTextRotation(0);
  return footer;
}

void Barcode2DBase::Draw2DBarcode(g::Canvas& canvas, long double scaleX, long double scaleY,
                                  int32_t x, int32_t y) {
  if (IsScaled()) {
    height_ = 0;
    Height();
  }
  ModuleDrawing d;
  d.Kx = scaleX * zoom_;
  d.Ky = scaleY * zoom_;
  d.BarH = Round2D(d.Ky * height_ * pixelHeight_);
  d.BarW = Round2D(d.Kx * width_ * pixelWidth_);
  d.Qx = Round2D(d.Kx * quietZone_);
  d.Qy = Round2D(d.Ky * quietZone_);
  d.ScaleX = scaleX;
  d.ScaleY = scaleY;
  int32_t footer = 0;
  if (showText_) {
    const TextSettings& main = barcodeText_.GetTextSettings();
    const TextSettings& sup = barcodeText_.SupSettings();
    const bool mainTop = main.GetBarTextPos() == BarTextPos::btpTop;
    const bool hasTop = mainTop || (sup.GetBarTextPos() == BarTextPos::btpTop && !textSup_.empty());
    const bool hasBottom =
        !mainTop || (sup.GetBarTextPos() == BarTextPos::btpBottom && !textSup_.empty());
    if (hasTop) {
      const int32_t angle = rotation_ % 360;
      const bool turned = angle == 180 || angle == 270;
      const platform::fonts::Font& e =
          turned ? (mainTop ? sup.Font() : main.Font()) : (mainTop ? main.Font() : sup.Font());
      const int32_t hE = e.Height();
      auto shift = [&](long double s) { return Round2D((hE + hE / 4) * s * zoom_); };
      int32_t tx = x;
      int32_t ty = y;
      switch (rotation_) {
        case 0:
          ty -= d.BarH;
          break;
        case 90:
          tx -= d.BarW;
          break;
        case 180:
          ty += d.BarH;
          break;
        case 270:
          tx += d.BarW;
          break;
        default:
          break;
      }
      if (hasBottom) {
        if (rotation_ == 180) ty -= shift(scaleY);
        if (rotation_ == 270) tx -= shift(scaleX);
      }
      footer = mainTop ? DrawText(canvas, text_, main.Font(), tx, ty, d.BarW, d.BarH, d.Qx, d.Qy,
                                  scaleY, footer)
                       : DrawText(canvas, textSup_, sup.Font(), tx, ty, d.BarW, d.BarH, d.Qx, d.Qy,
                                  scaleY, footer);
      if (rotation_ == 0) y -= shift(scaleY);
      if (rotation_ == 90) x -= shift(scaleX);
    }
    if (hasBottom)
      footer = mainTop ? DrawText(canvas, textSup_, sup.Font(), x, y, d.BarW, d.BarH, d.Qx, d.Qy,
                                  scaleY, footer)
                       : DrawText(canvas, text_, main.Font(), x, y, d.BarW, d.BarH, d.Qx, d.Qy,
                                  scaleY, footer);
    else
      footer = 0;
  }
  d.X = x;
  d.Y = y;
  d.Footer = footer;
  canvas.GetBrush().Color = colorBar_;
  canvas.GetBrush().Style = g::BrushStyle::Solid;
  const g::PenStyle savedPen = canvas.GetPen().Style;
  canvas.GetPen().Style = g::PenStyle::Clear;
  InternalDraw(canvas, d);
  canvas.GetPen().Style = savedPen;
}

void Barcode2DBase::InternalDraw(g::Canvas&, const ModuleDrawing&) {}

void Barcode2DBase::DrawModuleArea(g::Canvas& canvas, const ModuleDrawing& d, int32_t c, int32_t r,
                                   int32_t w, int32_t h) const {
  const long double pw = pixelWidth_;
  const long double ph = pixelHeight_;
  long double left, right, top, bottom;
  switch (Round2D(rotation_)) {
    case 90:
      left = d.X + d.Kx * r * ph;
      right = left + h * d.Kx * ph;
      top = d.Y + d.BarW - d.Ky * c * pw;
      bottom = top - w * d.Ky * pw;
      break;
    case 180:
      left = d.X + d.BarW - d.Kx * c * pw;
      right = left - w * d.Kx * pw;
      top = d.Y + d.Footer + d.BarH - d.Ky * r * ph;
      bottom = top - h * d.Ky * ph;
      break;
    case 270:
      left = d.X + d.Footer + d.BarH - d.Kx * r * ph;
      right = left - h * d.Kx * ph;
      top = d.Y + d.Ky * c * pw;
      bottom = top + w * d.Ky * pw;
      break;
    default:
      left = d.X + d.Kx * c * pw;
      right = left + w * d.Kx * pw;
      top = d.Y + d.Ky * r * ph;
      bottom = top + h * d.Ky * ph;
      break;
  }
  FillRect(canvas, {Round2D(left) + d.Qx, Round2D(top) + d.Qy, Round2D(right) + d.Qx,
                    Round2D(bottom) + d.Qy});
}

// ---- the union variant

void Barcode2DBaseWithUnion::InternalDraw(g::Canvas& canvas, const ModuleDrawing& d) {
  for (size_t i = 0; i < dotsR_.size(); ++i) DrawModuleArea(canvas, d, dotsR_[i], dotsL_[i], 1, 1);
  for (const ModuleRect& r : vectorPrimitives_)
    DrawModuleArea(canvas, d, r.Left, r.Top, r.Width, r.Height);
}

namespace {

// The working field of the merge, column-major: for each module the number of dark modules
// from it down its column (0: light). Every dark start module is searched once and put in
// the bucket of its best rectangle's area. Clearing modules only takes candidates away, so
// a start's best can only shrink, and a best whose modules are all still dark is still that
// start's best (every earlier candidate was smaller, every later one no larger). The
// buckets are taken from the largest area down, each in column-major order of its starts:
// a start whose best is still whole is the next rectangle (no other start can have more,
// and those with as much come later); one whose best was cut is searched again and emitted
// at once if it kept the area, or goes to a smaller bucket. This gives the same rectangles
// in the same order as a fresh scan of the field for every rectangle, while searching
// again only the starts whose turn comes. The loops over every module avoid branches on
// the modules' colours, which a symbol's random pattern makes unpredictable.
class ModuleMerge {
 public:
  // A light field of width × height; the buffers keep their room from the last merge.
  void Reset(int32_t width, int32_t height) {
    w_ = width;
    h_ = height;
    down_.assign(static_cast<size_t>(width) * height, 0);
  }

  // `matrix` placed `border` modules in; what falls outside the field is left out.
  void Fill(const BooleanArray2D& matrix, int32_t border) {
    const int32_t columns = std::min(w_ - 2 * border, matrix.Columns());
    const int32_t rows = std::min(h_ - 2 * border, matrix.Rows());
    const int32_t firstRow = std::max(0, -border);
    const int32_t lastRow = std::min(rows, h_ - border);
    for (int32_t c = std::max(0, -border); c < columns && c + border < w_; ++c) {
      const uint8_t* from = matrix.ColumnData(c);
      int32_t* to = &down_[Index(c + border, 0)];
      for (int32_t r = firstRow; r < lastRow; ++r) to[r + border] = from[r];
    }
    for (int32_t c = 0; c < w_; ++c) {
      int32_t* column = &down_[Index(c, 0)];
      for (int32_t r = h_ - 2; r >= 0; --r) column[r] *= column[r + 1] + 1;
    }
  }

  bool Dark(int32_t c, int32_t r) const { return down_[Index(c, r)] != 0; }

  void Run(std::vector<ModuleRect>& out) {
    // The dark starts in column-major order with their first bests, then sorted by area
    // (stable, so each bucket stays in column-major order). A start with a run of one
    // module down or one module right has the other run as its best (or none); only those
    // with both runs longer need a search.
    const size_t size = down_.size();
    FillRightRuns();
    std::vector<Start>& first = first_;
    first.resize(size);
    wide_.resize(size);
    size_t count = 0;
    size_t wideCount = 0;
    int32_t largest = 0;
    for (size_t at = 0; at < size; ++at) {
      const int32_t down = down_[at];
      const int32_t right = right_[at];
      Start& s = first[count];
      s.At = static_cast<uint32_t>(at);
      // Arithmetic on 0 and 1 instead of branches on the modules.
      const int32_t tall = down >= 2;
      const int32_t across = right >= 2;
      s.Width = tall + (1 - tall) * across * right;
      s.Height = tall * down + (1 - tall) * across;
      wide_[wideCount] = static_cast<uint32_t>(count);
      wideCount += static_cast<size_t>(tall & across);
      count += down != 0;
      largest = std::max(largest, s.Width * s.Height);
    }
    first.resize(count);
    for (size_t i = 0; i < wideCount; ++i) {
      Start& s = first[wide_[i]];
      SearchAcross(s);
      largest = std::max(largest, s.Width * s.Height);
    }
    std::vector<uint32_t>& bucketEnd = bucketEnd_;
    bucketEnd.assign(static_cast<size_t>(largest) + 2, 0);
    for (const Start& s : first) ++bucketEnd[static_cast<size_t>(s.Width * s.Height) + 1];
    for (size_t a = 1; a < bucketEnd.size(); ++a) bucketEnd[a] += bucketEnd[a - 1];
    std::vector<Start>& sorted = sorted_;
    sorted.resize(first.size());
    next_.assign(bucketEnd.begin(), bucketEnd.end() - 1);
    for (const Start& s : first) sorted[next_[static_cast<size_t>(s.Width * s.Height)]++] = s;
    later_.assign(static_cast<size_t>(largest) + 1, -1);
    searchedAgain_.clear();
    std::vector<Start>& bucket = bucket_;
    for (int32_t area = largest; area >= 2; --area) {
      const auto a = static_cast<size_t>(area);
      TakeBucket(area, sorted.begin() + bucketEnd[a], sorted.begin() + bucketEnd[a + 1], bucket);
      for (Start s : bucket) {
        const auto c = static_cast<int32_t>(s.At / static_cast<uint32_t>(h_));
        const auto r = static_cast<int32_t>(s.At % static_cast<uint32_t>(h_));
        if (!down_[s.At]) continue;
        if (!Whole(c, r, s.Width, s.Height)) {
          Search(s);
          const int32_t now = s.Width * s.Height;
          if (now < area) {
            if (now >= 2) PushLater(s);
            continue;
          }
        }
        out.push_back({c, r, s.Width, s.Height});
        Clear(c, r, s.Width, s.Height);
      }
    }
  }

  // The modules still dark, in column-major order.
  void Dots(std::vector<int32_t>& columns, std::vector<int32_t>& rows) const {
    columns.resize(down_.size());
    rows.resize(down_.size());
    size_t count = 0;
    for (int32_t c = 0; c < w_; ++c) {
      const int32_t* column = &down_[Index(c, 0)];
      for (int32_t r = 0; r < h_; ++r) {
        columns[count] = c;
        rows[count] = r;
        count += column[r] != 0;
      }
    }
    columns.resize(count);
    rows.resize(count);
  }

 private:
  // A start module (its column-major index) with its best rectangle; a start searched
  // again is linked into the list of its new area.
  struct Start {
    uint32_t At = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Next = -1;
  };

  size_t Index(int32_t c, int32_t r) const { return static_cast<size_t>(c) * h_ + r; }

  void PushLater(Start s) {
    const auto area = static_cast<size_t>(s.Width * s.Height);
    s.Next = later_[area];
    later_[area] = static_cast<int32_t>(searchedAgain_.size());
    searchedAgain_.push_back(s);
  }

  // The bucket of an area: its first starts (sorted) merged with the starts searched again
  // into it, in column-major order.
  void TakeBucket(int32_t area, std::vector<Start>::const_iterator from,
                  std::vector<Start>::const_iterator to, std::vector<Start>& bucket) {
    laterBucket_.clear();
    for (int32_t k = later_[static_cast<size_t>(area)]; k >= 0;
         k = searchedAgain_[static_cast<size_t>(k)].Next)
      laterBucket_.push_back(searchedAgain_[static_cast<size_t>(k)]);
    if (laterBucket_.empty()) {
      bucket.assign(from, to);
      return;
    }
    const auto before = [](const Start& a, const Start& b) { return a.At < b.At; };
    std::sort(laterBucket_.begin(), laterBucket_.end(), before);
    bucket.resize(static_cast<size_t>(to - from) + laterBucket_.size());
    std::merge(from, to, laterBucket_.begin(), laterBucket_.end(), bucket.begin(), before);
  }

  bool Whole(int32_t c, int32_t r, int32_t width, int32_t height) const {
    bool whole = true;
    for (int32_t k = c; k < c + width; ++k) whole &= down_[Index(k, r)] >= height;
    return whole;
  }

  // Makes the rectangle light; the dark runs above it in its columns now end at its top.
  void Clear(int32_t c, int32_t r, int32_t width, int32_t height) {
    for (int32_t k = c; k < c + width; ++k) {
      int32_t* column = &down_[Index(k, 0)];
      std::fill(column + r, column + r + height, 0);
      for (int32_t p = r - 1; p >= 0 && column[p]; --p) column[p] = r - p;
    }
  }

  // For each module the number of dark modules from it rightwards along its row.
  void FillRightRuns() {
    right_.resize(down_.size());
    int32_t* last = &right_[Index(w_ - 1, 0)];
    const int32_t* lastDown = &down_[Index(w_ - 1, 0)];
    for (int32_t r = 0; r < h_; ++r) last[r] = lastDown[r] != 0;
    for (int32_t c = w_ - 2; c >= 0; --c) {
      int32_t* here = &right_[Index(c, 0)];
      const int32_t* next = here + h_;
      const int32_t* down = &down_[Index(c, 0)];
      for (int32_t r = 0; r < h_; ++r)
        here[r] = (next[r] + 1) & -static_cast<int32_t>(down[r] != 0);
    }
  }

  // An n × m rectangle replaces the best so far only when strictly larger (without a
  // branch on the module pattern).
  static void TakeIfLarger(int32_t n, int32_t m, int32_t& bestArea, int32_t& bestWidth,
                           int32_t& bestHeight) {
    const bool larger = n * m > bestArea;
    bestArea = larger ? n * m : bestArea;
    bestWidth = larger ? n : bestWidth;
    bestHeight = larger ? m : bestHeight;
  }

  // The same as Search, over the start's run to the right known beforehand (the first
  // search, before anything is cleared).
  void SearchAcross(Start& s) const {
    int32_t bestArea = 1;
    int32_t bestWidth = 0;
    int32_t bestHeight = 0;
    int32_t m = h_;
    const int32_t right = right_[s.At];
    for (int32_t n = 1; n <= right; ++n) {
      m = std::min(m, down_[s.At + static_cast<size_t>(n - 1) * h_]);
      TakeIfLarger(n, m, bestArea, bestWidth, bestHeight);
    }
    s.Width = bestWidth;
    s.Height = bestHeight;
  }

  // The first largest rectangle (of at least two modules) with its top-left at the dark
  // start; width 0 when there is none. Going right, the height is the least run down so
  // far; within one column the tallest is the largest, and it wins only when strictly
  // larger.
  void Search(Start& s) const {
    int32_t bestArea = 1;
    int32_t bestWidth = 0;
    int32_t bestHeight = 0;
    int32_t m = h_;
    const auto c = static_cast<int32_t>(s.At / static_cast<uint32_t>(h_));
    for (int32_t k = c; k < w_; ++k) {
      const int32_t down = down_[s.At + static_cast<size_t>(k - c) * h_];
      if (down == 0) break;
      m = std::min(m, down);
      TakeIfLarger(k - c + 1, m, bestArea, bestWidth, bestHeight);
    }
    s.Width = bestWidth;
    s.Height = bestHeight;
  }

  int32_t w_ = 0;
  int32_t h_ = 0;
  std::vector<int32_t> down_;
  std::vector<int32_t> right_;
  std::vector<uint32_t> wide_;
  // Per area, the last start searched again into it in `searchedAgain_` (-1: none).
  std::vector<int32_t> later_;
  std::vector<Start> searchedAgain_;
  std::vector<Start> first_;
  std::vector<Start> sorted_;
  std::vector<Start> bucket_;
  std::vector<Start> laterBucket_;
  std::vector<uint32_t> bucketEnd_;
  std::vector<uint32_t> next_;
};

}  // namespace

void Barcode2DBaseWithUnion::T2DBooleanArrayToVectorPrimitives(const BooleanArray2D& matrix,
                                                               int32_t width, int32_t height,
                                                               int32_t border) {
  ClearFigures();
  if (width <= 0 || height <= 0) {
    dotsR_.clear();
    dotsL_.clear();
    return;
  }
  // One field per thread, so a merge allocates nothing once the buffers have grown.
  thread_local ModuleMerge merge;
  merge.Reset(width, height);
  merge.Fill(matrix, border);
  merge.Run(vectorPrimitives_);
  merge.Dots(dotsR_, dotsL_);
}

// ---- the image variant

void Barcode2DBaseWithOutUnion::InternalDraw(g::Canvas& canvas, const ModuleDrawing& d) {
  const int32_t stride = (width_ + 7) / 8;
  for (int32_t r = 0; r < height_; ++r)
    for (int32_t c = 0; c < width_; ++c) {
      const size_t at = static_cast<size_t>(r) * stride + c / 8;
      if (at < image_.size() && (image_[at] & (0x80 >> (c % 8))))
        DrawModuleArea(canvas, d, c, r, 1, 1);
    }
}

}  // namespace qv::barcode
