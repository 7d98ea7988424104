// Palette reduction: exact palettes for images with few colours, median cut otherwise.
#include "platform/imaging/color_quantizer.h"

#include <algorithm>
#include <array>

namespace qv::platform::imaging::detail {

namespace {

// Turns a 32-bit bitmap into a palette and one index per pixel. Quantize first looks for alpha
// below 128, which reserves one of the 256 entries, and then tries to enter the other pixels'
// colours in a ColorTable. If the table runs out of room, it fills a Histogram of 5-bit cells,
// cuts a Box around the used cells into smaller ones through Split and Shrink, and averages each
// box into an entry. The transparent entry is added last on both paths, so the indexes already
// given stay valid.
constexpr int kCells = 1 << 15;  // 5 bits per channel

// The bytes come as B, G, R: red 255, green 128 and blue 64 give the cells 31, 16 and 8, so 31744
// + 512 + 8 = 32264. Histogram::Index has to keep the same layout.
inline int CellOf(const uint8_t* bgra) {
  return ((bgra[2] >> 3) << 10) | ((bgra[1] >> 3) << 5) | (bgra[0] >> 3);
}

// Open-addressing table from 24-bit colours to palette indices, for exact palettes.
class ColorTable {
 public:
  // Returns the index of `rgb`, adding it when there is room; -1 when the table is full.
  int Find(uint32_t rgb, bool add, int limit) {
    size_t h = (rgb * 2654435761u) & (kSlots - 1);
    // Probing ends at a match or a free slot. Quantize allows at most 256 colours in the 1024
    // slots, so a free one is there.
    while (used_[h]) {
      if (keys_[h] == rgb) return values_[h];
      h = (h + 1) & (kSlots - 1);
    }
    if (!add || count_ >= limit) return -1;
    used_[h] = true;
    keys_[h] = rgb;
    values_[h] = uint8_t(count_);
    order_.push_back(rgb);
    return count_++;
  }
  const std::vector<uint32_t>& Colors() const { return order_; }

 private:
  static constexpr size_t kSlots = 1024;
  std::array<bool, kSlots> used_{};
  std::array<uint32_t, kSlots> keys_{};
  std::array<uint8_t, kSlots> values_{};
  std::vector<uint32_t> order_;
  int count_ = 0;
};

struct Box {
  int lo[3], hi[3];  // inclusive cell ranges of r, g, b
  uint64_t count = 0;
};

struct Histogram {
  std::vector<uint32_t> count = std::vector<uint32_t>(kCells);
  // The sums keep the full 8-bit values, so averages are finer than the cells. They need 64 bits:
  // 32 would overflow after about 16.8 million white pixels.
  std::vector<uint64_t> sum = std::vector<uint64_t>(size_t(kCells) * 3);
  static int Index(int r, int g, int b) { return (r << 10) | (g << 5) | b; }
};

// Recounts the box and pulls its sides in to the cells in use. Afterwards the first and last slice
// on each axis hold pixels, so Split can cut anywhere between them without an empty half. A box
// without pixels keeps its sides.
void Shrink(const Histogram& h, Box& box) {
  int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
  box.count = 0;
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const uint32_t c = h.count[size_t(Histogram::Index(r, g, b))];
        if (!c) continue;
        box.count += c;
        const int v[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
          lo[i] = std::min(lo[i], v[i]);
          hi[i] = std::max(hi[i], v[i]);
        }
      }
  if (box.count)
    for (int i = 0; i < 3; ++i) {
      box.lo[i] = lo[i];
      box.hi[i] = hi[i];
    }
}

// Splits `box` at the weighted median of its longest side; false when it is one cell.
bool Split(const Histogram& h, Box& box, Box& other) {
  int axis = 0;
  for (int i = 1; i < 3; ++i)
    if (box.hi[i] - box.lo[i] > box.hi[axis] - box.lo[axis]) axis = i;
  if (box.hi[axis] == box.lo[axis]) return false;
  std::array<uint64_t, 32> slice{};
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const int v[3] = {r, g, b};
        slice[size_t(v[axis])] += h.count[size_t(Histogram::Index(r, g, b))];
      }
  uint64_t acc = 0;
  int cut = box.lo[axis];
  // The loop stops short of the last slice, which is left for the other half. With 10, 0, 5 and 25
  // pixels in slices 2 to 5, the running sum reaches 15, below half of 40, so the cut ends at 4
  // and the other box gets slice 5.
  for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
    acc += slice[size_t(v)];
    cut = v;
    if (acc * 2 >= box.count) break;
  }
  // The copy comes before the box is narrowed, so both halves keep the full ranges of the other
  // two axes.
  other = box;
  box.hi[axis] = cut;
  other.lo[axis] = cut + 1;
  Shrink(h, box);
  Shrink(h, other);
  return box.count && other.count;
}

}  // namespace

