// The two-dimensional base: sizes, texts, module geometry by angle, and the merge of dark
// modules into rectangles.
#include "barcodes/barcode_2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// The merge over a field of bits: each column is a run of 64-bit words, bit r of a column
// a dark module in row r. Clearing modules only takes candidates away, so a start's best
// can only shrink; a start searched again in its turn that still has as much is the next
// rectangle (no other start can have more, and those with as much come later in
// column-major order), one left with less waits for the turn of its new area. Areas are
// taken from the largest down. Starts whose first best has four modules or more wait for
// it: up to kSmallest modules in the bucket of their area (a set of start modules over the
// field, taken in the order of its bits, which is column-major), larger ones in a heap.
// Once those are done no start has a best of four, and the rectangles of three and of two
// modules follow from passes over the field a word at a time. This gives the same
// rectangles in the same order as a fresh scan of the field for every rectangle. A
// bucket's searches span a fixed number of columns, so they do not branch on the modules'
// colours, which a symbol's pattern makes unpredictable. kOneWord: the field has at most
// 64 rows, a column's rows one word.
template <bool kOneWord>
class ModuleMerge {
 public:
  // A light field of width × height; the buffers keep their room from the last merge.
  void Reset(int32_t width, int32_t height) {
    w_ = width;
    h_ = height;
    // One light word more below each column (and a power of two of them, so a word's
    // column is a shift away) and kSpan light columns on the right, so a search of a fixed
    // width reads light modules past the field's edges.
    dataWords_ = (height + 63) / 64;
    wordShift_ = 1;
    while ((1 << wordShift_) < dataWords_ + 1) ++wordShift_;
    words_ = 1 << wordShift_;
    field_.assign(static_cast<size_t>(width + kSpan) * words_, 0);
    // Starts lie in the field's own columns only.
    bucketWords_ = static_cast<size_t>(width) * words_;
    summaryWords_ = (bucketWords_ + 63) / 64;
    // The buckets are all light between merges: each is emptied as it is taken.
    if (buckets_.size() < (kSmallest + 1) * bucketWords_)
      buckets_.assign((kSmallest + 1) * bucketWords_, 0);
    if (summaries_.size() < (kSmallest + 1) * summaryWords_)
      summaries_.assign((kSmallest + 1) * summaryWords_, 0);
  }

  // `matrix` placed `border` modules in; what falls outside the field is left out.
  void Fill(const BooleanArray2D& matrix, int32_t border) {
    const int32_t columns = std::min(w_ - 2 * border, matrix.Columns());
    const int32_t rows = std::min(h_ - 2 * border, matrix.Rows());
    const int32_t firstRow = std::max(0, -border);
    const int32_t lastRow = std::min(rows, h_ - border);
    for (int32_t c = std::max(0, -border); c < columns && c + border < w_; ++c) {
      const uint8_t* from = matrix.ColumnData(c);
      uint64_t* to = Column(c + border);
      int32_t r = firstRow;
      // Eight modules at a time: each byte is 0 or 1, the product gathers them into bits.
      for (; r + 8 <= lastRow; r += 8) {
        uint64_t eight;
        std::memcpy(&eight, from + r, 8);
        eight &= 0x0101010101010101ull;
        const uint64_t bits = (eight * 0x0102040810204080ull) >> 56;
        const int32_t at = r + border;
        to[at >> 6] |= bits << (at & 63);
        to[(at >> 6) + 1] |= (bits >> 1) >> (63 - (at & 63));
      }
      for (; r < lastRow; ++r) {
        const int32_t at = r + border;
        to[at >> 6] |= static_cast<uint64_t>(from[r] != 0) << (at & 63);
      }
    }
  }

