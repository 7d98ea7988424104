// Value classes, arrays and streams: construction, conversions and their token forms.
#include "pdf/objects/objects.h"

#include <typeinfo>

#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {

// Turns PDF values into their token form through a PDFWriter, fills and reads arrays, and recovers
// stream data. An array's Write calls Write on its elements in order, with the writer's layout
// called around them. String bytes pass from Bytes through the writer's Encrypt, and the notation
// is chosen from the plain bytes. For streams the path is the raw data, then DecryptedData, then
// the filter chain. The array getters look only at an element's class, so a reference has to be
// resolved before it is read as its target.
void RaiseListIndexError(int64_t index, int64_t count) {
  throw core::ArgumentOutOfRangeException(core::U16("List index out of bounds (" +
                                                    std::to_string(index) + "); list has " +
                                                    std::to_string(count) + " items"));
}

void PDFBase::Write(PDFWriter&) {}

// Compares the dynamic classes, so PDFInteger 1 equals PDFInteger 2 but not PDFDouble 1.
bool PDFBase::Equals(const PDFBase* other) const {
  return other != nullptr && typeid(*other) == typeid(*this);
}

void PDFBoolean::Write(PDFWriter& writer) {
  writer.WriteAscii(value_ ? "true" : "false");
}

void PDFNull::Write(PDFWriter& writer) {
  writer.WriteAscii("null");
}

void PDFNumericObject::Write(PDFWriter& writer) {
  writer.WriteReal(value_);
}

void PDFInteger::Write(PDFWriter& writer) {
  // Uses the 64-bit field because Value() would cut it: 3000000000 would come out as -1294967296.
  writer.WriteInteger(intValue_);
}

// --- Strings ---------------------------------------------------------------------------

PDFString::PDFString(std::span<const uint8_t> bytes)
    : value_(bytes.begin(), bytes.end()), isText_(false) {}

PDFBytesArray PDFString::Bytes() const {
  // Bytes, and texts whose every character is below 127, are one byte per character.
  if (!isText_ || !PDFUtils::IsUnicodeString(value_)) return PDFUtils::StrToByteArray(value_);
  // A text with U+00E9 gives the four bytes FE FF 00 E9. A character outside the 16-bit range is
  // already two code units here, and each is written high byte first.
  PDFBytesArray bytes;
  bytes.reserve(2 + value_.size() * 2);
  bytes.push_back(0xFE);
  bytes.push_back(0xFF);
  for (char16_t c : value_) {
    bytes.push_back(static_cast<uint8_t>(c >> 8));
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
  }
  return bytes;
}

core::String PDFString::Text() const {
  return PDFUtils::ConvertToText(Bytes());
}

void PDFString::Write(PDFWriter& writer) {
  const PDFBytesArray bytes = Bytes();
  // Must be settled before Encrypt, since the encrypted bytes say nothing about the content. The
  // bytes 41 42 take the string form, 41 80 the hexadecimal one.
  bool hexadecimal = isText_ && PDFUtils::IsUnicodeString(value_);
  if (!isText_)
    for (uint8_t b : bytes) hexadecimal = hexadecimal || b >= 127;
  const PDFBytesArray data = writer.Encrypt(bytes);
  if (hexadecimal) {
    writer.WriteHexadecimalString(data);
  } else {
    writer.WriteStringValue(data);
  }
}

void PDFName::Write(PDFWriter& writer) {
  // Unlike the inherited string form, a name bypasses Encrypt, as PDF encryption covers strings
  // and streams but not names.
  writer.WriteName(Value());
}

void PDFComment::Write(PDFWriter& writer) {
  writer.WriteByte('%');
  // No line end is written here. A PDF comment runs to the end of its line, so the next token must
  // start on a new one.
  writer.WriteBytes(PDFUtils::StrToByteArray(Value()));
}

// --- Byte strings ----------------------------------------------------------------------

