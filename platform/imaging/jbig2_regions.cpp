// The JBIG2 region decoding procedures: generic and refinement templates, text regions,
// symbol and pattern dictionaries, halftone regions.
#include "platform/imaging/jbig2_regions.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace qv::platform::imaging::jbig2 {

namespace {

// A symbol, pattern or region side at most (each bitmap also passes the budget).
constexpr int64_t kMaxJbig2Side = int64_t{1} << 30;

// An arithmetically coded integer that must not be out of band; `what` names the segment.
int64_t RequiredArithmeticInteger(Jbig2ArithmeticDecoder& decoder, Jbig2IntegerContexts& cx,
                                  const char* what) {
  // The 32-bit result is widened to 64 bits so that callers can add and scale it before they check
  // its range.
  int32_t value = 0;
  if (!Jbig2DecodeInteger(decoder, cx, value))
    Jbig2Fail(std::string(what) + " has an out-of-band value");
  return int64_t{value};
}

// Narrows a computed side to 32 bits. Zero passes, since empty symbols are legal here; a negative
// side or one over 2^30 fails before a bitmap is made from it.
int32_t CheckedSide(int64_t value, const char* what) {
  if (value < 0 || value > kMaxJbig2Side) Jbig2Fail(std::string(what) + " has a bad size");
  return static_cast<int32_t>(value);
}

// The smallest number of bits that can tell n values apart: 5 gives 3, 8 gives 3 and 9 gives 4.
// Both 0 and 1 give 0, so with a single candidate no bits are coded. Holds for n up to 2^63.
int32_t CeilLog2(uint64_t n) {
  int32_t bits = 0;
  while ((uint64_t{1} << bits) < n) ++bits;
  return bits;
}

// Bytes k − 1, k and k + 1 of a row as one 24-bit value (0 outside the row or for none).
inline uint32_t GenericWindow(const uint8_t* row, int32_t stride, int32_t k) {
  if (!row) return 0;
  const uint32_t before = k > 0 ? row[k - 1] : 0;
  const uint32_t after = k + 1 < stride ? row[k + 1] : 0;
  return before << 16 | uint32_t(row[k]) << 8 | after;
}

// The context of a pixel from the windows of the two rows above (24 bits, byte k in the
// middle), the pixel's place i in its byte and the pixels before it on its row.
template <int T>
inline uint32_t GenericContext(uint32_t w2, uint32_t w1, uint32_t cur, int i) {
  // Pixel i of byte k is bit 15 - i of a window, so a shift by 12 - i leaves the pixel three to
  // the right in the lowest bit, and a mask of 0x7F then keeps x - 3 to x + 3. For template 0 this
  // gives 5 pixels from two rows up, 7 from the row above and 4 from the current row: 16 bits,
  // matching the 65536 contexts. The other templates take fewer pixels in the same way.
  if constexpr (T == 0)
    return ((w2 >> (13 - i)) & 0x1F) << 11 | ((w1 >> (12 - i)) & 0x7F) << 4 | (cur & 0xF);
  else if constexpr (T == 1)
    return ((w2 >> (13 - i)) & 0xF) << 9 | ((w1 >> (12 - i)) & 0x3F) << 3 | (cur & 0x7);
  else if constexpr (T == 2)
    return ((w2 >> (14 - i)) & 0x7) << 7 | ((w1 >> (13 - i)) & 0x1F) << 2 | (cur & 0x3);
  else
    return ((w1 >> (13 - i)) & 0x3F) << 4 | (cur & 0xF);
}

// Where each template's adaptive pixels sit in the context, and their nominal places
// (the ones the context windows hold).
constexpr int kAtBits[4][4] = {{4, 10, 11, 15}, {3, -1, -1, -1}, {2, -1, -1, -1}, {4, -1, -1, -1}};
// Pairs of x and y offsets from the pixel being decoded. Templates 1 to 3 have one adaptive pixel,
// so their remaining entries are filler that is not compared.
constexpr int32_t kNominalAt[4][8] = {{3, -1, -3, -1, 2, -2, -2, -2},
                                      {3, -1, 0, 0, 0, 0, 0, 0},
                                      {2, -1, 0, 0, 0, 0, 0, 0},
                                      {2, -1, 0, 0, 0, 0, 0, 0}};
// The context of the per-row typical-prediction decision, by template. It lies in the same array
// as the pixel contexts, so a pixel with this neighbourhood shares its statistics with the row
// decision.
constexpr uint16_t kTypicalContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

// The first row decoded after the data ran out, and every row below it, back to white.
void ClearRowsFrom(int32_t y, Jbig2Bitmap& out) {
  for (; y < out.Height(); ++y) std::fill(out.Row(y), out.Row(y) + out.Stride(), uint8_t{0});
}

// Decodes the rows top down, one byte of output at a time, building each context from the rows
// already in `out`. With Nominal set, the byte windows already hold the adaptive pixels; without
// it, those bits are replaced by single pixel reads, which is slower. `out` should start white, as
// a first row that is predicted to repeat is left untouched.
template <int T, bool Nominal>
void DecodeGenericRows(Jbig2ArithmeticDecoder& decoder, uint8_t* cx,
                       const Jbig2GenericParameters& p, Jbig2Bitmap& out) {
  const int32_t width = out.Width();
  const int32_t height = out.Height();
  const int32_t stride = out.Stride();
  const int atCount = T == 0 ? 4 : 1;
  // The context bits that belong to adaptive pixels. For template 0 these are bits 4, 10, 11 and
  // 15, so the mask is 0x8C10.
  uint32_t atMask = 0;
  for (int a = 0; a < atCount; ++a) atMask |= 1u << kAtBits[T][a];
  int ltp = 0;
  // Past this many bytes beyond the data, decisions come from the padding, not the coder:
  // a region that ends with its data keeps the rows decoded before (the last of them, read
  // partly from the padding, is left out too).
  constexpr int32_t kPaddingBytes = 2;
  // Declared outside the try block so that the handler knows which row was being decoded when the
  // data gave out.
  int32_t y = 0;
  try {
    for (; y < height; ++y) {
      // Checked once per row, before its first decision. If row 10 finds the padding in use, rows
      // 9 and below turn white and rows 0 to 8 stay.
      if (p.EndsWithData && decoder.BytesPastEnd() > kPaddingBytes) {
        ClearRowsFrom(std::max(y - 1, 0), out);
        return;
      }
      uint8_t* row = out.Row(y);
      if (p.TypicalPrediction) {
        // The coded bit says whether the prediction state changes, not what it is, so `ltp` has to
        // live across rows. While it is 1, the row is a copy of the one above and no pixel
        // decisions are read for it.
        ltp ^= decoder.Decode(cx[kTypicalContexts[T]]);
        if (ltp) {
          if (y > 0) std::copy(out.Row(y - 1), out.Row(y - 1) + stride, row);
          continue;
        }
      }
      const uint8_t* r1 = y >= 1 ? out.Row(y - 1) : nullptr;
      const uint8_t* r2 = y >= 2 ? out.Row(y - 2) : nullptr;
      // The skip mask is read with this region's row and byte indices, so it must cover at least
      // the same width and height.
      const uint8_t* skip = p.Skip ? p.Skip->Row(y) : nullptr;
      // The pixels to the left, newest in the lowest bit. It runs on from byte to byte and is
      // reset just once per row, so that pixels before the first column count as white.
      uint32_t cur = 0;
      for (int32_t k = 0; k < stride; ++k) {
        const uint32_t w1 = GenericWindow(r1, stride, k);
        const uint32_t w2 = T == 3 ? 0 : GenericWindow(r2, stride, k);
        const int n = std::min(8, width - k * 8);
        uint32_t byte = 0;
        for (int i = 0; i < n; ++i) {
          uint32_t ctx = GenericContext<T>(w2, w1, cur, i);
          const int32_t x = k * 8 + i;
          if constexpr (!Nominal) {
            ctx &= ~atMask;
            // An adaptive pixel may lie on the current row, even within the byte in progress. The
            // bits decoded so far are therefore stored left-aligned before Pixel reads them: after
            // 3 pixels, `byte` is shifted by 5.
            row[k] = static_cast<uint8_t>(byte << (8 - i));
            for (int a = 0; a < atCount; ++a)
              ctx |= uint32_t(out.Pixel(x + p.At[size_t(a * 2)], y + p.At[size_t(a * 2 + 1)]))
                     << kAtBits[T][a];
          }
          int bit = 0;
          // A skipped pixel is white and takes no decision from the decoder. It still enters `cur`
          // and `byte`, so later contexts see it as 0.
          if (!skip || !((skip[k] >> (7 - i)) & 1)) bit = decoder.Decode(cx[ctx]);
          cur = (cur << 1) | uint32_t(bit);
          byte = (byte << 1) | uint32_t(bit);
        }
        // Left-aligns a last byte with fewer than 8 pixels and keeps its padding bits 0. At width
        // 13 the second byte holds 5 pixels and is shifted by 3.
        row[k] = static_cast<uint8_t>(byte << (8 - n));
      }
    }
  } catch (const ImagingException&) {
    // The decoder throws when it reads far past the end. For a region that ends with its data this
    // is a normal finish: the broken row, the one before it and the rows below become white.
    // Elsewhere the error goes on to the caller.
    if (!p.EndsWithData) throw;
    ClearRowsFrom(std::max(y - 1, 0), out);
  }
}

// Chooses the fast row loop when the adaptive pixels that this template uses are at their nominal
// places. A single moved pixel sends the whole region through the slower loop; the result for
// nominal places would be the same in both.
template <int T>
void DecodeGenericTemplate(Jbig2ArithmeticDecoder& decoder, uint8_t* cx,
                           const Jbig2GenericParameters& p, Jbig2Bitmap& out) {
  bool nominal = true;
  for (int a = 0; a < (T == 0 ? 8 : 2); ++a)
    if (p.At[size_t(a)] != kNominalAt[T][a]) nominal = false;
  if (nominal)
    DecodeGenericRows<T, true>(decoder, cx, p, out);
  else
    DecodeGenericRows<T, false>(decoder, cx, p, out);
}

}  // namespace