  void Run(std::vector<ModuleRect>& out) {
    heap_.clear();
    // Every rectangle covers two modules or more.
    rects_.resize(static_cast<size_t>(w_) * h_ / 2 + 1);
    emitted_ = 0;
    largest_ = 0;
    CollectStarts();
    std::make_heap(heap_.begin(), heap_.end(), ComesLater);
    while (!heap_.empty()) {
      std::pop_heap(heap_.begin(), heap_.end(), ComesLater);
      const LargeStart s = heap_.back();
      heap_.pop_back();
      if (Dark(s.C, s.R)) TakeLarge(s.C, s.R, s.Area);
    }
    const size_t n = bucketWords_;
    // No bucket above the largest given holds a start: one searched again goes lower.
    for (int32_t area = largest_; area >= 4; --area) {
      uint64_t* bucket = &buckets_[static_cast<size_t>(area) * n];
      uint64_t* summary = &summaries_[static_cast<size_t>(area) * summaryWords_];
      for (size_t s = 0; s < summaryWords_; ++s) {
        for (uint64_t words = summary[s]; words; words &= words - 1) {
          const size_t i = s * 64 + static_cast<size_t>(__builtin_ctzll(words));
          const auto c = static_cast<int32_t>(i >> wordShift_);
          const auto top = static_cast<int32_t>(i & static_cast<size_t>(words_ - 1)) * 64;
          uint64_t x = bucket[i] & field_[i];
          bucket[i] = 0;
          while (x) {
            TakeSmall(c, top + __builtin_ctzll(x), area);
            x &= x - 1;
            x &= field_[i];
          }
        }
        summary[s] = 0;
      }
    }
    TakeTriples();
    TakeDominoes();
    // Buckets 0 to 3 took the starts of no rectangle, a domino or a triple, which need no
    // bucket.
    for (int32_t area = 0; area < 4; ++area) {
      uint64_t* summary = &summaries_[static_cast<size_t>(area) * summaryWords_];
      for (size_t s = 0; s < summaryWords_; ++s) {
        for (uint64_t words = summary[s]; words; words &= words - 1)
          buckets_[static_cast<size_t>(area) * n + s * 64 +
                   static_cast<size_t>(__builtin_ctzll(words))] = 0;
        summary[s] = 0;
      }
    }
    out.insert(out.end(), rects_.begin(), rects_.begin() + static_cast<ptrdiff_t>(emitted_));
  }

  // The modules still dark, in column-major order.
  void Dots(std::vector<int32_t>& columns, std::vector<int32_t>& rows) const {
    columns.clear();
    rows.clear();
    for (int32_t c = 0; c < w_; ++c) {
      const uint64_t* column = Column(c);
      for (int32_t j = 0; j < DataWords(); ++j)
        for (uint64_t x = column[j]; x; x &= x - 1) {
          columns.push_back(c);
          rows.push_back(j * 64 + __builtin_ctzll(x));
        }
    }
  }

 private:
  // Starts whose best has at most this area go to the bucket of their area, a set of
  // start modules over the field; larger ones to a heap.
  static constexpr int32_t kSmallest = 63;
  static constexpr int32_t kSpan = kSmallest + 1;
  // Runs to the right up to this long are found for a column word's starts at once.
  static constexpr int32_t kRunsAtOnce = 8;

  struct LargeStart {
    int32_t Area, C, R;
  };
  // The heap's order: the larger area first, then the earlier start in column-major order.
  static bool ComesLater(const LargeStart& a, const LargeStart& b) {
    if (a.Area != b.Area) return a.Area < b.Area;
    if (a.C != b.C) return a.C > b.C;
    return a.R > b.R;
  }

  // The words holding rows of the field, and the word below word j of a column (light past
  // the field).
  int32_t DataWords() const { return kOneWord ? 1 : dataWords_; }
  static uint64_t NextWord(const uint64_t* column, int32_t j) {
    if constexpr (kOneWord) return 0;
    return column[j + 1];
  }
  uint64_t* Column(int32_t c) { return &field_[static_cast<size_t>(c) * words_]; }
  const uint64_t* Column(int32_t c) const { return &field_[static_cast<size_t>(c) * words_]; }
  bool Dark(int32_t c, int32_t r) const { return (Column(c)[r >> 6] >> (r & 63)) & 1; }

  // The modules of column c from row r down, 64 of them (past the column's end light).
  uint64_t Window(int32_t c, int32_t r) const {
    if constexpr (kOneWord) return Column(c)[0] >> r;
    const uint64_t* at = Column(c) + (r >> 6);
    const int32_t shift = r & 63;
    return (at[0] >> shift) | ((at[1] << 1) << (63 - shift));
  }

  // The dark modules from (c, r) down its column.
  int32_t RunDown(int32_t c, int32_t r) const {
    const uint64_t* column = Column(c);
    int32_t i = r >> 6;
    int32_t shift = r & 63;
    int32_t run = 0;
    for (;;) {
      const uint64_t light = ~column[i] >> shift;
      if (light) return run + __builtin_ctzll(light);
      run += 64 - shift;
      shift = 0;
      ++i;
    }
  }

