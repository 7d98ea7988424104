// The JBIG2 decoder on streams the test encoder makes from known bitmaps: every region
// kind, the coding options real producers use, and damaged regions left out of the page.
#include <gtest/gtest.h>

#include <string>

#include "platform/imaging/jbig2.h"
#include "tests/support/jbig2_builder.h"

namespace qv::platform::imaging {
namespace {

using qv::test::Jbig2TestImage;
using qv::test::Jbig2TestSegment;

// Segment types.
constexpr uint8_t kSymbols = 0, kText = 6, kIntermediateText = 4, kPatterns = 16, kHalftone = 22,
                  kIntermediateGeneric = 36, kGeneric = 38, kRefinement = 42, kPage = 48,
                  kEndOfPage = 49, kEndOfStripe = 50, kTable = 53;

// Unpacks the page's bits into a test image. Pixels are stored eight to a byte with the leftmost
// in the highest bit: x = 10 is in byte 1, shifted right by 7 - 2 = 5. Rows are found through
// Stride, because it need not equal the width in bytes.
Jbig2TestImage PageImage(const Jbig2Page& page) {
  Jbig2TestImage image(page.Width, page.Height);
  for (int32_t y = 0; y < page.Height; ++y)
    for (int32_t x = 0; x < page.Width; ++x)
      image.Set(x, y,
                (page.Data[size_t(y) * size_t(page.Stride) + size_t(x / 8)] >> (7 - x % 8)) & 1);
  return image;
}

// The first place two images differ, for the failure message.
std::string FirstDifference(const Jbig2TestImage& a, const Jbig2TestImage& b) {
  // Sizes are compared first because the loops run over a's dimensions and would otherwise read
  // outside a smaller b.
  if (a.Width != b.Width || a.Height != b.Height)
    return "size " + std::to_string(a.Width) + "x" + std::to_string(a.Height) + " against " +
           std::to_string(b.Width) + "x" + std::to_string(b.Height);
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (a.Get(x, y) != b.Get(x, y)) return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return "none";
}

Jbig2TestImage Decoded(const std::vector<uint8_t>& data, const std::vector<uint8_t>& globals = {}) {
  return PageImage(DecodeJbig2(data, globals));
}

// Encodes one image with each set of options and expects the same pixels back every time, since
// generic region coding is lossless whatever the template, prediction or coder.
TEST(Jbig2Decoder, GenericRegionsInEveryTemplateAndCoding) {
  // Rows repeat in the lower half, so typical prediction has rows to skip.
  Jbig2TestImage image = qv::test::MakeJbig2TestImage(203, 97, 7);
  for (int32_t y = 60; y < 97; ++y)
    for (int32_t x = 0; x < 203; ++x) image.Set(x, y, image.Get(x, 59));
  // At holds the adaptive pixels as x, y pairs relative to the pixel being coded. Template 0 has
  // four of them; the other templates have one, so the remaining six numbers stay 0.
  struct Case {
    int32_t Template;
    bool Typical;
    std::array<int32_t, 8> At;
    bool Mmr;
  };
  const std::array<int32_t, 8> nominal0 = {3, -1, -3, -1, 2, -2, -2, -2};
  const std::array<int32_t, 8> nominal = {3, -1, 0, 0, 0, 0, 0, 0};
  const std::array<int32_t, 8> nominal23 = {2, -1, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {0, false, nominal0, false},
      {0, true, nominal0, false},
      {1, false, nominal, false},
      {1, true, nominal, false},
      {2, false, nominal23, false},
      {2, true, nominal23, false},
      {3, false, nominal23, false},
      {3, true, nominal23, false},
      // Adaptive pixels moved, one on the current row.
      {0, true, {-5, 0, 4, -1, -7, -2, 1, -3}, false},
      {1, false, {-2, 0, 0, 0, 0, 0, 0, 0}, false},
      {3, true, {5, -1, 0, 0, 0, 0, 0, 0}, false},
      {0, false, nominal0, true},
  };
  for (const Case& c : cases) {
    qv::test::Jbig2GenericOptions o;
    o.Template = c.Template;
    o.TypicalPrediction = c.Typical;
    o.At = c.At;
    o.Mmr = c.Mmr;
    // A segment is listed as its number, type, the segments it refers to, its page and its data.
    // The same order is used in all streams below.
    const std::vector<uint8_t> data = qv::test::Jbig2PageStream(
        203, 97, {{1, kGeneric, {}, 1, qv::test::Jbig2GenericRegion(image, 0, 0, 0, o)}});
    const Jbig2TestImage got = Decoded(data);
    EXPECT_TRUE(got == image) << "template " << c.Template << " typical " << c.Typical << " mmr "
                              << c.Mmr << ": " << FirstDifference(got, image);
  }
}

// The first part checks the combination operators against a pixel-by-pixel model, the second a
// page whose height is known only once its stripes have been read.
TEST(Jbig2Decoder, RegionsPlacedWithTheirOperatorsOnStripedAndDefaultBlackPages) {
  const Jbig2TestImage a = qv::test::MakeJbig2TestImage(40, 30, 1);
  const Jbig2TestImage b = qv::test::MakeJbig2TestImage(40, 30, 2);
  const qv::test::Jbig2GenericOptions o;
  for (uint8_t op = 0; op <= 4; ++op) {
    // a at (5, 3), then b over it at (17, 9) with the operator; the page is black at first
    // for XNOR and REPLACE, so white pixels of b show.
    const bool black = op >= 3;
    Jbig2TestImage expected(70, 50);
    for (int32_t y = 0; y < 50; ++y)
      for (int32_t x = 0; x < 70; ++x) expected.Set(x, y, black);
    // The first region is combined with OR. On the pages that start black this changes nothing, so
    // a shows only for operators 0 to 2.
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x)
        expected.Set(5 + x, 3 + y, expected.Get(5 + x, 3 + y) | a.Get(x, y));
    // b has to be applied after a, because every operator but REPLACE reads what is already there.
    // The two overlap in columns 17 to 44 and rows 9 to 32, so the model meets both covered and
    // bare page.
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        const int d = expected.Get(17 + x, 9 + y), s = b.Get(x, y);
        // Operators 0 to 4 are OR, AND, XOR, XNOR and REPLACE. For XNOR, d = 1 and s = 0 give 1 -
        // 1 = 0, while equal pixels give 1.
        const int r = op == 0   ? d | s
                      : op == 1 ? d & s
                      : op == 2 ? d ^ s
                      : op == 3 ? 1 - (d ^ s)
                                : s;
        expected.Set(17 + x, 9 + y, r);
      }
    const std::vector<uint8_t> data = qv::test::Jbig2PageStream(
        70, 50,
        {{1, kGeneric, {}, 1, qv::test::Jbig2GenericRegion(a, 5, 3, 0, o)},
         {2, kGeneric, {}, 1, qv::test::Jbig2GenericRegion(b, 17, 9, op, o)}},
        black);
    const Jbig2TestImage got = Decoded(data);
    EXPECT_TRUE(got == expected) << "operator " << int(op) << ": "
                                 << FirstDifference(got, expected);
  }

