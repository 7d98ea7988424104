// Document images: one-page PDFs whose image fills the page one pixel per sample give our
// final rows within a small distance of pdftoppm's pixels (JPEG and JPEG 2000 pages made
// by img2pdf, object-syntax images of every kind written here); the decode sizes, the
// oversize refusal, masks that lead back to their image, and the storage.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/model/content/commands.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/imaging/image_data_sources.h"
#include "pdf/model/imaging/image_storage.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/model/tests/recording_interpreter.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace document_images_test {

// A one-page PDF of the objects (1 to 4 are the catalog, pages, page and its content;
// the page draws object 5 as /Im0 over the whole page of width × height points).
std::string ImagePage(int width, int height, const std::map<int, std::string>& images) {
  // The cm matrix stretches the unit square, in which an image is drawn, over the page. With an
  // image of 13 × 9 samples on a page of 13 × 9 points, each sample covers exactly one point.
  const std::string content =
      "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Im0 Do Q";
  // The caller's map is copied and entries 1 to 4 are then overwritten, so images have to be
  // numbered from 5 up, and object 5 has to be there for /Im0 to draw.
  std::map<int, std::string> objects = images;
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
               std::to_string(height) +
               "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>";
  // The length counts the content alone. The line break before endstream is not part of it.
  objects[4] =
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  // The map walks its keys in ascending order, and each offset is taken before the object is
  // appended, so it points at the first digit of "N 0 obj".
  for (const auto& [number, body] : objects) {
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  // The table size is the highest object number plus one. Objects 1 to 4 are set above whatever
  // the caller passes, so the map is never empty here.
  const int size = objects.rbegin()->first + 1;
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  for (int n = 1; n < size; ++n) {
    char line[32];
    // A cross-reference entry has to be exactly 20 bytes: ten digits, a space, five digits, a
    // space, the letter, a space and a newline. A number with no object becomes a free entry with
    // generation 65535, and the conditional keeps offsets[n] from inserting a key for it.
    std::snprintf(line, sizeof line, "%010zu %05d %c \n", offsets.count(n) ? offsets[n] : 0,
                  offsets.count(n) ? 0 : 65535, offsets.count(n) ? 'n' : 'f');
    pdf += line;
  }
  // The value after startxref is the offset of the word xref, remembered before the table was
  // appended.
  pdf += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Wraps raw sample bytes as an image XObject with the given entries. The length comes from the
// data and not from width, height and depth, so a test can pass too few bytes or none. Data with
// zero bytes needs a string built with an explicit length.
std::string ImageStream(const std::string& entries, const std::string& data) {
  return "<< /Type /XObject /Subtype /Image " + entries + " /Length " +
         std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Samples of `bits` bits, `components` per pixel, rows padded to bytes, in a pattern.
std::string Samples(int width, int height, int components, int bits, int seed = 0) {
  std::string data;
  const int maximum = (1 << bits) - 1;
  for (int y = 0; y < height; ++y) {
    // The bit buffer starts afresh with each row, which makes every row begin on a byte boundary,
    // as PDF sample data requires.
    uint32_t buffer = 0;
    int filled = 0;
    for (int i = 0; i < width * components; ++i) {
      const int x = i / components, c = i % components;
      // The products are taken before the division and the remainder, so the pattern depends on
      // that order. For x = 1, y = 0, c = 0 and seed 0 it is 37 * 7919 / 13 = 22538, which gives
      // 10 at 8 bits or at 4 bits and 0 at 1 bit.
      const int value = ((x * 37 + y * 11 + c * 71 + seed) * 7919 / 13) % (maximum + 1);
      // Samples of 16 bits go out high byte first and skip the bit buffer; the cast to char keeps
      // the low eight bits of each half.
      if (bits == 16) {
        data += char(value >> 8);
        data += char(value);
        continue;
      }
      // Bits already written stay in the buffer above the new ones. They do no harm, because the
      // cast to char below keeps just eight bits and an unsigned shift drops the rest off the top.
      buffer = buffer << bits | uint32_t(value);
      filled += bits;
      while (filled >= 8) {
        data += char(buffer >> (filled - 8));
        filled -= 8;
      }
    }
    // Left-over bits move to the high end of a last byte, with zeros below them. A row of 13
    // one-bit samples leaves 5 bits, which are shifted up by 3, so the row takes 2 bytes.
    if (filled > 0) data += char(buffer << (8 - filled));
  }
  return data;
}

// The lowest-numbered image stream that is not another image's mask.
PDFBase* PageImage(PDFDocumentRepository& repository) {
  // Masks are gathered over the whole file before any image is chosen, since a mask may have a
  // lower number than the image that uses it.
  std::vector<int32_t> masks;
  std::vector<int32_t> images;
  for (int32_t n = 1; n <= repository.MaxObjectNumber(); ++n) {
    PDFDictionary* dictionary = repository.GetDictionary(n);
    if (!dictionary || dictionary->GetString(u"Subtype") != u"Image") continue;
    images.push_back(n);
    int32_t mask = 0;
    // Both entries are looked at because an image can name a soft mask or an explicit mask. A
    // /Mask may also be an array of colour keys, which names no object to leave out.
    if (dictionary->TryGetReference(u"SMask", mask)) masks.push_back(mask);
    if (dictionary->TryGetReference(u"Mask", mask)) masks.push_back(mask);
  }
  // The numbers were collected in ascending order, so the first one that is no mask is the lowest.
  // When every image is a mask of some image, the result is null and OurPixels returns nothing.
  for (int32_t n : images)
    if (std::find(masks.begin(), masks.end(), n) == masks.end()) return repository.GetObject(n);
  return nullptr;
}

// Our final pixels of the page's image at its own size as RGB over white.
std::vector<uint8_t> OurPixels(const std::string& pdf, int& width, int& height) {
  // The document is declared first and so destroyed last, after the image and the pixels taken
  // from it. Any failure below returns an empty vector, which ExpectLikePdftoppm reports.
  PDFDocument document;
  test::LoadBytes(document, pdf);
  PDFDocumentRepository& repository = document.Repository();
  PDFBase* value = PageImage(repository);
  if (!value) return {};
  const Ref<PDFDocumentImage> image = repository.ImageDataStorage().GetOrRead(&repository, value);
  if (!image) return {};
  width = image->GetWidth();
  height = image->GetHeight();
  // The request is the image's own size, so that one output pixel stands for one sample and can be
  // compared with the centre of a block in PeerPixels.
  const PDFImageData data =
      image->GetImageData(PDFImageParameters::Create({width, height}, false, false), false);
  if (!data.Data) return {};
  const std::vector<uint8_t> raster = PDFImageDataCache::GetImageRaster(data);
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    // Rows are found through the stride and not through the width, because they can be padded:
    // three RGB pixels are 9 bytes in a row of 12.
    const uint8_t* row = raster.data() + size_t(y) * size_t(data.Stride);
    for (int x = 0; x < width; ++x) {
      if (data.PixelFormat == PDFPixelFormat::Gray8bit) {
        // A gray value is repeated for the three channels, so that the result has three bytes per
        // pixel whatever the format.
        rgb.insert(rgb.end(), 3, row[x]);
      } else if (data.PixelFormat == PDFPixelFormat::Argb32bpp) {
        const uint8_t* p = row + size_t(x) * 4;  // B, G, R, A
        // Counting down from 2 turns the stored B, G, R into R, G, B. Each channel is blended over
        // white, and the 127 rounds to nearest: a value of 0 with alpha 64 gives (0 + 255 * 191 +
        // 127) / 255 = 191.
        for (int c = 2; c >= 0; --c)
          rgb.push_back(uint8_t((p[c] * p[3] + 255 * (255 - p[3]) + 127) / 255));
      } else {
        // The remaining case is taken as three bytes per pixel, already in the order R, G, B.
        rgb.insert(rgb.end(), row + size_t(x) * 3, row + size_t(x) * 3 + 3);
      }
    }
  }
  return rgb;
}

// pdftoppm's pixels of the page, one per sample: the page is rendered at four pixels per
// sample and the centre of each 4 × 4 block taken, since pdftoppm draws an image that ends
// on a pixel edge one pixel larger and then interpolates a small enlargement.
std::vector<uint8_t> PeerPixels(const qv::test::TempDir& dir, const std::string& pdf, int width,
                                int height) {
  // The file names are fixed, so each call overwrites the page and the picture of the call before.
  // The pixels are therefore read into memory before returning.
  const std::string file = core::U8(dir.Write(u"page.pdf", pdf));
  const std::string prefix = core::U8(dir.File(u"page"));
  std::string log;
  // The scale options set the output size in pixels whatever the page measures in points. With
  // -singlefile the output name gets no page number, so it is the prefix followed by .ppm.
  if (qv::test::RunProgram({"pdftoppm", "-scale-to-x", std::to_string(width * 4), "-scale-to-y",
                            std::to_string(height * 4), "-singlefile", file, prefix},
                           log) != 0) {
    // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
    // here and an empty vector returned. Distance then gives 256 against any pixels that are not
    // empty.
    ADD_FAILURE() << log;
    return {};
  }
  const std::string ppm = qv::test::ReadFile(core::U16(prefix + ".ppm"));
  // The whole header is compared, dimensions included, since the index arithmetic below holds just
  // for a picture of exactly this size.
  const std::string header =
      "P6\n" + std::to_string(width * 4) + " " + std::to_string(height * 4) + "\n255\n";
  if (ppm.compare(0, header.size(), header) != 0) {
    ADD_FAILURE() << "unexpected pdftoppm header";
    return {};
  }
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Row 4y + 2 and column 4x + 2 pick a pixel in the middle of the block. For a width of 13,
      // sample x = 1, y = 0 is at row 2, column 6, which is (2 * 52 + 6) * 3 = 330 bytes after the
      // header.
      const size_t at =
          header.size() + (size_t(y * 4 + 2) * size_t(width * 4) + size_t(x * 4 + 2)) * 3;
      pixels.insert(pixels.end(), ppm.begin() + std::ptrdiff_t(at),
                    ppm.begin() + std::ptrdiff_t(at + 3));
    }
  return pixels;
}

// The largest channel difference, and where it is.
int Distance(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t& at) {
  // Vectors of unequal size start at 256, more than two bytes can differ by, so no tolerance used
  // here lets them pass. In that case, or when all is equal, the position is left as the caller
  // set it, which is why callers start it at 0.
  int worst = a.size() == b.size() ? 0 : 256;
  // The strict comparison keeps the first position at which the largest difference occurs.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (std::abs(int(a[i]) - int(b[i])) > worst) {
      worst = std::abs(int(a[i]) - int(b[i]));
      at = i;
    }
  return worst;
}

