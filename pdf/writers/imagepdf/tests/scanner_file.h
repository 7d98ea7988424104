// Helpers that build and take apart the Scanner's picture PDFs in the writer's tests.
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/picture_pages.h"

namespace qv::pdf::test {

// A picture whose pixel (x, y) has red x, green y and blue x + y (mod 256).
inline platform::imaging::Bitmap Picture(int32_t w, int32_t h) {
  platform::imaging::Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixel(x, y, platform::imaging::MakeArgb(uint8_t(x), uint8_t(y), uint8_t(x + y)));
  return b;
}

// The Scanner's steps: A4 portrait, one page per picture named "Page_" and its index.
inline std::string ScannerPdf(const std::vector<platform::imaging::Bitmap>& pictures,
                              double modDate = 45000.5) {
  PdfDocument doc;
  doc.SetDefaultPaperSize(PdfPaperSize::psA4);
  doc.SetDefaultPageLandscape(false);
  for (size_t i = 0; i < pictures.size(); ++i)
    AddPicturePage(doc, pictures[i], "Page_" + std::to_string(i));
  core::MemoryStream out;
  doc.SaveToStream(out, modDate);
  return std::string(out.Data().begin(), out.Data().end());
}

// The text between "n 0 obj\n" and "\nendobj" of object `n`, or "" when missing.
inline std::string ObjectText(const std::string& pdf, int n) {
  const std::string start = "\n" + std::to_string(n) + " 0 obj\n";
  const size_t at = pdf.find(start);
  if (at == std::string::npos) return {};
  const size_t body = at + start.size();
  const size_t end = pdf.find("\nendobj\n", body);
  return end == std::string::npos ? std::string() : pdf.substr(body, end - body);
}

// The inflated data of a stream object's text.
inline std::string Inflate(const std::string& objectText) {
  const size_t s = objectText.find("\nstream\n");
  const size_t e = objectText.rfind("\nendstream");
  if (s == std::string::npos || e == std::string::npos) return {};
  const std::string packed = objectText.substr(s + 8, e - s - 8);
  std::string out(64 << 20, '\0');
  uLongf size = uLongf(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// True when `text` equals `pattern`, in which every '#' stands for one or more digits.
inline bool MatchesDigits(std::string_view text, std::string_view pattern) {
  size_t t = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == '#') {
      const size_t start = t;
      while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
      if (t == start) return false;
    } else {
      if (t >= text.size() || text[t] != pattern[p]) return false;
      ++t;
    }
  }
  return t == text.size();
}

}  // namespace qv::pdf::test
