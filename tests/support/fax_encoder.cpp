// CCITT coding through libtiff: the picture is written as a one-strip TIFF file and the
// strip's coded bytes are read back raw.
#include "tests/support/fax_encoder.h"

#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qv::test {

// Turns a packed one-bit picture into raw fax data by letting libtiff write it to a temporary TIFF
// file and then reading the coded strip back undecoded. The tags are all set before the first
// scanline, because they choose the coding that the row loop uses. Closing the writer puts the
// strip and its directory on disk, which the second half needs. A file that cannot be created or
// opened ends in std::runtime_error.
std::vector<uint8_t> EncodeFax(const std::vector<uint8_t>& rows, int width, int height,
                               FaxCoding coding, bool highResolution) {
  char path[] = "/tmp/qv-fax-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("no temporary file");
  // The descriptor served to reserve a unique name; libtiff opens the path by itself.
  close(fd);
  TIFF* out = TIFFOpen(path, "w");
  if (!out) throw std::runtime_error("libtiff cannot write");
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  // A strip as tall as the picture, so that strip 0 below holds the coding of every row.
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, height);
  TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(out, TIFFTAG_XRESOLUTION, 204.0);
  TIFFSetField(out, TIFFTAG_YRESOLUTION, highResolution ? 196.0 : 98.0);
  if (coding == FaxCoding::Group4) {
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  } else {
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(out, TIFFTAG_GROUP3OPTIONS,
                 coding == FaxCoding::Group3TwoDimensional ? GROUP3OPT_2DENCODING : 0);
  }
  // A width of 10 gives (10 + 7) / 8 = 2 bytes per row.
  const size_t stride = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < height; ++y) {
    std::copy(rows.begin() + static_cast<std::ptrdiff_t>(y * stride),
              rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride), row.begin());
    TIFFWriteScanline(out, row.data(), static_cast<uint32_t>(y), 0);
  }
  TIFFClose(out);
  TIFF* in = TIFFOpen(path, "r");
  if (!in) throw std::runtime_error("libtiff cannot read");
  toff_t* sizes = nullptr;
  TIFFGetField(in, TIFFTAG_STRIPBYTECOUNTS, &sizes);
  // Without the byte counts the result is empty, and no strip is read.
  std::vector<uint8_t> coded(sizes ? static_cast<size_t>(sizes[0]) : 0);
  if (!coded.empty()) TIFFReadRawStrip(in, 0, coded.data(), static_cast<tmsize_t>(coded.size()));
  TIFFClose(in);
  std::remove(path);
  return coded;
}

}  // namespace qv::test