// Compares the page's image as we decode it with the page as pdftoppm draws it. The image has to
// fill the page, because its size, set by OurPixels, becomes the sample grid for PeerPixels. A
// failed ASSERT leaves this helper alone, so the caller's loop goes on with its next case.
void ExpectLikePdftoppm(const qv::test::TempDir& dir, const std::string& pdf, int tolerance,
                        const std::string& name) {
  int width = 0, height = 0;
  const std::vector<uint8_t> ours = OurPixels(pdf, width, height);
  ASSERT_FALSE(ours.empty()) << name;
  const std::vector<uint8_t> peer = PeerPixels(dir, pdf, width, height);
  size_t at = 0;
  const int distance = Distance(ours, peer, at);
  // The position counts bytes, three to a pixel: 40 is pixel 13, channel 1, which in an image 13
  // wide is the green of the first pixel in the second row.
  EXPECT_LE(distance, tolerance) << name << " at pixel " << at / 3 << " channel " << at % 3
                                 << " of " << width << "x" << height;
}

// Runs each kind of sample layout, colour space and mask through the same comparison. A width of
// 13 leaves the rows of 1, 2 and 4 bits ending inside a byte, so a reader that ignored row padding
// would drift from the second row on.
TEST(DocumentImages, ObjectSyntaxImagesMatchPdftoppm) {
  if (qv::test::FindProgram("pdftoppm").empty()) QV_PEER_MISSING() << "pdftoppm not installed";
  const qv::test::TempDir dir;
  // These have to agree with the numbers spelled out in the entries below; Samples takes its data
  // size from here, the image its dimensions from the text.
  const int w = 13, h = 9;
  const std::string size = "/Width 13 /Height 9 ";
  std::string palette;
  // Sixteen colours of three bytes, matching the highest index 15 in the indexed case. The last is
  // 240, 120, 225, so no channel overflows a byte. Appending a braced list keeps the zero bytes.
  for (int i = 0; i < 16; ++i) palette += {char(i * 16), char(255 - i * 9), char(i * i)};
  std::string hexPalette;
  // The loop variable has to be unsigned. Where char is signed, 0xF0 would widen to FFFFFFF0 and
  // the three-byte buffer would keep just FF.
  for (unsigned char c : palette) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", c);
    hexPalette += hex;
  }
  // Object 5 is the image and object 6, where there is one, its mask. Masks are made with another
  // seed, so that their pattern does not follow the colours. In the colour key case the green and
  // blue ranges are full, so red alone decides: a pixel with red from 0 to 120 is transparent. The
  // decode case inverts red and blue and leaves green.
  const struct {
    const char* name;
    std::map<int, std::string> objects;
    int tolerance;
  } cases[] = {
      {"gray 1",
       {{5,
         ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 1", Samples(w, h, 1, 1))}},
       2},
      {"gray 2",
       {{5,
         ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 2", Samples(w, h, 1, 2))}},
       2},
      {"rgb 4",
       {{5, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 4", Samples(w, h, 3, 4))}},
       2},
      {"rgb 8",
       {{5, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 8", Samples(w, h, 3, 8))}},
       2},
      {"gray 16",
       {{5,
         ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 16", Samples(w, h, 1, 16))}},
       2},
      {"decode",
       {{5, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 0 1 1 0]",
                        Samples(w, h, 3, 8))}},
       2},
      {"indexed",
       {{5, ImageStream(size + "/ColorSpace [/Indexed /DeviceRGB 15 <" + hexPalette +
                            ">] /BitsPerComponent 4",
                        Samples(w, h, 1, 4))}},
       2},
      {"colour key",
       {{5,
         ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 120 0 255 0 255]",
                     Samples(w, h, 3, 8))}},
       2},
      {"soft mask",
       {{5, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R",
                        Samples(w, h, 3, 8))},
        {6, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8",
                        Samples(w, h, 1, 8, 5))}},
       2},
      {"matte",
       {{5, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R",
                        Samples(w, h, 3, 8))},
        {6, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [0.2 0.5 1]",
                        Samples(w, h, 1, 8, 5))}},
       2},
      {"explicit mask",
       {{5, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask 6 0 R",
                        Samples(w, h, 3, 8))},
        {6, ImageStream(size + "/ImageMask true", Samples(w, h, 1, 1, 3))}},
       2},
      {"cmyk",
       {{5,
         ImageStream(size + "/ColorSpace /DeviceCMYK /BitsPerComponent 8", Samples(w, h, 4, 8))}},
       2},
  };
  for (const auto& c : cases)
    ExpectLikePdftoppm(dir, ImagePage(w, h, c.objects), c.tolerance, c.name);
}