// One byte of adaptive state per context: 16, 13 or 10 context bits give 65536, 8192 or 1024
// entries. Zero is the starting state, with white as the more likely pixel.
std::vector<uint8_t> Jbig2GenericContexts(int32_t templateNumber) {
  return std::vector<uint8_t>(templateNumber == 0 ? 65536 : templateNumber == 1 ? 8192 : 1024, 0);
}

// Refinement contexts have 13 bits for template 0 and 10 bits for template 1.
std::vector<uint8_t> Jbig2RefinementContexts(int32_t templateNumber) {
  return std::vector<uint8_t>(templateNumber == 0 ? 8192 : 1024, 0);
}

// Contexts of the right size are used as they are, so a caller that passes the same vector again,
// as the symbol dictionary does for symbol after symbol, keeps the statistics learned so far. An
// empty vector or one of another size is replaced by fresh contexts.
void Jbig2DecodeGeneric(Jbig2ArithmeticDecoder& decoder, std::vector<uint8_t>& contexts,
                        const Jbig2GenericParameters& p, Jbig2Bitmap& out) {
  if (contexts.size() != Jbig2GenericContexts(p.Template).size())
    contexts = Jbig2GenericContexts(p.Template);
  if (out.Width() == 0 || out.Height() == 0) return;  // nothing is coded for no pixels
  uint8_t* cx = contexts.data();
  switch (p.Template) {
    case 0:
      DecodeGenericTemplate<0>(decoder, cx, p, out);
      break;
    case 1:
      DecodeGenericTemplate<1>(decoder, cx, p, out);
      break;
    case 2:
      DecodeGenericTemplate<2>(decoder, cx, p, out);
      break;
    default:
      DecodeGenericTemplate<3>(decoder, cx, p, out);
      break;
  }
}

