// PDF functions.
#include "pdf/model/imaging/functions.h"

#include <algorithm>
#include <cmath>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace functions_detail {

// Functions nested in stitching functions go at most this deep.
constexpr int32_t kMaxFunctionDepth = 16;

// A lower bound above the upper one gives `hi`: Clip(0.5, 1, 0) is 0. A NaN comes back as NaN,
// since both comparisons with it are false.
double Clip(double v, double lo, double hi) {
  return std::min(std::max(v, lo), hi);
}

// Maps x linearly from one range to the other. It is clipped first, so nothing is extrapolated:
// 0.25 in 0..1 mapped to 0..255 is 63.75, and 1.5 is 255. ymin may exceed ymax, which reverses the
// mapping.
double Interpolate(double x, double xmin, double xmax, double ymin, double ymax) {
  x = Clip(x, xmin, xmax);
  const double p = (x - xmin) * (ymax - ymin);
  const double q = xmax - xmin;
  // The sum equals p when q is 0 or too small to count beside p. That avoids the division by zero
  // of an input range with equal ends, which yields ymin.
  return p + q == p ? ymin : ymin + p / q;
}

// A value that is no number still takes its place as kNotSetValue, so the numbers after it keep
// their positions and the pairs made of them do not shift.
double NumberOf(const PDFBase* value) {
  return value && (value->ObjectType() == PDFBaseType::Integer ||
                   value->ObjectType() == PDFBaseType::Double)
             ? PDFUtils::ConvertToDouble(value)
             : kNotSetValue;
}

// An element with its reference followed, without storing the object in the array: an
// array that names the object holding it would otherwise keep itself alive.
PDFBase* ElementOf(const PDFDictionary& dictionary, PDFArray* array, int32_t index) {
  PDFBase* element = array->Elements(index);
  PDFCustomRepository* repository = dictionary.Repository();
  // Without a repository there is nothing to follow references with, and the element is returned
  // as it stands.
  return repository && element ? repository->ResolveReference(element) : element;
}

// A missing key and a key with no array both give an empty vector. Callers that must tell them
// apart ask Contains first.
std::vector<double> Numbers(PDFDictionary& dictionary, core::StringView key) {
  std::vector<double> numbers;
  PDFArray* array = dictionary.GetArray(key);
  if (!array) return numbers;
  // Holds the array for the whole loop, while references are being resolved through the
  // repository.
  const Ref<PDFArray> hold(array);
  for (int32_t i = 0; i < array->Count(); ++i)
    numbers.push_back(NumberOf(ElementOf(dictionary, array, i)));
  return numbers;
}

// `ordered` swaps a reversed pair, so [1 0] becomes 0..1. Domain needs that for clipping, while
// Encode and Decode keep their order because a reversed pair there means a reversed mapping. A
// last number without a partner is dropped: five numbers give two pairs.
std::vector<DoubleRange> Pairs(const std::vector<double>& numbers, bool ordered) {
  std::vector<DoubleRange> ranges;
  for (size_t i = 0; i + 1 < numbers.size(); i += 2)
    ranges.push_back(ordered ? DoubleRange{std::min(numbers[i], numbers[i + 1]),
                                           std::max(numbers[i], numbers[i + 1])}
                             : DoubleRange{numbers[i], numbers[i + 1]});
  return ranges;
}

// Flattens the pairs to Min, Max, Min, Max, the layout that Pairs reads back.
Ref<PDFArray> RangesArray(const std::vector<DoubleRange>& ranges) {
  Ref<PDFArray> array = MakeRef<PDFArray>();
  for (const DoubleRange& range : ranges) {
    array->Add(range.Min);
    array->Add(range.Max);
  }
  return array;
}

Ref<PDFArray> NumbersArray(const std::vector<double>& numbers) {
  Ref<PDFArray> array = MakeRef<PDFArray>();
  for (const double number : numbers) array->Add(number);
  return array;
}

// The functions being read on this thread: one that contains itself is refused.
thread_local std::vector<const PDFBase*> readingFunctions;

Ref<PDFCustomFunction> ParseFunction(PDFCustomRepository* repository, PDFBase* raw, int32_t depth);

}  // namespace functions_detail

namespace fd = functions_detail;

