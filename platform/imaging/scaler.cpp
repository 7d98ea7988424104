// Separable resampling in fixed point: one horizontal and one vertical pass, each with
// precomputed tap weights per output position.
#include "platform/imaging/scaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::platform::imaging {

namespace {

// Weights are integers with 14 fraction bits: 1.0 is 16384 and 0.5 is 8192. A full byte times one
// is 255 * 16384 = 4177920, which leaves ample room in 32 bits for sums that swing beyond the
// range through negative weights.
constexpr int kWeightBits = 14;
constexpr int32_t kOne = 1 << kWeightBits;

// The curve is 1 at 0 and 0 at 1 and 2, so an unscaled pixel keeps its value. Between 1 and 2 it
// is negative: 0.5 gives 0.5625 and 1.5 gives -0.0625, which sharpens edges but can overshoot the
// byte range.
double CatmullRom(double x) {
  x = std::fabs(x);
  if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
  if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
  return 0;
}

// Taps of every output position: `taps` weights starting at first[i], padded with zeros.
struct Taps {
  int taps = 0;
  std::vector<int32_t> first;
  std::vector<int32_t> weights;  // out * taps
};

// Reducing 100 to 50 gives scale 2, radius 4 and 9 taps. Output 0 has its center at 0.5 and covers
// -3 to 4, cut to 0 to 4. When enlarging, widen stays 1, so the radius is 2 and there are 5 taps.
Taps MakeTaps(int32_t in, int32_t out) {
  const double scale = double(in) / out;
  const double widen = std::max(1.0, scale);
  const double radius = 2.0 * widen;
  Taps t;
  t.taps = int(std::ceil(radius)) * 2 + 1;
  t.first.resize(size_t(out));
  t.weights.assign(size_t(out) * size_t(t.taps), 0);
  std::vector<double> w(size_t(t.taps));
  for (int32_t i = 0; i < out; ++i) {
    // Positions refer to pixel centres, hence the halves; without them the result would shift
    // towards one corner.
    const double center = (i + 0.5) * scale - 0.5;
    int32_t lo = int32_t(std::floor(center - radius)) + 1;
    int32_t hi = int32_t(std::floor(center + radius));
    lo = std::max(lo, 0);
    hi = std::min(hi, in - 1);
    if (hi - lo + 1 > t.taps) hi = lo + t.taps - 1;
    double sum = 0;
    int n = 0;
    for (int32_t j = lo; j <= hi; ++j, ++n) {
      w[size_t(n)] = CatmullRom((j - center) / widen);
      sum += w[size_t(n)];
    }
    if (n == 0 || sum == 0) {  // cannot happen for sane sizes; keep the nearest pixel
      lo = std::clamp(int32_t(std::lround(center)), 0, in - 1);
      n = 1;
      w[0] = sum = 1;
    }
    t.first[size_t(i)] = lo;
    int32_t total = 0, biggest = 0;
    int32_t* dst = t.weights.data() + size_t(i) * size_t(t.taps);
    for (int k = 0; k < n; ++k) {
      // Dividing by the sum makes up for taps cut off at the image edge, so borders do not darken.
      dst[k] = int32_t(std::lround(w[size_t(k)] / sum * kOne));
      total += dst[k];
      if (dst[k] > dst[biggest]) biggest = k;
    }
    // Rounding can leave the total slightly off 16384. The largest weight takes the difference,
    // where it matters least, so a flat area of 200 stays exactly 200.
    dst[biggest] += kOne - total;  // weights sum to exactly one
  }
  return t;
}

// Adding half of one before the shift rounds to nearest; the limits catch overshoot from the
// negative weights.
inline uint8_t Clamp8(int32_t v) {
  v = (v + (kOne / 2)) >> kWeightBits;
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

void Premultiply(Bitmap& b) {
  uint8_t* p = b.Bits();
  for (size_t i = 0; i < b.ByteSize(); i += 4) {
    const unsigned a = p[i + 3];
    for (int c = 0; c < 3; ++c) p[i + c] = uint8_t((p[i + c] * a + 127) / 255);
  }
}

// Filtering can leave a colour above its alpha, so it is capped first: colour 120 with alpha 100
// becomes 100 and then 255. Alpha 0 gives black and avoids the division by zero.
void Unpremultiply(Bitmap& b) {
  uint8_t* p = b.Bits();
  for (size_t i = 0; i < b.ByteSize(); i += 4) {
    const unsigned a = p[i + 3];
    for (int c = 0; c < 3; ++c)
      p[i + c] = a == 0 ? 0
                        : uint8_t(std::min<unsigned>(
                              255, (std::min<unsigned>(p[i + c], a) * 255 + a / 2) / a));
  }
}

// A pass whose size does not change is skipped, and `rows` points to whatever the vertical pass
// must read: the source or the intermediate bitmap.
Bitmap Cubic(const Bitmap& src, int32_t width, int32_t height) {
  const int32_t sw = src.Width(), sh = src.Height();
  // Horizontal pass: sw x sh -> width x sh.
  Bitmap mid;
  const Bitmap* rows = &src;
  if (width != sw) {
    const Taps tx = MakeTaps(sw, width);
    mid = Bitmap(width, sh, 0);
    for (int32_t y = 0; y < sh; ++y) {
      const uint8_t* s = src.ScanLine(y);
      uint8_t* d = mid.ScanLine(y);
      for (int32_t x = 0; x < width; ++x) {
        const int32_t* w = tx.weights.data() + size_t(x) * size_t(tx.taps);
        const uint8_t* p = s + size_t(tx.first[size_t(x)]) * 4;
        // Near the right edge the tap slots run past the row. With first 97 and 100 pixels only 3
        // are read; the weights beyond are padding.
        const int n = std::min(tx.taps, sw - tx.first[size_t(x)]);
        int32_t b = 0, g = 0, r = 0, a = 0;
        for (int k = 0; k < n; ++k) {
          b += p[k * 4] * w[k];
          g += p[k * 4 + 1] * w[k];
          r += p[k * 4 + 2] * w[k];
          a += p[k * 4 + 3] * w[k];
        }
        d[x * 4] = Clamp8(b);
        d[x * 4 + 1] = Clamp8(g);
        d[x * 4 + 2] = Clamp8(r);
        d[x * 4 + 3] = Clamp8(a);
      }
    }
    rows = &mid;
  }
  if (height == sh) return rows == &mid ? std::move(mid) : Bitmap(src);
  // Vertical pass: width x sh -> width x height, one output row at a time.
  const Taps ty = MakeTaps(sh, height);
  Bitmap out(width, height, 0);
  const size_t rowLen = size_t(width) * 4;
  std::vector<int32_t> acc(rowLen);
  for (int32_t y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    const int32_t* w = ty.weights.data() + size_t(y) * size_t(ty.taps);
    const int32_t first = ty.first[size_t(y)];
    const int n = std::min(ty.taps, sh - first);
    // Whole source rows are added into acc one after another, so memory is read in order instead
    // of column by column.
    for (int k = 0; k < n; ++k) {
      if (w[k] == 0) continue;
      const uint8_t* s = rows->ScanLine(first + k);
      const int32_t wk = w[k];
      for (size_t i = 0; i < rowLen; ++i) acc[i] += s[i] * wk;
    }
    uint8_t* d = out.ScanLine(y);
    for (size_t i = 0; i < rowLen; ++i) d[i] = Clamp8(acc[i]);
  }
  return out;
}

// Takes the source pixel under each output pixel's centre. From 4 to 2 pixels, x = 0 gives 1 * 4 /
// 4 = 1 and x = 1 gives 3 * 4 / 4 = 3.
Bitmap Nearest(const Bitmap& src, int32_t width, int32_t height) {
  Bitmap out(width, height, 0);
  std::vector<int32_t> xs(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x)
    xs[size_t(x)] = int32_t(std::min<int64_t>(
        (int64_t(2 * x + 1) * src.Width()) / (2 * int64_t(width)), src.Width() - 1));
  for (int32_t y = 0; y < height; ++y) {
    const int32_t sy = int32_t(std::min<int64_t>(
        (int64_t(2 * y + 1) * src.Height()) / (2 * int64_t(height)), src.Height() - 1));
    const uint8_t* s = src.ScanLine(sy);
    uint8_t* d = out.ScanLine(y);
    for (int32_t x = 0; x < width; ++x)
      std::memcpy(d + size_t(x) * 4, s + size_t(xs[size_t(x)]) * 4, 4);
  }
  return out;
}

}  // namespace

// CheckSize comes before any division by the new size. Only the cubic path with alpha needs the
// premultiplied copy, because Nearest copies whole pixels and mixes no colours.
Bitmap Scale(const Bitmap& source, int32_t width, int32_t height, Interpolation mode) {
  if (source.Empty()) throw ImagingException("Cannot scale an empty image");
  Bitmap::CheckSize(width, height);
  if (mode == Interpolation::NearestNeighbor) return Nearest(source, width, height);
  if (!source.HasAlpha()) return Cubic(source, width, height);
  Bitmap pre = source;
  Premultiply(pre);
  Bitmap out = Cubic(pre, width, height);
  Unpremultiply(out);
  return out;
}

}  // namespace qv::platform::imaging
