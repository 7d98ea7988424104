// Bit arrays, Galois-field arithmetic and Reed-Solomon check symbols.
#include "barcodes/reed_solomon.h"

#include <algorithm>

namespace qv::barcode {

// ---- BitArray

BitArray::BitArray(int32_t size) : size_(std::max(size, 0)) {
  // At least one word is kept, even for size 0. The count rounds up, so 33 bits take (33 + 31) /
  // 32 = 2 words.
  words_.assign(static_cast<size_t>(std::max(1, (size_ + 31) / 32)), 0);
}

// Grows but never shrinks, and added words are zero. The append methods rely on this, because they
// write nothing for a clear bit and only advance the size.
void BitArray::EnsureCapacity(int32_t bits) {
  const size_t needed = static_cast<size_t>((bits + 31) / 32);
  if (needed > words_.size()) words_.resize(needed, 0);
}

void BitArray::AppendBit(bool bit) {
  EnsureCapacity(size_ + 1);
  if (bit) SetBit(size_);
  ++size_;
}

void BitArray::AppendBits(uint32_t value, int32_t count) {
  if (count <= 0) return;
  EnsureCapacity(size_ + count);
  for (int32_t k = count - 1; k >= 0; --k) {
    // The k < 32 test comes first because shifting a 32-bit value by 32 or more is undefined. A
    // count above 32 therefore yields leading zeros: count 40 appends eight clear bits, then the
    // value.
    if (k < 32 && ((value >> k) & 1u)) SetBit(size_);
    ++size_;
  }
}

void BitArray::AppendBitArray(const BitArray& other) {
  EnsureCapacity(size_ + other.size_);
  for (int32_t i = 0; i < other.size_; ++i) {
    if (other.Get(i)) SetBit(size_);
    ++size_;
  }
}

void BitArray::ToBytes(int32_t bitOffset, std::span<uint8_t> dest, int32_t offset,
                       int32_t count) const {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t byte = 0;
    // Positions past the end read as clear bits, so the last byte is padded with zeros. Ten set
    // bits give 0xFF, then 0xC0.
    for (int32_t j = 0; j < 8; ++j, ++bitOffset)
      if (bitOffset < size_ && Get(bitOffset)) byte |= 1u << (7 - j);
    const size_t at = static_cast<size_t>(offset + i);
    // Bytes that don't fit into dest are dropped, while bitOffset has still moved on by eight.
    if (at < dest.size()) dest[at] = static_cast<uint8_t>(byte);
  }
}

std::string BitArray::ToString() const {
  std::string s;
  s.reserve(static_cast<size_t>(size_ + size_ / 8 + 1));
  for (int32_t i = 0; i < size_; ++i) {
    if (i % 8 == 0) s += ' ';
    s += Get(i) ? 'X' : '^';
  }
  return s;
}

void BitArray::XorOperation(const BitArray& other) {
  // The word counts are compared, not the bit sizes: arrays of 5 and 20 bits both hold one word
  // and are combined. This array's size stays as it was.
  if (words_.size() != other.words_.size()) return;
  for (size_t i = 0; i < words_.size(); ++i) words_[i] ^= other.words_[i];
}

void BitArray::Clear() {
  size_ = 0;
  // The old word must be zeroed as well, since later appends only ever set bits.
  words_.assign(1, 0);
}

// ---- GenericGF

