// Bit arrays, Galois-field arithmetic and Reed-Solomon check symbols, against ISO/IEC
// 18004's worked example and generator polynomial.
#include "barcodes/reed_solomon.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::barcode {
namespace {

TEST(BitArrayTest, AppendsMostSignificantFirstAndPacksBytes) {
  BitArray bits;
  bits.AppendBits(5, 3);
  bits.AppendBits(1, 1);
  EXPECT_EQ(bits.GetSize(), 4);
  EXPECT_EQ(bits.ToString(), " X^XX");
  std::vector<uint8_t> out(1);
  bits.ToBytes(0, out, 0, 1);
  EXPECT_EQ(out[0], 0xB0);

  bits.SetItem(0, false);  // false leaves a set bit set
  EXPECT_TRUE(bits.Get(0));
  BitArray longer;
  longer.AppendBits(0xFFFFFFFFu, 32);
  longer.AppendBit(true);  // two words
  BitArray copy = bits;
  bits.XorOperation(longer);
  EXPECT_EQ(bits.ToString(), copy.ToString());
  BitArray same;
  same.AppendBits(0xF, 4);
  bits.XorOperation(same);
  EXPECT_EQ(bits.ToString(), " ^X^^");
  bits.AppendBitArray(same);
  EXPECT_EQ(bits.ToString(), " ^X^^XXXX");
  bits.Clear();
  EXPECT_EQ(bits.GetSize(), 0);
  EXPECT_EQ(bits.GetSizeInBytes(), 0);
}

TEST(GaloisFieldTest, QRFieldArithmeticAndItsDegreeSevenGenerator) {
  const GenericGF& f = GenericGF::QRCodeField256();
  EXPECT_EQ(f.Exp(8), 0x1D);
  EXPECT_EQ(f.Multiply(0, 7), 0);
  EXPECT_EQ(f.Inverse(0), 0);
  for (int32_t a = 1; a < 256; ++a) ASSERT_EQ(f.Multiply(a, f.Inverse(a)), 1) << a;
  ReedSolomonEncoder rs(f);
  EXPECT_EQ(rs.BuildGenerator(7).GetCoefficients(),
            (std::vector<int32_t>{1, 127, 122, 154, 164, 11, 68, 117}));
  // Every field's tables are a permutation of the non-zero elements.
  for (const GenericGF* field : {&GenericGF::AztecData6(), &GenericGF::AztecData10(),
                                 &GenericGF::AztecData12(), &GenericGF::AztecParam()}) {
    std::vector<bool> seen(static_cast<size_t>(field->Size()), false);
    for (int32_t i = 0; i < field->Size() - 1; ++i) seen[static_cast<size_t>(field->Exp(i))] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), field->Size() - 1) << field->Size();
  }
}

TEST(GaloisFieldTest, PolynomialsStripLeadingZerosAndDivideWithRemainder) {
  const GenericGF& f = GenericGF::QRCodeField256();
  EXPECT_EQ(GenericGFPoly(f, {0, 0, 3, 1}).GetCoefficients(), (std::vector<int32_t>{3, 1}));
  EXPECT_TRUE(GenericGFPoly(f, {0, 0}).IsZero());
  EXPECT_FALSE(GenericGFPoly::BuildMonomial(f, -1, 1).has_value());
  EXPECT_TRUE(GenericGFPoly::BuildMonomial(f, 3, 0)->IsZero());
  const GenericGFPoly a(f, {5, 0, 7, 9});
  const GenericGFPoly b(f, {1, 3});
  const auto division = a.Divide(b);
  ASSERT_TRUE(division.has_value());
  // quotient × divisor + remainder gives the dividend back.
  const GenericGFPoly back = *division->first.Multiply(b)->AddOrSubtract(division->second);
  EXPECT_EQ(back.GetCoefficients(), a.GetCoefficients());
  EXPECT_LT(division->second.GetDegree(), b.GetDegree());
  EXPECT_FALSE(a.Divide(GenericGFPoly::Zero(f)).has_value());
  EXPECT_FALSE(a.AddOrSubtract(GenericGFPoly(GenericGF::AztecData8(), {1})).has_value());
}

TEST(ReedSolomonTest, TheWorkedExampleOfVersionOneM) {
  // "01234567" at 1-M: 16 data codewords and their 10 check codewords.
  std::vector<int32_t> symbols = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC,
                                  0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0,    0,
                                  0,    0,    0,    0,    0,    0,    0,    0};
  ReedSolomonEncoder rs(GenericGF::QRCodeField256());
  rs.Encode(symbols, 10);
  EXPECT_EQ(std::vector<int32_t>(symbols.begin() + 16, symbols.end()),
            (std::vector<int32_t>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));

  // A remainder of low degree is written right-aligned after leading zeros.
  std::vector<int32_t> zeros = {0, 0, 0, 0, 0};
  rs.Encode(zeros, 3);
  EXPECT_EQ(zeros, (std::vector<int32_t>{0, 0, 0, 0, 0}));
  std::vector<int32_t> one = {0, 1, 0, 0};
  rs.Encode(one, 2);  // x^2 mod (x + 1)(x + 2) = 3x + 2
  EXPECT_EQ(one, (std::vector<int32_t>{0, 1, 3, 2}));
  // Without check slots, or without data, nothing changes.
  std::vector<int32_t> unchanged = {7, 8};
  rs.Encode(unchanged, 0);
  rs.Encode(unchanged, 2);
  EXPECT_EQ(unchanged, (std::vector<int32_t>{7, 8}));
}

}  // namespace
}  // namespace qv::barcode
