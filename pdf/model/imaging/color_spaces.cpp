// Colour spaces.
#include "pdf/model/imaging/color_spaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "pdf/model/imaging/functions.h"
#include "pdf/model/imaging/image_decorators.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "platform/imaging/color_profile.h"

namespace qv::pdf {

PDFCustomColorSpace::PDFCustomColorSpace(PDFObject* parent) : PDFObject(parent) {}

PDFCustomColorSpace::~PDFCustomColorSpace() = default;

// The new count is stored before the check runs, because CheckComponentCount takes no argument and
// can only look at the object's state. Setting the count it already has returns at once, without a
// check.
void PDFCustomColorSpace::SetComponentCount(int32_t count) {
  if (count == componentCount_) return;
  componentCount_ = count;
  CheckComponentCount();
}

// One range of 0 to 1 for each component, so a three-component space gives three. The std::max
// matters when the count is negative: cast straight to size_t it would ask for an enormous vector,
// while here it gives an empty one.
std::vector<DoubleRange> PDFCustomColorSpace::CreateDefaultDecodeArray(int32_t) const {
  return std::vector<DoubleRange>(static_cast<size_t>(std::max(GetComponentCount(), 0)),
                                  DoubleRange{0, 1});
}

// Only the numbers are converted; the pattern of the colour is carried over as it is. The work is
// done by the virtual overload on plain components, so a subclass that overrides that one changes
// this one too.
PDFColor PDFCustomColorSpace::Transform(const PDFColor& color) const {
  return PDFColor(color.Pattern(), Transform(color.Components()));
}

// Writes the first element, the family name, in its short form while inline writing is on.
// Subclasses call this first and then append their own elements, so the order of the calls is the
// order in the array.
void PDFCustomColorSpace::WriteToArray(PDFWriterHelper&, PDFWriterArray& array) {
  array.Add(MakeRef<PDFName>(inlineWriting_ ? GetShortTypeName() : GetTypeName()).get());
}

Ref<PDFBase> PDFCustomColorSpace::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterArray> array = helper.CreateArray();
  WriteToArray(helper, *array);
  return array;
}

// A colour space is written as a name or an array, never as the entries of a dictionary, so this
// overload raises an error. CreateValue is the way to write one.
void PDFCustomColorSpace::Write(PDFWriterHelper&, PDFWriterDictionary&) {
  PDFUtils::RaiseException(core::U16(typeid(*this).name()) +
                           u".Write is not supported. Use overload method instead");
}

// Looks for the space's array under its own name_. With an empty name, no such array, or a length
// that CheckArraySize refuses, nothing is read and the fields keep their values.
void PDFCustomColorSpace::ReadDictionary(PDFDictionary& dictionary) {
  PDFArray* array = nullptr;
  if (!name_.empty() && dictionary.TryGetArray(name_, array) && array &&
      CheckArraySize(array->Count()))
    ReadFromArray(array);
}

// The repository set on the space itself wins over the one PDFObject finds. CreateSpace sets it
// before ReadFromArray, so references inside the array can be resolved while the space is being
// read.
PDFCustomRepository* PDFCustomColorSpace::GetRepository() const {
  return repository_ ? repository_ : PDFObject::GetRepository();
}

// Without a repository the element comes back unresolved, and null stays null, so callers still
// have to test both the pointer and the object type.
PDFBase* PDFCustomColorSpace::Resolve(PDFBase* element) const {
  PDFCustomRepository* repository = GetRepository();
  return repository && element ? repository->ResolveReference(element) : element;
}

// Past the end of the array this gives null, which lets readers treat a missing element like one
// of the wrong type. Only the upper end is tested, so the index must not be negative.
PDFBase* PDFCustomColorSpace::ElementOf(PDFArray* array, int32_t index) const {
  return index < array->Count() ? Resolve(array->Elements(index)) : nullptr;
}