  // A striped page of unknown height: stripes of generic regions whose length is found by
  // their end marker (arithmetic and MMR), the height given by the last end of stripe.
  const Jbig2TestImage whole = qv::test::MakeJbig2TestImage(64, 48, 3);
  qv::test::Jbig2GenericOptions mmr;
  mmr.Mmr = true;
  std::vector<Jbig2TestSegment> segments;
  // The height 0xFFFFFFFF means unknown, and 24 is the largest stripe. The page segment is written
  // by hand for this reason, and the list is serialized directly instead of through
  // Jbig2PageStream.
  segments.push_back(
      {0, kPage, {}, 1, qv::test::Jbig2PageInformation(64, 0xFFFFFFFF, false, true, 24)});
  // Stripe 0 carries rows 0 to 23 with arithmetic coding, stripe 1 rows 24 to 47 with MMR. Both
  // ways of finding the end of a region are therefore used in one stream.
  for (int stripe = 0; stripe < 2; ++stripe) {
    const Jbig2TestImage part = whole.Crop(0, stripe * 24, 64, 24);
    std::vector<uint8_t> region = qv::test::Jbig2GenericRegion(
        part, 0, stripe * 24, 0, stripe == 0 ? qv::test::Jbig2GenericOptions{} : mmr);
    if (stripe == 1) region.push_back(0), region.push_back(0);  // MMR's end marker
    // A region of unknown length ends with its row count, which the decoder finds right after the
    // end marker. It must therefore be appended after the marker bytes, not before them.
    qv::test::AppendBigEndian32(region, 24);                    // the rows
    // Regions take the numbers 1 and 3 and the ends of stripe 2 and 4, so the numbers keep rising
    // through the stream.
    Jbig2TestSegment s{uint32_t(1 + stripe * 2), kGeneric, {}, 1, region};
    s.UnknownLength = true;
    segments.push_back(s);
    std::vector<uint8_t> end;
    // The segment holds the last row of the stripe, counted from the top of the page: 23, then 47.
    // The page height follows as 47 + 1 = 48.
    qv::test::AppendBigEndian32(end, uint32_t(stripe * 24 + 23));
    segments.push_back({uint32_t(2 + stripe * 2), kEndOfStripe, {}, 1, end});
  }
  segments.push_back({9, kEndOfPage, {}, 1, {}});
  const Jbig2TestImage striped = Decoded(qv::test::SerializeJbig2Segments(segments));
  EXPECT_TRUE(striped == whole) << FirstDifference(striped, whole);
}

