// PDF images at scale: a 10-megapixel Separation image through a type 4 tint transform,
// a 20,000 × 20,000 one-bit image reduced to 1,000 × 1,000, 10,000 × 10,000 RGB and CMYK
// JPEGs decoded and reduced to 1,000 × 1,000, an 8,192 × 8,192 JPEG 2000 of 1,024-pixel
// tiles decoded by tile rows, each with every row pulled; 1,000 images through the
// document's 300 MiB image storage; beside pdftoppm -r 96 of one-page PDFs showing the
// Separation image, the one-bit image, the JPEGs and the JPEG 2000 at those sizes, in the
// same run.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/scanned_jbig2.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/image_storage.h"
#include "pdf/objects/image_scanline.h"
#include "platform/imaging/jbig2.h"
#include "platform/imaging/jpeg2000.h"
#include "tests/support/run_program.h"

namespace qv::pdf {
namespace {

// For a tint t the program leaves 0.3t, 0.9t and 1 - t on the stack, which are the red, green and
// blue of the alternate space. A tint of 0.5 gives 0.15, 0.45 and 0.5. Each step is calculated per
// sample, so this is the cost that the Separation benchmarks carry.
const char kTintProgram[] = "{ dup 0.3 mul exch dup 0.9 mul exch 1 exch sub }";

// A document whose object 3 is the space (object 4 its tint transform).
struct BenchSpaceDocument {
  // Declared ahead of the space, so it is destroyed after it: the space is read through this
  // document's repository.
  PDFDocument document;
  Ref<PDFCustomColorSpace> space;