// Takes pages made by other tools through the same comparison, so that the JPEG and JPEG 2000
// decoders meet files this program did not write.
TEST(DocumentImages, Img2pdfJpegAndJpeg2000PagesMatchPdftoppm) {
  for (const char* tool : {"pdftoppm", "img2pdf", "convert", "opj_compress"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  const qv::test::TempDir dir;
  // Red and green stay below 256 over the 40 × 24 pixels, but blue wraps: at x = 32, y = 0 it is
  // 32 * 8 = 256, stored as 0. That gives the picture some sharp edges besides its smooth ramps.
  std::string ppm = "P6\n40 24\n255\n";
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) ppm += {char(x * 6), char(y * 10), char((x ^ y) * 8)};
  const std::string input = core::U8(dir.Write(u"in.ppm", ppm));
  // Each command lacks its output path, which is appended last; this is why the opj_compress line
  // ends in -o. Tiles of 16 × 8 cut the 40 × 24 picture into three columns and three rows, the
  // last column just 8 wide.
  const struct {
    const char* name;
    std::vector<std::string> make;
    int tolerance;
  } cases[] = {
      {"gray.jpg", {"convert", input, "-colorspace", "Gray", "-quality", "90"}, 2},
      {"rgb.jpg", {"convert", input, "-quality", "90"}, 2},
      {"cmyk.jpg", {"convert", input, "-colorspace", "CMYK", "-quality", "90"}, 40},
      {"tiled.jp2", {"opj_compress", "-i", input, "-t", "16,8", "-n", "2", "-r", "10", "-o"}, 2},
  };
  for (const auto& c : cases) {
    // The case name is also the file name, and its extension tells the tool which format to write.
    const std::string image = core::U8(dir.File(core::U16(c.name)));
    std::vector<std::string> argv = c.make;
    argv.push_back(image);
    std::string log;
    // An ASSERT in the test body ends the whole test, so a tool that fails here stops the cases
    // after it too.
    ASSERT_EQ(qv::test::RunProgram(argv, log), 0) << log;
    const std::string pdf = core::U8(dir.File(core::U16(std::string(c.name) + ".pdf")));
    ASSERT_EQ(qv::test::RunProgram({"img2pdf", image, "-o", pdf}, log), 0) << log;
    // The page size img2pdf picks in points does not matter, since PeerPixels asks for a size in
    // pixels derived from the image.
    ExpectLikePdftoppm(dir, qv::test::ReadFile(core::U16(pdf)), c.tolerance, c.name);
  }
}

// Decode sizes: small images at their own size, large ones at the request (scalable), a
// larger soft mask's size when the request is at least the image.
TEST(DocumentImages, ParametersSizesAndRefusals) {
  // The caller owns the document and passes it in, so that it is still alive while the returned
  // image is used. Object 5 is the image in the numbering of ImagePage.
  const auto imageOf = [](const std::string& pdf, PDFDocument& document) {
    test::LoadBytes(document, pdf);
    PDFDocumentRepository& repository = document.Repository();
    return repository.ImageDataStorage().GetOrRead(&repository, repository.GetObject(5));
  };
  // The second case shows that the request is taken as it is, without keeping the proportions: a
  // square image becomes 100 × 50. The third shows that a request beyond the image does not
  // enlarge it, although the result still counts as scalable.
  const struct {
    int width, height, requestedWidth, requestedHeight, expectedWidth, expectedHeight;
    bool scalable;
  } cases[] = {
      {200, 200, 100, 100, 200, 200, false},  // 40,000 pixels: own size
      {400, 400, 100, 50, 100, 50, true},     // 160,000 pixels: the request
      {400, 400, 800, 800, 400, 400, true},
  };
  for (const auto& c : cases) {
    PDFDocument document;
    const std::string entries = "/Width " + std::to_string(c.width) + " /Height " +
                                std::to_string(c.height) +
                                " /ColorSpace /DeviceGray /BitsPerComponent 8";
    // No pixels are asked for in this loop, just parameters, so the stream can be empty.
    const auto image = imageOf(ImagePage(10, 10, {{5, ImageStream(entries, "")}}), document);
    ASSERT_TRUE(image);
    const PDFImageParameters parameters = image->GetImageParameters(
        PDFImageParameters::Create({c.requestedWidth, c.requestedHeight}, true, true));
    EXPECT_EQ(parameters.Size.Width, c.expectedWidth);
    EXPECT_EQ(parameters.Size.Height, c.expectedHeight);
    EXPECT_EQ(parameters.Scalable, c.scalable);
    EXPECT_TRUE(parameters.ShouldInterpolate);
  }
  {
    PDFDocument document;
    const auto image = imageOf(
        ImagePage(10, 10,
                  {{5, ImageStream("/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent "
                                   "8 /SMask 6 0 R",
                                   std::string(16, 'x'))},
                   {6, ImageStream("/Width 8 /Height 6 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                   std::string(48, 'y'))}}),
        document);
    ASSERT_TRUE(image);
    const PDFImageParameters parameters =
        image->GetImageParameters(PDFImageParameters::Create({50, 50}, false, true));
    // The request of 50 × 50 exceeds both the 4 × 4 image and its 8 × 6 mask. The answer is the
    // mask's size and not the request, so no detail of the mask is lost and nothing is enlarged
    // further.
    EXPECT_EQ(parameters.Size, (core::Size{8, 6}));
    EXPECT_FALSE(parameters.Scalable);
    // The image's rows are scaled to the mask's size.
    const PDFImageData data = image->GetImageData(parameters, true);
    ASSERT_TRUE(data.Data);
    // Colour with a soft mask comes as four bytes per pixel: 8 * 4 = 32 bytes per row, and 192
    // bytes for the 6 rows.
    EXPECT_EQ(data.Stride, 32);
    EXPECT_EQ(PDFImageDataCache::GetImageRaster(data).size(), 32u * 6);
  }

  // Sizes that are not positive, or past the decoded-stream ceiling, and masks that lead
  // back to their image give no pixels, never a hang or a huge allocation.
  const std::string limited = "/ColorSpace /DeviceGray /BitsPerComponent 8";
  // The sizes cover zero, a negative width, a product far beyond 32 bits, and 100000 × 100000,
  // which is 10,000,000,000 bytes of gray against a ceiling of 67,108,864.
  for (const std::string& entries :
       {"/Width 0 /Height 5 " + limited, "/Width -3 /Height 5 " + limited,
        "/Width 2147483647 /Height 2147483647 " + limited,
        "/Width 100000 /Height 100000 " + limited}) {
    PDFDocument document;
    const auto image = imageOf(ImagePage(10, 10, {{5, ImageStream(entries, "abc")}}), document);
    // Such an image is still read as an object, with its width and height as written. The refusal
    // comes when its pixels are asked for.
    ASSERT_TRUE(image);
    const PDFImageParameters parameters = image->GetImageParameters(
        PDFImageParameters::Create({image->GetWidth(), image->GetHeight()}, false, true));
    // The ceiling is shared by the whole process, so it is saved and put back in each round. The
    // check between the two calls is an EXPECT, because an ASSERT that failed would return with
    // the lowered ceiling left for later tests.
    const int64_t ceiling = MaxDecodedStreamSize();
    SetMaxDecodedStreamSize(64 << 20);
    EXPECT_FALSE(image->GetImageData(parameters, true).Data) << entries;
    SetMaxDecodedStreamSize(ceiling);
  }
  PDFDocument document;
  // Object 5 has 6 as its soft mask, while 6 names 5 as its own soft mask and itself as its mask.
  // Following those links would never end, so a mask has to be read without masks of its own.
  const auto looped = imageOf(
      ImagePage(10, 10,
                {{5, ImageStream("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                 "/SMask 6 0 R",
                                 "abcd")},
                 {6, ImageStream("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                 "/SMask 5 0 R /Mask 6 0 R",
                                 "efgh")}}),
      document);
  ASSERT_TRUE(looped);
  // This has to be an ASSERT, since the next two lines follow the pointer.
  ASSERT_TRUE(looped->SoftMask());
  EXPECT_FALSE(looped->SoftMask()->SoftMask());
  EXPECT_FALSE(looped->SoftMask()->Mask());
}

// A large JPEG drawn at a quarter of its size is decoded reduced by the JPEG's own scaling
// and scaled the rest of the way: the pixels come at the size asked for.
TEST(DocumentImages, LargeJpegsDecodeReduced) {
  // The picture is one plain colour, so scaling by any ratio must give that colour again and the
  // expected values need no resampling here. What differences remain come from the JPEG coding.
  const platform::imaging::Bitmap bitmap(400, 300, platform::imaging::MakeArgb(30, 140, 220));
  const std::vector<uint8_t> jpeg = platform::imaging::EncodeJpeg(bitmap, 95);
  PDFDocument document;
  test::LoadBytes(document,
                  ImagePage(10, 10,
                            {{5, ImageStream("/Width 400 /Height 300 /ColorSpace /DeviceRGB "
                                             "/BitsPerComponent 8 /Filter /DCTDecode",
                                             std::string(jpeg.begin(), jpeg.end()))}}));
  PDFDocumentRepository& repository = document.Repository();
  const auto image = repository.ImageDataStorage().GetOrRead(&repository, repository.GetObject(5));
  ASSERT_TRUE(image);
  // The image has 120,000 pixels, and the request is taken as the decode size. 400 / 90 and 300 /
  // 70 are both a little over 4, so a quarter, 100 × 75, is the furthest reduction by halves that
  // still covers the request.
  const PDFImageParameters parameters =
      image->GetImageParameters(PDFImageParameters::Create({90, 70}, false, true));
  EXPECT_EQ(parameters.Size, (core::Size{90, 70}));
  const PDFImageData data = image->GetImageData(parameters, false);
  ASSERT_TRUE(data.Data);
  EXPECT_EQ(data.Size, parameters.Size);
  const std::vector<uint8_t> raster = PDFImageDataCache::GetImageRaster(data);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) {
      // Without a mask a pixel is three bytes in the order R, G, B. The ASSERTs stop at the first
      // wrong pixel, where EXPECTs could report up to 6,300 of them.
      const uint8_t* p = raster.data() + size_t(y) * size_t(data.Stride) + size_t(x) * 3;
      ASSERT_NEAR(p[0], 30, 4);
      ASSERT_NEAR(p[1], 140, 4);
      ASSERT_NEAR(p[2], 220, 4);
    }
}

// The storage reads an object once, hands its decoded pixels out of the cache, and
// forgets them with the image.
TEST(DocumentImages, StorageReadsOnceAndCaches) {
  PDFDocument document;
  test::LoadBytes(document, ImagePage(10, 10,
                                      {{5, ImageStream("/Width 3 /Height 2 /ColorSpace /DeviceRGB "
                                                       "/BitsPerComponent 8",
                                                       Samples(3, 2, 3, 8))}}));
  PDFDocumentRepository& repository = document.Repository();
  PDFDocumentImageDataStorage& storage = repository.ImageDataStorage();
  // The storage is asked through a reference here and through the object itself in other tests; in
  // both cases the image is known by its object number.
  const Ref<PDFReference> reference = MakeRef<PDFReference>(5, 0);
  const auto first = storage.GetOrRead(&repository, reference.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Number(), 5);
  // The second read has to give the same image object and not an equal one, and the lookup by
  // number finds it as well without reading.
  EXPECT_EQ(storage.GetOrRead(&repository, reference.get()), first);
  EXPECT_EQ(storage.TryGetReference(5), first);
  EXPECT_EQ(storage.Count(), 1);
  const PDFImageParameters parameters = PDFImageParameters::Create({3, 2}, false, false);
  const PDFImageCacheItem item = storage.GetImage(first.get(), parameters);
  ASSERT_FALSE(item.IsNull());
  // The cache keeps the pixels, so whoever receives this item must not free them.
  EXPECT_FALSE(item.ShouldDispose);
  EXPECT_EQ(storage.CacheSize(), 2 * 12);  // rows of 9 bytes at a stride of 12
  // Equal data means that the second request was answered from the cache and not decoded anew.
  EXPECT_EQ(storage.GetImage(first.get(), parameters).Data, item.Data);
  // The image itself lives on through the reference held in this test. The item's pixels belong to
  // the cache that is emptied here, so the item is not used after this point.
  storage.Remove(first.get());
  EXPECT_EQ(storage.Count(), 0);
  EXPECT_EQ(storage.CacheSize(), 0);
  EXPECT_FALSE(storage.TryGetReference(5));
}

// The entries read and written back: colour keys clamped to the depth, the default decode
// array written out, a stencil mask's depth and space.
TEST(DocumentImages, EntriesReadAndWrittenBack) {
  const std::string size = "/Width 2 /Height 2 ";
  // At 4 bits the largest sample is 15, so a key of [3 40] becomes [3 15] and [-5 10] becomes [0
  // 10]. The stencil mask states neither depth nor colour space, yet has to report one bit, one
  // component and a space. The written text is looked for literally, so the order and spacing of
  // the entries count.
  const struct {
    const char* entries;
    int components;
    int bits;
    std::vector<DoubleRange> key;
    const char* written;
  } cases[] = {
      {"/ColorSpace /DeviceGray /BitsPerComponent 4 /Mask [-5 10]",
       1,
       4,
       {{0, 10}},
       "/Mask [0 10] /Decode [0 1]"},
      {"/ColorSpace /DeviceGray /BitsPerComponent 4 /Mask [3 40]",
       1,
       4,
       {{3, 15}},
       "/Mask [3 15] /Decode [0 1]"},
      {"/ColorSpace /DeviceRGB /BitsPerComponent 8", 3, 8, {}, "/Decode [0 1 0 1 0 1]"},
      {"/ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 0 1 1 0]",
       3,
       8,
       {},
       "/Decode [1 0 0 1 1 0]"},
      {"/ImageMask true", 1, 1, {}, "/ImageMask true /Decode [0 1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    PDFDocument document;
    test::LoadBytes(
        document,
        ImagePage(2, 2, {{5, ImageStream(size + c.entries, Samples(2, 2, c.components, c.bits))}}));
    PDFDocumentRepository& repository = document.Repository();
    const Ref<PDFDocumentImage> image =
        repository.ImageDataStorage().GetOrRead(&repository, repository.GetObject(5));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBitsPerComponent(), c.bits);
    EXPECT_EQ(image->ComponentCount(), c.components);
    EXPECT_EQ(image->GetColorKeyMask(), c.key);
    ASSERT_NE(image->ColorSpace(), nullptr);
    PDFWritingContext context;
    PDFWriterHelper helper(&context, nullptr);
    const Ref<PDFBase> value = image->CreateValue(helper);
    core::MemoryStream stream;
    {
      // The writer is gone before the stream's bytes are read, so the check does not depend on
      // when it passes them on.
      PDFWriter writer(&stream, false);
      value->Write(writer);
    }
    const std::string written(stream.Data().begin(), stream.Data().end());
    EXPECT_NE(written.find(c.written), std::string::npos) << written;
  }
}

// An inline image whose colour space names a resource: drawn as an image of that space,
// its pixels from the palette.
TEST(DocumentImages, InlineImageWithAResourceColourSpace) {
  // The sample bytes are 1 and 0, so the string needs its explicit length; otherwise it would end
  // before the second sample.
  const std::string content =
      "q 2 0 0 1 0 0 cm BI /W 2 /H 1 /CS /CS0 /BPC 8 ID " + std::string("\x01\x00", 2) + " EI Q";
  // The page is written out here because ImagePage gives its page no colour space resources, and
  // the name CS0 can be resolved just through them.
  const std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2 1] /Contents 4 0 R /Resources << "
       "/ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF000000FF00>] >> >> >>"},
      {4, test::StreamBody("", content)}};
  PDFDocument document;
  test::LoadBytes(document, test::ObjectsFile(objects));
  // The page and its commands belong to the document, so the image pointer found below is good
  // while the document lives.
  PDFCommandList& commands = document.Pages().GetPage(0)->GetPageData()->Commands();
  PDFDocumentImage* image = nullptr;
  for (int32_t i = 0; i < commands.Count(); ++i)
    if (auto* inline_ = dynamic_cast<PDFInlineImageCommand*>(commands.GetItem(i)))
      image = dynamic_cast<PDFDocumentImage*>(inline_->Image());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 2);
  EXPECT_EQ(image->ComponentCount(), 1);
  ASSERT_NE(image->ColorSpace(), nullptr);
  EXPECT_EQ(image->ColorSpace()->GetTypeName(), u"Indexed");
  const PDFImageData data =
      image->GetImageData(PDFImageParameters::Create({2, 1}, false, false), false);
  ASSERT_TRUE(data.Data);
  const std::vector<uint8_t> raster = PDFImageDataCache::GetImageRaster(data);
  // Guards the begin() + 6 below, which needs at least six bytes to be there.
  ASSERT_GE(raster.size(), 6u);
  // Index 1 is green, index 0 red, as RGB.
  EXPECT_EQ(std::vector<uint8_t>(raster.begin(), raster.begin() + 6),
            (std::vector<uint8_t>{0, 255, 0, 255, 0, 0}));
  test::RecordingInterpreter interpreter;
  commands.Execute(interpreter);
  // Executing the commands shows the interpreter a single image, so the inline image is drawn once
  // and not split or repeated.
  EXPECT_EQ(std::count(interpreter.Calls.begin(), interpreter.Calls.end(), "image"), 1);
}