namespace color_spaces_detail {

constexpr int32_t kMaxColorSpaceDepth = 16;
// The arrays being read on this thread: a space that contains itself is refused.
thread_local std::vector<const PDFBase*> readingSpaces;

// NaN has to be caught first: every comparison with it is false, so std::clamp would hand it back
// unchanged, and the callers that turn the result into a byte or a table index would then convert
// a NaN to an integer.
double Clip01(double value) {
  return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

// Anything that is not an integer or a double, null included, counts as 0, so the caller needs no
// test of its own.
double NumberOf(const PDFBase* value) {
  return value && (value->ObjectType() == PDFBaseType::Integer ||
                   value->ObjectType() == PDFBaseType::Double)
             ? PDFUtils::ConvertToDouble(value)
             : 0;
}

bool IsNumber(const PDFBase* value) {
  return value && (value->ObjectType() == PDFBaseType::Integer ||
                   value->ObjectType() == PDFBaseType::Double);
}

std::vector<double> Black() {
  return {0, 0, 0};
}

// The family of a name, long or short; null for a name that is no family.
Ref<PDFCustomColorSpace> CreateFamily(core::StringView name) {
  if (name == u"DeviceGray" || name == u"G") return MakeRef<PDFGrayDeviceColorSpace>();
  if (name == u"DeviceRGB" || name == u"RGB") return MakeRef<PDFRGBDeviceColorSpace>();
  if (name == u"DeviceCMYK" || name == u"CMYK") return MakeRef<PDFCMYKDeviceColorSpace>();
  if (name == u"Pattern") return MakeRef<PDFPatternColorSpace>();
  if (name == u"ICCBased") return MakeRef<PDFICCBasedColorSpace>();
  if (name == u"Indexed" || name == u"I") return MakeRef<PDFIndexedColorSpace>();
  if (name == u"Separation") return MakeRef<PDFSeparationColorSpace>();
  if (name == u"DeviceN") return MakeRef<PDFDeviceNColorSpace>();
  if (name == u"NChannel") return MakeRef<PDFNChannelColorSpace>();
  if (name == u"CalGray") return MakeRef<PDFCalGrayColorSpace>();
  if (name == u"CalRGB") return MakeRef<PDFCalRGBColorSpace>();
  if (name == u"Lab") return MakeRef<PDFLabColorSpace>();
  return nullptr;
}

// Names that make a usable space on their own.
bool IsPlainFamily(core::StringView name) {
  return name == u"DeviceGray" || name == u"G" || name == u"DeviceRGB" || name == u"RGB" ||
         name == u"DeviceCMYK" || name == u"CMYK" || name == u"Pattern";
}

// The space with the value resolved; the recursion guard is the caller's.
Ref<PDFCustomColorSpace> CreateSpace(PDFCustomRepository* repository, PDFBase* raw,
                                     PDFResources* resources, int32_t depth);

thread_local int32_t spaceDepth = 0;

}  // namespace color_spaces_detail

namespace csd = color_spaces_detail;

// The reference is resolved before the guard looks at it, so a space that names itself through a
// reference is recognised by the address of the same object. Readers of nested spaces must come
// back through this function, not through CreateSpace, or the guard does not see them. Null input
// gives null.
Ref<PDFCustomColorSpace> CreateColorSpace(PDFCustomRepository* repository, PDFBase* raw,
                                          PDFResources* resources) {
  if (raw && repository) raw = repository->ResolveReference(raw);
  if (!raw) return nullptr;
  // Two separate limits: a space already being read on this thread is a cycle, and a chain without
  // a cycle may be at most 16 deep. With 16 spaces open, spaceDepth is 16 and the next one aborts.
  if (csd::spaceDepth >= csd::kMaxColorSpaceDepth ||
      std::find(csd::readingSpaces.begin(), csd::readingSpaces.end(), raw) !=
          csd::readingSpaces.end())
    PDFUtils::Abort();
  csd::readingSpaces.push_back(raw);
  ++csd::spaceDepth;
  // The destructor undoes both steps on every way out, an exception from a nested reader included.
  // Without it a failed read would leave its entry behind, and later spaces on the same thread
  // would be refused. The entries leave in reverse order, so pop_back removes the right one.
  struct Leave {
    ~Leave() {
      csd::readingSpaces.pop_back();
      --csd::spaceDepth;
    }
  } leave;
  return csd::CreateSpace(repository, raw, resources, csd::spaceDepth);
}

// Plain family names are answered before the resources are asked, so a resource entry called
// DeviceRGB does not replace the device space here. Without resources any other name gives null;
// the spaces nested in arrays are read that way.
Ref<PDFCustomColorSpace> CreateNamedColorSpace(core::StringView name, PDFResources* resources) {
  if (csd::IsPlainFamily(name)) return csd::CreateFamily(name);
  if (!resources) return nullptr;
  return Ref<PDFCustomColorSpace>(
      dynamic_cast<PDFCustomColorSpace*>(resources->GetColorSpace(name)));
}

namespace color_spaces_detail {

Ref<PDFCustomColorSpace> CreateSpace(PDFCustomRepository* repository, PDFBase* raw,
                                     PDFResources* resources, int32_t) {
  const PDFBaseType type = raw->ObjectType();
  if (type == PDFBaseType::Name || type == PDFBaseType::String) {
    const core::String& name = static_cast<PDFString*>(raw)->Value();
    if (IsPlainFamily(name)) return CreateFamily(name);
    return CreateNamedColorSpace(name, resources);
  }
  if (type != PDFBaseType::Array) return nullptr;
  auto* array = static_cast<PDFArray*>(raw);
  if (array->Count() == 0) return nullptr;
  PDFBase* first = array->Elements(0);
  if (repository && first) first = repository->ResolveReference(first);
  // An array has to begin with a name. Otherwise the answer is null and not an abort, so the
  // caller decides what an unreadable space means: ICCBased falls back to a device space, DeviceN
  // refuses it.
  if (!first || first->ObjectType() != PDFBaseType::Name) return nullptr;
  // A copy, not a reference, because the subtype found in the attributes may replace it just
  // below.
  core::String family = static_cast<PDFName*>(first)->Value();
  // NChannel has no family name of its own in the array: it is a DeviceN array with a fifth
  // element whose Subtype says NChannel. Any other subtype, or attributes that are not a
  // dictionary, leave the space an ordinary DeviceN.
  if (family == u"DeviceN" && array->Count() == 5) {
    PDFBase* attributes = array->Elements(4);
    if (repository && attributes) attributes = repository->ResolveReference(attributes);
    if (attributes && attributes->ObjectType() == PDFBaseType::Dictionary) {
      core::String subtype;
      if (static_cast<PDFDictionary*>(attributes)->TryGetString(u"Subtype", subtype) &&
          subtype == u"NChannel")
        family = subtype;
    }
  }
  Ref<PDFCustomColorSpace> space = CreateFamily(family);
  if (!space) return nullptr;
  // This has to come before ReadFromArray, which resolves its elements and creates its nested
  // spaces through GetRepository.
  space->SetRepository(repository);
  // A wrong length aborts only for families that need parameters. An array holding nothing but the
  // family name passes here and is left to the family's ReadFromArray: ICCBased aborts on it,
  // Indexed returns with its fields untouched.
  if (!space->CheckArraySize(array->Count()) && array->Count() > 1 && !IsPlainFamily(family))
    PDFUtils::Abort();
  space->ReadFromArray(array);
  return space;
}

}  // namespace color_spaces_detail

// --- Image rows ----------------------------------------------------------------------------

PDFImageScanlineSourcePtr PDFCustomColorSpace::CreateDecodeSource(
    PDFImageScanlineSourcePtr source, const std::vector<DoubleRange>& decode,
    int32_t bitsPerComponent, int32_t imageWidth) const {
  // The row is wrapped only if the Decode array changes something. One of the wrong length is
  // ignored, and one equal to the defaults would cost a pass over each row for the same result.
  // For gray, a decode of 1 to 0 differs from 0 to 1, so the row is wrapped.
  const std::vector<DoubleRange> defaults = CreateDefaultDecodeArray(bitsPerComponent);
  if (decode.size() != defaults.size() || decode == defaults) return source;
  return std::make_shared<PDFDecodeImageScanlineSource>(decode, std::move(source), imageWidth);
}

// The answer for a space with no row conversion of its own. Callers must test IsNull before they
// use the ScanlineSource, as TransformImage does.
PDFScanlineTransformationResult PDFCustomColorSpace::Transform(PDFImageScanlineSourcePtr,
                                                               int32_t) const {
  return PDFScanlineTransformationResult::Null();
}

PDFScanlineTransformationResult PDFCustomColorSpace::TransformImage(
    PDFImageScanlineSourcePtr samples, const PDFImageRowsInfo& info) const {
  IPDFImageScanlineSourceFactory& factory = ImageScanlineSourceFactory();
  // When the image grows in both directions its own, fewer pixels are converted first and the
  // finished colours are scaled after. A 100 by 100 image drawn at 400 by 300 has 100-pixel rows
  // converted; one of 100 by 400 drawn at 200 by 200 is scaled first. The width given to the
  // decoder and to Transform must be that of the rows at that point.
  if (info.ImageSize.Width < info.Size.Width && info.ImageSize.Height < info.Size.Height) {
    PDFScanlineTransformationResult result =
        Transform(CreateDecodeSource(std::move(samples), info.Decode, info.BitsPerComponent,
                                     info.ImageSize.Width),
                  info.ImageSize.Width);
    // A null result has no row source, so there is nothing to scale and it is returned as it is.
    if (!result.IsNull)
      result.ScanlineSource =
          factory.CreateInterpolator(result.ScanlineSource, info.Size.Width, info.Interpolate,
                                     info.ImageSize.Height, info.ImageSize.Width, info.Size.Height);
    return result;
  }
  // Here the raw samples are scaled first, so decoding and colour conversion run on rows that
  // already have the target width.
  PDFImageScanlineSourcePtr scaled =
      factory.CreateInterpolator(std::move(samples), info.Size.Width, info.Interpolate,
                                 info.ImageSize.Height, info.ImageSize.Width, info.Size.Height);
  return Transform(
      CreateDecodeSource(std::move(scaled), info.Decode, info.BitsPerComponent, info.Size.Width),
      info.Size.Width);
}

// --- Device spaces -------------------------------------------------------------------------

std::vector<double> PDFCustomDeviceColorSpace::Transform(
    const std::vector<double>& components) const {
  std::vector<double> result(components);
  for (double& value : result) value = csd::Clip01(value);
  return result;
}

PDFColor PDFCustomDeviceColorSpace::AlternateTransform(const PDFColor& color) const {
  return PDFARGBColor(color).ToPDFColor();
}

PDFScanlineTransformationResult PDFCustomDeviceColorSpace::Transform(PDFImageScanlineSourcePtr data,
                                                                     int32_t width) const {
  // Gray and RGB rows pass through untouched and are only labelled with their pixel format. CMYK
  // rows are the ones that need a converting source, which must be told the row width.
  switch (GetComponentCount()) {
    case 1:
      return PDFScanlineTransformationResult(std::move(data), PDFPixelFormat::Gray8bit);
    case 4:
      return PDFScanlineTransformationResult(
          std::make_shared<PDFCMYKToRGBImageScanlineSource>(std::move(data), width));
    default:
      return PDFScanlineTransformationResult(std::move(data), PDFPixelFormat::Argb24bpp);
  }
}

// A device space has no parameters, so it is written as a bare name and not as the one-element
// array the base class would make.
Ref<PDFBase> PDFCustomDeviceColorSpace::CreateValue(PDFWriterHelper&) {
  return MakeRef<PDFName>(IsInlineWriting() ? GetShortTypeName() : GetTypeName());
}

PDFGrayDeviceColorSpace::PDFGrayDeviceColorSpace(PDFObject* parent)
    : PDFCustomDeviceColorSpace(parent) {
  SetComponentCount(1);
}

PDFRGBDeviceColorSpace::PDFRGBDeviceColorSpace(PDFObject* parent)
    : PDFCustomDeviceColorSpace(parent) {
  SetComponentCount(3);
}

PDFCMYKDeviceColorSpace::PDFCMYKDeviceColorSpace(PDFObject* parent)
    : PDFCustomDeviceColorSpace(parent) {
  SetComponentCount(4);
}

// --- ICCBased -------------------------------------------------------------------------------

namespace color_spaces_detail {

double Compand(double value);

// Reads four bytes, the highest first. A read that would pass the end gives 0, so a broken offset
// shows up as an unknown tag or type and the parser below gives up instead of running past the
// data.
uint32_t IccU32(const PDFBytesArray& d, size_t at) {
  return at + 4 <= d.size() ? uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 |
                                  uint32_t(d[at + 2]) << 8 | d[at + 3]
                            : 0;
}

// The luminance of each input byte by a gray profile's tone curve ("kTRC": a gamma, a
// sampled curve or a parametric one), shown as sRGB gray; empty for any other profile.
std::vector<uint8_t> GrayProfileCurve(const PDFBytesArray& d) {
  if (d.size() < 132 || IccU32(d, 16) != 0x47524159) return {};  // 'GRAY'
  const uint32_t tags = IccU32(d, 128);
  // The tag table starts at byte 132 with 12 bytes an entry, so the third entry is at 132 + 2 * 12
  // = 156. The limit of 256 keeps a damaged count from causing a very long loop. The first kTRC
  // entry decides: each path after it returns.
  for (uint32_t t = 0; t < tags && t < 256; ++t) {
    const size_t entry = 132 + size_t(t) * 12;
    if (IccU32(d, entry) != 0x6B545243) continue;  // 'kTRC'
    const size_t at = IccU32(d, entry + 4);
    const uint32_t type = IccU32(d, at);
    std::function<double(double)> curve;
    if (type == 0x63757276) {  // 'curv'
      const uint32_t count = IccU32(d, at + 8);
      if (count == 0) {
        curve = [](double v) { return v; };
      } else if (count == 1) {
        const double gamma = (IccU32(d, at + 12) >> 16) / 256.0;
        curve = [gamma](double v) { return std::pow(v, gamma); };
      } else {
        // The sampling lambda indexes the bytes directly, without the bounds test of IccU32, so
        // the whole table must be shown to lie inside the data here.
        if (at + 12 + size_t(count) * 2 > d.size() || count > 65536) return {};
        // The data is captured by reference, which holds because the curve is used only inside
        // this function. With 5 samples and v = 0.3 the position is 1.2, so the result is sample 1
        // plus 0.2 of the step to sample 2. At v = 1 there is no next sample, and the last one is
        // returned.
        curve = [&d, at, count](double v) {
          const double position = v * (count - 1);
          const size_t i = static_cast<size_t>(position);
          const auto sample = [&](size_t k) {
            return (d[at + 12 + k * 2] << 8 | d[at + 13 + k * 2]) / 65535.0;
          };
          if (i + 1 >= count) return sample(count - 1);
          return sample(i) + (position - double(i)) * (sample(i + 1) - sample(i));
        };
      }
    } else if (type == 0x70617261) {  // 'para'
      const uint32_t kind = IccU32(d, at + 8) >> 16;
      // The number of parameters stored for each kind of curve, from 0 to 4. The kind is tested
      // against 4 before it is used as an index; parameters that a kind lacks keep the values p
      // starts with.
      static constexpr int kParameters[5] = {1, 3, 4, 5, 7};
      if (kind > 4) return {};
      double p[7] = {1, 1, 0, 0, 0, 0, 0};
      for (int k = 0; k < kParameters[kind]; ++k)
        p[k] = static_cast<int32_t>(IccU32(d, at + 12 + size_t(k) * 4)) / 65536.0;
      // The parameters are signed 16.16 fixed-point numbers, so 0x00023333 is 144179 / 65536,
      // about 2.2. The lambda copies p because the array goes out of scope before the curve is
      // used. A power of a negative base gives NaN, which Clip01 turns into 0 when the table is
      // filled.
      curve = [kind, p](double v) {
        const double g = p[0], a = p[1], b = p[2], c = p[3], dd = p[4], e = p[5], f = p[6];
        switch (kind) {
          case 0:
            return std::pow(v, g);
          case 1:
            return v >= -b / a ? std::pow(a * v + b, g) : 0.0;
          case 2:
            return v >= -b / a ? std::pow(a * v + b, g) + c : c;
          case 3:
            return v >= dd ? std::pow(a * v + b, g) : c * v;
          default:
            return v >= dd ? std::pow(a * v + b, g) + e : c * v + f;
        }
      };
    } else {
      return {};
    }
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i) {
      // The curve gives linear light and Compand encodes it for the screen. With an identity curve
      // the byte 128 is a luminance of 0.502, which encodes to 0.737 and is stored as 188.
      // Clipping before and after keeps the result within a byte.
      const double y = Clip01(curve(i / 255.0));
      table[size_t(i)] = static_cast<uint8_t>(std::lround(Clip01(Compand(y)) * 255));
    }
    return table;
  }
  return {};
}

}  // namespace color_spaces_detail