Ref<PDFCustomFunction> PDFCustomFunction::Parse(PDFCustomRepository* repository, PDFBase* raw) {
  return fd::ParseFunction(repository, raw, 0);
}

namespace functions_detail {

// There are two kinds of failure: null for a value that is no function or has an unknown type, and
// an exception for a function that is malformed, nested too deep or inside itself. A stitching
// function calls this again for each sub-function with the depth raised by one.
Ref<PDFCustomFunction> ParseFunction(PDFCustomRepository* repository, PDFBase* raw, int32_t depth) {
  if (raw && raw->ObjectType() == PDFBaseType::IndirectReference && repository)
    raw = repository->ResolveReference(raw);
  if (!raw) return nullptr;
  PDFDictionary* dictionary = nullptr;
  PDFStream* stream = nullptr;
  switch (raw->ObjectType()) {
    case PDFBaseType::Stream:
      stream = static_cast<PDFStream*>(raw);
      dictionary = stream->Dictionary();
      break;
    case PDFBaseType::Dictionary:
      dictionary = static_cast<PDFDictionary*>(raw);
      // A dictionary may stand for a stream object. Its stream is needed for the samples of type 0
      // and the program of type 4.
      stream = dictionary->StreamRef();
      break;
    case PDFBaseType::Name:
      if (static_cast<PDFName*>(raw)->Value() == u"Identity") return MakeRef<PDFIdentityFunction>();
      return nullptr;
    default:
      return nullptr;
  }
  if (!dictionary) return nullptr;
  // The stream, where there is one, identifies the function, so reaching it once as a stream and
  // once through its dictionary gives the same key.
  const PDFBase* key = stream ? static_cast<const PDFBase*>(stream) : dictionary;
  // The outermost function has depth 0, so depth 16 is still read and 17 is refused. The list
  // holds just the functions now being read, so two siblings may share one sub-function without
  // being taken for a cycle.
  if (depth > kMaxFunctionDepth ||
      std::find(readingFunctions.begin(), readingFunctions.end(), key) != readingFunctions.end())
    PDFUtils::Abort();
  Ref<PDFCustomFunction> function;
  switch (dictionary->GetInteger(u"FunctionType", kNotSetValue)) {
    case 0:
      function = MakeRef<PDFSampledFunction>();
      break;
    case 2:
      function = MakeRef<PDFExponentialInterpolationFunction>();
      break;
    case 3:
      function = MakeRef<PDFStitchingFunction>();
      break;
    case 4:
      function = MakeRef<PDFPostScriptCalculatorFunction>();
      break;
    default:
      return nullptr;
  }
  // The data is decoded here, before the function is entered in the list. A dictionary without a
  // stream passes empty data.
  const PDFBytesArray data = stream ? stream->UncompressedData() : PDFBytesArray{};
  // From here to the pop, nested calls see this function as being read. Both ways out must remove
  // it: a key left behind on this thread would make a later read of the same function look like a
  // cycle.
  readingFunctions.push_back(key);
  try {
    // Number() called on the function returns its function type (0, 2, 3 or 4), not the number set
    // here.
    function->SetNumber(dictionary->Number());
    function->ReadFunction(dictionary, data, depth);
  } catch (...) {
    readingFunctions.pop_back();
    throw;
  }
  readingFunctions.pop_back();
  return function;
}

}  // namespace functions_detail

// --- Base ----------------------------------------------------------------------------------

void PDFCustomFunction::ReadFunction(PDFDictionary* dictionary, const PDFBytesArray&, int32_t) {
  // The derived readers call this first, because their defaults and length checks use the ranges
  // set here.
  if (!dictionary) return;
  if (!dictionary->Contains(u"Domain")) PDFUtils::Abort();
  // Sorted pairs ensure that clipping an input has a lower bound no greater than the upper. Range
  // is kept in the order given.
  domain_ = fd::Pairs(fd::Numbers(*dictionary, u"Domain"), true);
  if (dictionary->Contains(u"Range"))
    ranges_ = fd::Pairs(fd::Numbers(*dictionary, u"Range"), false);
  else if (RangeRequired())
    PDFUtils::Abort();
}

// Appends the inputs unchanged. The exponential and stitching types fall back on it when they
// cannot evaluate the inputs given.
void PDFCustomFunction::PerformTransformation(std::span<const double> arguments,
                                              std::vector<double>& result) const {
  result.insert(result.end(), arguments.begin(), arguments.end());
}

