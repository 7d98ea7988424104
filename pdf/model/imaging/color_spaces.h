// Colour spaces: the base every space derives from, the device spaces, ICCBased (its
// profile kept, colours converted through its alternate), Indexed, Separation, DeviceN,
// NChannel, Pattern and the CIE-based CalGray, CalRGB and Lab, and the factory that
// makes a space of a value of the file. A space's component transform gives device
// components (1 gray, 3 RGB or 4 CMYK values in [0, 1]).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "pdf/objects/color.h"
#include "pdf/objects/image_scanline.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/types.h"

namespace qv::platform::imaging {
class ColorProfileTransform;
}

namespace qv::pdf {

class PDFArray;
class PDFCustomColorSpace;
class PDFCustomFunction;

// What the image transform of a space needs of an image: its Decode array (empty for
// the default), bits per component, its size in samples and the size asked for.
struct PDFImageRowsInfo {
  std::vector<DoubleRange> Decode;
  int32_t BitsPerComponent = 8;
  core::Size ImageSize;
  core::Size Size;
  // Whether samples enlarged to Size may be interpolated (else each is a block).
  bool Interpolate = false;
};
class PDFCustomRepository;
class PDFResources;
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

  // Rows of decoded samples of an image `imageWidth` wide: wrapped in the Decode
  // decorator when the Decode array has the default's length and differs from it.
  virtual PDFImageScanlineSourcePtr CreateDecodeSource(PDFImageScanlineSourcePtr source,
                                                       const std::vector<DoubleRange>& decode,
                                                       int32_t bitsPerComponent,
                                                       int32_t imageWidth) const;
  // Rows of the space's components as rows of device pixels; null here.
  virtual PDFScanlineTransformationResult Transform(PDFImageScanlineSourcePtr data,
                                                    int32_t width) const;
  // An image's sample rows to device pixels of the size asked for: an image smaller in
  // both dimensions is converted first and scaled after, any other scaled first.
  virtual PDFScanlineTransformationResult TransformImage(PDFImageScanlineSourcePtr samples,
                                                         const PDFImageRowsInfo& info) const;

  void BeginInlineWriting() { inlineWriting_ = true; }
  void EndInlineWriting() { inlineWriting_ = false; }
  bool IsInlineWriting() const { return inlineWriting_; }

  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
  // PDFException: spaces are written through CreateValue.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

  // The repository the space's references resolve in, set by the factory before reading.
  void SetRepository(PDFCustomRepository* repository) { repository_ = repository; }
  PDFCustomRepository* GetRepository() const override;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  // An element with its reference followed.
  PDFBase* Resolve(PDFBase* element) const;
  PDFBase* ElementOf(PDFArray* array, int32_t index) const;

  core::String name_;
  PDFCustomRepository* repository_ = nullptr;

 private:
  Ref<PDFCustomColorSpace> alternate_;
  int32_t componentCount_ = 0;
  bool inlineWriting_ = false;
};

// A device space: a fixed component count; each component clipped to [0, 1].
class PDFCustomDeviceColorSpace : public PDFCustomColorSpace {
 public:
  using PDFCustomColorSpace::PDFCustomColorSpace;
  std::vector<double> Transform(const std::vector<double>& components) const override;
  using PDFCustomColorSpace::Transform;
  // Gray to (g, g, g), CMYK through the 16-corner table, any other count black.
  PDFColor AlternateTransform(const PDFColor& color) const override;
  // The family name alone.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
  // Gray rows as they are, RGB rows as they are, CMYK rows through the ink cube.
  PDFScanlineTransformationResult Transform(PDFImageScanlineSourcePtr data,
                                            int32_t width) const override;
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
  PDFColor AlternateTransform(const PDFColor& color) const override { return color; }
};

class PDFCMYKDeviceColorSpace : public PDFCustomDeviceColorSpace {
 public:
  explicit PDFCMYKDeviceColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"DeviceCMYK"; }
  core::String GetShortTypeName() const override { return u"CMYK"; }
  int32_t GetComponentCount() const override { return 4; }
};