  // A start of the heap searched again waits in the heap or in the bucket of its new area.
  void Add(int32_t c, int32_t r, int32_t area) {
    if (area > kSmallest) {
      heap_.push_back({area, c, r});
      std::push_heap(heap_.begin(), heap_.end(), ComesLater);
      return;
    }
    largest_ = std::max(largest_, area);
    AddSmall(c, r, area);
  }
  void AddSmall(int32_t c, int32_t r, int32_t area) {
    AddMask(area, static_cast<size_t>(c) * words_ + static_cast<size_t>(r >> 6),
            uint64_t{1} << (r & 63));
  }
  void AddMask(int32_t area, size_t i, uint64_t starts) {
    buckets_[static_cast<size_t>(area) * bucketWords_ + i] |= starts;
    summaries_[static_cast<size_t>(area) * summaryWords_ + i / 64] |=
        static_cast<uint64_t>(starts != 0) << (i % 64);
  }
  void CollectOne(int32_t c, int32_t r, int32_t area, size_t i, uint64_t& areas) {
    if (area > kSmallest)
      heap_.push_back({area, c, r});
    else
      Collect(area, i, uint64_t{1} << (r & 63), areas);
  }
  // The same while collecting: the areas met in a word are marked in its summaries once.
  void Collect(int32_t area, size_t i, uint64_t starts, uint64_t& areas) {
    buckets_[static_cast<size_t>(area) * bucketWords_ + i] |= starts;
    areas |= static_cast<uint64_t>(starts != 0) << area;
  }

  static void TakeIfLarger(int32_t n, int32_t m, int32_t& bestArea, int32_t& bestWidth,
                           int32_t& bestHeight) {
    const bool larger = n * m > bestArea;
    bestArea = larger ? n * m : bestArea;
    bestWidth = larger ? n : bestWidth;
    bestHeight = larger ? m : bestHeight;
  }

  // The first largest rectangle (of at least two modules) with its top-left at the dark
  // start; width 0 when there is none.
  void Search(int32_t c, int32_t r, int32_t& width, int32_t& height) const {
    int32_t bestArea = 1;
    int32_t bestWidth = 0;
    int32_t bestHeight = 0;
    int32_t m = h_;
    for (int32_t k = c; k < w_; ++k) {
      const int32_t down = RunDown(k, r);
      if (down == 0) break;
      m = std::min(m, down);
      TakeIfLarger(k - c + 1, m, bestArea, bestWidth, bestHeight);
    }
    width = bestWidth;
    height = bestHeight;
  }

  // A start of the heap in its turn: emitted if its best is as large as when it was
  // found, otherwise it waits with its new best.
  void TakeLarge(int32_t c, int32_t r, int32_t area) {
    int32_t w, h;
    Search(c, r, w, h);
    if (w * h < area) {
      if (w * h >= 2) Add(c, r, w * h);
      return;
    }
    rects_[emitted_++] = {c, r, w, h};
    for (int32_t k = c; k < c + w; ++k) {
      uint64_t* column = Column(k);
      int32_t i = r >> 6;
      int32_t shift = r & 63;
      for (int32_t left = h; left > 0; ++i) {
        const int32_t take = std::min(left, 64 - shift);
        const uint64_t mask = (take == 64 ? ~uint64_t{0} : (uint64_t{1} << take) - 1) << shift;
        column[i] &= ~mask;
        left -= take;
        shift = 0;
      }
    }
  }

  // The same for a start of a bucket: its best is at most `area` modules, so at most `area`
  // columns wide and high, and the search and the clearing run over `area` columns without
  // branches on the modules (the columns past the rectangle cleared with an empty mask).
  void TakeSmall(int32_t c, int32_t r, int32_t area) {
    int32_t bestArea = 1;
    int32_t bestWidth = 0;
    int32_t bestHeight = 0;
    int32_t m = kSmallest;
    for (int32_t k = 0; k < area; ++k) {
      const int32_t down = __builtin_ctzll(~Window(c + k, r) | (uint64_t{1} << 63));
      m = std::min(m, down);
      TakeIfLarger(k + 1, m, bestArea, bestWidth, bestHeight);
      if (area > 8 && m == 0) break;
    }
    const bool emit = bestArea == area;
    rects_[emitted_] = {c, r, bestWidth, bestHeight};
    emitted_ += emit;
    const uint64_t rows = ((uint64_t{1} << bestHeight) - 1) & -static_cast<uint64_t>(emit);
    const int32_t shift = r & 63;
    for (int32_t k = 0; k < area; ++k) {
      uint64_t* at = Column(c + k) + (r >> 6);
      const uint64_t mask = k < bestWidth ? rows : 0;
      at[0] &= ~(mask << shift);
      if constexpr (!kOneWord) at[1] &= ~((mask >> 1) >> (63 - shift));
    }
    // A start left with less waits in a smaller bucket (0 to 3 are never taken).
    AddSmall(c, r, emit ? 0 : bestArea);
  }