// Clipping surrounds the type's own PerformTransformation, and each side is clipped only when its
// count matches: two inputs for a one-input Domain go through as they are. With Domain 0..1 an
// input of 1.5 is evaluated as 1.
std::vector<double> PDFCustomFunction::CreateTransformedComponents(
    std::span<const double> arguments) const {
  std::vector<double> inputs(arguments.begin(), arguments.end());
  if (inputs.size() == domain_.size())
    for (size_t i = 0; i < inputs.size(); ++i)
      inputs[i] = fd::Clip(inputs[i], domain_[i].Min, domain_[i].Max);
  std::vector<double> result;
  PerformTransformation(inputs, result);
  if (!ranges_.empty() && result.size() == ranges_.size())
    for (size_t j = 0; j < result.size(); ++j)
      result[j] = fd::Clip(result[j], ranges_[j].Min, ranges_[j].Max);
  return result;
}

// Compares the type and the common entries, with exact equality of the numbers. Overrides call it
// before comparing their own fields.
bool PDFCustomFunction::IsSame(const PDFCustomFunction& other) const {
  return Number() == other.Number() && domain_ == other.domain_ && ranges_ == other.ranges_;
}

// Range is left out when empty, which is allowed for the types whose RangeRequired is false.
void PDFCustomFunction::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  dictionary.Add(u"FunctionType", Number());
  dictionary.Add(u"Domain", fd::RangesArray(domain_).get());
  if (!ranges_.empty()) dictionary.Add(u"Range", fd::RangesArray(ranges_).get());
}

// Written as a name instead of a dictionary; ParseFunction turns the same name back into this
// type.
Ref<PDFBase> PDFIdentityFunction::CreateValue(PDFWriterHelper&) {
  return MakeRef<PDFName>(u"Identity");
}

// --- Sampled -------------------------------------------------------------------------------

void PDFSampledFunction::ReadFunction(PDFDictionary* dictionary, const PDFBytesArray& data,
                                      int32_t depth) {
  // Must come first: the sample count and the default of Decode are taken from ranges_.
  PDFCustomFunction::ReadFunction(dictionary, data, depth);
  if (PDFArray* sizes = dictionary->GetArray(u"Size")) {
    const Ref<PDFArray> hold(sizes);
    for (int32_t i = 0; i < sizes->Count(); ++i) {
      PDFBase* size = fd::ElementOf(*dictionary, sizes, i);
      // Elements that are no integers are skipped and negative sizes become 0, so every stored
      // size can be converted to unsigned below.
      if (size && size->ObjectType() == PDFBaseType::Integer)
        sizes_.push_back(std::max(static_cast<PDFInteger*>(size)->Value(), 0));
    }
  }
  // The depth must be one of the listed ones. This also keeps 0 and negative values out of the
  // division and the shifts below.
  bitsPerSample_ = dictionary->GetInteger(u"BitsPerSample", kNotSetValue);
  static constexpr int32_t kBits[] = {1, 2, 4, 8, 16, 24, 32};
  if (std::find(std::begin(kBits), std::end(kBits), bitsPerSample_) == std::end(kBits))
    PDFUtils::Abort();
  // Kept for comparing and writing back. Evaluation interpolates linearly whatever the order says.
  order_ = dictionary->GetInteger(u"Order", kNotSetValue);
  // Encode and Decode of a wrong length evaluate with their defaults.
  const std::vector<double> encode = fd::Numbers(*dictionary, u"Encode");
  // Two numbers are expected per input. The default maps the domain onto all the samples: a size
  // of 4 gives 0..3.
  if (encode.size() == 2 * sizes_.size()) {
    encode_ = fd::Pairs(encode, false);
  } else {
    for (const int32_t size : sizes_) encode_.push_back({0, std::max(size - 1, 0) * 1.0});
  }
  const std::vector<double> decode = fd::Numbers(*dictionary, u"Decode");
  // Two numbers are expected per output; the default is the output's Range.
  decode_ = decode.size() == 2 * ranges_.size() ? fd::Pairs(decode, false) : ranges_;
  // The count in 64 bits, saturating: a count beyond the data reads what is there, and
  // missing samples read 0.
  uint64_t count = ranges_.size();
  // The count is the outputs times every size: sizes 4 and 4 with 3 outputs make 48 samples. A
  // size of 0 makes it 0.
  for (const int32_t size : sizes_) {
    const auto factor = static_cast<uint64_t>(size);
    count = factor != 0 && count > UINT64_MAX / factor ? UINT64_MAX : count * factor;
  }
  // Whole samples only: 10 bytes at 24 bits hold 3. Taking the smaller of this and the count
  // bounds the allocation by the data, however large the sizes claim to be.
  const uint64_t available =
      static_cast<uint64_t>(data.size()) * 8 / static_cast<uint64_t>(bitsPerSample_);
  const uint64_t stored = std::min(count, available);
  samples_.resize(static_cast<size_t>(stored));
  const auto bits = static_cast<uint64_t>(bitsPerSample_);
  for (uint64_t k = 0; k < stored; ++k) {
    uint64_t value = 0;
    if (bits >= 8) {
      // The most significant byte comes first: bytes 1 and 2 at 16 bits give 258.
      const uint64_t bytes = bits / 8;
      for (uint64_t b = 0; b < bytes; ++b)
        value = value << 8 | data[static_cast<size_t>(k * bytes + b)];
    } else {
      // Samples follow each other without padding. As 1, 2 and 4 divide 8, none crosses a byte. At
      // 2 bits, sample 1 starts at bit 2 and is shifted right by 8 - 2 - 2 = 4.
      const uint64_t bit = k * bits;
      const uint8_t byte = data[static_cast<size_t>(bit / 8)];
      value = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    }
    samples_[static_cast<size_t>(k)] = static_cast<int64_t>(value);
  }
}

