// Small PDF files built as bytes for the reading tests: objects with a classic
// cross-reference table, and cross-reference streams written by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qv::pdf::test {

// A file of the objects (bodies numbered 1, 2, ... in order), its cross-reference table,
// a trailer with "Size", "Root 1 0 R" and `trailerExtra`, "startxref" and "%%EOF".
// Offsets of the objects are kept, and where the table and the header begin.
struct ClassicPdf {
  std::string Bytes;
  std::vector<size_t> Offsets;
  size_t XrefOffset = 0;
};

inline std::string TableEntry(size_t offset, int generation, char type) {
  char line[32];
  std::snprintf(line, sizeof line, "%010zu %05d %c\r\n", offset, generation, type);
  return line;
}

inline ClassicPdf BuildClassicPdf(const std::vector<std::string>& bodies,
                                  std::string_view trailerExtra = {}) {
  ClassicPdf pdf;
  pdf.Bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  for (size_t i = 0; i < bodies.size(); ++i) {
    pdf.Offsets.push_back(pdf.Bytes.size());
    pdf.Bytes += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  pdf.XrefOffset = pdf.Bytes.size();
  pdf.Bytes += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n" + TableEntry(0, 65535, 'f');
  for (size_t offset : pdf.Offsets) pdf.Bytes += TableEntry(offset, 0, 'n');
  pdf.Bytes += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R " +
               std::string(trailerExtra) + " >>\nstartxref\n" + std::to_string(pdf.XrefOffset) +
               "\n%%EOF\n";
  return pdf;
}

// The big-endian bytes of a value in `width` bytes.
inline std::string BigEndian(uint64_t value, int width) {
  std::string out(static_cast<size_t>(width), '\0');
  for (int k = width - 1; k >= 0; --k, value >>= 8)
    out[static_cast<size_t>(k)] = char(value & 0xFF);
  return out;
}

// An uncompressed cross-reference stream object: "n 0 obj" with the dictionary entries
// given and the data.
inline std::string CrossReferenceStreamObject(int number, std::string_view entries,
                                              const std::string& data) {
  return std::to_string(number) + " 0 obj\n<< /Type /XRef " + std::string(entries) + " /Length " +
         std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

}  // namespace qv::pdf::test
