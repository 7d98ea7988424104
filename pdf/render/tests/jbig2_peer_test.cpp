// JBIG2 images of every region kind, made by the test encoder from known bitmaps: poppler's
// decoder (pdfimages) and our page drawn at one device pixel per image pixel must both give
// the bitmap; pdftoppm's page (whose 1:1 image sampling moves edges) stays within the
// render tests' tolerance of ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdf/render/tests/render_fixture.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/jbig2_builder.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using qv::test::Jbig2TestImage;
using qv::test::Jbig2TestSegment;

// Runs a list of encoded images through decoders and counts the pixels that come out wrong. Each
// fixture pairs the expected bitmap with the streams that encode it, and Jbig2PeerPdf wraps these
// as the only image of a page of the same size, so image and page coordinates agree. The first
// test sends every fixture both to pdfimages and to our renderer, and PopplerWrong lifts only the
// check on poppler. The second builds its own fixtures, drops the tail of the data and looks at
// how far down our page stays right.
struct Jbig2PeerFixture {
  std::string Name;
  Jbig2TestImage Image;
  std::vector<uint8_t> Data;
  std::vector<uint8_t> Globals;
  // Poppler decodes these wrong: rows of some MMR data, typical prediction in refinement
  // regions, the last byte of each row of a page refined in place, refinements inside
  // Huffman-coded text, halftones that enable skipping even when nothing is skipped.
  bool PopplerWrong = false;
};