// Multilinear interpolation: each input becomes a position in the sample grid, the samples around
// that point are summed by weight, and Decode maps the sum to the output.
void PDFSampledFunction::PerformTransformation(std::span<const double> arguments,
                                               std::vector<double>& result) const {
  const size_t m = arguments.size();
  const size_t n = ranges_.size();
  // Domain, Size and the inputs must agree in number, since all three are indexed by input below.
  // Otherwise every output is kNotSetValue.
  if (m != domain_.size() || m != sizes_.size() || m == 0) {
    result.assign(static_cast<size_t>(std::max(OutputCount(), 0)), kNotSetValue);
    return;
  }
  std::vector<double> e(m);
  std::vector<int64_t> floor(m);
  std::vector<double> fraction(m);
  std::vector<size_t> moving;  // inputs whose fraction is not 0
  for (size_t i = 0; i < m; ++i) {
    const DoubleRange encode = i < encode_.size() ? encode_[i] : DoubleRange{0, sizes_[i] - 1.0};
    e[i] = fd::Clip(
        fd::Interpolate(arguments[i], domain_[i].Min, domain_[i].Max, encode.Min, encode.Max), 0,
        std::max(sizes_[i] - 1, 0));
    // Splits the position into the sample below and the way to the next. With domain 0..1, size 5
    // and default Encode, 0.3 gives position 1.2: sample 1 and fraction 0.2.
    floor[i] = static_cast<int64_t>(std::trunc(e[i]));
    fraction[i] = e[i] - static_cast<double>(floor[i]);
    // A position on the last sample has fraction 0 and is not added, so the `++g` below never
    // steps past the end of its dimension.
    if (fraction[i] > 0) moving.push_back(i);
  }
  result.assign(n, 0.0);
  // Only the corners along inputs that lie between samples: 2^k of them, never more
  // than the samples around the point.
  const uint64_t corners = moving.size() < 63 ? uint64_t{1} << moving.size() : 0;
  for (uint64_t corner = 0; corner < corners; ++corner) {
    // Each bit of `corner` belongs to one moving input and picks its upper (1) or lower (0)
    // sample. Fractions 0.2 and 0.5 give the four weights 0.4, 0.1, 0.4 and 0.1, which sum to 1.
    double weight = 1;
    uint64_t index = 0;
    uint64_t stride = 1;
    for (size_t i = 0, bit = 0; i < m; ++i) {
      int64_t g = floor[i];
      if (bit < moving.size() && moving[bit] == i) {
        if (corner >> bit & 1) {
          weight *= fraction[i];
          ++g;
        } else {
          weight *= 1 - fraction[i];
        }
        ++bit;
      }
      // The first input varies fastest. With sizes 4 and 3, the point (2, 1) has index 2 + 4 * 1 =
      // 6, and with 3 outputs its samples are 18 to 20.
      index += stride * static_cast<uint64_t>(g);
      stride *= static_cast<uint64_t>(std::max(sizes_[i], 1));
    }
    if (weight <= 0) continue;
    for (size_t j = 0; j < n; ++j) {
      const uint64_t at = index * n + j;
      const double sample =
          at < samples_.size() ? static_cast<double>(samples_[static_cast<size_t>(at)]) : 0;
      result[j] += weight * sample;
    }
  }
  // The largest value a sample can hold, which Decode maps to its Max: at 8 bits with Decode 0..1,
  // a sample of 255 becomes 1 and 51 becomes 0.2.
  const double max = bitsPerSample_ == 32 ? 4294967295.0 : std::pow(2.0, bitsPerSample_) - 1;
  for (size_t j = 0; j < n; ++j) {
    const DoubleRange decode = j < decode_.size() ? decode_[j] : ranges_[j];
    result[j] = fd::Clip(fd::Interpolate(result[j], 0, max, decode.Min, decode.Max), ranges_[j].Min,
                         ranges_[j].Max);
  }
}