// Reads the profile stream and settles how colours will be converted: by the RGB profile if one
// can be built, else through the alternate space, preceded by the gray curve if there is one. The
// component count must be known first, since the default ranges, the alternate and the length of
// Range depend on it.
PDFCustomColorSpace* PDFICCBasedColorSpace::ReadFromArray(PDFArray* array) {
  if (array->Count() != 2) PDFUtils::Abort();
  PDFBase* element = ElementOf(array, 1);
  PDFStream* stream = nullptr;
  if (element && element->ObjectType() == PDFBaseType::Stream)
    stream = static_cast<PDFStream*>(element);
  else if (element && element->ObjectType() == PDFBaseType::Dictionary)
    stream = static_cast<PDFDictionary*>(element)->StreamRef();
  if (!stream || !stream->Dictionary()) PDFUtils::Abort();
  PDFDictionary& dictionary = *stream->Dictionary();
  const int32_t n = dictionary.GetInteger(u"N", kNotSetValue);
  if (n < 1 || n > 32) PDFUtils::Abort();
  SetComponentCount(n);
  data_ = stream->UncompressedData();
  ranges_.assign(static_cast<size_t>(n), DoubleRange{0, 1});
  Ref<PDFCustomColorSpace> alternate;
  // The alternate is read without resources, so a name that is not a plain family gives null and
  // the choice by component count below takes over.
  if (PDFBase* value = dictionary.GetObject(u"Alternate"))
    alternate = CreateColorSpace(GetRepository(), value, nullptr);
  if (!alternate) {
    if (n == 1)
      alternate = MakeRef<PDFGrayDeviceColorSpace>();
    else if (n == 4)
      alternate = MakeRef<PDFCMYKDeviceColorSpace>();
    else
      alternate = MakeRef<PDFRGBDeviceColorSpace>();
  }
  SetAlternateColorSpace(alternate.get());
  grayCurve_.clear();
  // The curve yields screen gray, so it is used only where the alternate is device gray, which
  // shows the value unchanged. Another one-component alternate interprets the samples itself and
  // gets them without the curve.
  if (n == 1 && dynamic_cast<PDFGrayDeviceColorSpace*>(alternate.get()))
    grayCurve_ = csd::GrayProfileCurve(data_);
  // A null pointer here, for another component count or a failed creation, is the signal for both
  // Transform methods to use the alternate.
  rgbProfile_ = n == 3 ? platform::imaging::ColorProfileTransform::CreateRgbToSrgb(data_) : nullptr;
  if (dictionary.Contains(u"Range")) {
    const std::vector<double> numbers = dictionary.GetDoubleArray(u"Range");
    // Range must hold exactly two numbers for each component, so 6 for an RGB profile; another
    // length aborts. A pair in the wrong order is turned round, so 1 and 0 become a range of 0 to
    // 1 and Min never exceeds Max.
    if (numbers.size() != static_cast<size_t>(2 * n)) PDFUtils::Abort();
    for (size_t i = 0; i < ranges_.size(); ++i)
      ranges_[i] = {std::min(numbers[2 * i], numbers[2 * i + 1]),
                    std::max(numbers[2 * i], numbers[2 * i + 1])};
  }
  return this;
}