// Platform pictures converted and written in a page: pdftoppm draws the pixels (alpha over
// white), a picture with alpha has a soft mask, and JPEG bytes pass unchanged.
TEST(DocumentImages, ConvertedPicturesDrawAsTheirPixels) {
  if (qv::test::FindProgram("pdftoppm").empty()) QV_PEER_MISSING() << "pdftoppm not installed";
  const qv::test::TempDir dir;
  const int w = 12, h = 7;
  platform::imaging::Bitmap bitmap(w, h);
  // The left six columns are opaque, and in the others alpha grows by row from 0 at the top to 240
  // at the bottom. The picture thus holds opaque, half transparent and wholly transparent pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bitmap.SetPixel(
          x, y,
          platform::imaging::MakeArgb(uint8_t(x * 20), uint8_t(y * 30), uint8_t(255 - x * 10),
                                      uint8_t(x < 6 ? 255 : 40 * y)));
  platform::graphics::Image withAlpha;
  withAlpha.SetBitmap(bitmap);
  platform::imaging::Bitmap opaqueBitmap = bitmap;
  // Setting the top byte makes each pixel opaque and leaves its colour alone, so this picture
  // differs from the first in alpha only.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) opaqueBitmap.SetPixel(x, y, bitmap.Pixel(x, y) | 0xFF000000u);
  platform::graphics::Image opaque;
  opaque.SetBitmap(opaqueBitmap);
  platform::graphics::Image jpeg;
  // Loading the encoded bytes gives a picture that carries both the JPEG data, which has to reach
  // the saved file, and the pixels decoded from it, which are the ones expected below.
  jpeg.LoadFromBytes(opaque.Encode(platform::graphics::ImageDataFormat::Jpeg));
  // A GIF's colour table with transparent pixels: indexes with a colour-key mask.
  platform::imaging::Bitmap keyedBitmap = opaqueBitmap;
  // Clears the diagonal. The height is smaller than the width, so y is also a valid column.
  for (int y = 0; y < h; ++y) keyedBitmap.SetPixel(y, y, 0);
  platform::graphics::Image keyed;
  keyed.SetBitmap(keyedBitmap);
  platform::graphics::Image gif;
  gif.LoadFromBytes(keyed.Encode(platform::graphics::ImageDataFormat::Gif));
  // The palette case means nothing unless the GIF was loaded with its colour table, so this is
  // settled first.
  ASSERT_GT(gif.PaletteSize(), 0);
  // The entry is text that has to appear in the saved file and shows which way the picture was
  // converted. The palette case allows no difference at all, since indexes and a colour key lose
  // nothing.
  const struct {
    const char* name;
    const platform::graphics::Image* picture;
    bool softMask;
    int tolerance;
    const char* entry;
  } cases[] = {{"alpha", &withAlpha, true, 2, "/DeviceRGB"},
               {"opaque", &opaque, false, 2, "/Predictor 12"},
               {"jpeg", &jpeg, false, 2, "/DCTDecode"},
               {"palette", &gif, false, 0, "/Mask ["}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFDocument document;
    // The document starts with a one-sample image as object 5, just so that its content already
    // draws /Im0. The converted picture takes over that name below.
    test::LoadBytes(document, ImagePage(w, h,
                                        {{5, ImageStream("/Width 1 /Height 1 /ColorSpace "
                                                         "/DeviceGray /BitsPerComponent 8",
                                                         "x")}}));
    const Ref<PDFDocumentImage> image = document.Repository().CreateImage(*c.picture);
    EXPECT_EQ(image->SoftMask() != nullptr, c.softMask);
    // The new image gets a number of its own beyond the objects of the file, and the storage knows
    // it under that number at once.
    ASSERT_GT(image->Number(), 5);
    EXPECT_EQ(document.Repository().ImageDataStorage().TryGetReference(image->Number()), image);
    // The image goes under the name the content stream draws, so the page shows it without any
    // change to its content.
    document.Pages().GetPage(0)->GetResources()->XObjects().Add(u"Im0", image.get());
    const std::string saved = test::SaveModel(document);
    EXPECT_EQ(saved.find("/SMask") != std::string::npos, c.softMask);
    EXPECT_NE(saved.find(c.entry), std::string::npos);
    EXPECT_EQ(saved.find("/Indexed") != std::string::npos, c.picture == &gif);
    // The JPEG bytes have to be found as one unbroken run, which they would not be if the picture
    // were encoded again or wrapped in another filter.
    if (c.picture == &jpeg) {
      const std::vector<uint8_t>& bytes = jpeg.Data();
      EXPECT_NE(saved.find(std::string(bytes.begin(), bytes.end())), std::string::npos);
    }
    // The expected pixels: the picture's own (the JPEG's as decoded) over white.
    const platform::imaging::Bitmap& pixels = c.picture->Pixels();
    std::vector<uint8_t> expected;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t p = pixels.Pixel(x, y);
        const int alpha = int(p >> 24);
        // Pixels are packed with alpha in the top byte, then red, green and blue, so these shifts
        // give R, G, B. At x = 6, y = 1 red is 120 and alpha 40, which over white is (4800 + 54825
        // + 127) / 255 = 234.
        for (const int shift : {16, 8, 0}) {
          const int value = int((p >> shift) & 0xFF);
          expected.push_back(uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255));
        }
      }
    const std::vector<uint8_t> peer = PeerPixels(dir, saved, w, h);
    size_t at = 0;
    EXPECT_LE(Distance(expected, peer, at), c.tolerance) << "at pixel " << at / 3;
  }
}