// A damaged copy is coded first and then refined to the exact target, either from the page itself
// or from a stored region. The outcome must be the same for both templates, with and without
// typical prediction.
TEST(Jbig2Decoder, RefinementOfThePageAndOfIntermediateRegions) {
  const Jbig2TestImage target = qv::test::MakeJbig2TestImage(90, 60, 11);
  // A lossy first version: some pixels flipped, a column shifted.
  Jbig2TestImage rough = target;
  // Touches every third row and flips every 13th pixel of it, from a start that varies with the
  // row: row 3 starts at 21 % 11 = 10.
  for (int32_t y = 0; y < 60; y += 3)
    for (int32_t x = (y * 7) % 11; x < 90; x += 13) rough.Set(x, y, 1 - rough.Get(x, y));
  const qv::test::Jbig2GenericOptions g;
  for (int32_t t = 0; t < 2; ++t)
    for (const bool typical : {false, true})
      for (const bool intermediate : {false, true}) {
        qv::test::Jbig2RefinementOptions o;
        o.Template = t;
        o.TypicalPrediction = typical;
        // Only refinement template 0 has adaptive pixels, so they are moved for that template
        // alone; the run without typical prediction keeps the default positions.
        if (t == 0 && typical) o.At = {-2, -1, 1, -2};
        std::vector<Jbig2TestSegment> body;
        if (intermediate) {
          // An intermediate region is kept but not drawn. The refinement reaches it only by naming
          // segment 1.
          body.push_back(
              {1, kIntermediateGeneric, {}, 1, qv::test::Jbig2GenericRegion(rough, 4, 2, 0, g)});
          body.push_back(
              {2, kRefinement, {1}, 1, qv::test::Jbig2RefinementRegion(target, rough, 4, 2, 4, o)});
        } else {
          // This rough copy is drawn on the page, and the refinement names no segment, so its
          // reference is the page content under its own rectangle. Both regions must have the same
          // place and size for the pixels to line up. Operator 4, REPLACE, is needed because with
          // OR a wrongly black pixel of the rough copy would remain.
          body.push_back({1, kGeneric, {}, 1, qv::test::Jbig2GenericRegion(rough, 4, 2, 0, g)});
          body.push_back(
              {2, kRefinement, {}, 1, qv::test::Jbig2RefinementRegion(target, rough, 4, 2, 4, o)});
        }
        const Jbig2TestImage got = Decoded(qv::test::Jbig2PageStream(100, 70, body));
        EXPECT_TRUE(got.Crop(4, 2, 90, 60) == target)
            << "template " << t << " typical " << typical << " intermediate " << intermediate
            << ": " << FirstDifference(got.Crop(4, 2, 90, 60), target);
      }
}