// An embedded ICC profile: read and written; an RGB profile converts colours to sRGB
// (through the platform's colour management), other colours go through the alternate
// ("Alternate", else the device space of N components).
class PDFICCBasedColorSpace final : public PDFCustomColorSpace {
 public:
  using PDFCustomColorSpace::PDFCustomColorSpace;
  core::String GetTypeName() const override { return u"ICCBased"; }
  bool CheckArraySize(int32_t count) const override { return count == 2; }
  PDFCustomColorSpace* ReadFromArray(PDFArray* array) override;
  void WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) override;
  std::vector<DoubleRange> CreateDefaultDecodeArray(int32_t bitsPerComponent) const override;
  std::vector<double> Transform(const std::vector<double>& components) const override;
  using PDFCustomColorSpace::Transform;
  // The alternate's rows.
  PDFScanlineTransformationResult Transform(PDFImageScanlineSourcePtr data,
                                            int32_t width) const override;
  const PDFBytesArray& Data() const { return data_; }
  const std::vector<DoubleRange>& Ranges() const { return ranges_; }

 private:
  PDFBytesArray data_;
  std::vector<DoubleRange> ranges_;
  // A gray profile's tone curve as the sRGB gray of each input byte; empty otherwise.
  std::vector<uint8_t> grayCurve_;
  // An RGB profile's transform to sRGB; null for sRGB itself and for other profiles.
  std::shared_ptr<const platform::imaging::ColorProfileTransform> rgbProfile_;
};

// A palette of hival + 1 colours of the base space.
class PDFIndexedColorSpace final : public PDFCustomColorSpace {
 public:
  explicit PDFIndexedColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"Indexed"; }
  core::String GetShortTypeName() const override { return u"I"; }
  bool CheckArraySize(int32_t count) const override { return count == 4; }
  PDFCustomColorSpace* ReadFromArray(PDFArray* array) override;
  void WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) override;
  // The single range [0, 2^bpc - 1].
  std::vector<DoubleRange> CreateDefaultDecodeArray(int32_t bitsPerComponent) const override;
  // One component: the entry of the rounded index, clamped into [0, hival], through the
  // base space; black when the space is unusable (no base, or no valid hival).
  std::vector<double> Transform(const std::vector<double>& components) const override;
  using PDFCustomColorSpace::Transform;
  // Decoded, expanded through the palette, scaled, then the base space's rows.
  PDFScanlineTransformationResult TransformImage(PDFImageScanlineSourcePtr samples,
                                                 const PDFImageRowsInfo& info) const override;
  int32_t MaxIndex() const { return maxIndex_; }
  const PDFBytesArray& LookupTable() const { return lookupTable_; }

 private:
  PDFBytesArray lookupTable_;
  int32_t maxIndex_ = kNotSetValue;
};

// Separation and DeviceN: tints mapped by the tint transform onto the alternate space.
class PDFSpecialColorSpace : public PDFCustomColorSpace {
 public:
  using PDFCustomColorSpace::PDFCustomColorSpace;
  ~PDFSpecialColorSpace() override;
  PDFCustomFunction* TintTransform() const { return tintTransform_.get(); }
  PDFCustomColorSpace* ReadFromArray(PDFArray* array) override;
  // The tints through the tint transform and the alternate, as RGB; black without them.
  std::vector<double> Transform(const std::vector<double>& components) const override;
  using PDFCustomColorSpace::Transform;
  // Through the colour-space row decorator.
  PDFScanlineTransformationResult Transform(PDFImageScanlineSourcePtr data,
                                            int32_t width) const override;

 protected:
  void WriteTail(PDFWriterHelper& helper, PDFWriterArray& array);

  Ref<PDFCustomFunction> tintTransform_;
};

class PDFSeparationColorSpace final : public PDFSpecialColorSpace {
 public:
  explicit PDFSeparationColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"Separation"; }
  bool CheckArraySize(int32_t count) const override { return count == 4; }
  PDFCustomColorSpace* ReadFromArray(PDFArray* array) override;
  void WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) override;
  // The colorant.
  const core::String& Name() const { return name_; }
};

class PDFDeviceNColorSpace : public PDFSpecialColorSpace {
 public:
  using PDFSpecialColorSpace::PDFSpecialColorSpace;
  core::String GetTypeName() const override { return u"DeviceN"; }
  bool CheckArraySize(int32_t count) const override { return count == 4 || count == 5; }
  PDFCustomColorSpace* ReadFromArray(PDFArray* array) override;
  void WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) override;
  const std::vector<core::String>& Names() const { return names_; }

 protected:
  std::vector<core::String> names_;
};

// DeviceN with its attributes: the colorants as Separation spaces and the process space.
class PDFNChannelColorSpace final : public PDFDeviceNColorSpace {
 public:
  using PDFDeviceNColorSpace::PDFDeviceNColorSpace;
  core::String GetTypeName() const override { return u"NChannel"; }
  bool CheckArraySize(int32_t count) const override { return count == 5; }
  PDFCustomColorSpace* ReadFromArray(PDFArray* array) override;
  void WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) override;
  const std::vector<Ref<PDFSeparationColorSpace>>& Colorants() const { return colorants_; }
  const std::vector<core::String>& ProcessComponents() const { return components_; }

 private:
  std::vector<Ref<PDFSeparationColorSpace>> colorants_;
  std::vector<core::String> components_;
};

