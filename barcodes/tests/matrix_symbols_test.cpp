// DataMatrix, QR and Aztec symbols of many texts (every encodation and level, automatic and
// fixed sizes) keep their modules, rectangles and dots: one digest over all of them, taken
// from the encoders as first written, so a faster encoder or merge must give the same
// symbols.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/aztec.h"
#include "barcodes/data_matrix.h"
#include "barcodes/qr_barcode.h"

namespace qv::barcode {
namespace {

class SymbolDigest {
 public:
  void Add(uint64_t value) {
    for (int k = 0; k < 8; ++k) {
      hash_ ^= (value >> (8 * k)) & 0xFF;
      hash_ *= 0x100000001B3ull;
    }
  }
  void Add(const Barcode2DBaseWithUnion& symbol) {
    Add(symbol.ErrorText().size());
    for (char16_t c : symbol.ErrorText()) Add(c);
    Add(static_cast<uint64_t>(symbol.ModuleColumns()));
    Add(static_cast<uint64_t>(symbol.ModuleRows()));
    Add(symbol.VectorPrimitives().size());
    for (const ModuleRect& r : symbol.VectorPrimitives())
      Add(static_cast<uint64_t>(r.Left) | static_cast<uint64_t>(r.Top) << 16 |
          static_cast<uint64_t>(r.Width) << 32 | static_cast<uint64_t>(r.Height) << 48);
    Add(symbol.DotsR().size());
    for (size_t i = 0; i < symbol.DotsR().size(); ++i)
      Add(static_cast<uint64_t>(symbol.DotsR()[i]) << 16 |
          static_cast<uint64_t>(symbol.DotsL()[i]));
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Texts of 0 to 299 characters drawn in runs from digits, capitals, small letters, the
// X12 and EDIFACT punctuation, control characters and Latin-1 letters.
std::vector<core::String> DigestTexts(int count) {
  static constexpr const char16_t* kSets[] = {u"0123456789",
                                              u"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                              u"abcdefghijklmnopqrstuvwxyz",
                                              u" *>\r.,:;-/!?",
                                              u"\t\n\x1D",
                                              u"\u00E9\u00FC\u00C4\u00DF\u00F8"};
  std::vector<core::String> texts;
  uint32_t seed = 2026;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int i = 0; i < count; ++i) {
    core::String text;
    const uint32_t length = next(300);
    while (text.size() < length) {
      const std::u16string_view set = kSets[next(6)];
      for (uint32_t run = 1 + next(12); run > 0 && text.size() < length; --run)
        text += set[next(static_cast<uint32_t>(set.size()))];
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

TEST(MatrixSymbols, KeepTheirModulesRectanglesAndDots) {
  const std::vector<core::String> texts = DigestTexts(60);
  SymbolDigest dataMatrix;
  for (auto encoding :
       {DatamatrixEncoding::Auto, DatamatrixEncoding::Ascii, DatamatrixEncoding::C40,
        DatamatrixEncoding::Txt, DatamatrixEncoding::Base256, DatamatrixEncoding::X12,
        DatamatrixEncoding::Edifact})
    for (auto size : {DatamatrixSymbolSize::AutoSize, DatamatrixSymbolSize::Size16x48,
                      DatamatrixSymbolSize::Size52x52}) {
      BarcodeDataMatrix m;
      m.SetEncoding(encoding);
      m.SetSymbolSize(size);
      for (const core::String& text : texts) {
        m.SetText(text);
        dataMatrix.Add(m);
      }
    }
  // The largest size, whose ten blocks are not all of one length.
  BarcodeDataMatrix largest;
  largest.SetSymbolSize(DatamatrixSymbolSize::Size144x144);
  for (size_t i = 0; i < 4; ++i) {
    largest.SetText(texts[i]);
    dataMatrix.Add(largest);
  }
  SymbolDigest qr;
  for (auto level :
       {QRErrorLevels::ecL, QRErrorLevels::ecM, QRErrorLevels::ecQ, QRErrorLevels::ecH}) {
    BarcodeQR code;
    code.SetErrorLevels(level);
    for (const core::String& text : texts) {
      code.SetText(text);
      qr.Add(code);
    }
  }
  SymbolDigest aztec;
  BarcodeAztec a;
  for (const core::String& text : texts) {
    a.SetText(text);
    aztec.Add(a);
  }
  EXPECT_EQ(dataMatrix.Value(), 13810084767692111272u);
  EXPECT_EQ(qr.Value(), 12662054407164963652u);
  EXPECT_EQ(aztec.Value(), 1507403235165249045u);
}

}  // namespace
}  // namespace qv::barcode