  BenchSpaceDocument() {
    const std::string program = kTintProgram;
    // A map is walked in ascending key order, so the objects land in the file as 1 to 4, matching
    // the order of the cross-reference entries written below.
    const std::map<int, std::string> objects = {
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
        {3, "[/Separation /Spot /DeviceRGB 4 0 R]"},
        {4, "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] /Length " +
                std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream"}};
    std::string pdf = "%PDF-1.7\n";
    std::map<int, size_t> offsets;
    for (const auto& [number, body] : objects) {
      offsets[number] = pdf.size();
      pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The 5 is the four objects plus the free entry 0. Another object means changing it here, in
    // the loop bound and in /Size.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (int n = 1; n < 5; ++n) {
      char line[32];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
      pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    core::MemoryStream stream(pdf.data(), pdf.size());
    document.LoadFromStream(stream);
    // The result can be null when the space is not read, which the benchmark checks before it uses
    // the holder.
    space = CreateColorSpace(&document.Repository(), document.Repository().GetObject(3), nullptr);
  }
};

int32_t SeparationSide() {
  return bench::Scaled32(3163, 3);  // 3,163² ≈ 10 MP; a short run takes a ninth
}

// One byte per sample, worked out from the index alone, so this library and pdftoppm get the same
// picture. The factor 7 steps through the byte values along a row, and the division moves the
// pattern on by one after 3,163 samples, a full-size row: sample 3163 is (22141 + 1) % 256 = 126.
PDFBytesArray SeparationSamples(int32_t side) {
  PDFBytesArray samples(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint8_t>((i * 7 + i / 3163) % 256);
  return samples;
}

// Width and height are those of the result, not of the source image, so a reducing caller passes
// its target size. The row buffer follows the result's component count, one byte each: 1,000 RGB
// pixels need 3,000 bytes. Pulling the rows matters because work that a source puts off until a
// row is asked for would otherwise go unmeasured.
void PullAll(const PDFScanlineTransformationResult& result, int32_t width, int32_t height) {
  std::vector<uint8_t> row(static_cast<size_t>(width) *
                           static_cast<size_t>(result.ScanlineSource->ComponentCount()));
  for (int32_t y = 0; y < height; ++y) result.ScanlineSource->GetNextScanline(row);
  benchmark::DoNotOptimize(row.data());
}

void BM_SeparationImageType4TenMegapixels(benchmark::State& state) {
  BenchSpaceDocument holder;
  if (!holder.space) return state.SkipWithError("the space did not read");
  const int32_t side = SeparationSide();
  const PDFBytesArray samples = SeparationSamples(side);
  for (auto _ : state) {
    PDFImageRowsInfo info;
    // Equal sizes ask for no scaling, which leaves the colour conversion as the work measured.
    info.ImageSize = info.Size = {side, side};
    const PDFScanlineTransformationResult result = holder.space->TransformImage(
        std::make_shared<PDFCommonImageScanlineSource>(samples, side, 1, 8), info);
    PullAll(result, side, side);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_SeparationImageType4TenMegapixels)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneBitImageReducedToThousand(benchmark::State& state) {
  const int32_t side = bench::Scaled32(20000, 10);
  const int32_t target = std::max(side / 20, 1);
  // Each row is padded to whole bytes: 20,000 pixels take 2,500 bytes, and a side of 2,001 would
  // take 251.
  PDFBytesArray samples(static_cast<size_t>((side + 7) / 8) * static_cast<size_t>(side));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37);
  const Ref<PDFCustomColorSpace> gray = MakeRef<PDFGrayDeviceColorSpace>();
  for (auto _ : state) {
    PDFImageRowsInfo info;
    // Has to agree with the bit depth given to the scanline source below, its last argument.
    info.BitsPerComponent = 1;
    info.ImageSize = {side, side};
    info.Size = {target, target};
    const PDFScanlineTransformationResult result = gray->TransformImage(
        std::make_shared<PDFCommonImageScanlineSource>(samples, side, 1, 1), info);
    PullAll(result, target, target);
  }
  // Counts source pixels, not the far fewer that come out, so the rate says how fast the input is
  // consumed.
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_OneBitImageReducedToThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: pdftoppm -r 96 of a page the Separation image fills.
void BM_PdftoppmOfTheSeparationImage(benchmark::State& state) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm of the image");
  // An empty path means there is no peer to run, so the benchmark ends before it builds the
  // samples and the file.
  if (pdftoppm.empty()) return;
  const int32_t side = SeparationSide();
  const PDFBytesArray samples = SeparationSamples(side);
  const std::string program = kTintProgram;
  // The side is part of the name, so a short run and a full run keep separate files.
  const std::string file =
      bench::BenchDataFolder() + "/separation_" + std::to_string(side) + ".pdf";
  {
    // An image is drawn into the unit square, so the matrix stretches it to side by side points
    // and fills the MediaBox below.
    const std::string content =
        "q " + std::to_string(side) + " 0 0 " + std::to_string(side) + " 0 0 cm /Im Do Q";
    // Position i holds object i + 1, and the bodies refer to each other by those numbers (contents
    // 4, image 5, tint transform 6), so entries must not be reordered or inserted without changing
    // the references.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(side) + " " +
            std::to_string(side) + "] /Contents 4 0 R /Resources << /XObject << /Im 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
            std::to_string(side) +
            " /BitsPerComponent 8 /ColorSpace [/Separation /Spot /DeviceRGB 6 0 R] /Length " +
            std::to_string(samples.size()) + " >>\nstream\n" +
            std::string(samples.begin(), samples.end()) + "\nendstream",
        "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] /Length " +
            std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream"};
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
      offsets.push_back(pdf.size());
      pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 7\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
      char line[32];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      pdf += line;
    }
    pdf += "trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // pdftoppm opens it. The enclosing block then frees the large strings before the timing
    // starts.
    std::ofstream(file, std::ios::binary) << pdf;
  }
  // Each iteration starts a new process, so the time includes its start, the reading of the file
  // and the writing of the picture. Wall time is the figure to compare, since the CPU time of the
  // benchmark does not include the child process. With -singlefile no page number is added to the
  // output name, so iterations overwrite one picture.
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdftoppm, "-r", "96", "-singlefile", file, file + "-out"}, log);
  }
}
BENCHMARK(BM_PdftoppmOfTheSeparationImage)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- JPEG and JPEG 2000 ------------------------------------------------------------------

// A PDF of the objects, numbered from 1.
std::string BenchPdf(const std::vector<std::string>& objects) {
  // The trailer names object 1 as the root, so the first string must be the catalog. References
  // inside the strings are the callers' concern: they count on position i becoming object i + 1.
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // One more than the objects given, for the free entry 0 that heads the table.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A one-page PDF whose page of `points` square shows the image (its dictionary entries
// and data) over the whole page; written once into the bench data folder.
std::string ImagePagePdf(const std::string& name, const std::string& entries,
                         const std::vector<uint8_t>& data, double points) {
  const std::string file = bench::BenchDataFolder() + "/" + name + ".pdf";
  // A file is reused by its name alone, so the name has to tell apart whatever changes the
  // content, such as kind and size. After a change to how the pixels are made, an existing file
  // would still be the one shown.
  if (std::filesystem::exists(file)) return file;
  // std::to_string writes a double with six decimals, so 750 becomes 750.000000, which PDF accepts
  // as a real number.
  const std::string side = std::to_string(points);
  const std::string content = "q " + side + " 0 0 " + side + " 0 0 cm /Im Do Q";
  const std::string pdf = BenchPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + side + " " + side +
           "] /Contents 4 0 R /Resources << /XObject << /Im 5 0 R >> >> >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /XObject /Subtype /Image " + entries + " /Length " + std::to_string(data.size()) +
           " >>\nstream\n" + std::string(data.begin(), data.end()) + "\nendstream"});
  std::ofstream(file, std::ios::binary) << pdf;
  return file;
}

// A JPEG of side × side pixels in smooth gradients, written row by row: RGB, or CMYK with
// the Adobe segment. Made once per kind and size.
const std::vector<uint8_t>& BenchJpeg(int32_t side, bool cmyk) {
  // References to map entries stay valid when others are added, so the returned reference can be
  // kept while the other kind or size is made.
  static std::map<std::pair<int32_t, bool>, std::vector<uint8_t>> made;
  // Looking up a new key creates an empty entry, and emptiness is the sign that the JPEG has still
  // to be made.
  std::vector<uint8_t>& jpeg = made[{side, cmyk}];
  if (!jpeg.empty()) return jpeg;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before jpeg_create_compress, which already reports through
  // it. The standard handler ends the program on a fatal error, so there is no failure path below.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, the library allocates and enlarges the memory itself. The pointer
  // and the size can be relied on once jpeg_finish_compress has run.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(side);
  info.image_height = JDIMENSION(side);
  info.input_components = cmyk ? 4 : 3;
  // Must be set before jpeg_set_defaults, which derives the file's own colour space from it: YCbCr
  // for RGB input, and CMYK with the Adobe marker for CMYK input.
  info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  // Comes after the defaults, which would put the quality back to their own value.
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(side) * size_t(info.input_components));
  // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own and the
  // value doubles as the row number.
  while (info.next_scanline < info.image_height) {
    const uint32_t y = info.next_scanline;
    // Component c rises c + 1 times as fast along x and starts 50 higher than the one before; the
    // mask wraps the sum into a byte. At x 400, y 300, component 1 gets 20 + 10 + 50 = 80.
    for (int32_t x = 0; x < side; ++x)
      for (int c = 0; c < info.input_components; ++c)
        row[size_t(x) * size_t(info.input_components) + size_t(c)] =
            static_cast<uint8_t>((x * (c + 1) / 40 + y / 30 + c * 50) & 255);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the buffer is freed. It belongs to the caller, so it needs
  // free of its own: jpeg_destroy_compress does not release it.
  jpeg.assign(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return jpeg;
}

// Stands in for a document's image and tells the decoder the size and component count of the JPEG.
// The caller fills in the fields to match the encoded data; the depth is fixed at 8 bits and no
// soft mask is announced.
struct BenchImage : IPDFDocumentImage {
  int32_t width = 0, height = 0, components = 3;
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  int32_t GetBitsPerComponent() const override { return 8; }
  int32_t ComponentCount() const override { return components; }
  bool HasSMaskInData() const override { return false; }
};

int32_t JpegSide() {
  return bench::Scaled32(10000, 10);
}

void DecodeAndReduceJpeg(benchmark::State& state, bool cmyk) {
  const int32_t side = JpegSide();
  const int32_t target = std::max(side / 10, 1);
  // Fetched ahead of the loop, so encoding stays out of the time, and the peer benchmark of the
  // same kind reuses the result.
  const std::vector<uint8_t>& jpeg = BenchJpeg(side, cmyk);
  BenchImage image;
  image.width = image.height = side;
  image.components = cmyk ? 4 : 3;
  // Both branches are converted to the base reference because the two device spaces have different
  // types, which the conditional operator could not unite.
  const Ref<PDFCustomColorSpace> space =
      cmyk ? Ref<PDFCustomColorSpace>(MakeRef<PDFCMYKDeviceColorSpace>())
           : Ref<PDFCustomColorSpace>(MakeRef<PDFRGBDeviceColorSpace>());
  for (auto _ : state) {
    // Decoded reduced by the JPEG's own scaling, as the document image does.
    PDFImageRowsInfo info;
    // ImageSize is not set here. It is handed to the decoder call as the last argument, and info
    // goes on to TransformImage afterwards, so the two calls have to stay in this order.
    info.Size = {target, target};
    PDFImageScanlineSourcePtr rows = PDFDCTDecoder::CreateReducedScanlineSource(
        jpeg, image, image.components, info.Size, info.ImageSize);
    const PDFScanlineTransformationResult result = space->TransformImage(rows, info);
    PullAll(result, target, target);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}

void BM_RgbJpegTenThousandReducedToThousand(benchmark::State& state) {
  DecodeAndReduceJpeg(state, false);
}
BENCHMARK(BM_RgbJpegTenThousandReducedToThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CmykJpegTenThousandReducedToThousand(benchmark::State& state) {
  DecodeAndReduceJpeg(state, true);
}
BENCHMARK(BM_CmykJpegTenThousandReducedToThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

void PdftoppmOfJpeg(benchmark::State& state, bool cmyk) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm of the JPEG");
  if (pdftoppm.empty()) return;
  // The page is side / 10 * 0.75 points wide: 10,000 pixels give 750 points, and 750 * 96 / 72 is
  // 1,000 pixels, the same target as the in-process benchmark.
  const int32_t side = JpegSide();
  // At 96 dots per inch the page is a tenth of the image's pixels wide.
  const std::string file =
      ImagePagePdf(std::string(cmyk ? "jpeg_cmyk_" : "jpeg_rgb_") + std::to_string(side),
                   "/Width " + std::to_string(side) + " /Height " + std::to_string(side) +
                       " /BitsPerComponent 8 /ColorSpace " + (cmyk ? "/DeviceCMYK" : "/DeviceRGB") +
                       " /Filter /DCTDecode",
                   BenchJpeg(side, cmyk), side / 10 * 0.75);
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdftoppm, "-r", "96", "-singlefile", file, file + "-out"}, log);
  }
}

void BM_PdftoppmOfTheRgbJpeg(benchmark::State& state) {
  PdftoppmOfJpeg(state, false);
}
BENCHMARK(BM_PdftoppmOfTheRgbJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdftoppmOfTheCmykJpeg(benchmark::State& state) {
  PdftoppmOfJpeg(state, true);
}
BENCHMARK(BM_PdftoppmOfTheCmykJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

// An RGB JPEG 2000 of 1,024-pixel tiles made by opj_compress once; empty without it.
std::vector<uint8_t> BenchJpeg2000(int32_t side) {
  const std::string folder = bench::BenchDataFolder();
  const std::string file = folder + "/tiled_" + std::to_string(side) + ".j2k";
  // The tool is needed just for the first run of a size; with the file present it is not looked
  // for.
  if (!std::filesystem::exists(file)) {
    if (test::FindProgram("opj_compress").empty()) return {};
    const std::string ppm = folder + "/tiled_" + std::to_string(side) + ".ppm";
    {
      // The block closes the stream, so the picture is fully written before opj_compress reads it.
      std::ofstream out(ppm, std::ios::binary);
      out << "P6\n" << side << " " << side << "\n255\n";
      std::vector<char> row(static_cast<size_t>(side) * 3);
      for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x)
          for (int c = 0; c < 3; ++c)
            row[size_t(x) * 3 + size_t(c)] = static_cast<char>((x * (c + 1) / 32 + y / 24) & 255);
        out.write(row.data(), std::streamsize(row.size()));
      }
    }
    // A tile is no larger than the image. The full side of 8,192 gives 8 by 8 tiles, while a side
    // of 1,024 gives one.
    const int32_t tile = std::min(side, 1024);
    std::string log;
    // The ratio after -r asks for about a twentieth of the raw size, and the .j2k ending of the
    // output makes it a bare codestream.
    test::RunProgram({"opj_compress", "-i", ppm, "-o", file, "-t",
                      std::to_string(tile) + "," + std::to_string(tile), "-r", "20"},
                     log);
    // The raw picture is some 192 MiB at full size and has served its purpose.
    std::filesystem::remove(ppm);
  }
  // If the file could not be made, the stream fails to open and the iterators yield an empty
  // vector, which the decoding benchmark treats as no data.
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int32_t Jpeg2000Side() {
  return bench::Scaled32(8192, 8);
}

void BM_TiledJpeg2000ByTileRows(benchmark::State& state) {
  const int32_t side = Jpeg2000Side();
  const std::vector<uint8_t> data = BenchJpeg2000(side);
  if (data.empty()) {
    state.SkipWithError("opj_compress is not installed");
    // The loop body does not run once an error has been set; it is there to step through the state
    // as the library expects.
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    // A new decoder for each iteration makes each one start from the compressed bytes. The source
    // is wrapped as a result without a colour space, so decoding alone is measured.
    const auto source = std::make_shared<PDFJPXImageScanlineSource>(
        std::make_shared<const platform::imaging::Jpeg2000TileDecoder>(data));
    PullAll(PDFScanlineTransformationResult(source), source->Width(), source->Height());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_TiledJpeg2000ByTileRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdftoppmOfTheJpeg2000(benchmark::State& state) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm of the JPEG 2000");
  if (pdftoppm.empty()) return;
  const int32_t side = Jpeg2000Side();
  const std::vector<uint8_t> data = BenchJpeg2000(side);
  // One pixel per sample at 96 dots per inch.
  const std::string file =
      ImagePagePdf("jpx_" + std::to_string(side),
                   "/Width " + std::to_string(side) + " /Height " + std::to_string(side) +
                       " /ColorSpace /DeviceRGB /Filter /JPXDecode",
                   data, side * 0.75);
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdftoppm, "-r", "96", "-singlefile", file, file + "-out"}, log);
  }
}
BENCHMARK(BM_PdftoppmOfTheJpeg2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A scanned A4 page at 300 dpi as JBIG2 (a generic region, or text of symbols): decoded to
// its page bitmap, and pdftoppm -r 96 of a square page as wide as the image in pixels.
const std::vector<uint8_t>& BenchJbig2(bool text) {
  static std::map<bool, std::vector<uint8_t>> made;
  std::vector<uint8_t>& data = made[text];
  if (data.empty())
    data = bench::ScannedJbig2Page(text, bench::Scaled32(2480, 4), bench::Scaled32(3508, 4));
  return data;
}

void DecodeJbig2Bench(benchmark::State& state, bool text) {
  const std::vector<uint8_t>& data = BenchJbig2(text);
  int64_t pixels = 0;
  for (auto _ : state) {
    const platform::imaging::Jbig2Page page = platform::imaging::DecodeJbig2(data, {});
    // The count comes from the decoded page, not from the size that was asked for.
    pixels = int64_t{page.Width} * page.Height;
    benchmark::DoNotOptimize(page.Data.data());
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_Jbig2ScannedPageGenericRegion(benchmark::State& state) {
  DecodeJbig2Bench(state, false);
}
BENCHMARK(BM_Jbig2ScannedPageGenericRegion)->Unit(benchmark::kMillisecond);

void BM_Jbig2ScannedPageTextRegion(benchmark::State& state) {
  DecodeJbig2Bench(state, true);
}
BENCHMARK(BM_Jbig2ScannedPageTextRegion)->Unit(benchmark::kMillisecond);

void PdftoppmOfJbig2(benchmark::State& state, bool text) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm of the JBIG2 page");
  if (pdftoppm.empty()) return;
  // ImagePagePdf makes square pages, so the page takes its side from the width: 2,480 * 0.75 =
  // 1,860 points, or 2,480 pixels at 96 dots per inch. The height of 3,508 is squeezed into the
  // same length.
  const int32_t w = bench::Scaled32(2480, 4), h = bench::Scaled32(3508, 4);
  const std::string file =
      ImagePagePdf(std::string(text ? "jbig2_text_" : "jbig2_generic_") + std::to_string(w),
                   "/Width " + std::to_string(w) + " /Height " + std::to_string(h) +
                       " /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /JBIG2Decode",
                   BenchJbig2(text), w * 0.75);
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdftoppm, "-r", "96", "-singlefile", file, file + "-out"}, log);
  }
}