// Codes `out` as a correction of a reference bitmap: the context mixes pixels already decoded with
// pixels of the reference around the same spot. Black pixels are ORed in and white ones are not
// written, so `out` must be white on entry. The reference must outlive the call and be a different
// bitmap from `out`.
void Jbig2DecodeRefinement(Jbig2ArithmeticDecoder& decoder, std::vector<uint8_t>& contexts,
                           const Jbig2RefinementParameters& p, Jbig2Bitmap& out) {
  if (contexts.size() != Jbig2RefinementContexts(p.Template).size())
    contexts = Jbig2RefinementContexts(p.Template);
  if (out.Width() == 0 || out.Height() == 0) return;
  uint8_t* cx = contexts.data();
  const Jbig2Bitmap& ref = *p.Reference;
  const int32_t width = out.Width();
  const int32_t height = out.Height();
  const bool t0 = p.Template == 0;
  int ltp = 0;
  for (int32_t y = 0; y < height; ++y) {
    if (p.TypicalPrediction) ltp ^= decoder.Decode(cx[t0 ? 0x0010 : 0x0008]);
    uint8_t* row = out.Row(y);
    // The offsets place the reference within the new bitmap, so they are subtracted to get back to
    // reference coordinates. With ReferenceDx 2, column 5 is compared with column 3 of the
    // reference.
    const int32_t ry = y - p.ReferenceDy;
    for (int32_t x = 0; x < width; ++x) {
      const int32_t rx = x - p.ReferenceDx;
      int bit;
      const auto r = [&](int32_t dx, int32_t dy) { return uint32_t(ref.Pixel(rx + dx, ry + dy)); };
      // With prediction on, a pixel whose 3 by 3 reference neighbourhood is all white or all black
      // takes that colour without a coded decision. A mixed neighbourhood, with a sum from 1 to 8,
      // is decoded as usual. Reference pixels outside the bitmap count as white, so a black area
      // is not predicted at its border.
      if (ltp) {
        const uint32_t sum = r(-1, -1) + r(0, -1) + r(1, -1) + r(-1, 0) + r(0, 0) + r(1, 0) +
                             r(-1, 1) + r(0, 1) + r(1, 1);
        if (sum == 0) continue;
        if (sum == 9) {
          row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
          continue;
        }
      }
      const auto c = [&](int32_t dx, int32_t dy) { return uint32_t(out.Pixel(x + dx, y + dy)); };
      // The image's pixels above the reference's; the typical-prediction contexts (0x10,
      // 0x08) are the reference's centre pixel alone.
      uint32_t ctx;
      // Template 0 has two adaptive pixels: the first pair of At is read from the new bitmap, the
      // second from the reference. Template 1 has none.
      if (t0)
        ctx = c(p.At[0], p.At[1]) << 12 | c(0, -1) << 11 | c(1, -1) << 10 | c(-1, 0) << 9 |
              r(p.At[2], p.At[3]) << 8 | r(0, -1) << 7 | r(1, -1) << 6 | r(-1, 0) << 5 |
              r(0, 0) << 4 | r(1, 0) << 3 | r(-1, 1) << 2 | r(0, 1) << 1 | r(1, 1);
      else
        ctx = c(-1, -1) << 9 | c(0, -1) << 8 | c(1, -1) << 7 | c(-1, 0) << 6 | r(0, -1) << 5 |
              r(-1, 0) << 4 | r(0, 0) << 3 | r(1, 0) << 2 | r(0, 1) << 1 | r(1, 1);
      bit = decoder.Decode(cx[ctx]);
      if (bit) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
}

// --- Text regions --------------------------------------------------------------------------

Jbig2Bitmap Jbig2DecodeText(const Jbig2TextParameters& p, Jbig2ArithmeticDecoder* decoder,
                            Jbig2TextContexts& contexts, Jbig2BitReader* reader,
                            Jbig2Budget& budget) {
  Jbig2Bitmap region(p.Width, p.Height, budget);
  if (p.DefaultPixel) region.Fill(true);
  const Jbig2SymbolList& symbols = *p.Symbols;
  // The height of a strip in units of T. LogStrips 2 gives strips of 4, and the strip deltas are
  // multiplied by that.
  const int64_t strips = int64_t{1} << p.LogStrips;
  const Jbig2TextTables& tables = p.Tables;
  // Reads one value in whichever coding the region uses. The Huffman form touches `reader` and the
  // table, the arithmetic form `decoder` and the contexts, so the pointer for the other form may
  // be null. False means out of band, which ends a strip when it comes from Ds.
  auto integer = [&](Jbig2IntegerContexts& cx, const Jbig2HuffmanTable* table,
                     int32_t& value) -> bool {
    if (p.Huffman) return table->Decode(*reader, value);
    return Jbig2DecodeInteger(*decoder, cx, value);
  };
  auto required = [&](Jbig2IntegerContexts& cx, const Jbig2HuffmanTable* table) {
    int32_t value = 0;
    if (!integer(cx, table, value)) Jbig2Fail("a text region has an out-of-band value");
    return int64_t{value};
  };
  // A value only the arithmetic form codes as an integer (the Huffman form reads bits).
  auto requiredArithmetic = [&](Jbig2IntegerContexts& cx) {
    return RequiredArithmeticInteger(*decoder, cx, "a text region");
  };
  // The starting position is coded negated, and the first pass of the loop adds its own delta to
  // it. With strips of 4, coded values 3 and 5 put the first strip at -12 + 20 = 8. This value is
  // read even if the region has no instances.
  int64_t stripT = -required(contexts.Dt, tables.Dt) * strips;
  int64_t firstS = 0;
  uint32_t instances = 0;
  while (instances < p.Instances) {
    stripT += required(contexts.Dt, tables.Dt) * strips;
    bool first = true;
    int64_t curS = 0;
    for (;;) {
      if (first) {
        // The first symbol of a strip is placed relative to the first symbol of the strip before,
        // not to the last symbol drawn. That is why `firstS` outlives the strip while `curS`
        // starts anew.
        firstS += required(contexts.Fs, tables.Fs);
        curS = firstS;
        first = false;
      } else {
        int32_t ds = 0;
        if (!integer(contexts.Ds, tables.Ds, ds)) break;
        // A strip must end out of band; one that goes past the count ends here.
        if (instances >= p.Instances) break;
        curS += int64_t{ds} + p.DsOffset;
      }
      int64_t curT = 0;
      // The position within the strip. Strips of height 1 leave nothing to choose, so nothing is
      // read for them.
      if (strips > 1)
        curT = p.Huffman ? int64_t{reader->ReadBits(p.LogStrips)} : requiredArithmetic(contexts.It);
      const int64_t t = stripT + curT;
      uint32_t id;
      if (p.Huffman)
        id = tables.SymbolCodes ? static_cast<uint32_t>(tables.SymbolCodes->DecodeValue(*reader))
                                : reader->ReadBits(p.SymbolCodeLength);
      else
        id = contexts.Id.Decode(*decoder);
      if (id >= symbols.size()) Jbig2Fail("a text region names a symbol it does not have");
      bool refine = false;
      if (p.Refine)
        refine = p.Huffman ? reader->ReadBit() != 0 : requiredArithmetic(contexts.Ri) != 0;
      const Jbig2Bitmap* bitmap = symbols[id].get();
      // Declared outside the branch below because `bitmap` may point to it until the symbol has
      // been drawn.
      Jbig2Bitmap refined;
      if (refine) {
        // The four deltas must be read in this order, followed by the data size in the Huffman
        // form; these reads advance the shared input.
        const int64_t rdw = required(contexts.Rdw, tables.Rdw);
        const int64_t rdh = required(contexts.Rdh, tables.Rdh);
        const int64_t rdx = required(contexts.Rdx, tables.Rdx);
        const int64_t rdy = required(contexts.Rdy, tables.Rdy);
        int64_t size = 0;
        if (p.Huffman) {
          size = tables.Rsize->DecodeValue(*reader);
          reader->AlignToByte();
        }
        refined = Jbig2Bitmap(CheckedSide(bitmap->Width() + rdw, "a refined symbol"),
                              CheckedSide(bitmap->Height() + rdh, "a refined symbol"), budget);
        Jbig2RefinementParameters rp;
        rp.Template = p.RefinementTemplate;
        rp.At = p.RefinementAt;
        rp.Reference = bitmap;
        // Half of the size change, rounded down, plus the coded offset, so the old symbol sits
        // centred in the new one by default. A width change of -3 with offset 1 gives -2 + 1 = -1.
        rp.ReferenceDx =
            static_cast<int32_t>(std::clamp<int64_t>((rdw >> 1) + rdx, INT32_MIN, INT32_MAX));
        rp.ReferenceDy =
            static_cast<int32_t>(std::clamp<int64_t>((rdh >> 1) + rdy, INT32_MIN, INT32_MAX));
        if (p.Huffman) {
          const std::span<const uint8_t> rest = reader->Rest();
          if (size < 0 || uint64_t(size) > rest.size())
            Jbig2Fail("a refinement runs past the data");
          // In the Huffman form each refinement is a byte-aligned run with its own arithmetic
          // decoder, while the contexts carry over from one instance to the next. The reader then
          // moves on by the stated size, however much of it the decoder used.
          Jbig2ArithmeticDecoder local(rest.first(size_t(size)));
          Jbig2DecodeRefinement(local, contexts.Refinement, rp, refined);
          reader->SkipBytes(size_t(size));
        } else {
          Jbig2DecodeRefinement(*decoder, contexts.Refinement, rp, refined);
        }
        bitmap = &refined;
      }
      // S advances along the line of text and T across it. Corners 2 and 3 are on the right of the
      // symbol, 0 and 2 at its bottom. If the corner is at the far end along S, the extent is
      // added before drawing, otherwise after it. With width 10 and `curS` 5, corner 3 moves
      // `curS` to 14 and draws at x = 14 - 9 = 5; corner 1 draws at 5 and then moves to 14. Either
      // way `curS` ends on the symbol's last column, from which the next delta counts.
      const int64_t wi = bitmap->Width();
      const int64_t hi = bitmap->Height();
      const int corner = p.RefCorner;
      if (!p.Transposed && (corner == 2 || corner == 3))
        curS += wi - 1;
      else if (p.Transposed && (corner == 0 || corner == 2))
        curS += hi - 1;
      int64_t x = p.Transposed ? t : curS;
      int64_t y = p.Transposed ? curS : t;
      if (corner == 0 || corner == 2) y -= hi - 1;
      if (corner == 2 || corner == 3) x -= wi - 1;
      Jbig2Compose(region, *bitmap, x, y, p.Combination);
      if (!p.Transposed && (corner == 0 || corner == 1))
        curS += wi - 1;
      else if (p.Transposed && (corner == 1 || corner == 3))
        curS += hi - 1;
      ++instances;
      // Far-off coordinates mean hostile data.
      if (std::abs(curS) > (int64_t{1} << 40) || std::abs(stripT) > (int64_t{1} << 40))
        Jbig2Fail("a text region places symbols far outside");
    }
  }
  return region;
}

// --- Symbol dictionaries -------------------------------------------------------------------

Jbig2SymbolList Jbig2DecodeSymbolDictionary(const Jbig2SymbolDictionaryParameters& p,
                                            const Jbig2SymbolList& inputs,
                                            std::span<const uint8_t> data,
                                            Jbig2SymbolContexts& contexts, Jbig2Budget& budget) {
  const bool huffman = p.Huffman;
  // Just one of the two is set, according to the coding, and it lives for the whole dictionary:
  // the symbols and the export runs at the end are read from the same stream.
  std::optional<Jbig2ArithmeticDecoder> decoder;
  std::optional<Jbig2BitReader> reader;
  if (huffman)
    reader.emplace(data);
  else
    decoder.emplace(data);
  auto dh = std::make_unique<Jbig2IntegerContexts>();
  auto dw = std::make_unique<Jbig2IntegerContexts>();
  auto ex = std::make_unique<Jbig2IntegerContexts>();
  auto ai = std::make_unique<Jbig2IntegerContexts>();
  if (!huffman && contexts.Generic.size() != Jbig2GenericContexts(p.Template).size())
    contexts.Generic = Jbig2GenericContexts(p.Template);
  // Summed in 64 bits, as the two counts together may exceed 32 bits.
  const uint64_t total = uint64_t{inputs.size()} + p.NewSymbols;
  budget.Charge(uint64_t{p.NewSymbols} * 8);
  Jbig2SymbolList all(inputs);
  // The reservation is capped at 65536 entries, so a large claimed count does not take memory
  // before symbols have been decoded; the list grows by itself beyond that.
  all.reserve(size_t(std::min<uint64_t>(total, 1 << 16)));
  // Symbol IDs are sized for the inputs plus the final number of new symbols, not for those
  // decoded so far. With 5 inputs and 4 new symbols an ID takes 4 bits from the start, and an ID
  // not yet defined must be rejected where it is read.
  const int32_t codeLength = CeilLog2(total);
  std::unique_ptr<Jbig2TextContexts> text;
  if (p.RefineAggregate) {
    text = std::make_unique<Jbig2TextContexts>();
    if (!huffman) text->Id = Jbig2SymbolIdContexts(codeLength, budget);
    // The refinement contexts are lent to the text contexts while the symbols are decoded, so
    // aggregates and single refinements train the same statistics. They move back once the last
    // height class is done.
    text->Refinement = std::move(contexts.Refinement);
  }
  auto integer = [&](Jbig2IntegerContexts& cx, const Jbig2HuffmanTable* table,
                     int32_t& value) -> bool {
    if (huffman) return table->Decode(*reader, value);
    return Jbig2DecodeInteger(*decoder, cx, value);
  };
  auto required = [&](Jbig2IntegerContexts& cx, const Jbig2HuffmanTable* table) {
    int32_t value = 0;
    if (!integer(cx, table, value)) Jbig2Fail("a symbol dictionary has an out-of-band value");
    return int64_t{value};
  };
  // A value only the arithmetic form codes as an integer (the Huffman form uses a table).
  auto requiredArithmetic = [&](Jbig2IntegerContexts& cx) {
    return RequiredArithmeticInteger(*decoder, cx, "a symbol dictionary");
  };
  uint32_t decoded = 0;
  int64_t classHeight = 0;
  std::vector<int32_t> widths;
  int32_t emptyClasses = 0;
  while (decoded < p.NewSymbols) {
    const uint32_t before = decoded;
    // Heights are coded as differences from the class before, and widths likewise from the symbol
    // before in the same class. Both sums are range-checked before use.
    classHeight += required(*dh, p.Dh);
    const int32_t height = CheckedSide(classHeight, "a height class");
    int64_t symbolWidth = 0;
    int64_t totalWidth = 0;
    widths.clear();
    for (;;) {
      int32_t dwValue = 0;
      // Out of band is the regular end of a height class. It is read even after the last symbol,
      // which is why the count is checked after this line and not before it.
      if (!integer(*dw, p.Dw, dwValue)) break;
      if (decoded >= p.NewSymbols) Jbig2Fail("a symbol dictionary holds more symbols than it says");
      symbolWidth += dwValue;
      const int32_t width = CheckedSide(symbolWidth, "a symbol");
      totalWidth += width;
      if (totalWidth > kMaxJbig2Side) Jbig2Fail("a height class is too wide");
      // In this form the class lists just the widths; the pixels follow in one shared bitmap once
      // the class has ended.
      if (huffman && !p.RefineAggregate) {
        widths.push_back(width);
        ++decoded;
        continue;
      }
      Jbig2Bitmap bitmap;
      if (!p.RefineAggregate) {
        bitmap = Jbig2Bitmap(width, height, budget);
        Jbig2GenericParameters gp;
        gp.Template = p.Template;
        gp.At = p.At;
        Jbig2DecodeGeneric(*decoder, contexts.Generic, gp, bitmap);
      } else {
        const int64_t count = required(*ai, p.AggregateInstances);
        // Several instances are drawn as a small text region of the symbol's size. Its symbol list
        // is `all`, so it can use the inputs and the new symbols finished so far, but not itself.
        if (count > 1) {
          Jbig2TextParameters tp;
          tp.Huffman = huffman;
          tp.Refine = true;
          tp.Width = width;
          tp.Height = height;
          tp.RefCorner = 1;
          tp.RefinementTemplate = p.RefinementTemplate;
          tp.RefinementAt = p.RefinementAt;
          tp.Instances = static_cast<uint32_t>(count);
          tp.SymbolCodeLength = codeLength;
          tp.Symbols = &all;
          if (huffman) {
            tp.Tables.Fs = &Jbig2StandardTable(6);
            tp.Tables.Ds = &Jbig2StandardTable(8);
            tp.Tables.Dt = &Jbig2StandardTable(11);
            tp.Tables.Rdw = tp.Tables.Rdh = tp.Tables.Rdx = tp.Tables.Rdy = &Jbig2StandardTable(15);
            tp.Tables.Rsize = &Jbig2StandardTable(1);
          }
          bitmap = Jbig2DecodeText(tp, decoder ? &*decoder : nullptr, *text,
                                   reader ? &*reader : nullptr, budget);
        } else if (count == 1) {
          uint32_t id;
          int64_t rdx, rdy;
          if (huffman) {
            id = reader->ReadBits(codeLength);
            rdx = Jbig2StandardTable(15).DecodeValue(*reader);
            rdy = Jbig2StandardTable(15).DecodeValue(*reader);
          } else {
            id = text->Id.Decode(*decoder);
            rdx = requiredArithmetic(text->Rdx);
            rdy = requiredArithmetic(text->Rdy);
          }
          if (id >= all.size()) Jbig2Fail("a symbol refines a symbol it does not have");
          bitmap = Jbig2Bitmap(width, height, budget);
          Jbig2RefinementParameters rp;
          rp.Template = p.RefinementTemplate;
          rp.At = p.RefinementAt;
          rp.Reference = all[id].get();
          rp.ReferenceDx = static_cast<int32_t>(rdx);
          rp.ReferenceDy = static_cast<int32_t>(rdy);
          if (huffman) {
            const int64_t size = Jbig2StandardTable(1).DecodeValue(*reader);
            reader->AlignToByte();
            const std::span<const uint8_t> rest = reader->Rest();
            if (size < 0 || uint64_t(size) > rest.size())
              Jbig2Fail("a refinement runs past the data");
            Jbig2ArithmeticDecoder local(rest.first(size_t(size)));
            Jbig2DecodeRefinement(local, text->Refinement, rp, bitmap);
            reader->SkipBytes(size_t(size));
          } else {
            Jbig2DecodeRefinement(*decoder, text->Refinement, rp, bitmap);
          }
        } else {
          Jbig2Fail("a symbol aggregates no instances");
        }
      }
      all.push_back(std::make_shared<const Jbig2Bitmap>(std::move(bitmap)));
      ++decoded;
    }
    // Counts empty classes over the whole dictionary, not just in a row. 1024 are tolerated and
    // the next one fails, which bounds a loop that would otherwise make no progress towards the
    // symbol count.
    if (decoded == before && ++emptyClasses > 1024)
      Jbig2Fail("a symbol dictionary has height classes without symbols");
    if (huffman && !p.RefineAggregate) {
      // The class's symbols side by side in one bitmap, coded with MMR or stored.
      const int64_t size = p.BitmapSize->DecodeValue(*reader);
      reader->AlignToByte();
      Jbig2Bitmap collective(static_cast<int32_t>(totalWidth), height, budget);
      const std::span<const uint8_t> rest = reader->Rest();
      // Size 0 means that the rows are stored uncompressed, so the length follows from the bitmap:
      // a stride of 3 bytes and a height of 10 take 30 bytes.
      if (size == 0) {
        const uint64_t bytes = uint64_t(collective.Stride()) * uint64_t(height);
        if (bytes > rest.size()) Jbig2Fail("a height class's bitmap runs past the data");
        std::copy(rest.begin(), rest.begin() + ptrdiff_t(bytes), collective.Data().begin());
        // Keep the bits after the last column clear.
        collective = collective.Extract(0, 0, collective.Width(), collective.Height());
        reader->SkipBytes(size_t(bytes));
      } else {
        if (size < 0 || uint64_t(size) > rest.size())
          Jbig2Fail("a height class's bitmap runs past the data");
        Jbig2DecodeMmr(rest.first(size_t(size)), collective);
        // Moves on by the stated size and ignores how many bytes the MMR decoder reports, so the
        // next class starts where the dictionary says.
        reader->SkipBytes(size_t(size));
      }
      // Cuts the shared bitmap apart from left to right. Widths 5, 7 and 6 start at columns 0, 5
      // and 12. The symbols enter `all` in coded order, which fixes their IDs.
      int32_t x = 0;
      for (const int32_t width : widths) {
        all.push_back(std::make_shared<const Jbig2Bitmap>(collective.Extract(x, 0, width, height)));
        x += width;
      }
    }
  }
  if (text) contexts.Refinement = std::move(text->Refinement);
  // Which of the input and new symbols are exported: runs of alternating flags.
  Jbig2SymbolList exported;
  uint64_t index = 0;
  bool flag = false;
  // The first run is of symbols left out. With 3 inputs and 2 new symbols, runs of 3 and 2 export
  // just the new ones, while runs of 0 and 5 export everything. A run may not pass the end of the
  // list.
  while (index < all.size()) {
    const int64_t run =
        huffman ? int64_t{Jbig2StandardTable(1).DecodeValue(*reader)} : requiredArithmetic(*ex);
    if (run < 0 || uint64_t(run) > all.size() - index)
      Jbig2Fail("a symbol dictionary's export runs are malformed");
    if (flag)
      exported.insert(exported.end(), all.begin() + ptrdiff_t(index),
                      all.begin() + ptrdiff_t(index + uint64_t(run)));
    index += uint64_t(run);
    flag = !flag;
  }
  return exported;
}

// --- Patterns and halftones ----------------------------------------------------------------

Jbig2SymbolList Jbig2DecodePatternDictionary(bool mmr, int32_t templateNumber, int32_t patternWidth,
                                             int32_t patternHeight, uint32_t grayMax,
                                             std::span<const uint8_t> data, Jbig2Budget& budget) {
  if (patternWidth <= 0 || patternHeight <= 0) Jbig2Fail("a pattern has no size");
  // The patterns for gray values 0 to grayMax lie side by side in one bitmap, so 16 patterns of
  // width 4 make it 64 wide. The product is formed in 64 bits, and its check also keeps `grayMax`
  // below 2^30, so the loop counter further down cannot wrap.
  const int32_t width = CheckedSide((int64_t{grayMax} + 1) * patternWidth, "a pattern dictionary");
  Jbig2Bitmap collective(width, patternHeight, budget);
  if (mmr) {
    Jbig2DecodeMmr(data, collective);
  } else {
    Jbig2ArithmeticDecoder decoder(data);
    std::vector<uint8_t> contexts = Jbig2GenericContexts(templateNumber);
    Jbig2GenericParameters gp;
    gp.Template = templateNumber;
    // The first adaptive pixel looks one whole pattern to the left, at the same column of the
    // previous gray level, which tends to be similar. As this is not a nominal place, the slower
    // row loop is used.
    gp.At = {-patternWidth, 0, -3, -1, 2, -2, -2, -2};
    Jbig2DecodeGeneric(decoder, contexts, gp, collective);
  }
  Jbig2SymbolList patterns;
  for (uint32_t g = 0; g <= grayMax; ++g)
    patterns.push_back(std::make_shared<const Jbig2Bitmap>(collective.Extract(
        static_cast<int32_t>(int64_t{g} * patternWidth), 0, patternWidth, patternHeight)));
  return patterns;
}

Jbig2Bitmap Jbig2DecodeHalftone(const Jbig2HalftoneParameters& p, const Jbig2SymbolList& patterns,
                                std::span<const uint8_t> data, Jbig2Budget& budget) {
  Jbig2Bitmap region(p.Width, p.Height, budget);
  if (p.DefaultPixel) region.Fill(true);
  if (patterns.empty()) Jbig2Fail("a halftone region has no patterns");
  // The first pattern's size stands for the whole list when cells are tested against the region.
  const int64_t pw = patterns[0]->Width();
  const int64_t ph = patterns[0]->Height();
  const int32_t gw = CheckedSide(p.GridWidth, "a halftone grid");
  const int32_t gh = CheckedSide(p.GridHeight, "a halftone grid");
  if (gw == 0 || gh == 0) return region;
  // Pays for the `gray` array below, 4 bytes per cell, which is a plain vector and so is not
  // charged by a bitmap.
  budget.Charge(uint64_t(gw) * uint64_t(gh) * 4);
  // Cell (m, n), row and column, in pixels. Grid origin and steps carry 8 fraction bits, which the
  // shift drops, rounding down. GridX 512 and StepX 1024 put column 3 of row 0 at (512 + 3072) >>
  // 8 = 14. In gridY the two steps swap roles and one changes sign, so the grid may be rotated.
  auto gridX = [&](int64_t m, int64_t n) {
    return (int64_t{p.GridX} + m * p.StepY + n * p.StepX) >> 8;
  };
  auto gridY = [&](int64_t m, int64_t n) {
    return (int64_t{p.GridY} + m * p.StepX - n * p.StepY) >> 8;
  };
  Jbig2Bitmap skip;
  if (p.EnableSkip) {
    skip = Jbig2Bitmap(gw, gh, budget);
    for (int32_t m = 0; m < gh; ++m)
      for (int32_t n = 0; n < gw; ++n) {
        const int64_t x = gridX(m, n);
        const int64_t y = gridY(m, n);
        // Marks cells whose pattern would fall wholly outside the region. With patterns 8 wide, x
        // = -8 is skipped, while x = -7 still shows one column.
        if (x + pw <= 0 || x >= p.Width || y + ph <= 0 || y >= p.Height)
          skip.Row(m)[n >> 3] |= static_cast<uint8_t>(0x80 >> (n & 7));
      }
  }
  // The number of bit planes. 16 patterns need 4; a single pattern needs none, so the loop below
  // does not run and the cells keep gray value 0.
  const int32_t bitsPerPixel = CeilLog2(patterns.size());
  std::vector<uint32_t> gray(size_t(gw) * size_t(gh), 0);
  Jbig2Bitmap previous;
  std::optional<Jbig2ArithmeticDecoder> decoder;
  std::vector<uint8_t> contexts;
  if (!p.Mmr) {
    decoder.emplace(data);
    contexts = Jbig2GenericContexts(p.Template);
  }
  size_t offset = 0;
  // Planes come most significant first. The arithmetic form keeps one decoder and one set of
  // contexts through them; the MMR form finds each plane where the one before ended.
  for (int32_t j = bitsPerPixel - 1; j >= 0; --j) {
    Jbig2Bitmap plane(gw, gh, budget);
    if (p.Mmr) {
      // The offset is limited to the data's length because a span must not start past its end; a
      // plane beyond the data then gets an empty span.
      offset += Jbig2DecodeMmr(data.subspan(std::min(offset, data.size())), plane);
    } else {
      Jbig2GenericParameters gp;
      gp.Template = p.Template;
      // These are the nominal places of each template, so the fast row loop applies.
      gp.At = {p.Template <= 1 ? 3 : 2, -1, -3, -1, 2, -2, -2, -2};
      gp.Skip = p.EnableSkip ? &skip : nullptr;
      Jbig2DecodeGeneric(*decoder, contexts, gp, plane);
    }
    // The values are Gray-coded: a plane below the top one holds the difference from the finished
    // plane above it. Coded bits 1, 1, 0 become 1, 0, 0, which is 4. The XOR must come before the
    // bits are gathered and before `plane` becomes `previous`.
    if (j < bitsPerPixel - 1) {
      std::vector<uint8_t>& bits = plane.Data();
      const std::vector<uint8_t>& above = previous.Data();
      for (size_t k = 0; k < bits.size(); ++k) bits[k] ^= above[k];
    }
    for (int32_t m = 0; m < gh; ++m) {
      const uint8_t* row = plane.Row(m);
      uint32_t* values = gray.data() + size_t(m) * size_t(gw);
      for (int32_t n = 0; n < gw; ++n)
        values[n] |= uint32_t((row[n >> 3] >> (7 - (n & 7))) & 1) << j;
    }
    previous = std::move(plane);
  }
  const uint32_t last = static_cast<uint32_t>(patterns.size() - 1);
  for (int32_t m = 0; m < gh; ++m)
    for (int32_t n = 0; n < gw; ++n) {
      // The planes can express more values than there are patterns: with 5 patterns, 3 bits reach
      // 7, and 5 to 7 are drawn as pattern 4.
      const uint32_t g = std::min(gray[size_t(m) * size_t(gw) + size_t(n)], last);
      // Cells are drawn row by row, which matters where patterns overlap under an operator such as
      // Replace. Skipped cells come through here too, but are clipped away entirely.
      Jbig2Compose(region, *patterns[g], gridX(m, n), gridY(m, n), p.Combination);
    }
  return region;
}

}  // namespace qv::platform::imaging::jbig2
