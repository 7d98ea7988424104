// The writer helper, writer dictionaries and arrays.
#include "pdf/objects/writer_helper.h"

#include "core/exception.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/writer.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {

namespace {

// Turns model objects and loose values into numbered references, and prepares stream data for
// writing. A dictionary or array passes an object to its helper, the helper asks the context for a
// number, and the reference is stored with that number. Loose values and bytes are first wrapped
// in an object that the helper owns. Stream data is compressed when it is set but encrypted only
// in Write, because encryption belongs to the object the writer has open. Dictionaries and arrays
// hold the helper by plain pointer, so it must outlive their use of it.
PDFBytesArray Deflate(std::span<const uint8_t> data) {
  return PDFFlateDecodeFilter::Encode(data);
}

}  // namespace

// --- PDFWriterHelper -------------------------------------------------------------------

PDFWriterHelper::PDFWriterHelper(IPDFWriterContext* context, PDFEncryptionInfoPtr encryptionInfo)
    : context_(context), encryptionInfo_(std::move(encryptionInfo)) {}

PDFWriterHelper::~PDFWriterHelper() = default;

bool PDFWriterHelper::EncryptMetadata() const {
  return encryptionInfo_ && encryptionInfo_->EncryptMetadata();
}

Ref<PDFWriterArray> PDFWriterHelper::CreateArray() {
  return MakeRef<PDFWriterArray>(this);
}

Ref<PDFWriterDictionary> PDFWriterHelper::CreateDictionary() {
  return MakeRef<PDFWriterDictionary>(this);
}

// Gives no number yet; that happens when the result is registered. Two calls with one value make
// two separate objects. The caller must not delete the result, as temporaryObjects_ holds it.
PDFObject* PDFWriterHelper::CreateIndirectObject(PDFBase* data) {
  auto* object = new PDFWriterDataObject(data);
  temporaryObjects_.Add(object);
  return object;
}

PDFObject* PDFWriterHelper::CreateStream(std::span<const uint8_t> data) {
  // The temporary dictionary lives until this full expression ends, and by then the wrapping
  // object holds its own Ref to it.
  return CreateStream(CreateDictionary().get(), data);
}

PDFObject* PDFWriterHelper::CreateStream(PDFWriterDictionary* dictionary,
                                         std::span<const uint8_t> data) {
  // Keeps the dictionary alive through the call, even if the caller passes one that no Ref holds
  // yet.
  const Ref<PDFWriterDictionary> hold(dictionary);
  dictionary->SetStreamData(data);
  return CreateIndirectObject(dictionary);
}

int32_t PDFWriterHelper::RegisterIndirectObject(PDFObject* object) {
  if (!object) return -1;
  // A name can fall back to itself without a context, as in GetFontName, but a number has no such
  // fallback.
  if (!context_)
    throw core::InvalidOperationException(
        std::string_view("Objects cannot be registered without a writing context."));
  return context_->GetObjectNumber(object);
}

Ref<PDFBase> PDFWriterHelper::GetNameOrReference(PDFObject* object) {
  if (!object) return nullptr;
  Ref<PDFBase> value = object->CreateValue(*this);
  // An object with no written form (an encoding with an empty name) writes nothing.
  if (!value) return nullptr;
  if (value->ObjectType() == PDFBaseType::Name) return value;
  // Wraps the value already made instead of registering the object itself, so CreateValue runs
  // once here. A second call for the same object makes another wrapper.
  const int32_t number = RegisterIndirectObject(CreateIndirectObject(value.get()));
  return MakeRef<PDFReference>(number, 0);
}

core::String PDFWriterHelper::GetFontName(core::StringView name) {
  return context_ ? context_->GetFontName(name) : core::String(name);
}

core::String PDFWriterHelper::GetDestinationName(core::StringView name) {
  return context_ ? context_->GetDestinationName(name) : core::String(name);
}

// --- PDFWriterDictionary ---------------------------------------------------------------

void PDFWriterDictionary::AddReference(core::StringView key, PDFObject* object) {
  if (!object) return;
  AddReference(key, helper_->RegisterIndirectObject(object), 0);
}

void PDFWriterDictionary::AddReference(core::StringView key, PDFBase* data) {
  if (!data) return;
  AddReference(key, helper_->CreateIndirectObject(data));
}

void PDFWriterDictionary::AddReference(core::StringView key, std::span<const uint8_t> data,
                                       bool skipIfNull) {
  // With skipIfNull false, empty data still gets a stream object and a reference.
  if (skipIfNull && data.empty()) return;
  AddReference(key, helper_->CreateStream(data));
}

void PDFWriterDictionary::AddInline(core::StringView key, PDFObject* object) {
  if (!object) return;
  // The object is not registered here, so this use gives it no number.
  Add(key, object->CreateValue(*helper_));
}

void PDFWriterDictionary::AddNameOrReference(core::StringView key, PDFObject* object) {
  if (!object) return;
  if (Ref<PDFBase> value = helper_->GetNameOrReference(object)) Add(key, value);
}

void PDFWriterDictionary::SetStreamData(std::span<const uint8_t> data, bool canCompress,
                                        bool canEncrypt) {
  // Data under an existing filter is already encoded. Compressing it again would add a layer that
  // the Filter entry does not name, and readers could not undo it.
  if (Contains(u"Filter") || !canCompress) {
    streamData_.assign(data.begin(), data.end());
  } else {
    streamData_ = Deflate(data);
    if (!streamData_.empty()) AddName(u"Filter", u"FlateDecode");
  }
  // Counts the stored bytes, not the input: 1000 bytes deflated to 300 give a Length of 300.
  Add(u"Length", static_cast<int32_t>(streamData_.size()));
  streamDataCanEncrypt_ = canEncrypt;
}

// Does not look for an existing Filter, so it fits only a dictionary whose data SetStreamData
// would have compressed.
void PDFWriterDictionary::SetDeflatedStreamData(PDFBytesArray deflated) {
  streamData_ = std::move(deflated);
  if (!streamData_.empty()) AddName(u"Filter", u"FlateDecode");
  Add(u"Length", static_cast<int32_t>(streamData_.size()));
  streamDataCanEncrypt_ = true;
}

PDFBytesArray PDFWriterDictionary::DeflateStreamData(std::span<const uint8_t> data) {
  return Deflate(data);
}

void PDFWriterDictionary::Write(PDFWriter& writer) {
  // The writer's current object must be set before this, since Encrypt works for that object. It
  // also has to precede the base Write, which puts out Length ahead of the data: with AES, 300
  // bytes become 320 (a 16-byte vector and padding to 304).
  if (streamDataCanEncrypt_) {
    // Encrypted once: the data now stands as it is written.
    streamData_ = writer.Encrypt(streamData_);
    streamDataCanEncrypt_ = false;
    Add(u"Length", static_cast<int32_t>(streamData_.size()));
  }
  PDFDictionary::Write(writer);
}

void PDFWriterDictionary::WriteStreamData(PDFWriter& writer) {
  if (!streamData_.empty()) WriteStream(writer, streamData_);
}

// --- PDFWriterArray --------------------------------------------------------------------

void PDFWriterArray::AddReference(PDFObject* object) {
  if (!object) {
    // The 0 keeps the element's place, so later elements keep their index; a dictionary just
    // leaves the key out.
    Add(int32_t{0});
    return;
  }
  AddReference(helper_->RegisterIndirectObject(object));
}

void PDFWriterArray::AddReference(PDFBase* data) {
  if (!data) {
    Add(int32_t{0});
    return;
  }
  AddReference(helper_->CreateIndirectObject(data));
}

}  // namespace qv::pdf