// The cast gives null for another type of function, which then compares as different.
bool PDFSampledFunction::IsSame(const PDFCustomFunction& other) const {
  const auto* sampled = dynamic_cast<const PDFSampledFunction*>(&other);
  return sampled && PDFCustomFunction::IsSame(other) && bitsPerSample_ == sampled->bitsPerSample_ &&
         order_ == sampled->order_ && encode_ == sampled->encode_ && decode_ == sampled->decode_ &&
         sizes_ == sampled->sizes_ && samples_ == sampled->samples_;
}

// Encode and Decode are always written, even where reading filled in their defaults. Only the
// samples that were stored are packed, so data that was too short stays short.
void PDFSampledFunction::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomFunction::Write(helper, dictionary);
  Ref<PDFArray> sizes = MakeRef<PDFArray>();
  for (const int32_t size : sizes_) sizes->Add(size);
  dictionary.Add(u"Size", sizes.get());
  dictionary.Add(u"BitsPerSample", bitsPerSample_);
  // An Order that was not in the dictionary is still unset and stays out.
  if (IsIntegerValid(order_)) dictionary.Add(u"Order", order_);
  dictionary.Add(u"Encode", fd::RangesArray(encode_).get());
  dictionary.Add(u"Decode", fd::RangesArray(decode_).get());
  // Samples of fewer than 8 bits are packed most significant first, the last byte
  // padded with 0.
  PDFBytesArray data;
  const auto bits = static_cast<uint32_t>(bitsPerSample_);
  if (bits >= 8) {
    for (const int64_t sample : samples_)
      for (int32_t b = static_cast<int32_t>(bits / 8) - 1; b >= 0; --b)
        data.push_back(static_cast<uint8_t>(static_cast<uint64_t>(sample) >> (8 * b)));
  } else {
    // The bytes must start as 0 because samples are OR-ed into them. Three 4-bit samples need (12
    // + 7) / 8 = 2 bytes; samples 10 and 5 share the first as 0xA5.
    data.assign((samples_.size() * bits + 7) / 8, 0);
    for (size_t k = 0; k < samples_.size(); ++k) {
      const size_t bit = k * bits;
      data[bit / 8] |= static_cast<uint8_t>(
          (static_cast<uint32_t>(samples_[k]) & ((1u << bits) - 1)) << (8 - bits - bit % 8));
    }
  }
  dictionary.SetStreamData(data);
}

// --- Exponential interpolation ------------------------------------------------------------