IndexedImage Quantize(const Bitmap& bitmap) {
  IndexedImage out;
  const int32_t w = bitmap.Width(), ht = bitmap.Height();
  out.Indices.resize(size_t(w) * size_t(ht));
  bool transparent = false;
  for (int32_t y = 0; y < ht && !transparent; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < w; ++x)
      if (row[x * 4 + 3] < 128) {
        transparent = true;
        break;
      }
  }
  const int limit = transparent ? 255 : 256;

  // Exact palette when the image has few enough colours.
  ColorTable table;
  bool exact = true;
  for (int32_t y = 0; y < ht && exact; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    uint8_t* idx = out.Indices.data() + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = row + size_t(x) * 4;
      // Alpha from 128 to 254 counts as opaque and is dropped.
      if (p[3] < 128) continue;  // filled in below
      const int i = table.Find((uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0], true, limit);
      // The indexes written so far are useless now; the histogram path writes them all again.
      if (i < 0) {
        exact = false;
        break;
      }
      idx[x] = uint8_t(i);
    }
  }
  std::vector<std::array<uint8_t, 3>> colors;
  if (exact) {
    for (uint32_t c : table.Colors())
      colors.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  } else {
    Histogram h;
    for (int32_t y = 0; y < ht; ++y) {
      const uint8_t* row = bitmap.ScanLine(y);
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = row + size_t(x) * 4;
        if (p[3] < 128) continue;
        const size_t c = size_t(CellOf(p));
        ++h.count[c];
        h.sum[c * 3] += p[2];
        h.sum[c * 3 + 1] += p[1];
        h.sum[c * 3 + 2] += p[0];
      }
    }
    std::vector<Box> boxes(1);
    boxes[0] = Box{{0, 0, 0}, {31, 31, 31}, 0};
    Shrink(h, boxes[0]);
    std::vector<bool> done(1, false);
    // The loop also ends when the boxes left are single cells, so many colours close together can
    // give fewer entries than the limit.
    while (int(boxes.size()) < limit) {
      // Split the box with the most pixels times its longest side.
      int best = -1;
      uint64_t bestScore = 0;
      for (size_t i = 0; i < boxes.size(); ++i) {
        if (done[i]) continue;
        const Box& b = boxes[i];
        const int side = std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
        const uint64_t score = b.count * uint64_t(side);
        if (side > 0 && score >= bestScore) {
          best = int(i);
          bestScore = score;
        }
      }
      if (best < 0) break;
      Box other;
      if (!Split(h, boxes[size_t(best)], other)) {
        done[size_t(best)] = true;
        continue;
      }
      boxes.push_back(other);
      done.push_back(false);
    }
    for (const Box& b : boxes) {
      uint64_t s[3] = {0, 0, 0}, n = 0;
      for (int r = b.lo[0]; r <= b.hi[0]; ++r)
        for (int g = b.lo[1]; g <= b.hi[1]; ++g)
          for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
            const size_t c = size_t(Histogram::Index(r, g, bl));
            n += h.count[c];
            for (int i = 0; i < 3; ++i) s[i] += h.sum[c * 3 + size_t(i)];
          }
      if (!n) continue;
      // Adding n / 2 rounds to the nearest value: a sum of 10 over 4 pixels gives 12 / 4 = 3.
      colors.push_back(
          {uint8_t((s[0] + n / 2) / n), uint8_t((s[1] + n / 2) / n), uint8_t((s[2] + n / 2) / n)});
    }
    // Each used cell maps to the entry nearest to the cell's mean colour.
    std::vector<uint8_t> cellIndex(kCells, 0);
    for (size_t c = 0; c < size_t(kCells); ++c) {
      if (!h.count[c]) continue;
      const uint64_t n = h.count[c];
      const int mean[3] = {int((h.sum[c * 3] + n / 2) / n), int((h.sum[c * 3 + 1] + n / 2) / n),
                           int((h.sum[c * 3 + 2] + n / 2) / n)};
      int best = 0, bestDist = INT32_MAX;
      for (size_t i = 0; i < colors.size(); ++i) {
        const int dr = colors[i][0] - mean[0], dg = colors[i][1] - mean[1],
                  db = colors[i][2] - mean[2];
        // A difference of 10 costs 400 in green, 300 in red and 200 in blue. The largest distance,
        // 9 * 255 * 255 = 585225, fits an int, and on a tie the earlier entry stays.
        const int dist = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (dist < bestDist) {
          bestDist = dist;
          best = int(i);
        }
      }
      cellIndex[c] = uint8_t(best);
    }
    for (int32_t y = 0; y < ht; ++y) {
      const uint8_t* row = bitmap.ScanLine(y);
      uint8_t* idx = out.Indices.data() + size_t(y) * size_t(w);
      // Transparent pixels get an index here too, so the pass that gives them their own entry has
      // to come later.
      for (int32_t x = 0; x < w; ++x) idx[x] = cellIndex[size_t(CellOf(row + size_t(x) * 4))];
    }
  }
  // An image with only transparent pixels gets black as entry 0 and its transparent entry as 1.
  if (colors.empty()) colors.push_back({0, 0, 0});
  if (transparent) {
    // The limit of 255 colours leaves this index at 255 or below, so it fits a byte.
    out.TransparentIndex = int(colors.size());
    colors.push_back({0, 0, 0});
    for (int32_t y = 0; y < ht; ++y) {
      const uint8_t* row = bitmap.ScanLine(y);
      uint8_t* idx = out.Indices.data() + size_t(y) * size_t(w);
      for (int32_t x = 0; x < w; ++x)
        if (row[x * 4 + 3] < 128) idx[x] = uint8_t(out.TransparentIndex);
    }
  }
  for (const auto& c : colors) out.Palette.insert(out.Palette.end(), c.begin(), c.end());
  return out;
}

}  // namespace qv::platform::imaging::detail