// One list of symbol instances is coded with varying coders, strip sizes, reference corners and
// directions. These change the bytes but not where a symbol lands, so each result is compared with
// the same direct drawing of the list.
TEST(Jbig2Decoder, TextRegionsOverSymbolDictionariesInBothCodings) {
  std::vector<Jbig2TestImage> symbols = qv::test::Jbig2LetterSymbols();
  ASSERT_GE(symbols.size(), 6u);
  // Huffman dictionaries need widths that do not shrink within a height class.
  std::sort(symbols.begin(), symbols.end(),
            [](const Jbig2TestImage& a, const Jbig2TestImage& b) { return a.Width < b.Width; });
  std::vector<qv::test::Jbig2TestSymbol> newSymbols;
  // The empty second member means the symbol is coded from its own pixels, not built from other
  // symbols.
  for (const Jbig2TestImage& s : symbols) newSymbols.push_back({s, {}});
  // Lines of text, one instance refined to a changed copy of its symbol.
  Jbig2TestImage changed = symbols[2];
  // Copied after the sort, so it matches the symbol that has index 2 in the dictionary. Two
  // flipped pixels are enough to make a decoder that ignores the refinement fail.
  changed.Set(0, 0, 1 - changed.Get(0, 0));
  changed.Set(1, 5, 1 - changed.Get(1, 5));
  std::vector<qv::test::Jbig2TestInstance> instances;
  // Lines are 14 rows apart, each beginning one column further right than the last. Within a line,
  // k % 3 moves symbols down by up to 2 rows and the gaps alternate between 1 and 2 columns, so
  // neither coordinate follows a constant step.
  for (int32_t line = 0; line < 4; ++line)
    for (int32_t k = 0, x = 2 + line; k < 9; ++k) {
      const uint32_t id = uint32_t((k * 5 + line * 3) % symbols.size());
      instances.push_back({id, x, 3 + line * 14 + (k % 3), nullptr, 0, 0});
      x += symbols[id].Width + 1 + k % 2;
    }
  struct Case {
    bool HuffmanDictionary;
    bool Mmr;
    qv::test::Jbig2TextOptions Text;
    bool Refine;
    bool Globals;
  };
  // The strip size is given as a logarithm: 2 means strips of 4 rows. The corner numbers are 0
  // bottom left, 1 top left, 2 bottom right and 3 top right. ds is a signed offset applied to the
  // spacing between neighbouring symbols.
  auto text = [](bool huffman, int32_t strips, int32_t corner, bool transposed, int32_t ds) {
    qv::test::Jbig2TextOptions t;
    t.Huffman = huffman;
    t.LogStrips = strips;
    t.RefCorner = corner;
    t.Transposed = transposed;
    t.DsOffset = ds;
    return t;
  };
  // Together the cases use all four corners, strips of 1, 2 and 4, both directions and offsets of
  // either sign, without running every combination.
  const Case cases[] = {
      {false, false, text(false, 0, 1, false, 0), false, false},
      {false, false, text(false, 2, 0, false, 0), true, true},
      {false, false, text(false, 1, 2, true, -3), false, false},
      {false, false, text(false, 0, 3, false, 5), true, false},
      {true, true, text(true, 0, 1, false, 0), false, true},
      {true, false, text(true, 2, 3, true, 2), true, false},
      {true, true, text(true, 1, 0, false, -1), true, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that a refined instance does not carry over into the next
    // one.
    std::vector<qv::test::Jbig2TestInstance> used = instances;
    // The refined instance keeps the position laid out for the symbol it replaces, whose width may
    // differ. That does no harm, as the expected image is drawn from the same list. The pointer
    // refers to the local image, which outlives the copy.
    if (c.Refine) used[4] = {2, used[4].X, used[4].Y, &changed, 0, 0};
    qv::test::Jbig2SymbolDictionaryOptions d;
    d.Huffman = c.HuffmanDictionary;
    d.Mmr = c.Mmr;
    // A dictionary in the globals is given page 0, which marks a segment not tied to one page.
    const Jbig2TestSegment dictionary{
        1, kSymbols, {}, c.Globals ? 0u : 1u, qv::test::Jbig2SymbolDictionary({}, newSymbols, d)};
    // Instances name symbols by their position in the dictionary, so the list passed here must
    // have the same order as newSymbols.
    const Jbig2TestSegment region{
        2, kText, {1}, 1, qv::test::Jbig2TextRegion(symbols, used, 150, 62, 3, 2, 0, c.Text)};
    std::vector<uint8_t> globals;
    std::vector<uint8_t> data;
    // With globals, the page stream holds only the text region. Its reference to segment 1 can be
    // resolved only if the decoder carries the global segments over.
    if (c.Globals) {
      globals = qv::test::SerializeJbig2Segments({dictionary});
      data = qv::test::Jbig2PageStream(160, 70, {region});
    } else {
      data = qv::test::Jbig2PageStream(160, 70, {dictionary, region});
    }
    // The region lies at (3, 2) on the page; cropping brings it back to the coordinates of the
    // instances.
    const Jbig2TestImage got = Decoded(data, globals).Crop(3, 2, 150, 62);
    const Jbig2TestImage expected = qv::test::Jbig2DrawInstances(150, 62, symbols, used);
    EXPECT_TRUE(got == expected) << "huffman " << c.Text.Huffman << " corner " << c.Text.RefCorner
                                 << " transposed " << c.Text.Transposed << " refine " << c.Refine
                                 << ": " << FirstDifference(got, expected);
  }
}

// A second dictionary builds its symbols from those of the first: one by refining a single symbol,
// the other by placing several. The text region then sees only what that second dictionary
// exports.
TEST(Jbig2Decoder, SymbolsRefinedAndAggregatedFromOtherDictionaries) {
  const std::vector<Jbig2TestImage> letters = qv::test::Jbig2LetterSymbols();
  std::vector<Jbig2TestImage> inputs(letters.begin(), letters.begin() + 4);
  std::sort(inputs.begin(), inputs.end(),
            [](const Jbig2TestImage& a, const Jbig2TestImage& b) { return a.Width < b.Width; });
  std::vector<qv::test::Jbig2TestSymbol> base;
  for (const Jbig2TestImage& s : inputs) base.push_back({s, {}});
  // New symbols: a refined copy of input 1, and a word of inputs 0, 2 and 3 side by side
  // (input 2 altered inside the word, so its part is refined).
  Jbig2TestImage refined = inputs[1];
  refined.Set(1, 1, 1 - refined.Get(1, 1));
  // Three symbols side by side with one empty column in each of the two gaps, hence the 2.
  const int32_t wordWidth = inputs[0].Width + inputs[2].Width + inputs[3].Width + 2;
  Jbig2TestImage word(wordWidth, 12);
  int32_t x = 0;
  std::vector<qv::test::Jbig2TestSymbol::Part> parts;
  for (const uint32_t k : {0u, 2u, 3u}) {
    for (int32_t j = 0; j < inputs[k].Height; ++j)
      for (int32_t i = 0; i < inputs[k].Width; ++i) word.Set(x + i, 1 + j, inputs[k].Get(i, j));
    // Records the symbol's index and its position in the word, before x moves on to the next part.
    // The row offset 1 matches the 1 + j used to draw it.
    parts.push_back({k, x, 1});
    x += inputs[k].Width + 1;
  }
  // Input 2 starts at column inputs[0].Width + 1 and row 1, so this flips its pixel (1, 2). The
  // parts list still names the unchanged input.
  word.Set(inputs[0].Width + 2, 3, 1 - word.Get(inputs[0].Width + 2, 3));
  for (const bool huffman : {false, true}) {
    qv::test::Jbig2SymbolDictionaryOptions o;
    o.Huffman = huffman;
    const std::vector<uint8_t> first = qv::test::Jbig2SymbolDictionary({}, base, o);
    // Only the new symbols are exported by the second dictionary.
    qv::test::Jbig2SymbolDictionaryOptions second = o;
    // The flags cover the four input symbols first and then the two new ones.
    second.Export = {false, false, false, false, true, true};
    // The two codings use different refinement templates, so the loop covers both.
    second.RefinementTemplate = huffman ? 1 : 0;
    // A single part at (0, 0) makes the first symbol a refined copy of input 1; the three parts
    // make the second an aggregate.
    const std::vector<uint8_t> derived =
        qv::test::Jbig2SymbolDictionary(inputs, {{refined, {{1, 0, 0}}}, {word, parts}}, second);
    const std::vector<Jbig2TestImage> exported = {refined, word};
    // Indices count the exported symbols only: 0 is the refined copy and 1 the word, although they
    // come after four inputs inside the dictionary that made them.
    const std::vector<qv::test::Jbig2TestInstance> instances = {{0, 2, 2, nullptr, 0, 0},
                                                                {1, 20, 1, nullptr, 0, 0}};
    qv::test::Jbig2TextOptions t;
    t.Huffman = huffman;
    const std::vector<uint8_t> data = qv::test::Jbig2PageStream(
        80, 20,
        {{1, kSymbols, {}, 1, first},
         {2, kSymbols, {1}, 1, derived},
         {3, kText, {2}, 1, qv::test::Jbig2TextRegion(exported, instances, 80, 20, 0, 0, 0, t)}});
    const Jbig2TestImage got = Decoded(data);
    const Jbig2TestImage expected = qv::test::Jbig2DrawInstances(80, 20, exported, instances);
    EXPECT_TRUE(got == expected) << "huffman " << huffman << ": " << FirstDifference(got, expected);
  }
}

// Results pass through a chain of segments here: the text region needs the dictionary and the
// table, and it reaches the page only through a refinement.
TEST(Jbig2Decoder, TextRegionsWithACustomTableAndIntermediateResults) {
  const std::vector<Jbig2TestImage> symbols = qv::test::Jbig2LetterSymbols();
  std::vector<qv::test::Jbig2TestSymbol> newSymbols;
  for (const Jbig2TestImage& s : symbols) newSymbols.push_back({s, {}});
  const std::vector<qv::test::Jbig2TestInstance> instances = {
      {0, 1, 1, nullptr, 0, 0}, {3, 30, 4, nullptr, 0, 0}, {1, 60, 2, nullptr, 0, 0}};
  qv::test::Jbig2TextOptions t;
  t.Huffman = true;
  // Makes the text region use the table of segment 2 in place of a standard one, which is why it
  // refers to segments 1 and 2.
  t.CustomFsTable = true;
  // Serves both as the expected page and as target and reference of the refinement. If the
  // intermediate text is decoded wrongly, the refinement works from another reference than the
  // encoder did.
  const Jbig2TestImage expected = qv::test::Jbig2DrawInstances(90, 16, symbols, instances);
  const std::vector<uint8_t> data = qv::test::Jbig2PageStream(
      90, 16,
      {{1, kSymbols, {}, 1, qv::test::Jbig2SymbolDictionary({}, newSymbols, {})},
       {2, kTable, {}, 1, qv::test::Jbig2CustomTable(-100, 400, 4)},
       {3,
        kIntermediateText,
        {1, 2},
        1,
        qv::test::Jbig2TextRegion(symbols, instances, 90, 16, 0, 0, 0, t)},
       // The intermediate text refined onto the page, changed nowhere.
       {4, kRefinement, {3}, 1, qv::test::Jbig2RefinementRegion(expected, expected, 0, 0, 0, {})}});
  const Jbig2TestImage got = Decoded(data);
  EXPECT_TRUE(got == expected) << FirstDifference(got, expected);
}

TEST(Jbig2Decoder, HalftoneRegionsOverPatternDictionaries) {
  // Eight 4 x 4 patterns of growing darkness.
  std::vector<Jbig2TestImage> patterns;
  // Pattern g has 2g black pixels, from none to 14 of 16. For k up to 13 the two formulas give a
  // different position each time, so no pixel is set twice and the patterns all differ.
  for (int g = 0; g < 8; ++g) {
    Jbig2TestImage p(4, 4);
    for (int k = 0; k < g * 2; ++k) p.Set((k * 5) % 4, (k * 3 + k / 4) % 4, 1);
    patterns.push_back(p);
  }
  const uint32_t gw = 30, gh = 20;
  // One value per grid cell, row by row, each from 0 to 7 and so a valid pattern index. Cell m =
  // 1, n = 3 gets (1 + 9) % 8 = 2.
  std::vector<uint32_t> gray(gw * gh);
  for (uint32_t m = 0; m < gh; ++m)
    for (uint32_t n = 0; n < gw; ++n) gray[m * gw + n] = (m + n * 3) % 8;
  // Grid origin and steps are fixed-point numbers with 8 fractional bits, so 4 << 8 is a step of 4
  // pixels. With that step 30 columns span 120 pixels, more than the region's 100, and the
  // patterns at the right have to be clipped. In the turned grid each column moves 3 pixels right
  // and 1 up, so neighbouring 4 x 4 patterns overlap and the combination operator matters.
  struct Case {
    bool Mmr;
    int32_t Template;
    bool Skip;
    uint8_t Op;
    int32_t GridX, GridY;
    uint16_t StepX, StepY;
  };
  const Case cases[] = {
      {false, 0, false, 0, 0, 0, 4 << 8, 0},
      {false, 1, true, 2, -6 << 8, -3 << 8, 4 << 8, 0},  // a grid partly outside: skipped
      {false, 3, false, 0, 10 << 8, 0, 3 << 8, 1 << 8},  // a turned grid
      {true, 0, false, 4, 0, 0, 4 << 8, 0},
  };
  for (const Case& c : cases) {
    qv::test::Jbig2HalftoneOptions o;
    o.Mmr = c.Mmr;
    o.Template = c.Template;
    o.EnableSkip = c.Skip;
    o.PatternCombination = c.Op;
    o.GridX = c.GridX;
    o.GridY = c.GridY;
    o.StepX = c.StepX;
    o.StepY = c.StepY;
    const std::vector<uint8_t> data = qv::test::Jbig2PageStream(
        110, 90,
        {{1, kPatterns, {}, 1, qv::test::Jbig2PatternDictionary(patterns, c.Mmr, c.Template)},
         {2,
          kHalftone,
          {1},
          1,
          qv::test::Jbig2HalftoneRegion(100, 80, 5, 5, 0, gw, gh, gray, 8, o)}});
    const Jbig2TestImage got = Decoded(data).Crop(5, 5, 100, 80);
    // The reference uses the same grid and operator but works straight from the gray values,
    // without any coding.
    const Jbig2TestImage expected =
        qv::test::Jbig2HalftoneReference(100, 80, gw, gh, gray, patterns, o);
    EXPECT_TRUE(got == expected) << "mmr " << c.Mmr << " template " << c.Template << ": "
                                 << FirstDifference(got, expected);
  }
}

// A failure inside one region costs only that region, while a missing page or an exceeded limit
// ends the decoding with an exception.
TEST(Jbig2Decoder, ARegionThatFailsIsLeftOutOfThePage) {
  const Jbig2TestImage a = qv::test::MakeJbig2TestImage(50, 40, 21);
  const qv::test::Jbig2GenericOptions o;
  // A text region naming a dictionary that is not there, a generic region cut off inside
  // its header, and an unknown extended template: each draws nothing; the good region
  // after them is drawn.
  std::vector<uint8_t> cut = qv::test::Jbig2GenericRegion(a, 0, 0, 0, o);
  // The region header takes 17 bytes: width, height, x and y of 4 bytes each, then the flags.
  // Twelve bytes end right after x.
  cut.resize(12);
  std::vector<uint8_t> extended = qv::test::Jbig2GenericRegion(a, 0, 0, 0, o);
  // Byte 17 is the first after that header and holds the generic region's own flags; bit 0x10
  // selects the extended template.
  extended[17] |= 0x10;
  // The three bad segments come before the good one, so the decoder has to carry on past each of
  // them. The text region refers to segment 7, which is not in the stream.
  const std::vector<uint8_t> data = qv::test::Jbig2PageStream(
      120, 40,
      {{1,
        kText,
        {7},
        1,
        qv::test::Jbig2TextRegion(qv::test::Jbig2LetterSymbols(), {{0, 0, 0, nullptr, 0, 0}}, 50,
                                  40, 0, 0, 0, {})},
       {2, kGeneric, {}, 1, cut},
       {3, kGeneric, {}, 1, extended},
       {4, kGeneric, {}, 1, qv::test::Jbig2GenericRegion(a, 60, 0, 0, o)}});
  const Jbig2TestImage got = Decoded(data);
  EXPECT_TRUE(got.Crop(60, 0, 50, 40) == a);
  // The failed regions would have started at (0, 0) and been 50 pixels wide, so these columns
  // staying white shows that no part of them was drawn.
  EXPECT_TRUE(got.Crop(0, 0, 60, 40) == Jbig2TestImage(60, 40));
  // No page at all, or a page too large, fails the whole.
  EXPECT_THROW(DecodeJbig2(qv::test::SerializeJbig2Segments(
                               {{1, kGeneric, {}, 1, qv::test::Jbig2GenericRegion(a, 0, 0, 0, o)}}),
                           {}),
               ImagingException);
  DecodeOptions small;
  // The page has 120 x 40 = 4800 pixels. The same data decoded above, so the limit alone causes
  // this failure.
  small.MaxPixels = 1000;
  EXPECT_THROW(DecodeJbig2(data, {}, small), ImagingException);
}

}  // namespace
}  // namespace qv::platform::imaging