GenericGF::GenericGF(int32_t primitive, int32_t size, int32_t generatorBase)
    : primitive_(primitive), size_(size), generatorBase_(generatorBase) {
  // The sum of two logarithms is at most 2 * (size - 2), which stays inside a table of 2 * size -
  // 1 entries.
  exp_.resize(static_cast<size_t>(std::max(size, 2 * size - 1)));
  log_.assign(static_cast<size_t>(size), 0);
  int32_t x = 1;
  for (int32_t i = 0; i < size; ++i) {
    exp_[static_cast<size_t>(i)] = x;
    x *= 2;
    // Doubling past the field is reduced by the primitive polynomial. With 0x13 and size 16, 8
    // doubles to 16, and 16 ^ 0x13 = 3, so the powers run 1, 2, 4, 8, 3 and on.
    if (x >= size) x = (x ^ primitive) & (size - 1);
  }
  for (size_t i = static_cast<size_t>(size); i < exp_.size(); ++i)
    exp_[i] = exp_[i - static_cast<size_t>(size - 1)];
  // Stops before size - 1, where the power is 1 again and would overwrite the logarithm 0 of
  // element 1. Zero has no logarithm; its entry just stays 0, so callers must test for zero before
  // they look it up.
  for (int32_t i = 0; i < size - 1; ++i)
    log_[static_cast<size_t>(exp_[static_cast<size_t>(i)])] = i;
}

const GenericGF& GenericGF::QRCodeField256() {
  // Built on the first call and then shared. Polynomials compare their fields by address, so a
  // second field with equal parameters would not mix with this one.
  static const GenericGF field(0x11D, 256, 0);
  return field;
}
const GenericGF& GenericGF::AztecData6() {
  static const GenericGF field(0x43, 64, 1);
  return field;
}
const GenericGF& GenericGF::AztecData8() {
  static const GenericGF field(0x12D, 256, 1);
  return field;
}
const GenericGF& GenericGF::AztecData10() {
  static const GenericGF field(0x409, 1024, 1);
  return field;
}
const GenericGF& GenericGF::AztecData12() {
  static const GenericGF field(0x1069, 4096, 1);
  return field;
}
const GenericGF& GenericGF::AztecParam() {
  static const GenericGF field(0x13, 16, 1);
  return field;
}

// ---- GenericGFPoly

GenericGFPoly::GenericGFPoly(const GenericGF& field, std::vector<int32_t> coefficients)
    : field_(&field) {
  // Leading zeros are stripped here so that the vector's length gives the degree and the first
  // coefficient is nonzero. An empty or all-zero list becomes [0], which lets IsZero read the
  // first entry without a check.
  size_t first = 0;
  while (first < coefficients.size() && coefficients[first] == 0) ++first;
  if (first == coefficients.size()) {
    coefficients_ = {0};
  } else {
    coefficients.erase(coefficients.begin(), coefficients.begin() + static_cast<ptrdiff_t>(first));
    coefficients_ = std::move(coefficients);
  }
}

std::optional<GenericGFPoly> GenericGFPoly::BuildMonomial(const GenericGF& field, int32_t degree,
                                                          int32_t coefficient) {
  if (degree < 0) return std::nullopt;
  if (coefficient == 0) return Zero(field);
  std::vector<int32_t> c(static_cast<size_t>(degree) + 1, 0);
  c[0] = coefficient;
  return GenericGFPoly(field, std::move(c));
}

std::optional<GenericGFPoly> GenericGFPoly::AddOrSubtract(const GenericGFPoly& other) const {
  if (other.field_ != field_) return std::nullopt;
  if (IsZero()) return other;
  if (other.IsZero()) return *this;
  const std::vector<int32_t>& small =
      coefficients_.size() <= other.coefficients_.size() ? coefficients_ : other.coefficients_;
  const std::vector<int32_t>& large =
      coefficients_.size() <= other.coefficients_.size() ? other.coefficients_ : coefficients_;
  std::vector<int32_t> sum(large);
  // The lists start at the highest degree, so the shorter one is aligned at its end. Equal leading
  // terms cancel to zero, and the constructor then trims them.
  const size_t shift = large.size() - small.size();
  for (size_t i = 0; i < small.size(); ++i) sum[shift + i] ^= small[i];
  return GenericGFPoly(*field_, std::move(sum));
}

