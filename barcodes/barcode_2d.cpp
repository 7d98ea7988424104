// The two-dimensional base: sizes, texts, module geometry by angle, and the merge of dark
// modules into rectangles.
#include "barcodes/barcode_2d.h"

#include <algorithm>
#include <cmath>
#include <queue>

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

// The working field of the merge, column-major, with each dark start module's best
// rectangle. A rectangle only loses candidates when others are cleared, so a start
// module keeps its best until a cleared rectangle overlaps it; only those are searched
// again, and a heap keyed by area, then column, then row, gives the same choice as a
// fresh scan. Each module lists the start modules whose best rectangle covered it when
// it was found, so the starts to search again are read from the cleared modules' lists
// instead of a window as wide and high as the largest rectangle (a symbol's solid
// finder edges made that window the whole symbol). Starts with a large best are few and
// would make long lists (a dark block lists every start on each of its modules): they
// are kept apart and checked on every clear.
class ModuleMerge {
 public:
  ModuleMerge(int32_t width, int32_t height)
      : w_(width),
        h_(height),
        dark_(static_cast<size_t>(width) * height, 0),
        best_(dark_.size()),
        version_(dark_.size(), 0),
        coverHead_(dark_.size(), -1),
        searchedInRound_(dark_.size(), 0),
        large_(dark_.size(), 0) {}

  void SetDark(int32_t c, int32_t r) { dark_[Index(c, r)] = 1; }
  bool Dark(int32_t c, int32_t r) const { return dark_[Index(c, r)] != 0; }

  void Run(std::vector<ModuleRect>& out) {
    for (int32_t c = 0; c < w_; ++c)
      for (int32_t r = 0; r < h_; ++r)
        if (Dark(c, r)) Search(c, r);
    uint32_t round = 0;
    while (!heap_.empty()) {
      const Entry e = heap_.top();
      heap_.pop();
      const size_t at = Index(e.C, e.R);
      if (e.Version != version_[at] || !dark_[at]) continue;
      const ModuleRect rect = best_[at];
      out.push_back(rect);
      for (int32_t c = rect.Left; c < rect.Left + rect.Width; ++c)
        for (int32_t r = rect.Top; r < rect.Top + rect.Height; ++r) dark_[Index(c, r)] = 0;
      // Start modules whose best rectangle overlapped the cleared one search again. A
      // listed start whose best has changed since is checked against the one it has now.
      ++round;
      auto searchAgain = [&](size_t i) {
        if (!dark_[i] || searchedInRound_[i] == round) return;
        const ModuleRect b = best_[i];
        if (b.Width == 0 || b.Left + b.Width <= rect.Left || b.Top + b.Height <= rect.Top ||
            b.Left >= rect.Left + rect.Width || b.Top >= rect.Top + rect.Height)
          return;
        searchedInRound_[i] = round;
        ++version_[i];
        Search(b.Left, b.Top);
      };
      for (int32_t c = rect.Left; c < rect.Left + rect.Width; ++c)
        for (int32_t r = rect.Top; r < rect.Top + rect.Height; ++r)
          for (int32_t k = coverHead_[Index(c, r)]; k >= 0; k = cover_[static_cast<size_t>(k)].Next)
            searchAgain(static_cast<size_t>(cover_[static_cast<size_t>(k)].Start));
      for (size_t k = 0; k < largeStarts_.size(); ++k)
        if (large_[largeStarts_[k]]) searchAgain(largeStarts_[k]);
    }
  }

 private:
  struct Entry {
    int32_t Area;
    int32_t C;
    int32_t R;
    uint32_t Version;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      if (a.Area != b.Area) return a.Area < b.Area;
      if (a.C != b.C) return a.C > b.C;
      return a.R > b.R;
    }
  };
  // Bests larger than this are checked on every clear instead of listed on their modules.
  static constexpr int32_t kListedArea = 64;

  size_t Index(int32_t c, int32_t r) const { return static_cast<size_t>(c) * h_ + r; }

  // The first largest rectangle (of at least two modules) with its top-left at (c, r).
  void Search(int32_t c, int32_t r) {
    ModuleRect best{c, r, 0, 0};
    int32_t bestArea = 1;
    int32_t limit = h_;
    int32_t n = 0;
    for (int32_t k = c; k < w_ && Dark(k, r); ++k) {
      ++n;
      int32_t m = 0;
      const uint8_t* column = &dark_[Index(k, 0)];
      for (int32_t p = r; p < limit; ++p) {
        ++m;
        if (!column[p]) {
          limit = p;
          break;
        }
        if (n * m > bestArea) {
          bestArea = n * m;
          best = {c, r, n, m};
        }
      }
    }
    const size_t at = Index(c, r);
    best_[at] = best;
    if (best.Width == 0) return;
    heap_.push({bestArea, c, r, version_[at]});
    if (bestArea > kListedArea) {
      if (!large_[at]) largeStarts_.push_back(at);
      large_[at] = 1;
      return;
    }
    // A best only shrinks, so a start once large and now listed is dropped from the
    // large ones.
    large_[at] = 0;
    const auto start = static_cast<int32_t>(at);
    for (int32_t k = c; k < c + best.Width; ++k)
      for (int32_t p = r; p < r + best.Height; ++p) {
        int32_t& head = coverHead_[Index(k, p)];
        cover_.push_back({start, head});
        head = static_cast<int32_t>(cover_.size() - 1);
      }
  }

  int32_t w_;
  int32_t h_;
  std::vector<uint8_t> dark_;
  std::vector<ModuleRect> best_;
  std::vector<uint32_t> version_;
  std::priority_queue<Entry, std::vector<Entry>, Later> heap_;
  // Per module, the head of its list of covering starts in `cover_` (-1: none).
  struct Cover {
    int32_t Start;
    int32_t Next;
  };
  std::vector<int32_t> coverHead_;
  std::vector<Cover> cover_;
  std::vector<uint32_t> searchedInRound_;
  std::vector<uint8_t> large_;
  std::vector<size_t> largeStarts_;
};

}  // namespace

void Barcode2DBaseWithUnion::T2DBooleanArrayToVectorPrimitives(const BooleanArray2D& matrix,
                                                               int32_t width, int32_t height,
                                                               int32_t border) {
  ClearFigures();
  dotsR_.clear();
  dotsL_.clear();
  if (width <= 0 || height <= 0) return;
  ModuleMerge merge(width, height);
  const int32_t columns = std::min(width - 2 * border, matrix.Columns());
  const int32_t rows = std::min(height - 2 * border, matrix.Rows());
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      if (matrix.Get(c, r) && c + border >= 0 && r + border >= 0)
        merge.SetDark(c + border, r + border);
  merge.Run(vectorPrimitives_);
  for (int32_t c = 0; c < width; ++c)
    for (int32_t r = 0; r < height; ++r)
      if (merge.Dark(c, r)) {
        dotsR_.push_back(c);
        dotsL_.push_back(r);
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