void PDFCustomBytes::Write(PDFWriter& writer) {
  // PDFSpecialBytes inherits this unencrypted path: a reader needs "O", "U" and "ID" in the clear
  // to work out the key.
  writer.WriteHexadecimalString(data_);
}

void PDFBytes::Write(PDFWriter& writer) {
  writer.WriteHexadecimalString(writer.Encrypt(data_));
}

PDFPlaceHolder::PDFPlaceHolder(int32_t length)
    : PDFCustomBytes(PDFBytesArray(static_cast<size_t>(length > 0 ? length : 0), 0)) {}

void PDFPlaceHolder::Write(PDFWriter& writer) {
  // Taken before the bytes go out, so that Offset names the first of them. A second write replaces
  // the recorded position.
  offset_ = writer.Stream().Position();
  writer.WriteBytes(data_);
}

void PDFReference::Write(PDFWriter& writer) {
  writer.WriteInteger(Number());
  writer.WriteSpace();
  writer.WriteInteger(Generation());
  writer.WriteAscii(" R");
}

// --- Arrays ----------------------------------------------------------------------------

PDFArray::PDFArray(std::span<const float> values) {
  Add(values);
}

void PDFArray::Add(int32_t value) {
  Add(new PDFInteger(value));
}

void PDFArray::Add(double value) {
  Add(new PDFDouble(value));
}

void PDFArray::Add(bool value) {
  Add(new PDFBoolean(value));
}

void PDFArray::Add(core::String value) {
  Add(new PDFString(std::move(value)));
}

void PDFArray::Add(core::PointF value) {
  // A point takes two elements, so elements appended after it sit two places further on.
  Add(static_cast<double>(value.X));
  Add(static_cast<double>(value.Y));
}

void PDFArray::Add(DoubleRange value) {
  Add(value.Min);
  Add(value.Max);
}

void PDFArray::Add(std::span<const double> values) {
  // Reserve is given the total, not the increase: 3 elements and 4 new values ask for 7.
  elements_.Reserve(Count() + static_cast<int32_t>(values.size()));
  for (double v : values) Add(v);
}

void PDFArray::Add(std::span<const float> values) {
  elements_.Reserve(Count() + static_cast<int32_t>(values.size()));
  // Widening is exact, so 0.1f is stored as about 0.100000001 and TryGetSingle gives back the same
  // float.
  for (float v : values) Add(static_cast<double>(v));
}

void PDFArray::AddName(core::String value) {
  Add(new PDFName(std::move(value)));
}

void PDFArray::AddBytes(PDFBytesArray value) {
  Add(new PDFBytes(std::move(value)));
}

void PDFArray::AddNull() {
  Add(new PDFNull());
}

void PDFArray::AddReference(int32_t number) {
  Add(new PDFReference(number, 0));
}

bool PDFArray::TryGetArray(int32_t index, PDFArray*& value) const {
  // The output is overwritten with null on a mismatch, whereas TryGetSingle leaves its output
  // untouched.
  value = dynamic_cast<PDFArray*>(Elements(index));
  return value != nullptr;
}

bool PDFArray::TryGetDictionary(int32_t index, PDFDictionary*& value) const {
  value = dynamic_cast<PDFDictionary*>(Elements(index));
  return value != nullptr;
}

bool PDFArray::TryGetString(int32_t index, PDFString*& value) const {
  // PDFName and PDFComment derive from PDFString, so they match too; check ObjectType where the
  // difference matters.
  value = dynamic_cast<PDFString*>(Elements(index));
  return value != nullptr;
}

bool PDFArray::TryGetSingle(int32_t index, float& value) const {
  if (const auto* number = dynamic_cast<const PDFNumericObject*>(Elements(index))) {
    value = static_cast<float>(number->AsDouble());
    return true;
  }
  return false;
}

float PDFArray::GetSingle(int32_t index) const {
  float value = 0;
  // A result of 0 can also be a stored zero; TryGetSingle tells the two apart.
  return TryGetSingle(index, value) ? value : 0;
}