void PDFExponentialInterpolationFunction::ReadFunction(PDFDictionary* dictionary,
                                                       const PDFBytesArray& data, int32_t depth) {
  PDFCustomFunction::ReadFunction(dictionary, data, depth);
  const bool hasRange = dictionary->Contains(u"Range");
  // The default C0 of one 0 and C1 of one 1 make a function with a single output.
  c0_ = {0.0};
  if (dictionary->Contains(u"C0")) {
    c0_ = fd::Numbers(*dictionary, u"C0");
    // A C0 that does not fit Range is emptied, and C1 is then measured against the emptied list,
    // so C0 has to be settled before C1 is read.
    if (hasRange && c0_.size() != ranges_.size()) c0_.clear();
  }
  c1_ = {1.0};
  if (dictionary->Contains(u"C1")) {
    c1_ = fd::Numbers(*dictionary, u"C1");
    if (c1_.size() != c0_.size()) c1_.clear();
  }
  // Evaluation indexes both lists by C0's length. A C0 of three numbers without a C1 is 3 against
  // the default's 1 and is refused.
  if (c0_.size() != c1_.size()) PDFUtils::Abort();
  // N has no default: without it the function is refused.
  exponent_ = dictionary->GetDouble(u"N", kNotSetValue);
  if (!IsDoubleValid(exponent_)) PDFUtils::Abort();
}

// Each output is C0 + x^N * (C1 - C0): with N = 2, C0 = 0 and C1 = 1, an input of 0.5 gives 0.25.
// Anything but one input is passed through.
void PDFExponentialInterpolationFunction::PerformTransformation(std::span<const double> arguments,
                                                                std::vector<double>& result) const {
  if (arguments.size() != 1) {
    PDFCustomFunction::PerformTransformation(arguments, result);
    return;
  }
  // The power is infinite for 0 with a negative exponent and NaN for a negative input with a
  // fractional one. Either counts as 0 below, which leaves C0 as the output.
  const double power = std::pow(arguments[0], exponent_);
  for (size_t j = 0; j < c0_.size(); ++j)
    result.push_back(c0_[j] + (std::isfinite(power) ? power : 0) * (c1_[j] - c0_[j]));
}

bool PDFExponentialInterpolationFunction::IsSame(const PDFCustomFunction& other) const {
  const auto* f = dynamic_cast<const PDFExponentialInterpolationFunction*>(&other);
  return f && PDFCustomFunction::IsSame(other) && exponent_ == f->exponent_ && c0_ == f->c0_ &&
         c1_ == f->c1_;
}

void PDFExponentialInterpolationFunction::Write(PDFWriterHelper& helper,
                                                PDFWriterDictionary& dictionary) {
  PDFCustomFunction::Write(helper, dictionary);
  dictionary.Add(u"C0", fd::NumbersArray(c0_).get());
  dictionary.Add(u"C1", fd::NumbersArray(c1_).get());
  dictionary.Add(u"N", exponent_);
}

// --- Stitching -----------------------------------------------------------------------------

void PDFStitchingFunction::ReadFunction(PDFDictionary* dictionary, const PDFBytesArray& data,
                                        int32_t depth) {
  // The ranges must be read before the sub-functions, whose output counts are checked against
  // OutputCount().
  PDFCustomFunction::ReadFunction(dictionary, data, depth);
  if (PDFArray* functions = dictionary->GetArray(u"Functions")) {
    const Ref<PDFArray> hold(functions);
    // Elements are passed as they stand, since ParseFunction follows references itself. Those it
    // returns null for are left out, while an exception from a sub-function ends the reading of
    // this one too.
    for (int32_t i = 0; i < functions->Count(); ++i)
      if (Ref<PDFCustomFunction> function =
              fd::ParseFunction(dictionary->Repository(), functions->Elements(i), depth + 1))
        functions_.push_back(function);
  }
  // With a Range every sub-function must have as many outputs as it has pairs; without one they
  // must all match the first.
  for (const Ref<PDFCustomFunction>& function : functions_)
    if (function->OutputCount() != OutputCount()) PDFUtils::RaiseException();
  encode_ = fd::Pairs(fd::Numbers(*dictionary, u"Encode"), false);
  bounds_ = fd::Numbers(*dictionary, u"Bounds");
}

int32_t PDFStitchingFunction::OutputCount() const {
  if (!ranges_.empty()) return static_cast<int32_t>(ranges_.size());
  return functions_.empty() ? 0 : functions_.front()->OutputCount();
}