// New images written inline in a page's content: pdftoppm draws their pixels, and the
// content parses back to inline images of the same pixels.
TEST(DocumentImages, NewImagesWrittenInline) {
  if (qv::test::FindProgram("pdftoppm").empty()) QV_PEER_MISSING() << "pdftoppm not installed";
  const qv::test::TempDir dir;
  const int w = 9, h = 5;
  platform::imaging::Bitmap bitmap(w, h);
  // Each position has its own pair of red and green, so the 45 pixels are 45 different colours.
  // The GIF's palette therefore runs to index 44, the number expected in the palette case, and 45
  // colours fit a GIF without loss.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bitmap.SetPixel(x, y,
                      platform::imaging::MakeArgb(uint8_t(x * 25), uint8_t(y * 50),
                                                  uint8_t(x == y ? 255 : 9), 255));
  platform::graphics::Image rgb;
  rgb.SetBitmap(bitmap);
  platform::graphics::Image gif;
  gif.LoadFromBytes(rgb.Encode(platform::graphics::ImageDataFormat::Gif));
  platform::graphics::Image jpeg;
  jpeg.LoadFromBytes(rgb.Encode(platform::graphics::ImageDataFormat::Jpeg));
  // The third case gives the command a colour space name, yet expects the device space in its
  // short form, so the name does not replace a space that can be written directly.
  const struct {
    const char* name;
    const platform::graphics::Image* picture;
    const char16_t* colorSpaceName;
    const char* entries;
    int tolerance;
  } cases[] = {
      {"predicted RGB", &rgb, u"", "/CS /RGB /W 9 /H 5 /BPC 8 /D [0 1 0 1 0 1] /F /Fl /DP", 0},
      {"palette", &gif, u"", "/CS [/I /RGB 44 <", 0},
      {"named space", &rgb, u"CS0", "/CS /RGB", 0},
      {"jpeg", &jpeg, u"", "/F /DCT", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<PDFDocumentImage> image = PDFDocumentImage::Convert(*c.picture);
    PDFCommandList list;
    // The command shares the image through its own reference, so the image is still there for the
    // comparison at the end.
    list.Add(new PDFInlineImageCommand(Ref<PDFObject>(image.get()), c.colorSpaceName));
    const PDFBytesArray bytes = list.ToByteArray(&PDFWritingContext::GetDefault());
    const std::string inlineImage(bytes.begin(), bytes.end());
    EXPECT_NE(inlineImage.find(c.entries), std::string::npos) << inlineImage.substr(0, 200);
    // The Q follows the image's bytes directly, so these have to end in white space after EI;
    // otherwise the two operators would run together.
    const std::string content =
        "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm\n" + inlineImage + "Q";
    const std::string pdf =
        test::ObjectsFile({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                           {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                           {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(w) +
                                   " " + std::to_string(h) + "] /Contents 4 0 R >>"},
                           {4, test::StreamBody("", content)}});
    std::vector<uint8_t> expected;
    const platform::imaging::Bitmap& pixels = c.picture->Pixels();
    // No blending is needed here, since every pixel of the source has alpha 255.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (const int shift : {16, 8, 0}) expected.push_back(uint8_t(pixels.Pixel(x, y) >> shift));
    size_t at = 0;
    EXPECT_LE(Distance(expected, PeerPixels(dir, pdf, w, h), at), c.tolerance)
        << "at pixel " << at / 3;
    // Parsed back, the inline image has the pixels of the image written.
    PDFCommandList again;
    // Just the bytes of the image are parsed, without the q, cm and Q put around them for the
    // page, so exactly one command must come out.
    again.Parse({bytes.data(), bytes.size()}, nullptr, nullptr);
    ASSERT_EQ(again.Count(), 1);
    auto* command = dynamic_cast<PDFInlineImageCommand*>(again.GetItem(0));
    ASSERT_NE(command, nullptr);
    auto* read = dynamic_cast<PDFDocumentImage*>(command->Image());
    ASSERT_NE(read, nullptr);
    // The comparison is with the image that was written and not with the picture it came from.
    // Both sides decode the same data, so even the JPEG case has to match exactly.
    const platform::imaging::Bitmap written = image->GetAsBitmap();
    const platform::imaging::Bitmap reread = read->GetAsBitmap();
    ASSERT_EQ(reread.Width(), w);
    ASSERT_EQ(reread.Height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(reread.Pixel(x, y), written.Pixel(x, y));
  }
}

// Two images naming one soft mask share its image, so a save writes it once.
TEST(DocumentImages, SharedSoftMaskIsOneImage) {
  const std::string size = "/Width 2 /Height 2 ";
  PDFDocument document;
  test::LoadBytes(
      document,
      ImagePage(2, 2,
                {{5, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 6 0 R",
                                 Samples(2, 2, 1, 8))},
                 {6, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                 Samples(2, 2, 1, 8, 1))},
                 {7, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 6 0 R",
                                 Samples(2, 2, 1, 8, 2))}}));
  // The page draws object 5 alone, and object 7 is reached by its number. What matters is that
  // both name object 6 as their soft mask.
  PDFDocumentRepository& repository = document.Repository();
  PDFDocumentImageDataStorage& storage = repository.ImageDataStorage();
  const Ref<PDFDocumentImage> first = storage.GetOrRead(&repository, repository.GetObject(5));
  const Ref<PDFDocumentImage> second = storage.GetOrRead(&repository, repository.GetObject(7));
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->SoftMask(), nullptr);
  // This compares pointers: the two images have to share one mask object, the same one the storage
  // holds under number 6.
  EXPECT_EQ(first->SoftMask(), second->SoftMask());
  EXPECT_EQ(storage.TryGetReference(6).get(), first->SoftMask());
}