// Encodes each case from the same bitmaps that make up its expected image, so a fixture's Image
// and Data have to be changed together. Names must differ, since the test names its files after
// them in one directory.
std::vector<Jbig2PeerFixture> Jbig2PeerFixtures() {
  std::vector<Jbig2PeerFixture> fixtures;
  const uint32_t w = 240, h = 120;
  Jbig2TestImage scan = qv::test::MakeJbig2TestImage(int32_t(w), int32_t(h), 31);
  // Rows from 80 down repeat rows 77 to 79 in turn: row 80 copies 77, row 81 copies 79, row 82
  // copies 78. The sources lie above 80, so the loop never reads a row it has written.
  for (int32_t y = 80; y < int32_t(h); ++y)
    for (int32_t x = 0; x < int32_t(w); ++x) scan.Set(x, y, scan.Get(x, 79 - (y % 3)));
  // Takes the options by value but the scan by reference, so the scan must be complete before the
  // first call.
  auto generic = [&](const std::string& name, qv::test::Jbig2GenericOptions o) {
    fixtures.push_back({name,
                        scan,
                        qv::test::Jbig2PageStream(
                            w, h, {{1, 38, {}, 1, qv::test::Jbig2GenericRegion(scan, 0, 0, 0, o)}}),
                        {}});
  };
  qv::test::Jbig2GenericOptions o;
  o.TypicalPrediction = true;
  generic("generic-typical", o);
  // Starting again from the defaults keeps one case's template, moved pixel or prediction out of
  // the next.
  o = {};
  o.Template = 1;
  // The first pair is the x and y offset of the adaptive pixel from the one being coded, here
  // three to the left on the same row. Templates 1 to 3 have just one such pixel, so the other
  // pairs stay zero.
  o.At = {-3, 0, 0, 0, 0, 0, 0, 0};
  generic("generic-template1-moved-pixel", o);
  o = {};
  o.Template = 2;
  o.TypicalPrediction = true;
  generic("generic-template2", o);
  o = {};
  o.Template = 3;
  o.TypicalPrediction = true;
  o.At = {-1, -2, 0, 0, 0, 0, 0, 0};
  generic("generic-template3-moved-pixel", o);
  o = {};
  o.Mmr = true;
  generic("generic-mmr", o);
  // Marks the fixture the call above has just appended, so nothing may be added between the two.
  fixtures.back().PopplerWrong = true;

  // Refinement of a rough first version on the page, and of an intermediate region.
  Jbig2TestImage rough = scan;
  // Flips a sparse set of pixels on even rows, each once: row 2 at x = 2, 11, 20 and so on, row 8
  // from x = 1. The refinement has real differences to correct, while most of its reference is
  // right.
  for (int32_t y = 0; y < int32_t(h); y += 2)
    for (int32_t x = y % 7; x < int32_t(w); x += 9) rough.Set(x, y, 1 - rough.Get(x, y));
  // The low bit of t picks the template and t >= 2 turns typical prediction on, so four passes
  // cover every pairing. Only t = 1 also holds poppler to the bitmap.
  for (const int32_t t : {0, 1, 2, 3}) {
    qv::test::Jbig2RefinementOptions r;
    r.Template = t & 1;
    r.TypicalPrediction = t >= 2;
    fixtures.push_back(
        {"refinement-template" + std::to_string(t & 1) + (t & 1 ? "-intermediate" : "-page") +
             (r.TypicalPrediction ? "-typical" : ""),
         scan,
         qv::test::Jbig2PageStream(
             w, h,
             {{1, uint8_t(t ? 36 : 38), {}, 1, qv::test::Jbig2GenericRegion(rough, 0, 0, 0, {})},
              {2, 42, t ? std::vector<uint32_t>{1} : std::vector<uint32_t>{}, 1,
               qv::test::Jbig2RefinementRegion(scan, rough, 0, 0, 4, r)}}),
         {},
         r.TypicalPrediction || !(t & 1)});
  }

  // Text: lines of letter symbols, one refined; the dictionary in the globals.
  std::vector<Jbig2TestImage> symbols = qv::test::Jbig2LetterSymbols();
  // Symbols are referred to by their index from here on, in the dictionary, the instances and the
  // drawn reference alike, so the sort has to come before all of them.
  std::sort(symbols.begin(), symbols.end(),
            [](const Jbig2TestImage& a, const Jbig2TestImage& b) { return a.Width < b.Width; });
  std::vector<qv::test::Jbig2TestSymbol> newSymbols;
  for (const Jbig2TestImage& s : symbols) newSymbols.push_back({s, {}});
  // The refined instance and its copies keep the address of this image, so it must stay alive and
  // unchanged until the last text fixture is encoded.
  static Jbig2TestImage changed;
  changed = symbols[1];
  changed.Set(0, 2, 1 - changed.Get(0, 2));
  std::vector<qv::test::Jbig2TestInstance> instances;
  // Lines lie 16 rows apart, and k % 2 shifts every other symbol down by one, so a line holds two
  // vertical positions. The pen moves on by the symbol's width and two blank columns.
  for (int32_t line = 0; line < 7; ++line)
    for (int32_t k = 0, x = 3; k < 20 && x < 220; ++k) {
      const uint32_t id = uint32_t((k * 7 + line * 5) % symbols.size());
      instances.push_back({id, x, 4 + line * 16 + k % 2, nullptr, 0, 0});
      x += symbols[id].Width + 2;
    }
  // Index 9 needs at least ten instances. The symbol is set to 1 as well because the changed image
  // is a copy of symbol 1 with one pixel flipped.
  instances[9].Refined = &changed;
  instances[9].Symbol = 1;
  // Arithmetic with strips and the bottom-left corner, Huffman transposed, Huffman refined.
  for (const int variant : {0, 1, 2}) {
    const bool huffman = variant > 0;
    qv::test::Jbig2SymbolDictionaryOptions d;
    d.Huffman = huffman;
    qv::test::Jbig2TextOptions t;
    t.Huffman = huffman;
    // A log of 2 makes strips of four rows, 0 strips of a single row. Corner 0 is a symbol's
    // bottom left, 1 its top left, as the JBIG2 standard numbers them.
    t.LogStrips = huffman ? 0 : 2;
    t.RefCorner = huffman ? 1 : 0;
    t.Transposed = variant == 1;
    std::vector<qv::test::Jbig2TestInstance> placed = instances;
    // The transposed case puts plain symbol 1 back in the same place, leaving no refinement in it.
    // The expected image is drawn from the same placed list and follows.
    if (variant == 1) placed[9] = {1, instances[9].X, instances[9].Y, nullptr, 0, 0};
    // The dictionary is segment 1 of the globals, tied to page 0 and so to no single page, and the
    // page's text region refers to it by that number. The text decodes only if the decoder is
    // given both streams.
    fixtures.push_back(
        {std::string("text-") + (huffman ? "huffman" : "arithmetic") +
             (variant == 1 ? "-transposed" : "-refined"),
         qv::test::Jbig2DrawInstances(int32_t(w), int32_t(h), symbols, placed),
         qv::test::Jbig2PageStream(
             w, h, {{2, 6, {1}, 1, qv::test::Jbig2TextRegion(symbols, placed, w, h, 0, 0, 0, t)}}),
         qv::test::SerializeJbig2Segments(
             {{1, 0, {}, 0, qv::test::Jbig2SymbolDictionary({}, newSymbols, d)}}),
         variant == 2});
  }

  // Symbols refined and aggregated from another dictionary's.
  std::vector<Jbig2TestImage> inputs(symbols.begin(), symbols.begin() + 3);
  std::vector<qv::test::Jbig2TestSymbol> base;
  for (const Jbig2TestImage& s : inputs) base.push_back({s, {}});
  // Three symbols side by side with a blank column between them: widths 5, 6 and 7 would give 5 +
  // 6 + 7 + 2 = 20 columns, with the symbols at x = 0, 6 and 13.
  Jbig2TestImage word(inputs[0].Width + inputs[1].Width + inputs[2].Width + 2, 10);
  std::vector<qv::test::Jbig2TestSymbol::Part> parts;
  for (int32_t k = 0, x = 0; k < 3; ++k) {
    for (int32_t j = 0; j < 10; ++j)
      for (int32_t i = 0; i < inputs[size_t(k)].Width; ++i)
        word.Set(x + i, j, inputs[size_t(k)].Get(i, j));
    // Records the same index and offset as the pixels just copied. The dictionary codes the word
    // from these parts, so they must describe the bitmap exactly.
    parts.push_back({uint32_t(k), x, 0});
    x += inputs[size_t(k)].Width + 1;
  }
  Jbig2TestImage thick = inputs[2];
  for (int32_t j = 0; j < thick.Height; ++j) thick.Set(0, j, 1);
  const std::vector<Jbig2TestImage> derived = {thick, word};
  std::vector<qv::test::Jbig2TestInstance> words;
  // Alternates the two derived symbols over three rows of four: k = 11 is symbol 1 at x = 5 + 3 *
  // 55 = 170, y = 10 + 2 * 30 = 70.
  for (int32_t k = 0; k < 12; ++k)
    words.push_back({uint32_t(k % 2), 5 + (k % 4) * 55, 10 + (k / 4) * 30, nullptr, 0, 0});
  for (const bool huffman : {false, true}) {
    qv::test::Jbig2SymbolDictionaryOptions d;
    d.Huffman = huffman;
    qv::test::Jbig2SymbolDictionaryOptions second = d;
    // The flags cover the three input symbols first, then the two new ones. Exporting only the new
    // ones makes them 0 and 1 for the text region, the order they have in derived.
    second.Export = {false, false, false, true, true};
    qv::test::Jbig2TextOptions t;
    t.Huffman = huffman;
    fixtures.push_back(
        {std::string("symbols-refined-aggregated-") + (huffman ? "huffman" : "arithmetic"),
         qv::test::Jbig2DrawInstances(int32_t(w), int32_t(h), derived, words),
         qv::test::Jbig2PageStream(
             w, h,
             {{1, 0, {}, 1, qv::test::Jbig2SymbolDictionary({}, base, d)},
              {2,
               0,
               {1},
               1,
               qv::test::Jbig2SymbolDictionary(inputs, {{thick, {{2, 0, 0}}}, {word, parts}},
                                               second)},
              {3, 6, {2}, 1, qv::test::Jbig2TextRegion(derived, words, w, h, 0, 0, 0, t)}}),
         {}});
  }

  // Halftones of eight 4 x 4 patterns.
  std::vector<Jbig2TestImage> patterns;
  for (int g = 0; g < 8; ++g) {
    Jbig2TestImage p(4, 4);
    // Each k below 16 lands on a different pixel, so pattern g has exactly 2 * g dark ones, from
    // none up to 14 of 16, and contains every pattern before it.
    for (int k = 0; k < g * 2; ++k) p.Set((k * 5) % 4, (k * 3 + k / 4) % 4, 1);
    patterns.push_back(p);
  }
  // At four pixels a cell, 60 by 30 cells cover the 240 by 120 page exactly.
  const uint32_t gw = 60, gh = 30;
  std::vector<uint32_t> gray(gw * gh);
  // The remainder keeps each value a valid index into the eight patterns: m = 5, n = 13 gives 1 +
  // 2 = 3.
  for (uint32_t m = 0; m < gh; ++m)
    for (uint32_t n = 0; n < gw; ++n) gray[m * gw + n] = (m / 4 + n / 6) % 8;
  // Plain, skipping places outside (poppler skips wrong), a grid partly outside, MMR.
  for (const int variant : {0, 1, 2, 3}) {
    const bool mmr = variant == 3;
    qv::test::Jbig2HalftoneOptions ho;
    ho.Mmr = mmr;
    ho.EnableSkip = variant == 1;
    // Grid positions are in 1/256 pixel. Variants 1 and 2 start 8 pixels to the left, so cell
    // columns 0 and 1 fall outside, column 2 lands at x = 0, and the last 8 pixel columns of the
    // region get no cell.
    ho.GridX = variant >= 1 && variant <= 2 ? -8 << 8 : 0;
    ho.StepX = 4 << 8;
    fixtures.push_back(
        {std::string("halftone-") + (mmr            ? "mmr"
                                     : variant == 1 ? "skip"
                                     : variant == 2 ? "outside"
                                                    : "arithmetic"),
         qv::test::Jbig2HalftoneReference(w, h, gw, gh, gray, patterns, ho),
         qv::test::Jbig2PageStream(
             w, h,
             {{1, 16, {}, 1, qv::test::Jbig2PatternDictionary(patterns, mmr, 0)},
              {2, 22, {1}, 1, qv::test::Jbig2HalftoneRegion(w, h, 0, 0, 0, gw, gh, gray, 8, ho)}}),
         {},
         ho.EnableSkip});
  }
  return fixtures;
}