void PDFICCBasedColorSpace::WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFCustomColorSpace::WriteToArray(helper, array);
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  dictionary->Add(u"N", ComponentCount());
  if (AlternateColorSpace())
    dictionary->Add(u"Alternate", AlternateColorSpace()->CreateValue(helper).get());
  if (!ranges_.empty()) {
    Ref<PDFArray> ranges = MakeRef<PDFArray>();
    for (const DoubleRange& range : ranges_) {
      ranges->Add(range.Min);
      ranges->Add(range.Max);
    }
    dictionary->Add(u"Range", ranges.get());
  }
  array.AddReference(helper.CreateStream(dictionary.get(), data_));
}

// The profile's ranges serve as the default decode, so an image whose Decode array repeats them is
// left undecoded. Indexed also uses them to spread its table bytes over the components.
std::vector<DoubleRange> PDFICCBasedColorSpace::CreateDefaultDecodeArray(int32_t) const {
  return ranges_;
}

PDFScanlineTransformationResult PDFICCBasedColorSpace::Transform(PDFImageScanlineSourcePtr data,
                                                                 int32_t width) const {
  if (rgbProfile_) {
    // The profile's sRGB rows are device RGB rows, whatever the alternate.
    static const Ref<PDFRGBDeviceColorSpace> rgb = MakeRef<PDFRGBDeviceColorSpace>();
    return rgb->Transform(
        std::make_shared<PDFProfileImageScanlineSource>(rgbProfile_, std::move(data), width),
        width);
  }
  if (!AlternateColorSpace()) return PDFScanlineTransformationResult::Null();
  // The table is copied into an array of fixed size for the row source, and the size test guards
  // that copy: grayCurve_ is either empty or has 256 entries. The mapped bytes then go on to the
  // alternate as usual.
  if (grayCurve_.size() == 256) {
    std::array<uint8_t, 256> table{};
    std::copy(grayCurve_.begin(), grayCurve_.end(), table.begin());
    data = std::make_shared<PDFToneCurveImageScanlineSource>(table, std::move(data), width);
  }
  return AlternateColorSpace()->Transform(std::move(data), width);
}

std::vector<double> PDFICCBasedColorSpace::Transform(const std::vector<double>& components) const {
  // The profile applies only to exactly three numbers; any other length falls through to the
  // alternate. NaN is replaced by 0 before the profile sees it.
  if (rgbProfile_ && components.size() == 3) {
    const std::array<double, 3> srgb =
        rgbProfile_->Transform({std::isnan(components[0]) ? 0 : components[0],
                                std::isnan(components[1]) ? 0 : components[1],
                                std::isnan(components[2]) ? 0 : components[2]});
    return {srgb[0], srgb[1], srgb[2]};
  }
  if (!AlternateColorSpace()) return csd::Black();
  if (grayCurve_.size() == 256 && components.size() == 1) {
    const double v = csd::Clip01(std::isnan(components[0]) ? 0 : components[0]);
    // The value is rounded to one of the 256 table entries, the same ones the image rows use, so a
    // fill and an image with the same gray match. For example 0.5 * 255 is 127.5, which rounds to
    // entry 128.
    const double g = grayCurve_[static_cast<size_t>(std::lround(v * 255))] / 255.0;
    return {g, g, g};
  }
  return AlternateColorSpace()->AlternateTransform(PDFColor(components)).Components();
}

// --- Indexed --------------------------------------------------------------------------------

PDFIndexedColorSpace::PDFIndexedColorSpace(PDFObject* parent) : PDFCustomColorSpace(parent) {
  SetComponentCount(1);
}

// Reads the base space, the highest index and the lookup table, in that order, since the table's
// size follows from the first two. Fewer than four elements leave the space unread; Transform and
// TransformImage check for a missing base before they use it.
PDFCustomColorSpace* PDFIndexedColorSpace::ReadFromArray(PDFArray* array) {
  if (array->Count() < 4) return this;
  SetAlternateColorSpace(CreateColorSpace(GetRepository(), array->Elements(1), nullptr).get());
  PDFBase* hival = ElementOf(array, 2);
  // Kept within 0 to 255, so the table size below cannot overflow. A value that is not an integer
  // leaves maxIndex_ as it was.
  if (hival && hival->ObjectType() == PDFBaseType::Integer)
    maxIndex_ = std::clamp(static_cast<PDFInteger*>(hival)->Value(), 0, 255);
  PDFBase* lookup = ElementOf(array, 3);
  if (lookup && lookup->ObjectType() == PDFBaseType::String) {
    lookupTable_ = PDFUtils::StrToByteArray(static_cast<PDFString*>(lookup)->Value());
  } else if (lookup && lookup->ObjectType() == PDFBaseType::Stream) {
    lookupTable_ = static_cast<PDFStream*>(lookup)->UncompressedData();
  } else if (lookup && lookup->ObjectType() == PDFBaseType::Dictionary &&
             static_cast<PDFDictionary*>(lookup)->StreamRef()) {
    lookupTable_ = static_cast<PDFDictionary*>(lookup)->StreamRef()->UncompressedData();
  }
  // Gives the table exactly one entry for each index, cutting a long one and filling a short one
  // with zeros. A highest index of 15 over an RGB base makes 16 * 3 = 48 bytes.
  if (IsIntegerValid(maxIndex_) && AlternateColorSpace())
    lookupTable_.resize(static_cast<size_t>(maxIndex_ + 1) *
                        static_cast<size_t>(std::max(AlternateColorSpace()->ComponentCount(), 0)));
  return this;
}

