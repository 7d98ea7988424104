// Building blocks of the matrix symbologies: a bit array filled most significant bit
// first, arithmetic in the Galois fields GF(2^m) with polynomials over them, and the
// systematic Reed-Solomon encoder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qv::barcode {

// A growable array of bits: bit i in word i / 32 at bit i % 32. Starts with one word.
class BitArray {
 public:
  BitArray() : words_(1, 0) {}
  explicit BitArray(int32_t size);

  void AppendBit(bool bit);
  // The low `count` bits of `value`, most significant first.
  void AppendBits(uint32_t value, int32_t count);
  void AppendBitArray(const BitArray& other);
  bool Get(int32_t index) const { return (words_[index >> 5] >> (index & 31)) & 1u; }
  void SetBit(int32_t index) { words_[index >> 5] |= 1u << (index & 31); }
  // Sets the bit when `value` is true; false leaves it as it is.
  void SetItem(int32_t index, bool value) {
    if (value) SetBit(index);
  }
  int32_t GetSize() const { return size_; }
  int32_t GetSizeInBytes() const { return (size_ + 7) / 8; }
  // `count` bytes of 8 bits each from `bitOffset` on, first bit most significant, written
  // to dest[offset ...].
  void ToBytes(int32_t bitOffset, std::span<uint8_t> dest, int32_t offset, int32_t count) const;
  // "X" for a set bit, "^" for a clear one, a blank before every group of eight.
  std::string ToString() const;
  // Word-wise XOR when both arrays hold as many words; otherwise nothing.
  void XorOperation(const BitArray& other);
  void Clear();

 private:
  void EnsureCapacity(int32_t bits);
  int32_t size_ = 0;
  std::vector<uint32_t> words_;
};

// GF(size) over a primitive polynomial; its tables are built once, with the field.
class GenericGF {
 public:
  GenericGF(int32_t primitive, int32_t size, int32_t generatorBase);
  GenericGF(const GenericGF&) = delete;
  GenericGF& operator=(const GenericGF&) = delete;

  // The process-wide fields (ISO/IEC 18004 and ISO/IEC 24778).
  static const GenericGF& QRCodeField256();
  static const GenericGF& AztecData6();
  static const GenericGF& AztecData8();
  static const GenericGF& AztecData10();
  static const GenericGF& AztecData12();
  static const GenericGF& AztecParam();
  static const GenericGF& MatrixField256() { return AztecData8(); }
  static const GenericGF& MaxicodeField64() { return AztecData6(); }

  static int32_t AddOrSubtract(int32_t a, int32_t b) { return a ^ b; }
  int32_t Exp(int32_t a) const { return exp_[a]; }
  int32_t Log(int32_t a) const { return log_[a]; }
  int32_t Multiply(int32_t a, int32_t b) const {
    if (a == 0 || b == 0) return 0;
    return exp_[log_[a] + log_[b]];
  }
  int32_t Inverse(int32_t a) const { return a == 0 ? 0 : exp_[size_ - log_[a] - 1]; }
  int32_t GetGeneratorBase() const { return generatorBase_; }
  int32_t Size() const { return size_; }
  int32_t Primitive() const { return primitive_; }

 private:
  int32_t primitive_;
  int32_t size_;
  int32_t generatorBase_;
  // Twice round the cycle, so the sum of two logarithms needs no reduction.
  std::vector<int32_t> exp_;
  std::vector<int32_t> log_;
};

// A polynomial over a field, coefficients highest degree first, without leading zeros
// unless it is zero ([0]). A value: results are new polynomials, never entries of a list.
class GenericGFPoly {
 public:
  GenericGFPoly(const GenericGF& field, std::vector<int32_t> coefficients);

  static GenericGFPoly Zero(const GenericGF& field) { return GenericGFPoly(field, {0}); }
  static GenericGFPoly One(const GenericGF& field) { return GenericGFPoly(field, {1}); }
  // coefficient * x^degree; none for a negative degree, zero for coefficient 0.
  static std::optional<GenericGFPoly> BuildMonomial(const GenericGF& field, int32_t degree,
                                                    int32_t coefficient);

  const GenericGF& Field() const { return *field_; }
  const std::vector<int32_t>& GetCoefficients() const { return coefficients_; }
  int32_t GetDegree() const { return static_cast<int32_t>(coefficients_.size()) - 1; }
  int32_t GetCoefficient(int32_t degree) const {
    return coefficients_[coefficients_.size() - 1 - static_cast<size_t>(degree)];
  }
  bool IsZero() const { return coefficients_[0] == 0; }

  // None when the other polynomial is over another field.
  std::optional<GenericGFPoly> AddOrSubtract(const GenericGFPoly& other) const;
  std::optional<GenericGFPoly> Multiply(const GenericGFPoly& other) const;
  GenericGFPoly Multiply(int32_t scalar) const;
  // None for a negative degree.
  std::optional<GenericGFPoly> MultiplyByMonomial(int32_t degree, int32_t coefficient) const;
  // (quotient, remainder); none when the divisor is zero or over another field.
  std::optional<std::pair<GenericGFPoly, GenericGFPoly>> Divide(const GenericGFPoly& other) const;

 private:
  const GenericGF* field_;
  std::vector<int32_t> coefficients_;
};

// Systematic Reed-Solomon check symbols over a field the caller keeps alive; the
// generator polynomials are cached by degree.
class ReedSolomonEncoder {
 public:
  explicit ReedSolomonEncoder(const GenericGF& field);
  // prod (x + exp(i + base)) for i < degree.
  const GenericGFPoly& BuildGenerator(int32_t degree);
  // `symbols` holds the data followed by `ecCount` slots, which receive the remainder
  // right-aligned. Nothing happens without check slots or without data.
  void Encode(std::span<int32_t> symbols, int32_t ecCount);

 private:
  const GenericGF& field_;
  std::vector<GenericGFPoly> generators_;
  // Per degree, the logarithms of the generator's coefficients after the leading one (-1
  // for a zero coefficient), how often it was asked for, and for a field of at most 256
  // elements asked for again, the products of every element with those coefficients.
  struct GeneratorUse {
    std::vector<int32_t> Logs;
    int32_t Uses = 0;
    std::vector<uint8_t> Products;
  };
  std::vector<GeneratorUse> generatorUses_;
};

}  // namespace qv::barcode