bool PDFArray::IsString() const {
  return Count() > 0 && dynamic_cast<const PDFString*>(Elements(0)) != nullptr;
}

core::String PDFArray::AsString() const {
  core::String result;
  const int32_t last = Count() - 1;
  for (int32_t i = 0; i <= last; ++i) {
    if (const auto* s = dynamic_cast<const PDFString*>(Elements(i))) {
      result += s->Value();
      // The test is on the position in the array, not on the last string: "a", "b" gives a, CR LF,
      // b, while "a", 5 gives a, CR LF.
      if (i != last) result += u"\r\n";
    }
  }
  return result;
}

void PDFArray::Write(PDFWriter& writer) {
  const PDFWriterLayout& layout = writer.Layout();
  const size_t count = static_cast<size_t>(elements_.Count());
  layout.OpenArray(writer, count);
  size_t index = 0;
  // BeforeElement takes a reference, so this plain object stands in for a null element. Such an
  // element still counts in the index and the total, though it writes no token.
  static const PDFBase kNothing;
  for (const Ref<PDFBase>& element : elements_) {
    layout.BeforeElement(writer, element ? *element : kNothing, index++);
    if (element) element->Write(writer);
  }
  layout.CloseArray(writer, count);
}

// --- Streams ---------------------------------------------------------------------------

PDFStream::PDFStream(PDFBytesArray data, PDFEncryptionInfoPtr encryptionInfo,
                     PDFDictionary* dictionary)
    : PDFBaseStream(std::move(data)), encryptionInfo_(std::move(encryptionInfo)) {
  // Only the dictionary is stored; its StreamRef is not set here.
  dictionary_.Reset(dictionary);
}

PDFStream::~PDFStream() {
  // Clears the back pointer while this stream still exists, as the dictionary may have other
  // holders.
  SetDictionary(nullptr);
}

void PDFStream::SetDictionary(PDFDictionary* dictionary) {
  // A dictionary that outlives its stream must not keep pointing at it.
  PDFDictionary* old = dictionary_.get();
  if (old == dictionary) return;
  // Done before the exchange, because dropping the reference may free the old dictionary. A
  // StreamRef that already names another stream is left alone.
  if (old && old->StreamRef() == this) old->SetStreamRef(nullptr);
  ChangeObject(dictionary_, dictionary);
}

PDFBytesArray PDFStream::DecryptedData() const {
  if (!encryptionInfo_ || Data().empty()) return Data();
  if (dictionary_) {
    const PDFBase* type = dictionary_->GetValue(u"Type");
    const auto* name = type && type->ObjectType() == PDFBaseType::Name
                           ? static_cast<const PDFName*>(type)
                           : nullptr;
    if (name && (name->Value() == u"XRef" ||
                 (name->Value() == u"Metadata" && !encryptionInfo_->EncryptMetadata())))
      return Data();
  }
  // The key depends on number and generation, so an unset generation counts as 0. The number is
  // passed as it stands and must be set beforehand.
  const int32_t generation = IsIntegerValid(Generation()) ? Generation() : 0;
  return encryptionInfo_->Decrypt(Data(), Number(), generation);
}

PDFBytesArray PDFStream::UncompressData(bool decryptData) const {
  const std::unique_ptr<PDFStreamFilters> filters =
      PDFStreamFilterFactory::CreateFilterChain(dictionary_.get());
  return UncompressData(*filters, decryptData);
}

PDFBytesArray PDFStream::UncompressData(const PDFStreamFilters& filters, bool decryptData) const {
  // Decryption comes first because PDF encrypts stream data after its filters have encoded it.
  PDFBytesArray data = decryptData ? DecryptedData() : Data();
  // Each filter's output is the next one's input, so the chain's order matters. An empty chain
  // returns the data as it is.
  for (const Ref<PDFCustomStreamFilter>& filter : filters) data = filter->Decode(data);
  return data;
}

void PDFStream::Write(PDFWriter& writer) {
  if (dictionary_) dictionary_->Write(writer);
}

}  // namespace qv::pdf
