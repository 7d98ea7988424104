/*
 * Reads colour spaces from small PDF files put together in memory and checks the colours they give
 * for single values, image rows and filled rectangles. ColorSpaceFile names the spaces CS0, CS1
 * and so on by their place in the list, so putting one in the middle shifts the names the case
 * tables use. SpaceOf fetches a space through the page's resources, while malformed spaces are
 * read straight from object 5. Transform is the common yardstick: image rows are compared with it
 * pixel by pixel, and pdftoppm's rendering checks it from outside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/exceptions.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// A one-page document: the page shows the content with the colour spaces as resources
// (CS0, CS1, ...); objects 5 and on are further objects the spaces name.
std::string ColorSpaceFile(const std::vector<std::string>& spaces, const std::string& content,
                           const std::map<int, std::string>& extra = {}) {
  // Objects 1 to 4 are assigned after this copy and replace any extra with the same number, so
  // extras must start at 5.
  std::map<int, std::string> all = extra;
  std::string list;
  for (size_t i = 0; i < spaces.size(); ++i) list += " /CS" + std::to_string(i) + " " + spaces[i];
  all[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  all[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  all[3] =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 40] /Contents 4 0 R /Resources << "
      "/ColorSpace <<" +
      list + " >> >> >>";
  all[4] =
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : all) {
    // The cross-reference table needs the byte position of the object's "N 0 obj" line, so the
    // offset is noted before the text is added.
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  // The map is sorted, so its last key is the highest object number, and Size is one more than
  // that.
  const int size = all.rbegin()->first + 1;
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits, a space,
  // the letter, a space and the newline. Numbers without an object still get a row, with offset 0,
  // so that later rows keep their place.
  for (int n = 1; n < size; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets.contains(n) ? offsets[n] : 0);
    pdf += line;
  }
  return pdf + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

std::string FunctionStream(const std::string& dictionary, const std::string& data) {
  // The length comes from the string's size, so binary data may contain zero bytes. Profile
  // streams are made with this as well as functions.
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// The space under the name, read as a page's operators read it; null when none.
PDFCustomColorSpace* SpaceOf(PDFDocument& document, const char16_t* name) {
  // Going through the page loads its resources and resolves references the way drawing does. The
  // pointer is not owned by the caller.
  return dynamic_cast<PDFCustomColorSpace*>(
      document.Pages().GetPage(0)->GetResources()->GetColorSpace(name));
}

// The space of one array, or the exception its reading raises.
Ref<PDFCustomColorSpace> ReadSpace(PDFDocument& document, const std::string& array,
                                   const std::map<int, std::string>& extra = {}) {
  // Loads the document anew with the array as object 5; the page itself names no spaces.
  test::LoadBytes(document, ColorSpaceFile({}, "", {{5, array}}));
  (void)extra;
  PDFDocumentRepository& repository = document.Repository();
  return CreateColorSpace(&repository, repository.GetObject(5), nullptr);
}

void ExpectComponents(const std::vector<double>& actual, const std::vector<double>& expected,
                      double tolerance) {
  // The sizes are asserted first because the loop indexes both lists by the length of one. A
  // failed assertion leaves only this helper, not the calling test.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

// The families' transforms on colours worth checking, as the operators of a
// page reach the spaces (through the resources, referenced objects resolved).
TEST(ColorSpaces, Transforms) {
  // The middle value, Y, has to be 1; the malformed cases below show another value being refused.
  const std::string wp = "/WhitePoint [0.9505 1 1.089]";
  // The stream text "profile" is not a usable ICC profile, so the ICCBased spaces here are judged
  // by their N and their alternate. Object 8 averages its two inputs into a third output: 0.2 and
  // 0.6 give 0.2, 0.6 and 0.4.
  const std::map<int, std::string> objects = {
      {5, FunctionStream("/N 2", "profile")},
      {6, FunctionStream("/N 3 /Range [1 0 0 1 0 1]", "profile")},
      {7, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>"},
      {8, FunctionStream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                         "{ 2 copy add 2 div }")},
  };
  // The place in this list is the name used below: the first is CS0 and the CalRGB space is CS11.
  const std::vector<std::string> spaces = {
      "/DeviceRGB",
      "[/Indexed /DeviceRGB 300 <FF0000 00FF00 0000FF 808080 FFFFFF>]",
      // A lookup table shorter than its entries: the rest is black.
      "[/Indexed /RGB 3 <FFFFFF>]",
      "[/Separation /All /DeviceCMYK 7 0 R]",
      "[/Separation /None /DeviceCMYK 7 0 R]",
      "[/DeviceN [/A /B] /DeviceRGB 8 0 R]",
      "[/ICCBased 5 0 R]",
      "[/CalGray << " + wp + " >>]",
      "[/Lab << " + wp + " >>]",
      "[/Pattern /DeviceGray]",
      "[/ICCBased 6 0 R]",
      "[/CalRGB << " + wp + " >>]",
  };
  PDFDocument document;
  test::LoadBytes(document, ColorSpaceFile(spaces, "", objects));
  // In CS1, 2.5 rounds to 2, the blue entry, and 3.5 rounds to 4, the white one. Index -7 is
  // clamped to 0, red, and 1000 to 255, which lies beyond the five given entries and is black. The
  // Pattern space CS9 passes its value on to the gray space under it.
  const struct {
    const char16_t* space;
    std::vector<double> color;
    std::vector<double> expected;
  } cases[] = {
      {u"CS0", {1.2, -0.5, 0.3}, {1, 0, 0.3}},
      // hival 300 reads as 255; indices round half to even and are clamped.
      {u"CS1", {2.5}, {0, 0, 1}},
      {u"CS1", {3.5}, {1, 1, 1}},
      {u"CS1", {-7}, {1, 0, 0}},
      {u"CS1", {1000}, {0, 0, 0}},
      {u"CS2", {0}, {1, 1, 1}},
      {u"CS2", {2}, {0, 0, 0}},
      // "All" and "None" go through the tint transform (cyan ink) like any colorant.
      {u"CS3", {1}, PDFARGBColor::CreateFromCMYK(1, 0, 0, 0).ToPDFColor().Components()},
      {u"CS4", {0}, {1, 1, 1}},
      {u"CS5", {0.2, 0.6}, {0.2, 0.6, 0.4}},
      // N = 2 without an alternate goes through DeviceRGB, which passes its two
      // components on (black on screen).
      {u"CS6", {0.5, 0.5}, {0.5, 0.5}},
      {u"CS7", {1}, {1, 1, 1}},
      {u"CS7", {0}, {0, 0, 0}},
      {u"CS8", {100, 0, 0}, {1, 1, 1}},
      {u"CS9", {0.5}, {0.5}},
      // CalRGB scales XYZ by the white point, so its white is not quite white.
      {u"CS11", {1, 1, 1}, {1, 0.977, 0.959}},
      {u"CS11", {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.space));
    PDFCustomColorSpace* space = SpaceOf(document, c.space);
    ASSERT_NE(space, nullptr);
    // The tolerance leaves room for the floating-point steps of the CIE-based spaces; the expected
    // CalRGB white is itself given to three places.
    ExpectComponents(space->Transform(c.color), c.expected, 0.01);
  }
  auto* indexed = dynamic_cast<PDFIndexedColorSpace*>(SpaceOf(document, u"CS1"));
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->MaxIndex(), 255);
  // The file gives only five entries, 15 bytes, but the table is filled up to 256 entries of three
  // bytes, so no clamped index can read past its end.
  EXPECT_EQ(indexed->LookupTable().size(), 256u * 3);
  // Samples of an Indexed image are palette indices, so 8 bits decode to 0 to 255 and not to 0 to
  // 1.
  EXPECT_EQ(indexed->CreateDefaultDecodeArray(8), (std::vector<DoubleRange>{{0, 255}}));
  // The stream's first Range pair is reversed, [1 0], yet the space is read and its decode array
  // still runs from 0 to 1 for all three components.
  EXPECT_EQ(SpaceOf(document, u"CS10")->CreateDefaultDecodeArray(8),
            (std::vector<DoubleRange>(3, DoubleRange{0, 1})));
  // The count comes from the two colorant names, not from the three components of the alternate.
  EXPECT_EQ(SpaceOf(document, u"CS5")->ComponentCount(), 2);
  // The dictionary has no Range, so a and b take the default of -100 to 100.
  EXPECT_EQ(SpaceOf(document, u"CS8")->CreateDefaultDecodeArray(8),
            (std::vector<DoubleRange>{{0, 100}, {-100, 100}, {-100, 100}}));
}

// Image rows through each family give, pixel by pixel, the colour the space's transform
// gives the same components; Decode and the palette apply first.
TEST(ColorSpaces, ImageRowsMatchTheColourTransform) {
  const std::string wp = "/WhitePoint [0.9505 1 1.089]";
  const std::map<int, std::string> objects = {
      {7, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0.2 0.9 0.1 0.3] /N 1 >>"},
      {8, FunctionStream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                         "{ 2 copy add 2 div }")},
  };
  const std::vector<std::string> spaces = {"/DeviceRGB",
                                           "/DeviceGray",
                                           "/DeviceCMYK",
                                           "[/Separation /S /DeviceCMYK 7 0 R]",
                                           "[/DeviceN [/A /B] /DeviceRGB 8 0 R]",
                                           "[/CalGray << " + wp + " >>]",
                                           "[/Lab << " + wp + " >>]",
                                           "[/Indexed /DeviceRGB 3 <FF0000 00FF00 0000FF 808080>]"};
  PDFDocument document;
  test::LoadBytes(document, ColorSpaceFile(spaces, "", objects));
  const int32_t width = 5, height = 2;
  for (size_t s = 0; s < spaces.size(); ++s) {
    SCOPED_TRACE(spaces[s]);
    PDFCustomColorSpace* space = SpaceOf(document, core::U16("CS" + std::to_string(s)).c_str());
    ASSERT_NE(space, nullptr);
    // Palette samples are treated apart throughout: they are whole indices, not fractions of 255.
    const bool indexed = dynamic_cast<PDFIndexedColorSpace*>(space) != nullptr;
    const auto n = static_cast<size_t>(space->ComponentCount());
    PDFBytesArray samples;
    // Indices cycle through the four palette entries. Other samples step by 53 per pixel and 97
    // per component, modulo 256, to spread over the byte range: the sixth pixel's first component
    // is 5 * 53 = 265, stored as 9.
    for (int32_t p = 0; p < width * height; ++p)
      for (size_t k = 0; k < n; ++k)
        samples.push_back(static_cast<uint8_t>(indexed ? p % 4 : (p * 53 + k * 97) % 256));
    PDFImageRowsInfo info;
    // Equal source and target sizes rule out scaling, so each output pixel belongs to exactly one
    // input pixel.
    info.ImageSize = info.Size = {width, height};
    const PDFScanlineTransformationResult result = space->TransformImage(
        std::make_shared<PDFCommonImageScanlineSource>(samples, width, static_cast<int32_t>(n), 8),
        info);
    ASSERT_FALSE(result.IsNull);
    // The transform chooses the pixel format, one byte for gray and three for colour, and the row
    // buffer has to match it.
    const size_t pixelBytes = result.PixelFormat == PDFPixelFormat::Gray8bit ? 1 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(width) * pixelBytes);
    for (int32_t y = 0; y < height; ++y) {
      // The source hands out rows one after another with no row index, so y has to be the outer
      // loop and rise by one.
      result.ScanlineSource->GetNextScanline(row);
      for (int32_t x = 0; x < width; ++x) {
        const size_t p = static_cast<size_t>(y * width + x);
        std::vector<double> components(n);
        for (size_t k = 0; k < n; ++k) components[k] = samples[p * n + k] / 255.0;
        // The lookup takes the index as it is; the division by 255 above would turn every index
        // into a value near 0.
        if (indexed) components = {static_cast<double>(samples[p])};
        // Applies Lab's default decoding by hand: a sample of 0 means L 0 and a and b -100, and
        // 255 means 100 for all three.
        if (dynamic_cast<PDFLabColorSpace*>(space))
          components = {components[0] * 100, components[1] * 200 - 100, components[2] * 200 - 100};
        std::vector<double> expected = space->Transform(components);
        // The transform of DeviceCMYK leaves four components while the rows come out as RGB, so
        // the expected colour is converted first. Special spaces are left out because their
        // transform has already gone through the alternate.
        if (n == 4 && !dynamic_cast<PDFSpecialColorSpace*>(space))
          expected = PDFARGBColor(PDFColor(expected)).ToPDFColor().Components();
        ASSERT_EQ(expected.size(), pixelBytes);
        // One step of 255 is allowed for rounding, with a little over for floating-point error.
        for (size_t k = 0; k < pixelBytes; ++k)
          EXPECT_NEAR(row[static_cast<size_t>(x) * pixelBytes + k], expected[k] * 255, 1.01)
              << "x " << x << " y " << y << " k " << k;
      }
    }
  }
  // A Decode array [1 0] inverts gray samples; a 2-bit palette image scales after the
  // palette, its corners keeping their entries.
  PDFCustomColorSpace* gray = SpaceOf(document, u"CS1");
  PDFImageRowsInfo inverted;
  // With the range reversed a sample v becomes 255 - v, so 0 and 200 turn into 255 and 55.
  inverted.Decode = {{1, 0}};
  inverted.ImageSize = inverted.Size = {2, 1};
  const PDFScanlineTransformationResult rows = gray->TransformImage(
      std::make_shared<PDFCommonImageScanlineSource>(PDFBytesArray{0, 200}, 2, 1, 8), inverted);
  std::vector<uint8_t> grayRow(2);
  rows.ScanlineSource->GetNextScanline(grayRow);
  EXPECT_EQ(grayRow, (std::vector<uint8_t>{255, 55}));
  PDFImageRowsInfo palette;
  // Two-bit samples are packed from the high end of each byte: 0x10 starts with 00 01, entries 0
  // and 1 (red, green), and 0xB0 with 10 11, entries 2 and 3 (blue, gray).
  palette.BitsPerComponent = 2;
  palette.ImageSize = {2, 2};
  // Twice the source size each way, so output pixels 0 and 2 of a row start the two source
  // columns.
  palette.Size = {4, 4};
  const PDFScanlineTransformationResult scaled =
      SpaceOf(document, u"CS7")
          ->TransformImage(
              std::make_shared<PDFCommonImageScanlineSource>(PDFBytesArray{0x10, 0xB0}, 2, 1, 2),
              palette);
  // Four pixels of three bytes; bytes 6 to 8 are the third pixel.
  std::vector<uint8_t> first(12), second(12);
  scaled.ScanlineSource->GetNextScanline(first);
  EXPECT_EQ((std::vector<uint8_t>(first.begin(), first.begin() + 3)),
            (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>(first.begin() + 6, first.begin() + 9)),
            (std::vector<uint8_t>{0, 255, 0}));
  // Three more reads move from the first row to the fourth and last, leaving that row in the
  // buffer.
  for (int i = 0; i < 3; ++i) scaled.ScanlineSource->GetNextScanline(second);
  EXPECT_EQ((std::vector<uint8_t>(second.begin(), second.begin() + 3)),
            (std::vector<uint8_t>{0, 0, 255}));
  EXPECT_EQ((std::vector<uint8_t>(second.begin() + 6, second.begin() + 9)),
            (std::vector<uint8_t>{128, 128, 128}));
}

// Malformed spaces fail to read (an abort the caller gives up on); a space that
// contains itself or nests without end is refused the same way instead of recursing.
TEST(ColorSpaces, MalformedSpaces) {
  // Most cases break one rule of their family. The tint case has a function with one output where
  // DeviceRGB needs three. In the nesting case seventeen Pattern arrays lead to a valid DeviceRGB,
  // so the depth alone makes it fail.
  const struct {
    const char* name;
    std::string array;
    std::map<int, std::string> objects;
    // True when reading must throw PDFAbortException; false when the space is merely not
    // recognised and the result is null.
    bool aborts;
  } cases[] = {
      {"ICCBased without N", "[/ICCBased 6 0 R]", {{6, FunctionStream("", "x")}}, true},
      {"ICCBased of three elements",
       "[/ICCBased 6 0 R 1]",
       {{6, FunctionStream("/N 1", "x")}},
       true},
      {"ICCBased Range of the wrong length",
       "[/ICCBased 6 0 R]",
       {{6, FunctionStream("/N 1 /Range [0 1 0 1]", "x")}},
       true},
      {"white point Y not 1", "[/CalGray << /WhitePoint [0.9 0.9 1] >>]", {}, true},
      {"no white point", "[/CalRGB << >>]", {}, true},
      {"Lab range inverted", "[/Lab << /WhitePoint [1 1 1] /Range [10 -10 0 1] >>]", {}, true},
      {"Separation name a number", "[/Separation 3 /DeviceGray /Identity]", {}, true},
      {"tint outputs against the alternate",
       "[/Separation /S /DeviceRGB << /FunctionType 2 /Domain [0 1] /C1 [1] /N 1 >>]",
       {},
       true},
      {"DeviceN over an Indexed alternate",
       "[/DeviceN [/A] [/Indexed /DeviceRGB 0 <000000>] /Identity]",
       {},
       true},
      {"Indexed containing itself", "[/Indexed 5 0 R 1 <00>]", {}, true},
      {"spaces nested too deep",
       "[/Pattern 6 0 R]",
       {{6, "[/Pattern 7 0 R]"},
        {7, "[/Pattern 8 0 R]"},
        {8, "[/Pattern 9 0 R]"},
        {9, "[/Pattern 10 0 R]"},
        {10, "[/Pattern 11 0 R]"},
        {11, "[/Pattern 12 0 R]"},
        {12, "[/Pattern 13 0 R]"},
        {13, "[/Pattern 14 0 R]"},
        {14, "[/Pattern 15 0 R]"},
        {15, "[/Pattern 16 0 R]"},
        {16, "[/Pattern 17 0 R]"},
        {17, "[/Pattern 18 0 R]"},
        {18, "[/Pattern 19 0 R]"},
        {19, "[/Pattern 20 0 R]"},
        {20, "[/Pattern 21 0 R]"},
        {21, "[/Pattern 22 0 R]"},
        {22, "/DeviceRGB"}},
       true},
      {"unknown family", "[/Spectral 1]", {}, false},
      {"array not starting with a name", "[1 /DeviceRGB]", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, std::string> objects = c.objects;
    // The array under test becomes object 5, the number that the self-containing Indexed case
    // refers to.
    objects[5] = c.array;
    // A new document for each case, so nothing read in one can affect the next.
    PDFDocument document;
    test::LoadBytes(document, ColorSpaceFile({}, "", objects));
    PDFDocumentRepository& repository = document.Repository();
    if (c.aborts) {
      EXPECT_THROW(CreateColorSpace(&repository, repository.GetObject(5), nullptr),
                   PDFAbortException);
    } else {
      EXPECT_EQ(CreateColorSpace(&repository, repository.GetObject(5), nullptr), nullptr);
    }
  }
  // An unusable Indexed space (hival not an integer) and a space without an alternate
  // give black instead of reading anywhere.
  PDFDocument document;
  // A name stands where hival should be. The space is still created, unlike the aborting cases
  // above.
  const Ref<PDFCustomColorSpace> indexed =
      ReadSpace(document, "[/Indexed /DeviceRGB /Oops <FFFFFF>]");
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->Transform(std::vector<double>{0}), (std::vector<double>{0, 0, 0}));
  // A default-constructed space has neither an alternate nor a tint function to go through, and
  // still gives three components.
  EXPECT_EQ(PDFSeparationColorSpace().Transform(std::vector<double>{1}),
            (std::vector<double>{0, 0, 0}));
}

// Rectangles filled in Device, Indexed, Separation and DeviceN spaces through each
// function type get our colours within 3/255 of pdftoppm's pixels, in the file made here
// and in our saved copy of it (whose spaces are our written ones).
TEST(ColorSpaces, FilledRectanglesMatchPdftoppm) {
  if (qv::test::FindProgram("pdftoppm").empty()) QV_PEER_MISSING() << "pdftoppm not installed";
  std::string samples;
  for (int i = 0; i < 4; ++i) samples += static_cast<char>(i * 80);
  // Three fills traced: the calculator function turns 0.3 0.8 into the product 0.24 followed by
  // 0.3 and 0.8. The stitching function sends 0.8 to its second part as (0.8 - 0.5) / 0.5 = 0.6,
  // which with N 2 gives 0.5 - 0.5 * 0.36 = 0.32. The linear one turns 0.7 into 0.44, 0.65 and
  // 0.37.
  const std::map<int, std::string> objects = {
      {5, "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.5 0.1] /N 1 >>"},
      {6, FunctionStream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [2] "
                         "/BitsPerSample 8",
                         std::string("\x10\x80\xF0\xF0\x40\x20", 6))},
      {7, FunctionStream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                         "{ 2 copy mul 3 1 roll }")},
      {8,
       "<< /FunctionType 3 /Domain [0 1] /Functions [9 0 R 10 0 R] /Bounds [0.5] "
       "/Encode [0 1 0 1] >>"},
      {9, "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0.5] /N 1 >>"},
      {10, "<< /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0] /N 2 >>"},
  };
  const std::vector<std::string> spaces = {
      "[/Indexed /DeviceRGB 2 <FF0000 00FF00 3366CC>]",
      "[/Separation /Spot /DeviceRGB 5 0 R]",
      "[/Separation /Spot /DeviceRGB 6 0 R]",
      "[/DeviceN [/A /B] /DeviceRGB 7 0 R]",
      "[/Separation /Gray /DeviceGray 8 0 R]",
      "/DeviceRGB",
      "/DeviceGray",
  };
  // Each row is used twice: written into the page content as operands, and parsed again to compute
  // the expected colour.
  const struct {
    const char16_t* space;
    std::string operands;
  } fills[] = {
      {u"CS0", "2"},   {u"CS1", "0.7"},         {u"CS2", "0.4"}, {u"CS3", "0.3 0.8"},
      {u"CS4", "0.8"}, {u"CS5", "0.2 0.4 0.6"}, {u"CS6", "0.3"}, {u"CS0", "0"},
  };
  std::string content;
  // Every fill has a 20-unit column to itself: 16 wide from x = 2, and 20 high from y = 10. Ten
  // columns fit the 200-unit page.
  for (size_t i = 0; i < std::size(fills); ++i)
    content += "/" + core::U8(fills[i].space) + " cs " + fills[i].operands + " sc " +
               std::to_string(i * 20 + 2) + " 10 16 20 re f\n";
  const qv::test::TempDir dir;
  PDFDocument document;
  const std::string original = ColorSpaceFile(spaces, content, objects);
  test::LoadBytes(document, original);
  // Our colour of each fill, as 0-255 channels.
  std::vector<std::array<int, 3>> expected;
  for (const auto& fill : fills) {
    PDFCustomColorSpace* space = SpaceOf(document, fill.space);
    ASSERT_NE(space, nullptr);
    std::vector<double> operands;
    // Reads numbers separated by spaces. The operands must hold nothing else, because strtod does
    // not advance over text it cannot read and the loop would not end.
    for (const char* p = fill.operands.c_str(); *p;) {
      char* end = nullptr;
      operands.push_back(std::strtod(p, &end));
      p = end;
      while (*p == ' ') ++p;
    }
    // The conversion brings gray results to three channels too, so every fill can be compared in
    // RGB.
    const PDFColor rgb = PDFARGBColor(PDFColor(space->Transform(operands))).ToPDFColor();
    expected.push_back({static_cast<int>(std::lround(rgb.Components()[0] * 255)),
                        static_cast<int>(std::lround(rgb.Components()[1] * 255)),
                        static_cast<int>(std::lround(rgb.Components()[2] * 255))});
  }
  // Saving writes the spaces and functions from the model, so the second pass also checks how they
  // are written.
  const std::string copy = test::SaveModel(document);
  // Both files are held to the same expected colours, computed once from the original.
  for (const auto& [name, bytes] : {std::pair{"original", original}, std::pair{"copy", copy}}) {
    SCOPED_TRACE(name);
    const std::string file = core::U8(dir.Write(core::U16(std::string(name) + ".pdf"), bytes));
    const std::string prefix = core::U8(dir.File(core::U16(name)));
    std::string log;
    // At 72 dpi one point is one pixel, so the 200 by 40 page becomes an image of that size. The
    // singlefile option keeps a page number out of the output name, which is then the prefix with
    // ".ppm".
    ASSERT_EQ(qv::test::RunProgram({"pdftoppm", "-r", "72", "-singlefile", file, prefix}, log), 0)
        << log;
    const std::string ppm = qv::test::ReadFile(core::U16(prefix + ".ppm"));
    // "P6", the size and the maximum, then the pixels, rows from the top.
    const std::string header = "P6\n200 40\n255\n";
    // The pixel offsets below assume this exact header and a width of 200, so any other header has
    // to stop the test.
    ASSERT_EQ(ppm.compare(0, header.size(), header), 0);
    for (size_t i = 0; i < expected.size(); ++i) {
      // Samples the middle of each rectangle, away from smoothed edges: the first spans x 2 to 18
      // and y 10 to 30, so its point is (10, 20).
      const size_t x = i * 20 + 10, y = 40 - 20;
      // Rows are 200 pixels of three bytes, following directly after the header.
      const size_t at = header.size() + (y * 200 + x) * 3;
      // The byte is cast to unsigned before comparing, because char may be signed and values above
      // 127 would then turn negative.
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(static_cast<uint8_t>(ppm[at + static_cast<size_t>(channel)]),
                    expected[i][static_cast<size_t>(channel)], 3)
            << "fill " << i << " channel " << channel;
    }
  }
}

}  // namespace
}  // namespace qv::pdf
