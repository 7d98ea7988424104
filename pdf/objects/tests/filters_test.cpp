#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <random>
#include <string>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/parser.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/fax_encoder.h"
#include "tests/support/jbig2_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

PDFBytesArray Bytes(std::string_view text) {
  return PDFBytesArray(text.begin(), text.end());
}

std::string Text(const PDFBytesArray& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

Ref<PDFDictionary> ParseDictionary(std::string_view text) {
  PDFStructureParser parser(nullptr);
  return parser.ReadDictionary(
      std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Decodes through a filter the registry creates from the name and the parameters.
PDFBytesArray DecodeWith(core::StringView name, std::string_view parameters,
                         const PDFBytesArray& data) {
  const Ref<PDFDictionary> dictionary = parameters.empty() ? nullptr : ParseDictionary(parameters);
  return PDFStreamFilterFactory::Create(name, dictionary.get())->Decode(data);
}

// Lowers the decoding limit for the length of a test.
class DecodeLimit {
 public:
  explicit DecodeLimit(int64_t size) : previous_(MaxDecodedStreamSize()) {
    SetMaxDecodedStreamSize(size);
  }
  ~DecodeLimit() { SetMaxDecodedStreamSize(previous_); }

 private:
  int64_t previous_;
};

// The image a filter decodes for.
struct TestImage : IPDFDocumentImage {
  int32_t width = 1, height = 1, bits = 8, components = 3;
  bool sMaskInData = false;
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  int32_t GetBitsPerComponent() const override { return bits; }
  int32_t ComponentCount() const override { return components; }
  bool HasSMaskInData() const override { return sMaskInData; }
};

TEST(FilterChain, RegistryNamesAndParameters) {
  EXPECT_EQ(PDFStreamFilterFactory::Create(u"A85", nullptr)->GetName(), u"ASCII85Decode");
  EXPECT_EQ(PDFStreamFilterFactory::Create(u"ASCII85Decode", nullptr)->GetShortName(), u"A85");
  EXPECT_EQ(PDFStreamFilterFactory::Create(u"JBIG2Decode", nullptr)->GetShortName(),
            u"JBIG2Decode");
  EXPECT_EQ(PDFStreamFilterFactory::Create(u"Crypt", nullptr)->GetShortName(), u"_");
  EXPECT_EQ(DecodeWith(u"Crypt", "", Bytes("as is")), Bytes("as is"));
  for (const char16_t* name :
       {u"FlateDecode", u"LZWDecode", u"ASCIIHexDecode", u"ASCII85Decode", u"RunLengthDecode",
        u"DCTDecode", u"CCITTFaxDecode", u"JBIG2Decode", u"JPXDecode"})
    EXPECT_TRUE(DecodeWith(name, "", {}).empty()) << core::U8(name);

  // A parameters array shorter than the filters lends its last element; a single
  // dictionary beside a filter array is ignored.
  auto columnsOf = [](std::string_view dictionary) {
    const auto chain = PDFStreamFilterFactory::CreateFilterChain(ParseDictionary(dictionary).get());
    std::vector<int32_t> columns;
    for (const Ref<PDFCustomStreamFilter>& f : *chain)
      columns.push_back(static_cast<PDFFlateLZWDecodeFilter*>(f.get())->Columns());
    return columns;
  };
  EXPECT_EQ(columnsOf("<</Filter [/Fl /LZW] /DecodeParms [<</Columns 3>>]>>"),
            (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(columnsOf("<</Filter [/Fl /LZW] /DecodeParms <</Columns 3>>>>"),
            (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(columnsOf("<</Filter /Fl /DecodeParms <</Columns 3>>>>"), (std::vector<int32_t>{3}));
  EXPECT_TRUE(
      PDFStreamFilterFactory::CreateFilterChain(ParseDictionary("<</Filter 5>>").get())->Empty());
  // The filters of a chain run in order.
  const auto chain =
      PDFStreamFilterFactory::CreateFilterChain(ParseDictionary("<</Filter [/AHx /RL]>>").get());
  auto stream = MakeRef<PDFStream>(Bytes("02414243>"), nullptr,
                                   ParseDictionary("<</Filter [/AHx /RL]>>").get());
  EXPECT_EQ(Text(stream->UncompressedData()), "ABC");
}

TEST(TextFilters, AsciiHexAscii85AndRunLength) {
  const struct {
    const char16_t* filter;
    std::string input;
    std::string expected;
  } cases[] = {
      {u"AHx", "6 1 6>", "\x61\x60"},
      {u"AHx", "61 62", "ab"},
      {u"AHx", "6x", ""},
      {u"AHx", "616", "a"},  // a pending digit at the end is dropped
      {u"A85", "87cURD]i,\"Ebo80~>", "Hello World!"},
      {u"A85", "9jz", "M"},  // z inside a group is skipped; one character emits a byte
      {u"A85", "z~>", std::string(4, '\0')},
      {u"A85", "s8W-!~>", "\xFF\xFF\xFF\xFF"},
      {u"A85", "uuuuu~>", "\xFF\xFF\xFF\xFF"},
      {u"A85", "87cURD~x", ""},
      {u"RL", "\x80\x01\x41", ""},
      {u"RL", "\xFF\x41", "AA"},
      {u"RL",
       "\x02"
       "ab",
       "ab"},
      {u"RL",
       "\x01"
       "ab\xFD"
       "c\x80",
       "abcccc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(DecodeWith(c.filter, "", Bytes(c.input))), c.expected)
        << core::U8(c.filter) << " " << c.input;
  // End-of-data tokens of inline images.
  EXPECT_EQ(PDFStreamFilterFactory::Create(u"AHx", nullptr)->EODToken()->Sequence(), Bytes(">"));
  EXPECT_EQ(PDFStreamFilterFactory::Create(u"A85", nullptr)->EODToken()->Sequence(), Bytes("~>"));
  EXPECT_EQ(PDFStreamFilterFactory::Create(u"Fl", nullptr)->EODToken(), nullptr);
}

TEST(FlateFilter, HeadersTruncationAndTheDecodingLimit) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
  const PDFBytesArray plain = Bytes(text);
  const PDFBytesArray packed = PDFFlateDecodeFilter::Encode(plain);
  EXPECT_EQ(DecodeWith(u"FlateDecode", "", packed), plain);
  PDFBytesArray badChecksum = packed;
  badChecksum[1] = 0x9D;
  badChecksum[0] = 0x78;
  EXPECT_TRUE(DecodeWith(u"Fl", "", badChecksum).empty());
  const PDFBytesArray raw(packed.begin() + 2, packed.end());
  EXPECT_TRUE(DecodeWith(u"Fl", "", raw).empty());
  // Cut in the middle: the bytes inflated up to the cut.
  const PDFBytesArray cut(packed.begin(),
                          packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
  const PDFBytesArray prefix = DecodeWith(u"Fl", "", cut);
  EXPECT_GT(prefix.size(), 0u);
  EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), plain.begin()));

  // A few kilobytes that inflate to 64 MiB stop with a clear error at the limit.
  const PDFBytesArray bomb = PDFFlateDecodeFilter::Encode(PDFBytesArray(64 << 20, 0));
  EXPECT_LT(bomb.size(), 100000u);
  const DecodeLimit limit(1 << 20);
  EXPECT_THROW(DecodeWith(u"Fl", "", bomb), PDFException);
  // Exactly the limit is allowed.
  EXPECT_EQ(DecodeWith(u"Fl", "", PDFFlateDecodeFilter::Encode(PDFBytesArray(1 << 20, 7))).size(),
            size_t{1} << 20);
}

// An LZW coder of the kind PDF files hold, mirroring the decoder's widths; it never
// clears the table, so long inputs fill it up to code 4095.
PDFBytesArray LzwEncode(const PDFBytesArray& input, bool earlyChange) {
  PDFBytesArray out;
  uint32_t bits = 0;
  int count = 0;
  auto put = [&](uint32_t code, int width) {
    bits = (bits << width) | code;
    count += width;
    while (count >= 8) {
      out.push_back(uint8_t(bits >> (count - 8)));
      count -= 8;
    }
  };
  std::map<std::string, int> table;
  for (int c = 0; c < 256; ++c) table[std::string(1, char(c))] = c;
  int encoderNext = 258, decoderNext = 258, width = 9, maxCode = 511;
  bool first = true;
  auto emit = [&](int code) {
    put(uint32_t(code), width);
    if (first) {
      first = false;
      return;
    }
    auto grow = [&] {
      if (decoderNext == maxCode && width < 12) {
        ++width;
        maxCode = maxCode * 2 + 1;
      }
    };
    auto add = [&] {
      if (decoderNext <= 4095) ++decoderNext;
    };
    if (earlyChange) {
      add();
      grow();
    } else {
      grow();
      add();
    }
  };
  put(256, 9);
  std::string w;
  for (uint8_t b : input) {
    std::string wc = w + char(b);
    if (table.count(wc)) {
      w = wc;
      continue;
    }
    emit(table[w]);
    if (encoderNext <= 4095) table[wc] = encoderNext++;
    w = std::string(1, char(b));
  }
  if (!w.empty()) emit(table[w]);
  put(257, width);
  if (count > 0) out.push_back(uint8_t(bits << (8 - count)));
  return out;
}

TEST(LzwFilter, TheStandardsExampleWidthsAndAFullTable) {
  EXPECT_EQ(Text(DecodeWith(u"LZW", "", {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01})),
            "-----A---B");
  EXPECT_TRUE(DecodeWith(u"LZW", "", {0x80, 0x00}).empty());        // the clear code alone
  EXPECT_TRUE(DecodeWith(u"LZW", "", {0x81, 0x00, 0x00}).empty());  // a first code of 258

  std::mt19937 rng(7);
  PDFBytesArray input(200000);
  // Runs of a few letters, so the table fills with long entries and grows to 12 bits.
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = uint8_t('a' + (rng() % 3 == 0 ? rng() % 5 : i % 3));
  for (bool earlyChange : {true, false}) {
    const PDFBytesArray coded = LzwEncode(input, earlyChange);
    EXPECT_EQ(DecodeWith(u"LZW", earlyChange ? "" : "<</EarlyChange 0>>", coded), input)
        << earlyChange;
  }
}

// The PNG row filters applied to rows of `rowLength` bytes, the tag of each row chosen
// in turn.
PDFBytesArray PngEncode(const PDFBytesArray& raw, size_t rowLength, size_t bpp) {
  PDFBytesArray out;
  for (size_t start = 0, row = 0; start < raw.size(); start += rowLength, ++row) {
    const uint8_t tag = uint8_t(row % 5);
    out.push_back(tag);
    for (size_t k = 0; k < rowLength; ++k) {
      const int x = raw[start + k];
      const int left = k >= bpp ? raw[start + k - bpp] : 0;
      const int up = start >= rowLength ? raw[start - rowLength + k] : 0;
      const int upperLeft = start >= rowLength && k >= bpp ? raw[start - rowLength + k - bpp] : 0;
      int predicted = 0;
      switch (tag) {
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) / 2;
          break;
        case 4: {
          const int p = left + up - upperLeft;
          const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upperLeft);
          predicted = pa <= pb && pa <= pc ? left : (pb <= pc ? up : upperLeft);
          break;
        }
        default:
          break;
      }
      out.push_back(uint8_t(x - predicted));
    }
  }
  return out;
}

TEST(Predictors, PngTiffAndRefusedParameters) {
  auto withPredictor = [](std::string_view parameters, const PDFBytesArray& data) {
    return DecodeWith(u"Fl", parameters, PDFFlateDecodeFilter::Encode(data));
  };
  // Colors 3, 8 bits, 4 columns: rows of 12 bytes after a tag; 26 bytes give 24.
  EXPECT_EQ(withPredictor("<</Predictor 12 /Colors 3 /Columns 4>>", PDFBytesArray(26, 0)).size(),
            24u);
  PDFBytesArray raw(12 * 9);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 37 + (i / 12) * 11);
  EXPECT_EQ(withPredictor("<</Predictor 15 /Colors 3 /Columns 4>>", PngEncode(raw, 12, 3)), raw);
  PDFBytesArray badTag = PngEncode(raw, 12, 3);
  badTag[13] = 7;
  EXPECT_TRUE(withPredictor("<</Predictor 12 /Colors 3 /Columns 4>>", badTag).empty());

  // TIFF: 16-bit samples 0x0001 0xFFFF give 0x0001 0x0000; 8-bit running sums per colour.
  EXPECT_EQ(withPredictor("<</Predictor 2 /BitsPerComponent 16 /Columns 2>>", {0, 1, 0xFF, 0xFF}),
            PDFBytesArray({0, 1, 0, 0}));
  EXPECT_EQ(withPredictor("<</Predictor 2 /Colors 2 /Columns 3>>", {1, 2, 1, 2, 1, 2, 5, 5}),
            PDFBytesArray({1, 2, 2, 4, 3, 6, 5, 5}));
  for (const char* unchanged : {"<</Predictor 1>>", "<</Predictor 3>>", "<</Predictor 9>>"})
    EXPECT_EQ(withPredictor(unchanged, raw), raw) << unchanged;

  // Bits per component no row can be made of are a clear error; Colors or Columns
  // below 1 and rows too long for 32 bits give nothing.
  for (const char* bits :
       {"<</Predictor 12 /BitsPerComponent 0>>", "<</Predictor 2 /BitsPerComponent 12>>"})
    EXPECT_THROW(withPredictor(bits, raw), PDFException) << bits;
  for (const char* refused : {"<</Predictor 12 /Columns 0>>", "<</Predictor 12 /Colors -1>>",
                              "<</Predictor 12 /Colors 2000000000 /Columns 2000000000>>"})
    EXPECT_TRUE(withPredictor(refused, raw).empty()) << refused;
  // The filter writes its non-default parameters back.
  const Ref<PDFDictionary> parameters = ParseDictionary("<</Predictor 12 /Columns 5 /Colors 1>>");
  const auto filter = PDFStreamFilterFactory::Create(u"Fl", parameters.get());
  auto written = MakeRef<PDFDictionary>();
  filter->Write(*written);
  EXPECT_EQ(written->Count(), 2);
  EXPECT_EQ(written->GetInteger(u"Columns", 0), 5);
}

// A picture of `width` x `height` with rows of ceil(width / 8) bytes, a set bit black.
std::vector<uint8_t> FaxPicture(int width, int height, uint32_t seed) {
  const size_t stride = (size_t(width) + 7) / 8;
  std::vector<uint8_t> rows(stride * size_t(height), 0);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    // Runs of every length up to the width, so that all codes appear.
    int x = 0;
    bool black = (y % 3) == 0;
    while (x < width) {
      const int run = 1 + int(rng() % (y % 4 == 0 ? uint32_t(width) : 90u));
      for (int k = x; k < std::min(width, x + run); ++k)
        if (black) rows[size_t(y) * stride + size_t(k / 8)] |= uint8_t(0x80 >> (k % 8));
      x += run;
      black = !black;
    }
  }
  return rows;
}

TEST(CcittFilter, LibtiffCodedPicturesDecodeToTheirPixels) {
  const int width = 2700;
  const int height = 41;
  const std::vector<uint8_t> picture = FaxPicture(width, height, 5);
  const size_t stride = (size_t(width) + 7) / 8;
  const struct {
    qv::test::FaxCoding coding;
    const char* parameters;
  } cases[] = {
      {qv::test::FaxCoding::Group3OneDimensional, "<</K 0 /Columns 2700 /Rows 41 /BlackIs1 true>>"},
      {qv::test::FaxCoding::Group3TwoDimensional, "<</K 4 /Columns 2700 /Rows 41 /BlackIs1 true>>"},
      {qv::test::FaxCoding::Group4, "<</K -1 /Columns 2700 /Rows 41 /BlackIs1 true>>"},
      {qv::test::FaxCoding::Group4, "<</K -1 /Columns 2700 /BlackIs1 true>>"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> coded = qv::test::EncodeFax(picture, width, height, c.coding);
    const PDFBytesArray decoded = DecodeWith(u"CCITTFaxDecode", c.parameters, coded);
    ASSERT_EQ(decoded.size(), picture.size()) << c.parameters;
    for (size_t i = 0; i < picture.size(); ++i) {
      // With BlackIs1 the bits after the last column read 1.
      const uint8_t mask = i % stride == stride - 1 ? uint8_t(0xFF << (8 * stride - width)) : 0xFF;
      ASSERT_EQ(decoded[i] & mask, picture[i] & mask) << c.parameters << " byte " << i;
    }
  }
  // Without BlackIs1, 0 is black.
  const std::vector<uint8_t> coded =
      qv::test::EncodeFax(picture, width, height, qv::test::FaxCoding::Group4);
  const PDFBytesArray plain = DecodeWith(u"CCF", "<</K -1 /Columns 2700 /Rows 41>>", coded);
  ASSERT_EQ(plain.size(), picture.size());
  EXPECT_EQ(plain[0], uint8_t(~picture[0]));
}

TEST(CcittFilter, SmallCasesAndRefusedParameters) {
  // K -1, 8 columns: the single mode code V0 is a white row.
  EXPECT_EQ(DecodeWith(u"CCF", "<</K -1 /Columns 8>>", {0x80}), PDFBytesArray({0xFF}));
  EXPECT_EQ(DecodeWith(u"CCF", "<</K -1 /Columns 8 /BlackIs1 true>>", {0x80}),
            PDFBytesArray({0x00}));
  // Group 4 cut off inside a row (horizontal mode, white 2, black "1" and the cut): the
  // missing bits make black 3, then V0 ends the row; further rows repeat it.
  EXPECT_EQ(DecodeWith(u"CCF", "<</K -1 /Columns 8 /Rows 3>>", {0x2F}),
            PDFBytesArray({0xC7, 0xC7, 0xC7}));
  // K 4 data must start with an end-of-line code.
  EXPECT_TRUE(DecodeWith(u"CCF", "<</K 4 /Columns 8>>", {0x98, 0x00}).empty());
  // White 8 ("10011") twice with the rows padded to whole bytes: read unaligned, the
  // second row's code runs past the columns, so the data are read again aligned.
  const Ref<PDFDictionary> parameters = ParseDictionary("<</K 0 /Columns 8 /Rows 2>>");
  const auto filter = PDFStreamFilterFactory::Create(u"CCF", parameters.get());
  EXPECT_EQ(filter->Decode(PDFBytesArray{0x98, 0x98}), PDFBytesArray({0xFF, 0xFF}));
  EXPECT_TRUE(static_cast<PDFCCITTFaxDecodeFilter*>(filter.get())->EncodedByteAlign());
  // Columns below 1 would never end a row; rows past the limit are refused before
  // anything is allocated.
  EXPECT_TRUE(DecodeWith(u"CCF", "<</K -1 /Columns 0>>", {0x80}).empty());
  EXPECT_THROW(DecodeWith(u"CCF", "<</K -1 /Columns 100000 /Rows 2000000000>>", {0x80}),
               PDFException);
  // The parameters written back.
  auto written = MakeRef<PDFDictionary>();
  PDFStreamFilterFactory::Create(u"CCF", ParseDictionary("<</K 3 /Columns 9>>").get())
      ->Write(*written);
  EXPECT_EQ(written->GetInteger(u"K", 0), 3);
  EXPECT_EQ(written->GetInteger(u"Columns", 0), 9);
  EXPECT_TRUE(written->Contains(u"BlackIs1"));
}

TEST(ImageFilters, DctJpxAndJbig2) {
  // DCT: the data unchanged as plain data; a scanline source after leading white space.
  platform::imaging::Bitmap bitmap(16, 8, platform::imaging::MakeArgb(200, 40, 10));
  std::vector<uint8_t> jpeg = platform::imaging::EncodeJpeg(bitmap, 95);
  EXPECT_EQ(DecodeWith(u"DCT", "", jpeg), jpeg);
  jpeg.insert(jpeg.begin(), {' ', '\n', 0});
  TestImage image;
  image.width = 16;
  image.height = 8;
  const auto dct = PDFStreamFilterFactory::Create(u"DCTDecode", nullptr);
  const PDFScanlineTransformationResult result = dct->CreateScanlineSource(image, 3, jpeg);
  ASSERT_TRUE(result.ScanlineSource);
  EXPECT_EQ(result.PixelFormat, PDFPixelFormat::Argb24bpp);
  std::vector<uint8_t> row(16 * 3);
  result.ScanlineSource->GetNextScanline(row);
  EXPECT_NEAR(row[0], 200, 6);
  EXPECT_NEAR(row[2], 10, 6);
  EXPECT_THROW(
      PDFStreamFilterFactory::Create(u"DCT", ParseDictionary("<</ColorTransform 2>>").get()),
      PDFAbortException);

  // JPX: plain decoding gives nothing.
  EXPECT_TRUE(DecodeWith(u"JPXDecode", "", Bytes("\xFF\x4F\xFF\x51")).empty());
  EXPECT_THROW(
      PDFStreamFilterFactory::Create(u"JPX", nullptr)->CreateScanlineSource(image, 3, jpeg),
      PDFAbortException);
  qv::test::TempDir dir;
  if (!qv::test::FindProgram("opj_compress").empty()) {
    std::string raw(6 * 4 * 4, '\0');
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = char(i * 5);
    const core::String input = dir.Write(u"in.raw", raw);
    std::string log;
    ASSERT_EQ(qv::test::RunProgram({"opj_compress", "-i", core::U8(input), "-o",
                                    core::U8(dir.File(u"out.jp2")), "-F", "6,4,4,8,u", "-n", "2"},
                                   log),
              0)
        << log;
    const std::string jp2 = qv::test::ReadFile(dir.File(u"out.jp2"));
    const PDFBytesArray data = Bytes(jp2);
    image.width = 6;
    image.height = 4;
    for (bool sMask : {true, false}) {
      image.sMaskInData = sMask;
      const auto jpx = PDFStreamFilterFactory::Create(u"JPX", nullptr);
      const PDFScanlineTransformationResult source = jpx->CreateScanlineSource(image, 4, data);
      ASSERT_TRUE(source.ScanlineSource);
      EXPECT_EQ(source.PixelFormat, sMask ? PDFPixelFormat::Argb32bpp : PDFPixelFormat::Argb24bpp);
      EXPECT_EQ(source.ScanlineSource->HasAlpha(), sMask);
      std::vector<uint8_t> pixels;
      source.ScanlineSource->GetNextScanline(pixels);
      ASSERT_EQ(pixels.size(), 6u * 4);
      // Planar samples: the first pixel's components are samples 0, 24, 48, 72.
      EXPECT_EQ(pixels[1], uint8_t(24 * 5));
      EXPECT_EQ(pixels[3], uint8_t(72 * 5));
    }
  }

  // JBIG2: the page bitmap with 0 for black; globals from a Flate stream are inflated.
  const int width = 20, height = 5;
  std::vector<uint8_t> picture((width + 7) / 8 * height, 0);
  picture[0] = 0xF0;
  picture[4] = 0x0F;
  const std::vector<uint8_t> page = qv::test::BuildJbig2Page(
      width, height, qv::test::EncodeFax(picture, width, height, qv::test::FaxCoding::Group4));
  const PDFBytesArray decoded = DecodeWith(u"JBIG2Decode", "", page);
  ASSERT_EQ(decoded.size(), picture.size());
  EXPECT_EQ(decoded[0], 0x0F);
  EXPECT_EQ(decoded[4], 0xF0);
  EXPECT_TRUE(DecodeWith(u"JBIG2Decode", "", Bytes("not jbig2")).empty());

  auto repository = MakeRef<PDFCustomRepository>();
  const PDFBytesArray globals = {1, 2, 3, 4, 5};
  auto globalsStream = MakeRef<PDFStream>(PDFFlateDecodeFilter::Encode(globals), nullptr,
                                          ParseDictionary("<</Filter /FlateDecode>>").get());
  repository->Add(12, globalsStream.get(), false);
  PDFReference reference(12, 0);
  EXPECT_EQ(PDFJBIG2GlobalSegments::Parse(repository.get(), &reference)->Data(), globals);
  PDFName name(u"Globals");
  EXPECT_THROW(PDFJBIG2GlobalSegments::Parse(repository.get(), &name), PDFAbortException);

  // Globals that lead back to the stream being read are refused, not read without end.
  class FileDictionary : public PDFDictionary {
   public:
    explicit FileDictionary(PDFCustomRepository* repository) : repository_(repository) {}
    PDFCustomRepository* Repository() const override { return repository_; }

   private:
    PDFCustomRepository* repository_;
  };
  auto parameters = MakeRef<FileDictionary>(repository.get());
  parameters->AddReference(u"JBIG2Globals", 13);
  auto cycleDictionary = MakeRef<PDFDictionary>();
  cycleDictionary->AddName(u"Filter", u"JBIG2Decode");
  cycleDictionary->Add(u"DecodeParms", parameters.get());
  auto cycle = MakeRef<PDFStream>(page, nullptr, cycleDictionary.get());
  repository->Add(13, cycle.get(), false);
  EXPECT_THROW(PDFStreamFilterFactory::CreateFilterChain(cycleDictionary.get()), PDFAbortException);
}

TEST(FilterMutations, DamagedInputsGiveDataOrEngineErrors) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "content " + std::to_string(i * i) + " Tj\n";
  text.resize(text.size() / 14 * 14);
  const std::vector<uint8_t> picture = FaxPicture(300, 20, 3);
  const struct {
    const char16_t* filter;
    std::string parameters;
    PDFBytesArray seed;
  } seeds[] = {
      {u"Fl", "<</Predictor 12 /Columns 7 /Colors 2>>",
       PDFFlateDecodeFilter::Encode(PngEncode(Bytes(text), 14, 2))},
      {u"LZW", "", LzwEncode(Bytes(text), true)},
      {u"A85", "", Bytes("87cURD]i,\"Ebo80~>")},
      {u"AHx", "", Bytes("48656c6c6f>")},
      {u"RL", "",
       Bytes("\x02"
             "abc\xFE"
             "d\x80")},
      {u"CCF", "<</K -1 /Columns 300>>",
       qv::test::EncodeFax(picture, 300, 20, qv::test::FaxCoding::Group4)},
      {u"CCF", "<</K 4 /Columns 300 /Rows 20>>",
       qv::test::EncodeFax(picture, 300, 20, qv::test::FaxCoding::Group3TwoDimensional)},
      {u"CCF", "<</K 0 /Columns 300>>",
       qv::test::EncodeFax(picture, 300, 20, qv::test::FaxCoding::Group3OneDimensional)},
      {u"JBIG2Decode", "",
       qv::test::BuildJbig2Page(
           300, 20, qv::test::EncodeFax(picture, 300, 20, qv::test::FaxCoding::Group4))},
  };
  const DecodeLimit limit(8 << 20);
  std::mt19937 rng(2024);
  constexpr int kRounds = 250;
  for (const auto& s : seeds) {
    SCOPED_TRACE(core::U8(s.filter) + " " + s.parameters);
    int decoded = 0, refused = 0;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<uint8_t> input = s.seed;
      const int edits = 1 + int(rng() % 6);
      for (int e = 0; e < edits && !input.empty(); ++e) {
        const size_t at = rng() % input.size();
        switch (rng() % 4) {
          case 0:
            input[at] ^= uint8_t(1u << (rng() % 8));
            break;
          case 1:
            input.insert(input.begin() + std::ptrdiff_t(at), uint8_t(rng()));
            break;
          case 2:
            input.resize(at);
            break;
          default:
            input[at] = uint8_t(rng());
            break;
        }
      }
      try {
        DecodeWith(s.filter, s.parameters, input);
        ++decoded;
      } catch (const core::Exception&) {
        ++refused;  // an engine error (a run outside its row, a limit)
      } catch (const std::exception& e) {
        ADD_FAILURE() << "round " << round << " threw " << e.what();
      }
    }
    EXPECT_EQ(decoded + refused, kRounds);
    EXPECT_GT(decoded, 0);  // damage that leaves data decodable is decoded
  }
}

}  // namespace
}  // namespace qv::pdf