// Pattern colours; the underlying space (DeviceRGB unless named) converts their
// components, the pattern travels with the colour.
class PDFPatternColorSpace final : public PDFCustomColorSpace {
 public:
  explicit PDFPatternColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"Pattern"; }
  int32_t GetComponentCount() const override { return 0; }
  PDFCustomColorSpace* ReadFromArray(PDFArray* array) override;
  void WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) override;
  std::vector<double> Transform(const std::vector<double>& components) const override;
  using PDFCustomColorSpace::Transform;
};

struct PDFCIEColor {
  double X = 0;
  double Y = 0;
  double Z = 0;
};

// CalGray, CalRGB and Lab: a dictionary with the white point (X > 0, Y = 1, Z > 0) and
// the black point.
class PDFCIEBasedColorSpace : public PDFCustomColorSpace {
 public:
  using PDFCustomColorSpace::PDFCustomColorSpace;
  bool CheckArraySize(int32_t count) const override { return count == 2; }
  PDFCustomColorSpace* ReadFromArray(PDFArray* array) override;
  void WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) override;
  // Through the colour-space row decorator.
  PDFScanlineTransformationResult Transform(PDFImageScanlineSourcePtr data,
                                            int32_t width) const override;
  const PDFCIEColor& WhitePoint() const { return whitePoint_; }
  const PDFCIEColor& BlackPoint() const { return blackPoint_; }

 protected:
  virtual void ReadCIEDictionary(PDFDictionary& dictionary);
  virtual void WriteCIEDictionary(PDFWriterDictionary& dictionary);

  PDFCIEColor blackPoint_;
  PDFCIEColor whitePoint_;
};

class PDFCalGrayColorSpace final : public PDFCIEBasedColorSpace {
 public:
  explicit PDFCalGrayColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"CalGray"; }
  std::vector<double> Transform(const std::vector<double>& components) const override;
  using PDFCustomColorSpace::Transform;
  double Gamma() const { return gamma_; }

 protected:
  void ReadCIEDictionary(PDFDictionary& dictionary) override;
  void WriteCIEDictionary(PDFWriterDictionary& dictionary) override;

 private:
  double gamma_ = 1;
};

class PDFCalRGBColorSpace final : public PDFCIEBasedColorSpace {
 public:
  explicit PDFCalRGBColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"CalRGB"; }
  std::vector<double> Transform(const std::vector<double>& components) const override;
  using PDFCustomColorSpace::Transform;

 protected:
  void ReadCIEDictionary(PDFDictionary& dictionary) override;
  void WriteCIEDictionary(PDFWriterDictionary& dictionary) override;

 private:
  bool IsIdentityMatrix() const;
  // Red, green, blue.
  double gamma_[3] = {1, 1, 1};
  // XA YA ZA XB YB ZB XC YC ZC.
  double matrix_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

class PDFLabColorSpace final : public PDFCIEBasedColorSpace {
 public:
  explicit PDFLabColorSpace(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"Lab"; }
  std::vector<DoubleRange> CreateDefaultDecodeArray(int32_t bitsPerComponent) const override;
  std::vector<double> Transform(const std::vector<double>& components) const override;
  using PDFCustomColorSpace::Transform;
  // Always the Lab decorator, over the image's Decode ranges (the default's without).
  PDFImageScanlineSourcePtr CreateDecodeSource(PDFImageScanlineSourcePtr source,
                                               const std::vector<DoubleRange>& decode,
                                               int32_t bitsPerComponent,
                                               int32_t imageWidth) const override;
  // The Lab decorator's rows as they are.
  PDFScanlineTransformationResult Transform(PDFImageScanlineSourcePtr data,
                                            int32_t width) const override;

 protected:
  void ReadCIEDictionary(PDFDictionary& dictionary) override;
  void WriteCIEDictionary(PDFWriterDictionary& dictionary) override;

 private:
  DoubleRange rangeA_{-100, 100};
  DoubleRange rangeB_{-100, 100};
};

// The space of a value of the file: a family name (long or short form), a name of the
// resources' spaces, or an array whose first element names the family (a five-element
// DeviceN array the attributes' "Subtype"). Null for what names no space; a malformed
// space, or one that contains itself or nests deeper than 16, raises PDFAbortException.
Ref<PDFCustomColorSpace> CreateColorSpace(PDFCustomRepository* repository, PDFBase* raw,
                                          PDFResources* resources);
// The space a colour-space operand names: a family name or a space of the resources;
// null when neither gives a usable one.
Ref<PDFCustomColorSpace> CreateNamedColorSpace(core::StringView name, PDFResources* resources);

}  // namespace qv::pdf