  // The bucket of three modules as one pass over the field: once no start has a best of
  // four, no run is longer than three and no two by two square is left. The top of a run
  // of three down takes it (no start above it comes earlier); another module with three
  // to its right takes them. Within a column these choices do not meet.
  void TakeTriples() {
    for (int32_t c = 0; c < w_; ++c) {
      uint64_t* column = Column(c);
      uint64_t* right = Column(c + 1);
      const uint64_t* further = Column(c + 2);
      uint64_t takenAbove = 0;  // the rest of a run that began in the word above
      for (int32_t j = 0; j < DataWords(); ++j) {
        const uint64_t dark = column[j] & ~takenAbove;
        const uint64_t next = NextWord(column, j);
        const uint64_t tops = dark & ((dark >> 1) | (next << 63)) & ((dark >> 2) | (next << 62));
        const uint64_t taken = tops | (tops << 1) | (tops << 2) | takenAbove;
        takenAbove = (tops >> 62) | ((tops >> 63) << 1);
        takenAbove |= tops >> 63;
        const uint64_t flat = dark & ~taken & right[j] & further[j];
        for (uint64_t x = tops | flat; x; x &= x - 1) {
          const int32_t bit = __builtin_ctzll(x);
          const auto across = static_cast<int32_t>((flat >> bit) & 1);
          rects_[emitted_++] = {c, j * 64 + bit, 1 + 2 * across, 3 - 2 * across};
        }
        column[j] &= ~(taken | flat);
        right[j] &= ~flat;
        Column(c + 2)[j] &= ~flat;
      }
    }
  }

  // The last bucket, of two modules, as one pass over the field: once no start has a best
  // of three modules, no run down or to the right is longer than two and no two by two
  // square is left, so each module in column-major order takes the module below it when
  // dark, else the one to its right when dark. Within a column these choices do not meet,
  // so a column is taken a word at a time.
  void TakeDominoes() {
    for (int32_t c = 0; c < w_; ++c) {
      uint64_t* column = Column(c);
      uint64_t* right = Column(c + 1);
      uint64_t takenAbove = 0;  // the lower half of a pair that began in the word above
      for (int32_t j = 0; j < DataWords(); ++j) {
        const uint64_t dark = column[j] & ~takenAbove;
        const uint64_t tops = dark & ((dark >> 1) | (NextWord(column, j) << 63));
        const uint64_t bottoms = (tops << 1) | takenAbove;
        takenAbove = tops >> 63;
        const uint64_t flat = dark & ~tops & ~bottoms & right[j];
        for (uint64_t x = tops | flat; x; x &= x - 1) {
          const int32_t bit = __builtin_ctzll(x);
          const auto across = static_cast<int32_t>((flat >> bit) & 1);
          rects_[emitted_++] = {c, j * 64 + bit, 1 + across, 2 - across};
        }
        column[j] &= ~(tops | bottoms | flat);
        right[j] &= ~flat;
      }
    }
  }

