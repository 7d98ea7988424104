// A font for tests of the export writer: ASCII as literal strings, 500 units a character.
#pragma once

#include <memory>
#include <string>

#include "pdf/writers/export/pdf_file.h"

namespace qv::pdf::test {

// Gives tests a font whose output can be worked out by hand: three characters measure 1500, and
// "abc" is encoded as "(abc)".
class AsciiTestFont : public PSPDFCustomFont {
 public:
  using PSPDFCustomFont::PSPDFCustomFont;
  std::string GetSubType() const override { return "/TrueType"; }
  bool CanEncodeText(char16_t c) override { return c < 0x80; }
  using PSPDFCustomFont::CanEncodeText;
  std::string EncodeText(core::StringView t) override {
    return "(" + std::string(t.begin(), t.end()) + ")";
  }
  double TextWidth(core::StringView t) override { return 500.0 * static_cast<double>(t.size()); }
  bool FailWrite = false;
  // With FailWrite set, the throw comes before the base class writes its parameters, so a test can
  // make a save fail partway.
  void WriteParams(PSPDFWriter& w) override {
    if (FailWrite) throw PSPDFException(std::string_view("font failed"));
    PSPDFCustomFont::WriteParams(w);
  }
};

inline AsciiTestFont* AddAsciiTestFont(PSPDFFile& file, const char16_t* name,
                                       platform::fonts::FontStyles s = {}) {
  platform::fonts::Font f;
  f.SetName(name);
  f.SetStyle(s);
  // The unique_ptr hands ownership to the file's font list, so the returned pointer is only
  // borrowed; the cast relies on Append returning the object it was given.
  return static_cast<AsciiTestFont*>(
      file.FontList().Append(std::make_unique<AsciiTestFont>(file.FontList(), f, false)));
}

}  // namespace qv::pdf::test