void PDFIndexedColorSpace::WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFCustomColorSpace::WriteToArray(helper, array);
  if (AlternateColorSpace()) {
    // The base space writes its short name too when this one is written inline. The mode is a
    // state of the base object, so it is ended after the value is made; otherwise a later ordinary
    // write of the base would use the short name.
    if (IsInlineWriting()) AlternateColorSpace()->BeginInlineWriting();
    array.Add(AlternateColorSpace()->CreateValue(helper).get());
    AlternateColorSpace()->EndInlineWriting();
  } else {
    array.Add(MakeRef<PDFName>(u"DeviceRGB").get());
  }
  array.Add(IsIntegerValid(maxIndex_) ? maxIndex_ : 0);
  array.Add(MakeRef<PDFString>(std::span<const uint8_t>(lookupTable_)).get());
}

std::vector<DoubleRange> PDFIndexedColorSpace::CreateDefaultDecodeArray(
    int32_t bitsPerComponent) const {
  // The default range runs over the indices: 0 to 1 for 1 bit, 0 to 15 for 4 and 0 to 255 for 8.
  // Clamping the bit count keeps the shift defined for a negative or a very large value.
  const int32_t bits = std::clamp(bitsPerComponent, 0, 16);
  return {DoubleRange{0, static_cast<double>((1 << bits) - 1)}};
}

std::vector<double> PDFIndexedColorSpace::Transform(const std::vector<double>& components) const {
  if (components.size() != 1) return components;
  PDFCustomColorSpace* base = AlternateColorSpace();
  if (!base || !IsIntegerValid(maxIndex_)) return csd::Black();
  // The index is rounded to the nearest whole number and then held between 0 and maxIndex_, so 300
  // with a highest index of 255 picks the last entry and NaN picks the first.
  const double rounded = std::nearbyint(std::isnan(components[0]) ? 0 : components[0]);
  const auto index = static_cast<size_t>(std::clamp(rounded, 0.0, static_cast<double>(maxIndex_)));
  const auto n = static_cast<size_t>(std::max(base->ComponentCount(), 0));
  // A table byte spans the base component's range (L* 0 to 100 and the a*, b* ranges of
  // Lab; 0 to 1 for the others).
  const std::vector<DoubleRange> ranges = base->CreateDefaultDecodeArray(8);
  std::vector<double> values(n, 0.0);
  for (size_t k = 0; k < n; ++k) {
    // Entries lie one after another with n bytes each: index 2 over an RGB base uses bytes 6, 7
    // and 8. A byte of 255 becomes the top of the component's range, so for the lightness of Lab
    // it stands for 100 and not 1. A position past the table counts as 0.
    const size_t at = index * n + k;
    const double t = at < lookupTable_.size() ? lookupTable_[at] / 255.0 : 0;
    values[k] = k < ranges.size() ? ranges[k].Min + t * (ranges[k].Max - ranges[k].Min) : t;
  }
  return base->Transform(values);
}

PDFScanlineTransformationResult PDFIndexedColorSpace::TransformImage(
    PDFImageScanlineSourcePtr samples, const PDFImageRowsInfo& info) const {
  PDFCustomColorSpace* base = AlternateColorSpace();
  if (!base || !IsIntegerValid(maxIndex_)) return PDFScanlineTransformationResult::Null();
  IPDFImageScanlineSourceFactory& factory = ImageScanlineSourceFactory();
  // The Decode range counts in indices ([0 2^bpc-1] by default); the decoder of the
  // widened samples takes it as a share of that range.
  PDFImageScanlineSourcePtr rows = std::move(samples);
  const std::vector<DoubleRange> defaults = CreateDefaultDecodeArray(info.BitsPerComponent);
  // With 4 bits the default is 0 to 15, so a Decode of 15 to 0 becomes a share of 1 to 0 and
  // reverses the palette. The test on Max keeps a bit count of 0, whose default is 0 to 0, from
  // dividing by zero.
  if (info.Decode.size() == 1 && info.Decode != defaults && defaults.size() == 1 &&
      defaults[0].Max > 0) {
    const double top = defaults[0].Max;
    rows = std::make_shared<PDFDecodeImageScanlineSource>(
        std::vector<DoubleRange>{{info.Decode[0].Min / top, info.Decode[0].Max / top}},
        std::move(rows), info.ImageSize.Width);
  }
  // Indices are replaced by the base's colour bytes before any scaling. The interpolator blends
  // neighbours, and a mean of two indices would name an unrelated palette entry, while a mean of
  // two colours is a colour between them. From here on the samples are 8 bits with the base's
  // component count.
  rows = factory.CreateIndexedScanlineSource(std::move(rows), info.ImageSize.Width,
                                             base->ComponentCount(), lookupTable_,
                                             info.BitsPerComponent, info.ImageSize.Height);
  rows = factory.CreateInterpolator(std::move(rows), info.Size.Width, info.Interpolate,
                                    info.ImageSize.Height, info.ImageSize.Width, info.Size.Height);
  // The base's own decoding of its bytes (Lab converts there), at their default ranges.
  rows = base->CreateDecodeSource(std::move(rows), base->CreateDefaultDecodeArray(8), 8,
                                  info.Size.Width);
  return base->Transform(std::move(rows), info.Size.Width);
}

// --- Separation, DeviceN, NChannel ----------------------------------------------------------

PDFSpecialColorSpace::~PDFSpecialColorSpace() = default;

// Reads the elements that the tint-based spaces share, the alternate space and the tint function;
// the names in element 1 are the subclass's business. The function must give as many numbers as
// the alternate has components, for example 4 for CMYK, except that an output count of 0 is let
// through.
PDFCustomColorSpace* PDFSpecialColorSpace::ReadFromArray(PDFArray* array) {
  if (array->Count() < 4) PDFUtils::Abort();
  SetAlternateColorSpace(CreateColorSpace(GetRepository(), array->Elements(2), nullptr).get());
  tintTransform_ = PDFCustomFunction::Parse(GetRepository(), array->Elements(3));
  if (tintTransform_ && AlternateColorSpace() &&
      tintTransform_->OutputCount() != AlternateColorSpace()->ComponentCount() &&
      tintTransform_->OutputCount() != 0)
    PDFUtils::Abort();
  return this;
}

// Two steps: the tint function turns the tints into components of the alternate space, and the
// alternate's AlternateTransform turns those into the final colour. With either one missing the
// result is black.
std::vector<double> PDFSpecialColorSpace::Transform(const std::vector<double>& components) const {
  if (!tintTransform_ || !AlternateColorSpace()) return csd::Black();
  const std::vector<double> tints = tintTransform_->CreateTransformedComponents(components);
  return AlternateColorSpace()->AlternateTransform(PDFColor(tints)).Components();
}

PDFScanlineTransformationResult PDFSpecialColorSpace::Transform(PDFImageScanlineSourcePtr data,
                                                                int32_t width) const {
  return PDFScanlineTransformationResult(std::make_shared<PDFCIEBasedImageScanlineSource>(
      std::move(data), ComponentCount(), width, this));
}