// Whole images as bitmaps: colours, a soft mask's alpha, a stencil mask's paint.
TEST(DocumentImages, AsBitmaps) {
  const std::string size = "/Width 2 /Height 1 ";
  // The pixels are written as alpha, red, green, blue. In the soft mask case the second pixel
  // keeps its gray of 0x20 beside an alpha of 0x40, so colours are not multiplied by alpha. The
  // stencil byte 0x40 holds the samples 0 and 1: the first is painted opaque black, the second
  // left clear.
  const struct {
    const char* name;
    std::map<int, std::string> objects;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"rgb",
       {{5, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 8",
                        std::string("\xFF\x00\x00\x00\x80\xFF", 6))}},
       {0xFFFF0000u, 0xFF0080FFu}},
      {"soft mask",
       {{5, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 6 0 R",
                        std::string("\x10\x20", 2))},
        {6, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8",
                        std::string("\xFF\x40", 2))}},
       {0xFF101010u, 0x40202020u}},
      // Sample 0 paints.
      {"stencil",
       {{5, ImageStream(size + "/ImageMask true", std::string("\x40", 1))}},
       {0xFF000000u, 0x00000000u}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFDocument document;
    test::LoadBytes(document, ImagePage(2, 1, c.objects));
    PDFDocumentRepository& repository = document.Repository();
    const Ref<PDFDocumentImage> image =
        repository.ImageDataStorage().GetOrRead(&repository, repository.GetObject(5));
    ASSERT_TRUE(image);
    const platform::imaging::Bitmap bitmap = image->GetAsBitmap();
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_EQ(bitmap.Height(), 1);
    for (int x = 0; x < 2; ++x) {
      const uint32_t got = bitmap.Pixel(x, 0);
      const uint32_t want = c.pixels[size_t(x)];
      // Each channel is compared by itself, because a difference of 1 in a high byte would look
      // enormous in the whole packed number.
      for (const int shift : {24, 16, 8, 0})
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 2)
            << "pixel " << x << " shift " << shift;
    }
  }
}