std::optional<GenericGFPoly> GenericGFPoly::Multiply(const GenericGFPoly& other) const {
  if (other.field_ != field_) return std::nullopt;
  if (IsZero() || other.IsZero()) return Zero(*field_);
  const std::vector<int32_t>& a = coefficients_;
  const std::vector<int32_t>& b = other.coefficients_;
  std::vector<int32_t> product(a.size() + b.size() - 1, 0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) product[i + j] ^= field_->Multiply(a[i], b[j]);
  return GenericGFPoly(*field_, std::move(product));
}

GenericGFPoly GenericGFPoly::Multiply(int32_t scalar) const {
  if (scalar == 0) return Zero(*field_);
  if (scalar == 1) return *this;
  std::vector<int32_t> product(coefficients_);
  for (int32_t& c : product) c = field_->Multiply(c, scalar);
  return GenericGFPoly(*field_, std::move(product));
}

std::optional<GenericGFPoly> GenericGFPoly::MultiplyByMonomial(int32_t degree,
                                                               int32_t coefficient) const {
  if (degree < 0) return std::nullopt;
  if (coefficient == 0) return Zero(*field_);
  std::vector<int32_t> product(coefficients_.size() + static_cast<size_t>(degree), 0);
  for (size_t i = 0; i < coefficients_.size(); ++i)
    product[i] = field_->Multiply(coefficients_[i], coefficient);
  return GenericGFPoly(*field_, std::move(product));
}

std::optional<std::pair<GenericGFPoly, GenericGFPoly>> GenericGFPoly::Divide(
    const GenericGFPoly& other) const {
  if (other.field_ != field_ || other.IsZero()) return std::nullopt;
  // Long division on a working copy of the coefficients.
  std::vector<int32_t> rem(coefficients_);
  const std::vector<int32_t>& d = other.coefficients_;
  const int32_t inverseLead = field_->Inverse(d[0]);
  const int32_t otherDegree = other.GetDegree();
  // A dividend shorter than the divisor leaves this single zero as the quotient and comes back
  // whole as the remainder.
  std::vector<int32_t> quotient(rem.size() >= d.size() ? rem.size() - d.size() + 1 : 1, 0);
  size_t lead = 0;
  while (lead < rem.size() && static_cast<int32_t>(rem.size() - lead) - 1 >= otherDegree) {
    if (rem[lead] == 0) {
      ++lead;
      continue;
    }
    const int32_t scale = field_->Multiply(rem[lead], inverseLead);
    // Degree of the quotient term for this step. Five coefficients divided by three give
    // differences 2, 1, 0, which fill quotient entries 0, 1, 2. The subtraction below clears
    // rem[lead], so lead can move on.
    const size_t degreeDifference = rem.size() - lead - d.size();
    quotient[quotient.size() - 1 - degreeDifference] ^= scale;
    for (size_t j = 0; j < d.size(); ++j) rem[lead + j] ^= field_->Multiply(d[j], scale);
    ++lead;
  }
  // After division by a constant nothing is left here, and the constructor turns the empty list
  // into zero.
  std::vector<int32_t> remainder(rem.begin() + static_cast<ptrdiff_t>(lead), rem.end());
  return std::make_pair(GenericGFPoly(*field_, std::move(quotient)),
                        GenericGFPoly(*field_, std::move(remainder)));
}

// ---- ReedSolomonEncoder

ReedSolomonEncoder::ReedSolomonEncoder(const GenericGF& field) : field_(field) {
  // Entry i holds the generator of degree i, so the product for degree 0 has to be in place before
  // BuildGenerator extends the list.
  generators_.push_back(GenericGFPoly::One(field));
}

// Extends the cache one factor at a time up to the requested degree, which must not be negative.
// The returned reference is valid only until a later call grows the vector.
const GenericGFPoly& ReedSolomonEncoder::BuildGenerator(int32_t degree) {
  while (static_cast<int32_t>(generators_.size()) <= degree) {
    const int32_t d = static_cast<int32_t>(generators_.size());
    const GenericGFPoly factor(
        field_, {1, field_.Exp((d - 1 + field_.GetGeneratorBase()) % (field_.Size() - 1))});
    // The product always has a value, as both polynomials point to the same field. Over
    // QRCodeField256 degree 2 gives (x + 1)(x + 2), stored as {1, 3, 2}.
    generators_.push_back(*generators_.back().Multiply(factor));
  }
  return generators_[static_cast<size_t>(degree)];
}