// The bounds cut the domain into intervals, one for each sub-function. The input is mapped from
// its interval to that sub-function's Encode pair and evaluated there.
void PDFStitchingFunction::PerformTransformation(std::span<const double> arguments,
                                                 std::vector<double>& result) const {
  // Without sub-functions, or for another number of inputs, the inputs come back.
  if (arguments.size() != 1 || functions_.empty() || domain_.empty()) {
    PDFCustomFunction::PerformTransformation(arguments, result);
    return;
  }
  // Past the check above there is a domain pair and at least one sub-function, which `domain_[0]`
  // and `functions_.size() - 1` rely on.
  const double x = arguments[0];
  double lower = domain_[0].Min;
  double upper = domain_[0].Max;
  // Stays at the last interval when no bound lies above x; `lower` has then moved up to the last
  // bound and `upper` is still the end of the domain.
  size_t selected = bounds_.size();
  for (size_t i = 0; i < bounds_.size(); ++i) {
    // The comparison is strict, so an input equal to a bound belongs to the interval above it.
    // With domain 0..1 and one bound at 0.5, an input of 0.5 selects sub-function 1 over 0.5..1.
    if (x < bounds_[i]) {
      selected = i;
      upper = bounds_[i];
      break;
    }
    lower = bounds_[i];
  }
  // Only the sub-functions and Encode pairs that exist are used.
  selected = std::min(selected, functions_.size() - 1);
  const DoubleRange encode = selected < encode_.size() ? encode_[selected] : DoubleRange{0, 1};
  // With that interval and Encode 0..1, an input of 0.75 gives 0.25 / 0.5 = 0.5. An interval of no
  // width, such as a last bound equal to the domain's end, gives Encode's Min instead of dividing
  // by 0.
  const double product = (x - lower) * (encode.Max - encode.Min);
  const double xPrime =
      product + (upper - lower) == product ? encode.Min : encode.Min + product / (upper - lower);
  const double input[] = {xPrime};
  // Calls the full evaluation, so the sub-function clips to its own Domain and Range before this
  // function's Range is applied.
  result = functions_[selected]->CreateTransformedComponents(input);
}

void PDFStitchingFunction::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFCustomFunction::Write(helper, dictionary);
  // The sub-functions are added as references, through an array from the writer helper, where the
  // plain number arrays are made directly.
  Ref<PDFWriterArray> functions = helper.CreateArray();
  for (const Ref<PDFCustomFunction>& function : functions_) functions->AddReference(function.get());
  dictionary.Add(u"Functions", functions.get());
  dictionary.Add(u"Encode", fd::RangesArray(encode_).get());
  dictionary.Add(u"Bounds", fd::NumbersArray(bounds_).get());
}

// --- PostScript calculator ------------------------------------------------------------------

void PDFPostScriptCalculatorFunction::ReadFunction(PDFDictionary* dictionary,
                                                   const PDFBytesArray& data, int32_t depth) {
  PDFCustomFunction::ReadFunction(dictionary, data, depth);
  // The program's bytes are kept beside the compiled form: IsSame compares them and Write puts
  // them back unchanged.
  code_.insert(code_.end(), data.begin(), data.end());
  if (!calculator_.Compile(code_)) PDFUtils::Abort();
}

void PDFPostScriptCalculatorFunction::PerformTransformation(std::span<const double> arguments,
                                                            std::vector<double>& result) const {
  // The last value is the top of the stack.
  const std::vector<double> left = calculator_.Evaluate(arguments);
  const auto count = static_cast<size_t>(std::max(OutputCount(), 0));
  result.assign(count, 0);
  // The outputs are the top `count` values; too few give the Range minimum.
  for (size_t j = 0; j < count; ++j) {
    // The last output takes the top value. With 3 outputs and 4 values left, the bottom one is
    // ignored; with 2 left, it is the first output that gets its Range minimum. `ranges_[j]`
    // exists because this type's output count is the number of ranges.
    const size_t fromTop = count - 1 - j;
    result[j] = fromTop < left.size() ? left[left.size() - 1 - fromTop] : ranges_[j].Min;
  }
}

bool PDFPostScriptCalculatorFunction::IsSame(const PDFCustomFunction& other) const {
  const auto* f = dynamic_cast<const PDFPostScriptCalculatorFunction*>(&other);
  return f && PDFCustomFunction::IsSame(other) && code_ == f->code_;
}

void PDFPostScriptCalculatorFunction::Write(PDFWriterHelper& helper,
                                            PDFWriterDictionary& dictionary) {
  PDFCustomFunction::Write(helper, dictionary);
  dictionary.SetStreamData(code_);
}

}  // namespace qv::pdf