// Appends elements 2 and 3, so the caller must have added the family name and the colorant names
// already. A missing alternate or function is replaced by a name, which keeps the array at its
// required length.
void PDFSpecialColorSpace::WriteTail(PDFWriterHelper& helper, PDFWriterArray& array) {
  if (AlternateColorSpace())
    array.Add(AlternateColorSpace()->CreateValue(helper).get());
  else
    array.Add(MakeRef<PDFName>(u"DeviceGray").get());
  if (tintTransform_)
    array.AddReference(tintTransform_.get());
  else
    array.Add(MakeRef<PDFName>(u"Identity").get());
}

PDFSeparationColorSpace::PDFSeparationColorSpace(PDFObject* parent) : PDFSpecialColorSpace(parent) {
  SetComponentCount(1);
}

// The name may be stored as a name or a string object; either is read through PDFString. A tint
// function is accepted only with a one-entry domain, since the space has a single component.
PDFCustomColorSpace* PDFSeparationColorSpace::ReadFromArray(PDFArray* array) {
  PDFBase* name = ElementOf(array, 1);
  if (!name ||
      (name->ObjectType() != PDFBaseType::Name && name->ObjectType() != PDFBaseType::String))
    PDFUtils::Abort();
  name_ = static_cast<PDFString*>(name)->Value();
  PDFSpecialColorSpace::ReadFromArray(array);
  if (tintTransform_ && tintTransform_->Domain().size() != 1) PDFUtils::Abort();
  return this;
}

void PDFSeparationColorSpace::WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFCustomColorSpace::WriteToArray(helper, array);
  array.Add(MakeRef<PDFName>(name_).get());
  WriteTail(helper, array);
}

namespace color_spaces_detail {

// The kinds of space a DeviceN may convert to. Indexed, Pattern and the tint-based spaces are
// refused, and so is null, for which each cast fails; a DeviceN whose alternate could not be read
// therefore aborts.
bool IsDeviceNAlternate(const PDFCustomColorSpace* space) {
  return dynamic_cast<const PDFCustomDeviceColorSpace*>(space) ||
         dynamic_cast<const PDFICCBasedColorSpace*>(space) ||
         dynamic_cast<const PDFCIEBasedColorSpace*>(space);
}

}  // namespace color_spaces_detail

PDFCustomColorSpace* PDFDeviceNColorSpace::ReadFromArray(PDFArray* array) {
  PDFSpecialColorSpace::ReadFromArray(array);
  if (!csd::IsDeviceNAlternate(AlternateColorSpace())) PDFUtils::Abort();
  PDFBase* names = ElementOf(array, 1);
  if (names && names->ObjectType() == PDFBaseType::Array) {
    auto* list = static_cast<PDFArray*>(names);
    for (int32_t i = 0; i < list->Count(); ++i) {
      PDFBase* name = ElementOf(list, i);
      if (!name || name->ObjectType() != PDFBaseType::Name) PDFUtils::Abort();
      const core::String& value = static_cast<PDFName*>(name)->Value();
      // Empty names are skipped and so do not count as components. The order of the others is
      // kept, since each tint belongs to the name at its position.
      if (!value.empty()) names_.push_back(value);
    }
  }
  SetComponentCount(static_cast<int32_t>(names_.size()));
  return this;
}

void PDFDeviceNColorSpace::WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  // The literal is used and not the type name, because NChannel writes through this method as well
  // and its array must also begin with DeviceN; only the Subtype in its attributes sets it apart.
  array.Add(MakeRef<PDFName>(u"DeviceN").get());
  Ref<PDFArray> names = MakeRef<PDFArray>();
  for (const core::String& name : names_) names->Add(MakeRef<PDFName>(name).get());
  array.Add(names.get());
  WriteTail(helper, array);
}

// The DeviceN part is read first, which fills the names and checks the alternate. The attributes
// dictionary in element 4 is required, though both of its entries used here, Colorants and
// Process, may be absent.
PDFCustomColorSpace* PDFNChannelColorSpace::ReadFromArray(PDFArray* array) {
  PDFDeviceNColorSpace::ReadFromArray(array);
  PDFBase* attributes = ElementOf(array, 4);
  if (!attributes || attributes->ObjectType() != PDFBaseType::Dictionary) PDFUtils::Abort();
  auto* dictionary = static_cast<PDFDictionary*>(attributes);
  if (PDFDictionary* colorants = dictionary->GetDictionary(u"Colorants")) {
    std::vector<core::String> keys;
    // The keys are gathered first and the spaces created afterwards, so no nested reading happens
    // inside the enumeration.
    colorants->EnumKeys([&keys](const core::String& key) { keys.push_back(key); });
    for (const core::String& key : keys) {
      Ref<PDFCustomColorSpace> space =
          CreateColorSpace(GetRepository(), colorants->GetObject(key), nullptr);
      auto* separation = dynamic_cast<PDFSeparationColorSpace*>(space.get());
      // Each colorant must be a Separation whose own name equals its key. Writing relies on this:
      // it stores no separate key and uses Name() for the entry.
      if (!separation || separation->Name() != key || separation->ComponentCount() != 1)
        PDFUtils::Abort();
      colorants_.emplace_back(separation);
    }
  }
  if (PDFDictionary* process = dictionary->GetDictionary(u"Process")) {
    PDFArray* components = process->GetArray(u"Components");
    PDFBase* spaceValue = process->GetObject(u"ColorSpace");
    if (!components || !spaceValue) PDFUtils::Abort();
    Ref<PDFCustomColorSpace> space = CreateColorSpace(GetRepository(), spaceValue, nullptr);
    // The list must name each component of the process space, so a CMYK process space needs
    // exactly four names.
    if (!space || components->Count() != space->ComponentCount()) PDFUtils::Abort();
    SetAlternateColorSpace(space.get());
    for (int32_t i = 0; i < components->Count(); ++i) {
      PDFBase* name = ElementOf(components, i);
      if (!name || name->ObjectType() != PDFBaseType::Name) PDFUtils::Abort();
      components_.push_back(static_cast<PDFName*>(name)->Value());
    }
  }
  SetComponentCount(static_cast<int32_t>(names_.size()));
  return this;
}

void PDFNChannelColorSpace::WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFDeviceNColorSpace::WriteToArray(helper, array);
  Ref<PDFWriterDictionary> attributes = helper.CreateDictionary();
  attributes->Add(u"Subtype", MakeRef<PDFName>(GetTypeName()).get());
  if (!colorants_.empty()) {
    Ref<PDFWriterDictionary> colorants = helper.CreateDictionary();
    for (const Ref<PDFSeparationColorSpace>& colorant : colorants_)
      colorants->Add(colorant->Name(), colorant->CreateValue(helper).get());
    attributes->Add(u"Colorants", colorants.get());
  }
  if (!components_.empty() && AlternateColorSpace()) {
    Ref<PDFWriterDictionary> process = helper.CreateDictionary();
    process->Add(u"ColorSpace", AlternateColorSpace()->CreateValue(helper).get());
    Ref<PDFArray> components = MakeRef<PDFArray>();
    for (const core::String& name : components_) components->Add(MakeRef<PDFName>(name).get());
    process->Add(u"Components", components.get());
    attributes->Add(u"Process", process.get());
  }
  // The attributes become the fifth element, after the four that the DeviceN method has written.
  // That length is what CreateSpace tests before it looks for the subtype.
  array.AddReference(static_cast<PDFBase*>(attributes.get()));
}

// --- Pattern --------------------------------------------------------------------------------