void ReedSolomonEncoder::Encode(std::span<int32_t> symbols, int32_t ecCount) {
  if (ecCount <= 0) return;
  const int32_t dataCount = static_cast<int32_t>(symbols.size()) - ecCount;
  if (dataCount <= 0) return;
  const GenericGFPoly& generator = BuildGenerator(ecCount);
  const auto ec = static_cast<size_t>(ecCount);
  if (generatorUses_.size() <= ec) generatorUses_.resize(ec + 1);
  GeneratorUse& use = generatorUses_[ec];
  if (use.Logs.empty()) {
    const std::vector<int32_t>& g = generator.GetCoefficients();
    // The leading coefficient is 1 and is skipped, because its product would only cancel the
    // symbol being processed. That leaves exactly ecCount entries, and -1 marks a zero
    // coefficient, which has no logarithm.
    for (size_t j = 1; j < g.size(); ++j) use.Logs.push_back(g[j] == 0 ? -1 : field_.Log(g[j]));
  }
  ++use.Uses;
  // The remainder of data * x^ecCount by the monic generator, by synthetic division.
  if (field_.Size() <= 256 && use.Uses > 1) {
    // Each step adds a row of the product table (factor times every coefficient).
    if (use.Products.empty()) {
      // One row of ecCount products per field element, built at the second use of a degree so that
      // a single use doesn't pay for it. Row 0 stays zero, so a zero factor needs no branch.
      use.Products.assign(static_cast<size_t>(field_.Size()) * ec, 0);
      for (int32_t f = 1; f < field_.Size(); ++f)
        for (size_t j = 0; j < ec; ++j)
          if (use.Logs[j] >= 0)
            use.Products[static_cast<size_t>(f) * ec + j] =
                static_cast<uint8_t>(field_.Exp(use.Logs[j] + field_.Log(f)));
    }
    std::vector<uint8_t> rem(ec, 0);
    for (int32_t i = 0; i < dataCount; ++i) {
      // rem[0] is the highest remainder term. With the generator {1, 3, 2} and data 1, 1, the
      // first factor is 1 and leaves {3, 2}; the second is 1 ^ 3 = 2, and {2, 0} ^ {6, 4} gives
      // the check symbols 4, 4.
      const auto factor = static_cast<size_t>((symbols[static_cast<size_t>(i)] ^ rem[0]) & 0xFF);
      std::move(rem.begin() + 1, rem.end(), rem.begin());
      rem.back() = 0;
      const uint8_t* row = &use.Products[factor * ec];
      for (size_t j = 0; j < ec; ++j) rem[j] ^= row[j];
    }
    std::copy(rem.begin(), rem.end(), symbols.begin() + dataCount);
    return;
  }
  // A product is the antilogarithm of a sum of logarithms.
  std::vector<int32_t> rem(ec, 0);
  for (int32_t i = 0; i < dataCount; ++i) {
    const int32_t factor = symbols[static_cast<size_t>(i)] ^ rem[0];
    std::move(rem.begin() + 1, rem.end(), rem.begin());
    rem.back() = 0;
    // Zero must be skipped before the lookup, since its table entry is 0, the logarithm of 1, and
    // would add the generator unscaled.
    if (factor == 0) continue;
    const int32_t logFactor = field_.Log(factor);
    for (size_t j = 0; j < ec; ++j)
      if (use.Logs[j] >= 0) rem[j] ^= field_.Exp(use.Logs[j] + logFactor);
  }
  std::copy(rem.begin(), rem.end(), symbols.begin() + dataCount);
}

}  // namespace qv::barcode