// pdfimages' listing without the object numbers, which a save renumbers, and the bytes
// of every image it extracts.
struct ImageListing {
  // One line per image in the order of the listing, which the comparison of two listings depends
  // on.
  std::vector<std::string> Rows;
  // The bytes are preceded by the file's extension, so the same image extracted in another format
  // counts as a difference.
  std::vector<std::string> Files;
};

// The name goes into every file written here. Calls that share a directory need different names,
// or files left by one would be counted in the next.
ImageListing ListImages(const qv::test::TempDir& dir, const std::string& name,
                        const std::string& pdf) {
  const std::string path = core::U8(dir.File(core::U16(name + ".pdf")));
  PDFUtils::SaveToFile(core::U16(path),
                       std::span(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size()));
  ImageListing listing;
  std::string output;
  EXPECT_EQ(qv::test::RunProgram({"pdfimages", "-list", path}, output), 0) << output;
  std::istringstream lines(output);
  std::string line;
  for (int i = 0; std::getline(lines, line); ++i) {
    // The first two lines are the column headings and the dashes under them.
    if (i < 2) continue;
    // page num type width height color comp bpc enc interp object ID ...
    std::istringstream fields(line);
    std::vector<std::string> f(std::istream_iterator<std::string>(fields), {});
    // A row with fewer fields would be read past its end below, and is passed over. Field 1, the
    // running number of the image, is left out along with the object numbers.
    if (f.size() < 12) continue;
    listing.Rows.push_back(f[0] + " " + f[2] + " " + f[3] + " " + f[4] + " " + f[5] + " " + f[6] +
                           " " + f[7] + " " + f[8] + " " + f[9]);
  }
  const std::string root = core::U8(dir.File(core::U16(name + "-img")));
  EXPECT_EQ(qv::test::RunProgram({"pdfimages", "-all", path, root}, output), 0) << output;
  // The files are numbered from 000 without gaps, and each number is tried with every extension.
  // The scan ends at the first number that has no file, so it relies on ReadFile giving an empty
  // string for a missing one.
  for (int i = 0;; ++i) {
    bool found = false;
    for (const char* extension : {"png", "jpg", "pbm", "pgm", "ppm", "tif", "jp2", "ccitt"}) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, "-%03d.%s", i, extension);
      const std::string file = qv::test::ReadFile(core::U16(root + suffix));
      if (file.empty()) continue;
      listing.Files.push_back(std::string(extension) + ":" + file);
      found = true;
    }
    if (!found) break;
  }
  return listing;
}