PDFPatternColorSpace::PDFPatternColorSpace(PDFObject* parent) : PDFCustomColorSpace(parent) {
  // A pattern space starts with device RGB as its underlying space. Reading replaces it only if
  // the array has a second element that gives a space; otherwise RGB stays in force for the
  // components.
  SetAlternateColorSpace(MakeRef<PDFRGBDeviceColorSpace>().get());
}

PDFCustomColorSpace* PDFPatternColorSpace::ReadFromArray(PDFArray* array) {
  if (array->Count() == 2)
    if (Ref<PDFCustomColorSpace> space =
            CreateColorSpace(GetRepository(), array->Elements(1), nullptr))
      SetAlternateColorSpace(space.get());
  return this;
}

void PDFPatternColorSpace::WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFCustomColorSpace::WriteToArray(helper, array);
  if (AlternateColorSpace()) array.Add(AlternateColorSpace()->CreateValue(helper).get());
}

// The components belong to the underlying space, so they are converted there; without one they are
// returned unchanged.
std::vector<double> PDFPatternColorSpace::Transform(const std::vector<double>& components) const {
  return AlternateColorSpace() ? AlternateColorSpace()->Transform(components) : components;
}

// --- CIE-based -------------------------------------------------------------------------------

PDFCustomColorSpace* PDFCIEBasedColorSpace::ReadFromArray(PDFArray* array) {
  if (array->Count() != 2) PDFUtils::Abort();
  PDFBase* element = ElementOf(array, 1);
  // Accepts the parameters one level deeper too: if the second element is itself an array, the
  // dictionary is taken from that array's second element.
  if (element && element->ObjectType() == PDFBaseType::Array)
    element = ElementOf(static_cast<PDFArray*>(element), 1);
  if (!element || element->ObjectType() != PDFBaseType::Dictionary) PDFUtils::Abort();
  ReadCIEDictionary(*static_cast<PDFDictionary*>(element));
  return this;
}

namespace color_spaces_detail {

// Three numbers, each at least 0 (a non-number counts as 0); false for another length.
bool ReadPoint(PDFDictionary& dictionary, core::StringView key, PDFCIEColor& point) {
  PDFArray* array = dictionary.GetArray(key);
  if (!array || array->Count() != 3) return false;
  const Ref<PDFArray> hold(array);
  PDFCustomRepository* repository = dictionary.Repository();
  double values[3];
  for (int32_t i = 0; i < 3; ++i) {
    PDFBase* element = array->Elements(i);
    if (repository && element) element = repository->ResolveReference(element);
    values[i] = std::max(NumberOf(element), 0.0);
  }
  point = {values[0], values[1], values[2]};
  return true;
}

Ref<PDFArray> PointArray(const PDFCIEColor& point) {
  Ref<PDFArray> array = MakeRef<PDFArray>();
  array->Add(point.X);
  array->Add(point.Y);
  array->Add(point.Z);
  return array;
}

// The sRGB-linear value of an sRGB-encoded one, and back.
double Linearize(double value) {
  return value > 0.04045 ? std::pow((value + 0.055) / 1.055, 2.4) : value / 12.92;
}
double Compand(double value) {
  return value > 0.0031308 ? 1.055 * std::pow(value, 1 / 2.4) - 0.055 : 12.92 * value;
}

}  // namespace color_spaces_detail

// The white point is required, with Y exactly 1 and X and Z above 0. The comparisons are negated
// so that a NaN fails them as well. Subclasses call this first, so a bad white point aborts before
// their own entries are read.
void PDFCIEBasedColorSpace::ReadCIEDictionary(PDFDictionary& dictionary) {
  if (!csd::ReadPoint(dictionary, u"WhitePoint", whitePoint_) || !(whitePoint_.X > 0) ||
      whitePoint_.Y != 1 || !(whitePoint_.Z > 0))
    PDFUtils::Abort();
  csd::ReadPoint(dictionary, u"BlackPoint", blackPoint_);
}

void PDFCIEBasedColorSpace::WriteCIEDictionary(PDFWriterDictionary& dictionary) {
  dictionary.Add(u"WhitePoint", csd::PointArray(whitePoint_).get());
  dictionary.Add(u"BlackPoint", csd::PointArray(blackPoint_).get());
}

PDFScanlineTransformationResult PDFCIEBasedColorSpace::Transform(PDFImageScanlineSourcePtr data,
                                                                 int32_t width) const {
  return PDFScanlineTransformationResult(std::make_shared<PDFCIEBasedImageScanlineSource>(
      std::move(data), ComponentCount(), width, this));
}

void PDFCIEBasedColorSpace::WriteToArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFCustomColorSpace::WriteToArray(helper, array);
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  WriteCIEDictionary(*dictionary);
  array.Add(dictionary.get());
}

PDFCalGrayColorSpace::PDFCalGrayColorSpace(PDFObject* parent) : PDFCIEBasedColorSpace(parent) {
  SetComponentCount(1);
}

void PDFCalGrayColorSpace::ReadCIEDictionary(PDFDictionary& dictionary) {
  PDFCIEBasedColorSpace::ReadCIEDictionary(dictionary);
  // A missing gamma is 1 and a negative one becomes 0, which keeps the power in Transform from
  // growing without limit towards black.
  gamma_ = std::max(dictionary.GetDouble(u"Gamma", 1), 0.0);
}

void PDFCalGrayColorSpace::WriteCIEDictionary(PDFWriterDictionary& dictionary) {
  PDFCIEBasedColorSpace::WriteCIEDictionary(dictionary);
  dictionary.Add(u"Gamma", gamma_);
}

std::vector<double> PDFCalGrayColorSpace::Transform(const std::vector<double>& components) const {
  // The luminance the gamma gives, shown as the gray of that luminance on the sRGB screen
  // (not its perceptual lightness, which drew mid-tones light and dark ones wrong).
  const double a = components.empty() ? 0 : std::max(components[0], 0.0);
  // With gamma 2.2, a black point Y of 0 and a white point Y of 1, the component 0.5 gives a
  // luminance of 0.218, and Compand shows it as a gray of about 0.504. A raised black point lifts
  // the whole scale, so 0 then shows as that luminance.
  const double y =
      csd::Clip01(blackPoint_.Y + std::pow(a, gamma_) * (whitePoint_.Y - blackPoint_.Y));
  const double g = csd::Compand(y);
  return {g, g, g};
}

PDFCalRGBColorSpace::PDFCalRGBColorSpace(PDFObject* parent) : PDFCIEBasedColorSpace(parent) {
  SetComponentCount(3);
}

void PDFCalRGBColorSpace::ReadCIEDictionary(PDFDictionary& dictionary) {
  PDFCIEBasedColorSpace::ReadCIEDictionary(dictionary);
  const std::vector<double> gamma = dictionary.GetDoubleArray(u"Gamma");
  // Gamma and Matrix are each taken whole or not at all: a wrong length or one invalid number
  // leaves all the values of that entry as they were.
  if (gamma.size() == 3 && std::all_of(gamma.begin(), gamma.end(), IsDoubleValid))
    std::copy(gamma.begin(), gamma.end(), gamma_);
  const std::vector<double> matrix = dictionary.GetDoubleArray(u"Matrix");
  if (matrix.size() == 9 && std::all_of(matrix.begin(), matrix.end(), IsDoubleValid))
    std::copy(matrix.begin(), matrix.end(), matrix_);
}