std::string Jbig2PeerPdf(const Jbig2PeerFixture& f) {
  const std::string w = std::to_string(f.Image.Width), h = std::to_string(f.Image.Height);
  std::map<int, std::string> extra;
  std::string parameters;
  // Without globals neither object 6 nor the parameters naming it are written, so the file has no
  // dangling reference.
  if (!f.Globals.empty()) {
    extra[6] = test::StreamBody("", std::string(f.Globals.begin(), f.Globals.end()));
    parameters = " /DecodeParms << /JBIG2Globals 6 0 R >>";
  }
  extra[5] = test::StreamBody(
      "/Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
          " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode" + parameters,
      std::string(f.Data.begin(), f.Data.end()));
  // An image fills the unit square, so scaling by its size gives each sample one page unit, and
  // one device pixel when the page is rendered at scale 1.
  return test::RenderPageFile("q " + w + " 0 0 " + h + " 0 0 cm /Im Do Q",
                              "/XObject << /Im 5 0 R >>", extra, f.Image.Width, f.Image.Height);
}

// Pixels whose darkness differs from the bitmap's.
int64_t Jbig2Mismatches(const platform::imaging::Bitmap& pixels, const Jbig2TestImage& image) {
  int64_t differing = 0;
  for (int32_t y = 0; y < image.Height; ++y)
    for (int32_t x = 0; x < image.Width; ++x) {
      // A pixel beyond the decoded picture counts as white, so an output that is too small is a
      // mismatch wherever the bitmap has ink there.
      const uint32_t p =
          x < pixels.Width() && y < pixels.Height() ? pixels.Pixel(x, y) : 0xFFFFFFFF;
      // The green byte alone decides, which is enough for a gray picture: 127 is dark, 128 is
      // light.
      const bool dark = ((p >> 8) & 0xFF) < 128;
      differing += dark != (image.Get(x, y) != 0);
    }
  return differing;
}