// Images read from LibreOffice's file and from a page of every kind of image, written
// back through the document writer: pdfimages lists and extracts the same images, and
// qpdf finds the file sound.
TEST(DocumentImages, WrittenBackAsPdfimagesListsThem) {
  for (const char* tool : {"pdfimages", "qpdf"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  const qv::test::TempDir dir;
  const std::string size = "/Width 13 /Height 9 ";
  // The page lists more images: a colour key, a mask image, a stencil mask.
  const std::string extra = "/Im1 7 0 R /Im2 8 0 R /Im3 10 0 R";
  // Between them the objects hold a soft mask with a matte, a colour key reaching past the 4-bit
  // range, an explicit mask with an inverted decode, and a plain stencil. Objects 6 and 9 are
  // reached through their images, and the others are named by the page.
  std::map<int, std::string> objects = {
      {5, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R "
                             "/Interpolate true /Intent /Perceptual",
                      Samples(13, 9, 3, 8))},
      {6, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8 /Matte [0.2 0.5 1]",
                      Samples(13, 9, 1, 8, 5))},
      {7, ImageStream(size + "/ColorSpace /DeviceRGB /BitsPerComponent 4 /Mask [0 3 2 9 -5 20]",
                      Samples(13, 9, 3, 4))},
      {8, ImageStream(size + "/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask 9 0 R",
                      Samples(13, 9, 1, 8))},
      {9, ImageStream(size + "/ImageMask true /Decode [1 0]", Samples(13, 9, 1, 1, 3))},
      {10, ImageStream(size + "/ImageMask true", Samples(13, 9, 1, 1, 7))},
  };
  std::string page = ImagePage(13, 9, objects);
  // The counts 10 and 7 are the exact lengths of the texts replaced, and have to change with them.
  // Both texts must be present, since replace throws when find gives npos.
  page.replace(page.find("/Im0 5 0 R"), 10, "/Im0 5 0 R " + extra);
  page.replace(page.find("/Im0 Do"), 7, "/Im0 Do /Im1 Do /Im2 Do /Im3 Do");
  // Compressed by qpdf, so the filters and their parameters are written back too.
  const std::string in = core::U8(dir.File(u"kinds-in.pdf"));
  const std::string out = core::U8(dir.File(u"kinds-out.pdf"));
  PDFUtils::SaveToFile(core::U16(in),
                       std::span(reinterpret_cast<const uint8_t*>(page.data()), page.size()));
  std::string log;
  const int status = qv::test::RunProgram(
      {"qpdf", "--compress-streams=y", "--object-streams=generate", in, out}, log);
  // The replacements lengthen objects 3 and 4 after the offsets and the stream length were
  // written, so qpdf has to rebuild them. It then ends with 3, its status for success with
  // warnings, which is accepted beside 0.
  ASSERT_TRUE(status == 0 || status == 3) << log;
  const struct {
    const char* name;
    std::string pdf;
  } files[] = {{"libreoffice", test::LibreOfficeFixture()},
               {"kinds", qv::test::ReadFile(core::U16(out))}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    ASSERT_FALSE(file.pdf.empty());
    PDFDocument document;
    test::LoadBytes(document, file.pdf);
    // Every image the pages name is an image XObject of the repository.
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      PDFResources* resources = document.Pages().GetPage(i)->GetResources();
      ASSERT_NE(resources, nullptr);
      int images = 0;
      resources->XObjects().Enum([&](const core::String&, PDFObject* object) {
        if (dynamic_cast<PDFDocumentImage*>(object)) ++images;
      });
      EXPECT_GT(images, 0) << "page " << i;
    }
    const std::string saved = test::SaveModel(document);
    const ImageListing before = ListImages(dir, std::string(file.name) + "-before", file.pdf);
    const ImageListing after = ListImages(dir, std::string(file.name) + "-after", saved);
    EXPECT_FALSE(before.Rows.empty());
    // As many files as rows means that every listed image was extracted, so the comparison of the
    // files below passes over none.
    EXPECT_EQ(before.Files.size(), before.Rows.size());
    EXPECT_EQ(after.Rows, before.Rows);
    EXPECT_EQ(after.Files.size(), before.Files.size());
    // The vectors are compared inside EXPECT_TRUE, so a failure does not print the binary contents
    // of the files.
    EXPECT_TRUE(after.Files == before.Files);
    // This file was written by the second ListImages call, so the check has to come after it.
    const std::string path = core::U8(dir.File(core::U16(std::string(file.name) + "-after.pdf")));
    EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  }
}

}  // namespace document_images_test
}  // namespace qv::pdf