void BM_PdftoppmOfTheJbig2GenericPage(benchmark::State& state) {
  PdftoppmOfJbig2(state, false);
}
BENCHMARK(BM_PdftoppmOfTheJbig2GenericPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdftoppmOfTheJbig2TextPage(benchmark::State& state) {
  PdftoppmOfJbig2(state, true);
}
BENCHMARK(BM_PdftoppmOfTheJbig2TextPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer of the one-bit image: pdftoppm -r 96 of a page that shows it at 1,000 pixels.
void BM_PdftoppmOfTheOneBitImage(benchmark::State& state) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm of the image");
  if (pdftoppm.empty()) return;
  const int32_t side = bench::Scaled32(20000, 10);
  // Same size and pattern as in BM_OneBitImageReducedToThousand; change both together or the two
  // times no longer compare. The page of 750 points comes out 1,000 pixels wide.
  std::vector<uint8_t> samples(static_cast<size_t>((side + 7) / 8) * static_cast<size_t>(side));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37);
  const std::string file =
      ImagePagePdf("one_bit_" + std::to_string(side),
                   "/Width " + std::to_string(side) + " /Height " + std::to_string(side) +
                       " /BitsPerComponent 1 /ColorSpace /DeviceGray",
                   samples, side / 20 * 0.75);
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdftoppm, "-r", "96", "-singlefile", file, file + "-out"}, log);
  }
}
BENCHMARK(BM_PdftoppmOfTheOneBitImage)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 images of 200 × 200 RGB read from one document and decoded through its image
// storage, then asked for again (from the cache).
void BM_ThousandImagesThroughTheStorage(benchmark::State& state) {
  const int32_t count = bench::Scaled32(1000, 10);
  const int32_t side = 200;
  // The page tree is empty because the images are fetched by object number. These two entries come
  // first, which makes image i object 3 + i.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [] /Count 0 >>"};
  std::string samples(size_t(side) * side * 3, '\0');
  for (int32_t i = 0; i < count; ++i) {
    // Changing one byte in 97 is a cheap way to make neighbouring images differ. The value is cut
    // to a byte, so image 256 has the samples of image 0 under another object number.
    for (size_t k = 0; k < samples.size(); k += 97) samples[k] = static_cast<char>(i + k);
    objects.push_back(
        "<< /Type /XObject /Subtype /Image /Width 200 /Height 200 "
        "/BitsPerComponent 8 /ColorSpace /DeviceRGB /Length " +
        std::to_string(samples.size()) + " >>\nstream\n" + samples + "\nendstream");
  }
  const std::string pdf = BenchPdf(objects);
  int64_t kept = 0;
  for (auto _ : state) {
    // Each iteration needs a new document so that its image storage starts empty; loading it is
    // kept out of the time. Its destruction at the end of the body falls after ResumeTiming and is
    // counted.
    state.PauseTiming();
    PDFDocument document;
    core::MemoryStream stream(pdf.data(), pdf.size());
    document.LoadFromStream(stream);
    state.ResumeTiming();
    PDFDocumentRepository& repository = document.Repository();
    PDFDocumentImageDataStorage& storage = repository.ImageDataStorage();
    // The second pass starts after the whole first one, so an image is asked for again with all
    // the others in between.
    for (int pass = 0; pass < 2; ++pass)
      for (int32_t i = 0; i < count; ++i) {
        const Ref<PDFReference> reference = MakeRef<PDFReference>(3 + i, 0);
        const Ref<PDFDocumentImage> image = storage.GetOrRead(&repository, reference.get());
        const PDFImageCacheItem item =
            storage.GetImage(image.get(), PDFImageParameters::Create({side, side}, false, true));
        benchmark::DoNotOptimize(item.Data.get());
      }
    // Read after both passes while the document still exists; the counter reports the last
    // iteration's value.
    kept = storage.CacheSize();
  }
  state.counters["cached_MiB"] = static_cast<double>(kept) / (1 << 20);
  // Both passes count, so the rate averages first-time decoding with repeated requests.
  state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_ThousandImagesThroughTheStorage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::pdf
