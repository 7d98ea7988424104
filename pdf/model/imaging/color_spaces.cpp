// Colour spaces.
#include "pdf/model/imaging/color_spaces.h"

#include <algorithm>
#include <typeinfo>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

PDFCustomColorSpace::PDFCustomColorSpace(PDFObject* parent) : PDFObject(parent) {}

PDFCustomColorSpace::~PDFCustomColorSpace() = default;

void PDFCustomColorSpace::SetComponentCount(int32_t count) {
  if (count == componentCount_) return;
  componentCount_ = count;
  CheckComponentCount();
}

std::vector<DoubleRange> PDFCustomColorSpace::CreateDefaultDecodeArray(int32_t) const {
  return std::vector<DoubleRange>(static_cast<size_t>(std::max(GetComponentCount(), 0)),
                                  DoubleRange{0, 1});
}

PDFColor PDFCustomColorSpace::Transform(const PDFColor& color) const {
  return PDFColor(color.Pattern(), Transform(color.Components()));
}

void PDFCustomColorSpace::WriteToArray(PDFWriterHelper&, PDFWriterArray& array) {
  array.Add(MakeRef<PDFName>(inlineWriting_ ? GetShortTypeName() : GetTypeName()).get());
}

Ref<PDFBase> PDFCustomColorSpace::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterArray> array = helper.CreateArray();
  WriteToArray(helper, *array);
  return array;
}

void PDFCustomColorSpace::Write(PDFWriterHelper&, PDFWriterDictionary&) {
  PDFUtils::RaiseException(core::U16(typeid(*this).name()) +
                           u".Write is not supported. Use overload method instead");
}

void PDFCustomColorSpace::ReadDictionary(PDFDictionary& dictionary) {
  PDFArray* array = nullptr;
  if (!name_.empty() && dictionary.TryGetArray(name_, array) && array &&
      CheckArraySize(array->Count()))
    ReadFromArray(array);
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

}  // namespace qv::pdf
