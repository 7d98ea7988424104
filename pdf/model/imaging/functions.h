// PDF functions: sampled (type 0), exponential interpolation (2), stitching (3) and
// PostScript calculator (4) functions, and the predefined "Identity" function.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pdf/model/imaging/postscript_calculator.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFCustomRepository;
class PDFDictionary;

class PDFCustomFunction : public PDFObject {
 public:
  using PDFObject::PDFObject;
  core::String GetTypeName() const override { return u"Functions "; }

  // A function of a value of the file (a reference, dictionary, stream or "Identity");
  // null for an unknown type. A function that contains itself, or nests deeper than 16,
  // is refused with PDFAbortException, as are the malformed cases of each type.
  static Ref<PDFCustomFunction> Parse(PDFCustomRepository* repository, PDFBase* raw);

  virtual int32_t Number() const { return -1; }
  virtual int32_t OutputCount() const { return static_cast<int32_t>(ranges_.size()); }
  const std::vector<DoubleRange>& Domain() const { return domain_; }
  const std::vector<DoubleRange>& Ranges() const { return ranges_; }
  // Inputs clipped to the domain, the type's evaluation, outputs clipped to the ranges.
  virtual std::vector<double> CreateTransformedComponents(std::span<const double> arguments) const;
  void TransformComponents(std::vector<double>& components) const {
    components = CreateTransformedComponents(components);
  }
  virtual bool IsSame(const PDFCustomFunction& other) const;

  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

  // Reads the dictionary and decoded data at a nesting depth: the common keys, then
  // each type its own.
  virtual void ReadFunction(PDFDictionary* dictionary, const PDFBytesArray& data, int32_t depth);

 protected:
  virtual bool RangeRequired() const { return true; }
  virtual void PerformTransformation(std::span<const double> arguments,
                                     std::vector<double>& result) const;

  std::vector<DoubleRange> domain_;
  std::vector<DoubleRange> ranges_;

  friend class PDFStitchingFunction;
};

class PDFSampledFunction : public PDFCustomFunction {
 public:
  using PDFCustomFunction::PDFCustomFunction;
  int32_t Number() const override { return 0; }
  bool IsSame(const PDFCustomFunction& other) const override;
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  const std::vector<int64_t>& Samples() const { return samples_; }

 protected:
  void PerformTransformation(std::span<const double> arguments,
                             std::vector<double>& result) const override;

 public:
  void ReadFunction(PDFDictionary* dictionary, const PDFBytesArray& data, int32_t depth) override;

 private:
  std::vector<int32_t> sizes_;
  std::vector<DoubleRange> encode_;
  std::vector<DoubleRange> decode_;
  std::vector<int64_t> samples_;
  int32_t bitsPerSample_ = 8;
  int32_t order_ = kNotSetValue;
};

class PDFExponentialInterpolationFunction : public PDFCustomFunction {
 public:
  using PDFCustomFunction::PDFCustomFunction;
  int32_t Number() const override { return 2; }
  int32_t OutputCount() const override { return static_cast<int32_t>(c0_.size()); }
  bool IsSame(const PDFCustomFunction& other) const override;
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  bool RangeRequired() const override { return false; }
  void PerformTransformation(std::span<const double> arguments,
                             std::vector<double>& result) const override;

 public:
  void ReadFunction(PDFDictionary* dictionary, const PDFBytesArray& data, int32_t depth) override;

 private:
  std::vector<double> c0_;
  std::vector<double> c1_;
  double exponent_ = 1;
};

class PDFStitchingFunction : public PDFCustomFunction {
 public:
  using PDFCustomFunction::PDFCustomFunction;
  int32_t Number() const override { return 3; }
  int32_t OutputCount() const override;
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  bool RangeRequired() const override { return false; }
  void PerformTransformation(std::span<const double> arguments,
                             std::vector<double>& result) const override;

 public:
  void ReadFunction(PDFDictionary* dictionary, const PDFBytesArray& data, int32_t depth) override;

 private:
  std::vector<Ref<PDFCustomFunction>> functions_;
  std::vector<DoubleRange> encode_;
  std::vector<double> bounds_;
};

class PDFPostScriptCalculatorFunction : public PDFCustomFunction {
 public:
  using PDFCustomFunction::PDFCustomFunction;
  int32_t Number() const override { return 4; }
  bool IsSame(const PDFCustomFunction& other) const override;
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void PerformTransformation(std::span<const double> arguments,
                             std::vector<double>& result) const override;

 public:
  // Compiles the program once: a program that does not compile raises PDFAbortException.
  void ReadFunction(PDFDictionary* dictionary, const PDFBytesArray& data, int32_t depth) override;

 private:
  PDFBytesArray code_;
  PDFPostScriptCalculator calculator_;
};

// Returns its inputs.
class PDFIdentityFunction : public PDFCustomFunction {
 public:
  using PDFCustomFunction::PDFCustomFunction;
  core::String GetTypeName() const override { return u"Identity"; }
  std::vector<double> CreateTransformedComponents(
      std::span<const double> arguments) const override {
    return {arguments.begin(), arguments.end()};
  }
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
};

}  // namespace qv::pdf