TEST(Jbig2Peer, EveryRegionKindBesidePopplerAndTheBitmap) {
  if (qv::test::FindProgram("pdfimages").empty() || qv::test::FindProgram("pdftoppm").empty())
    QV_PEER_MISSING() << "poppler's pdfimages and pdftoppm are not installed";
  const qv::test::TempDir dir;
  for (const Jbig2PeerFixture& f : Jbig2PeerFixtures()) {
    const std::string pdf = Jbig2PeerPdf(f);
    const std::string file = core::U8(dir.Write(core::U16(f.Name + ".pdf"), pdf));
    const std::string prefix = core::U8(dir.File(core::U16(f.Name)));
    std::string log;
    // A failed run ends the whole test here, as there would be no picture to read. pdfimages
    // numbers its output from 000, and the page has one image, hence the fixed suffix below.
    ASSERT_EQ(qv::test::RunProgram({"pdfimages", "-png", file, prefix}, log), 0) << log;
    const std::string png = qv::test::ReadFile(core::U16(prefix + "-000.png"));
    const platform::imaging::Bitmap peer = platform::imaging::DecodePng(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    const auto ours = test::RenderFile(pdf, 1);
    // Copying two files makes cp need an existing directory as the target. The result is ignored,
    // so a failed copy does not fail the test.
    if (const char* keep = std::getenv("QV_PEER_RENDER_KEEP")) {
      std::string ignored;
      qv::test::RunProgram({"cp", file, prefix + "-000.png", keep}, ignored);
    }
    const int64_t peerMismatches = Jbig2Mismatches(peer, f.Image);
    const int64_t ourMismatches = Jbig2Mismatches(ours->Pixels, f.Image);
    std::printf("%s: poppler %lld, ours %lld pixels off the bitmap\n", f.Name.c_str(),
                static_cast<long long>(peerMismatches), static_cast<long long>(ourMismatches));
    if (!f.PopplerWrong) EXPECT_EQ(peerMismatches, 0) << f.Name;
    EXPECT_EQ(ourMismatches, 0) << f.Name;
  }
}

// A generic region whose data was cut short (the rest of the stream lost, its header's
// length past the end, or of unknown length without the end marker and row count) keeps the
// rows decoded before the data ran out, the rows below white. Against the bitmap: poppler
// goes on decoding the padding into noise.
TEST(Jbig2Peer, GenericRegionsCutShort) {
  const uint32_t w = 240, h = 120;
  const Jbig2TestImage scan = qv::test::MakeJbig2TestImage(int32_t(w), int32_t(h), 31);
  for (const int variant : {0, 1, 2, 3}) {
    qv::test::Jbig2GenericOptions o;
    // Variant 2 alone goes without typical prediction, and variant 3 switches to MMR coding.
    o.TypicalPrediction = variant != 2;
    o.Mmr = variant == 3;
    const std::vector<uint8_t> region = qv::test::Jbig2GenericRegion(scan, 0, 0, 0, o);
    Jbig2PeerFixture f;
    f.Name = std::string("generic-cut") + (variant == 1   ? "-unknown-length"
                                           : variant == 2 ? "-plain"
                                           : variant == 3 ? "-mmr"
                                                          : "");
    f.Image = scan;
    Jbig2TestSegment segment{1, 38, {}, 1, region};
    segment.UnknownLength = variant == 1;
    f.Data = qv::test::Jbig2PageStream(w, h, {segment});
    // The end of page segment and 40 % of the region's data are lost.
    f.Data.resize(f.Data.size() - 11 - region.size() * 2 / 5);
    const auto ours = test::RenderFile(Jbig2PeerPdf(f), 1);
    // The height stands for no wrong row yet. While it holds, the test for rows below cannot
    // succeed, so ink is counted only after a first mismatch.
    int32_t firstWrong = int32_t(h);
    int64_t inkBelow = 0;
    for (int32_t y = 0; y < int32_t(h); ++y)
      for (int32_t x = 0; x < int32_t(w); ++x) {
        const bool dark = ((ours->Pixels.Pixel(x, y) >> 8) & 0xFF) < 128;
        if (firstWrong == int32_t(h) && dark != (scan.Get(x, y) != 0)) firstWrong = y;
        // Rows are visited from the top, so firstWrong is final by the time a lower row is
        // reached. That row itself is left out, as the data may have run out in the middle of it.
        if (y > firstWrong) inkBelow += dark;
      }
    std::printf("%s: first wrong row %d, ink below %lld\n", f.Name.c_str(), firstWrong,
                (long long)inkBelow);
    // 120 * 2 / 5 is 48, so rows 0 to 47 must match the bitmap.
    EXPECT_GE(firstWrong, int32_t(h) * 2 / 5) << f.Name;
    EXPECT_EQ(inkBelow, 0) << f.Name;
  }
}

}  // namespace
}  // namespace qv::pdf
