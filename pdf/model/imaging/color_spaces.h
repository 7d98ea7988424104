// Colour spaces: the base every space derives from, and the device spaces.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/objects/color.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFArray;
class PDFWriterArray;

// A colour space. It is written as an array (its family name and what follows); the
// dictionary form of Write is refused.
class PDFCustomColorSpace : public PDFObject {
 public:
  explicit PDFCustomColorSpace(PDFObject* parent = nullptr);
  ~PDFCustomColorSpace() override;

  PDFCustomColorSpace* AlternateColorSpace() const { return alternate_.get(); }
  void SetAlternateColorSpace(PDFCustomColorSpace* space) { alternate_ = space; }
  int32_t ComponentCount() const { return GetComponentCount(); }
  void SetComponentCount(int32_t count);

  virtual int32_t GetComponentCount() const { return componentCount_; }
  // Whether a colour-space array of that many elements can be read.
  virtual bool CheckArraySize(int32_t count) const {
    (void)count;
    return true;
  }
  // Accepts 1, 3 and 4 components; other counts are let through without a report.
  virtual void CheckComponentCount() {}
  // Reads the family array; the base reads nothing.
  virtual PDFCustomColorSpace* ReadFromArray(PDFArray* array) {
    (void)array;
    return this;
  }
  // Adds the family name (the short one inside an inline image) and further elements.
  virtual void WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array);
  virtual core::String GetShortTypeName() const { return GetTypeName(); }
  virtual PDFColor AlternateTransform(const PDFColor& color) const { return Transform(color); }
  // One range (0, 1) per component.
  virtual std::vector<DoubleRange> CreateDefaultDecodeArray(int32_t bitsPerComponent) const;
  // The components unchanged.
  virtual std::vector<double> Transform(const std::vector<double>& components) const {
    return components;
  }
  // The components through Transform, the colour's pattern kept.
  PDFColor Transform(const PDFColor& color) const;

  void BeginInlineWriting() { inlineWriting_ = true; }
  void EndInlineWriting() { inlineWriting_ = false; }
  bool IsInlineWriting() const { return inlineWriting_; }

  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
  // PDFException: spaces are written through CreateValue.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

  core::String name_;

 private:
  Ref<PDFCustomColorSpace> alternate_;
  int32_t componentCount_ = 0;
  bool inlineWriting_ = false;
};

// A device space: a fixed component count and the identity transform.
class PDFCustomDeviceColorSpace : public PDFCustomColorSpace {
 public:
  using PDFCustomColorSpace::PDFCustomColorSpace;
};

class PDFGrayDeviceColorSpace : public PDFCustomDeviceColorSpace {
 public:
  explicit PDFGrayDeviceColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"DeviceGray"; }
  core::String GetShortTypeName() const override { return u"G"; }
  int32_t GetComponentCount() const override { return 1; }
};

class PDFRGBDeviceColorSpace : public PDFCustomDeviceColorSpace {
 public:
  explicit PDFRGBDeviceColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"DeviceRGB"; }
  core::String GetShortTypeName() const override { return u"RGB"; }
  int32_t GetComponentCount() const override { return 3; }
};

class PDFCMYKDeviceColorSpace : public PDFCustomDeviceColorSpace {
 public:
  explicit PDFCMYKDeviceColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"DeviceCMYK"; }
  core::String GetShortTypeName() const override { return u"CMYK"; }
  int32_t GetComponentCount() const override { return 4; }
};

}  // namespace qv::pdf