  // The starts whose first best has four modules or more, with its area: a start with one
  // module to its right has its run down, one with one module below it its run to the
  // right, both found for a column word's starts at once; the others are searched over
  // their run to the right.
  void CollectStarts() {
    runColumn_.assign(static_cast<size_t>(h_), -2);
    run_.resize(static_cast<size_t>(h_));
    for (int32_t c = 0; c < w_; ++c) {
      const uint64_t* column = Column(c);
      const uint64_t* right = Column(c + 1);
      for (int32_t j = 0; j < DataWords(); ++j) {
        const uint64_t dark = column[j];
        if (!dark) continue;
        const size_t i = static_cast<size_t>(c) * words_ + j;
        const uint64_t next = NextWord(column, j);
        // The modules k rows below each module.
        const auto below = [&](int32_t k) { return (dark >> k) | ((next << 1) << (63 - k)); };
        const uint64_t tall = dark & below(1);
        const uint64_t across = dark & right[j];
        // Only starts with a best of four modules or more wait in a bucket: those with
        // four down, four to the right, or a two by two square.
        const uint64_t fourDown = tall & below(2) & below(3);
        const uint64_t fourAcross = across & Column(c + 2)[j] & Column(c + 3)[j];
        const uint64_t square = tall & across & ((right[j] >> 1) | (NextWord(right, j) << 63));
        const uint64_t waiting = fourDown | fourAcross | square;
        if (!waiting) continue;
        uint64_t areas = 0;
        // Runs down: `atLeast` holds the starts with k or more dark modules down.
        const uint64_t upright = waiting & ~across;
        uint64_t atLeast = fourDown;
        for (int32_t k = 4; (upright & atLeast) && k <= kSmallest; ++k) {
          const uint64_t more = atLeast & below(k);
          Collect(k, i, upright & atLeast & ~more, areas);
          atLeast = more;
        }
        for (uint64_t x = upright & atLeast; x; x &= x - 1) {
          const int32_t r = j * 64 + __builtin_ctzll(x);
          heap_.push_back({RunDown(c, r), c, r});
        }
        // Runs to the right, all rows at once: the flat starts have them as their best,
        // the others are searched over them.
        // Starts with a longer run (a finder's line) are taken one at a time; their run
        // is one shorter than that of the start on their left, when it had one.
        uint64_t longer = across;
        for (int32_t n = 2; n <= kRunsAtOnce; ++n) longer &= Column(c + n)[j];
        uint64_t going = waiting & across & ~longer;
        for (int32_t n = 2; going; ++n) {
          const uint64_t further = going & Column(c + n)[j];
          const uint64_t ended = going & ~further;
          Collect(n, i, ended & ~tall, areas);
          for (uint64_t x = ended & tall; x; x &= x - 1) {
            const int32_t r = j * 64 + __builtin_ctzll(x);
            CollectOne(c, r, SearchAcross(c, r, n), i, areas);
          }
          going = further;
        }
        for (uint64_t x = longer; x; x &= x - 1) {
          const int32_t r = j * 64 + __builtin_ctzll(x);
          int32_t n = runColumn_[static_cast<size_t>(r)] == c - 1 ? run_[static_cast<size_t>(r)] - 1
                                                                  : kRunsAtOnce + 1;
          while (c + n < w_ && Dark(c + n, r)) ++n;
          runColumn_[static_cast<size_t>(r)] = c;
          run_[static_cast<size_t>(r)] = n;
          CollectOne(c, r, (tall >> (r & 63)) & 1 ? SearchAcross(c, r, n) : n, i, areas);
        }
        if (areas) largest_ = std::max(largest_, 63 - __builtin_clzll(areas));
        for (; areas; areas &= areas - 1)
          summaries_[static_cast<size_t>(__builtin_ctzll(areas)) * summaryWords_ + i / 64] |=
              uint64_t{1} << (i % 64);
      }
    }
  }

  // The best area of a start whose run to the right is n modules.
  int32_t SearchAcross(int32_t c, int32_t r, int32_t n) const {
    const int32_t first = __builtin_ctzll(~Window(c, r) | (uint64_t{1} << 63));
    if (first == kSmallest) {  // a run down past the window: searched in full
      int32_t w, h;
      Search(c, r, w, h);
      return w * h;
    }
    int32_t bestArea = first;
    int32_t m = first;
    for (int32_t k = 1; k < n; ++k) {
      m = std::min(m, __builtin_ctzll(~Window(c + k, r) | (uint64_t{1} << 63)));
      // One module high from here on: the whole run is the widest and largest.
      if (m == 1) return std::max(bestArea, n);
      bestArea = std::max(bestArea, (k + 1) * m);
    }
    return bestArea;
  }

  int32_t w_ = 0;
  int32_t h_ = 0;
  int32_t words_ = 0;
  int32_t wordShift_ = 0;
  int32_t dataWords_ = 0;  // the words holding rows of the field
  size_t bucketWords_ = 0;
  size_t summaryWords_ = 0;
  // Column-major, `words_` words a column, bit r of a column a dark module in row r.
  std::vector<uint64_t> field_;
  // Per area, the start modules waiting in it, and which words of those hold any.
  std::vector<uint64_t> buckets_;
  std::vector<uint64_t> summaries_;
  std::vector<LargeStart> heap_;
  std::vector<ModuleRect> rects_;
  size_t emitted_ = 0;
  // Per row, the run to the right last found one at a time and its column.
  std::vector<int32_t> run_;
  std::vector<int32_t> runColumn_;
  // The largest area a bucket was given.
  int32_t largest_ = 0;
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
  // One field per thread, so a merge allocates nothing once the buffers have grown; fields
  // of up to 64 rows have a merge of their own, with one word a column.
  const auto merge = [&](auto& m) {
    m.Reset(width, height);
    m.Fill(matrix, border);
    m.Run(vectorPrimitives_);
    m.Dots(dotsR_, dotsL_);
  };
  if (height <= 64) {
    thread_local ModuleMerge<true> oneWord;
    merge(oneWord);
  } else {
    thread_local ModuleMerge<false> general;
    merge(general);
  }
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