bool PDFCalRGBColorSpace::IsIdentityMatrix() const {
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return std::equal(std::begin(matrix_), std::end(matrix_), kIdentity);
}

void PDFCalRGBColorSpace::WriteCIEDictionary(PDFWriterDictionary& dictionary) {
  PDFCIEBasedColorSpace::WriteCIEDictionary(dictionary);
  // Entries that hold the neutral values, a gamma of 1 or the identity matrix, are left out.
  // Transform treats that case by itself, so reading the file back must lead to the same branch.
  if (gamma_[0] != 1 || gamma_[1] != 1 || gamma_[2] != 1) {
    Ref<PDFArray> gamma = MakeRef<PDFArray>();
    for (const double value : gamma_) gamma->Add(value);
    dictionary.Add(u"Gamma", gamma.get());
  }
  if (!IsIdentityMatrix()) {
    Ref<PDFArray> matrix = MakeRef<PDFArray>();
    for (const double value : matrix_) matrix->Add(value);
    dictionary.Add(u"Matrix", matrix.get());
  }
}

std::vector<double> PDFCalRGBColorSpace::Transform(const std::vector<double>& components) const {
  double abc[3] = {0, 0, 0};
  // Components that are missing count as 0 and those past the third are ignored. Negative values
  // are raised to 0 first, as a fractional power of a negative number is NaN.
  for (size_t i = 0; i < 3 && i < components.size(); ++i)
    abc[i] = std::pow(std::max(components[i], 0.0), gamma_[i]);
  double x, y, z;
  if (!IsIdentityMatrix()) {
    // The matrix is stored in triples, one for each component: entries 0 to 2 are what A adds to
    // X, Y and Z, 3 to 5 what B adds, and 6 to 8 what C adds. That is why each sum steps through
    // the indices by three.
    x = matrix_[0] * abc[0] + matrix_[3] * abc[1] + matrix_[6] * abc[2];
    y = matrix_[1] * abc[0] + matrix_[4] * abc[1] + matrix_[7] * abc[2];
    z = matrix_[2] * abc[0] + matrix_[5] * abc[1] + matrix_[8] * abc[2];
  } else if (gamma_[0] != 1 || gamma_[1] != 1 || gamma_[2] != 1) {
    // The identity matrix: the gamma-decoded A, B and C are X, Y and Z themselves.
    x = abc[0];
    y = abc[1];
    z = abc[2];
  } else {
    // Neither gamma nor matrix: producers mean sRGB values.
    const double a = csd::Linearize(abc[0]), b = csd::Linearize(abc[1]), c = csd::Linearize(abc[2]);
    // Maps the span from the black point to the white point onto 0 to 1. For white, X is 0.4124 +
    // 0.3576 + 0.1805 = 0.9505, which becomes 1 if the white point's X is 0.9505 and the black
    // point's is 0. Equal points would divide by zero, so they give 0.
    const auto scaled = [](double value, double black, double white) {
      return white != black ? csd::Clip01((value - black) / (white - black)) : 0;
    };
    x = scaled(0.4124 * a + 0.3576 * b + 0.1805 * c, blackPoint_.X, whitePoint_.X);
    y = scaled(0.2126 * a + 0.7152 * b + 0.0722 * c, blackPoint_.Y, whitePoint_.Y);
    z = scaled(0.0193 * a + 0.1192 * b + 0.9505 * c, blackPoint_.Z, whitePoint_.Z);
  }
  return PDFColor::GetComponents(x, y, z, whitePoint_.Z);
}

PDFLabColorSpace::PDFLabColorSpace(PDFObject* parent) : PDFCIEBasedColorSpace(parent) {
  SetComponentCount(3);
}

void PDFLabColorSpace::ReadCIEDictionary(PDFDictionary& dictionary) {
  PDFCIEBasedColorSpace::ReadCIEDictionary(dictionary);
  const std::vector<double> range = dictionary.GetDoubleArray(u"Range");
  // A range of the wrong length or with an invalid number is ignored and the earlier ranges stay,
  // but a pair whose minimum is above its maximum aborts.
  if (range.size() != 4 || !std::all_of(range.begin(), range.end(), IsDoubleValid)) return;
  if (range[0] > range[1] || range[2] > range[3]) PDFUtils::Abort();
  rangeA_ = {range[0], range[1]};
  rangeB_ = {range[2], range[3]};
}

void PDFLabColorSpace::WriteCIEDictionary(PDFWriterDictionary& dictionary) {
  PDFCIEBasedColorSpace::WriteCIEDictionary(dictionary);
  Ref<PDFArray> range = MakeRef<PDFArray>();
  for (const double value : {rangeA_.Min, rangeA_.Max, rangeB_.Min, rangeB_.Max}) range->Add(value);
  dictionary.Add(u"Range", range.get());
}

// Unlike the general version this one wraps the rows even when the decode equals the defaults,
// because the conversion from Lab to colour happens in this source. A decode without exactly three
// ranges is replaced by the defaults.
PDFImageScanlineSourcePtr PDFLabColorSpace::CreateDecodeSource(
    PDFImageScanlineSourcePtr source, const std::vector<DoubleRange>& decode,
    int32_t bitsPerComponent, int32_t imageWidth) const {
  return std::make_shared<PDFLabColorSpaceImageScanlineSource>(
      std::move(source), imageWidth,
      decode.size() == 3 ? decode : CreateDefaultDecodeArray(bitsPerComponent), this);
}

// The rows must have come through CreateDecodeSource, which has already made RGB of them; all that
// is left is to name the pixel format.
PDFScanlineTransformationResult PDFLabColorSpace::Transform(PDFImageScanlineSourcePtr data,
                                                            int32_t) const {
  return PDFScanlineTransformationResult(std::move(data), PDFPixelFormat::Argb24bpp);
}

std::vector<DoubleRange> PDFLabColorSpace::CreateDefaultDecodeArray(int32_t) const {
  return {DoubleRange{0, 100}, rangeA_, rangeB_};
}

std::vector<double> PDFLabColorSpace::Transform(const std::vector<double>& components) const {
  const auto at = [&components](size_t i) { return i < components.size() ? components[i] : 0; };
  const auto stretch = [](double value, const DoubleRange& range) {
    return range.Max != range.Min ? (value - range.Min) / (range.Max - range.Min) * 200 - 100 : 0;
  };
  const double a = stretch(at(1), rangeA_);
  const double b = stretch(at(2), rangeB_);
  const double m = (at(0) + 16) / 116;
  // The cube applies from 6/29 up and a straight line below, and the two meet there at 216/24389.
  // A lightness of 100 gives m = 1 and f = 1, so Y is that of the white point; a lightness of 0
  // gives m = 4/29 and f = 0, so Y is that of the black point. The 108 / 841 is no integer
  // division, since the product before it is already a double.
  const auto f = [](double t) { return t >= 6.0 / 29 ? t * t * t : (t - 4.0 / 29) * 108 / 841; };
  const double x = blackPoint_.X + f(m + a / 500) * (whitePoint_.X - blackPoint_.X);
  const double y = blackPoint_.Y + f(m) * (whitePoint_.Y - blackPoint_.Y);
  const double z = blackPoint_.Z + f(m - b / 200) * (whitePoint_.Z - blackPoint_.Z);
  return PDFColor::GetComponents(x, y, z, whitePoint_.Z);
}

}  // namespace qv::pdf
