// Signature dictionaries and signing on save.
#include "pdf/model/forms/signatures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>

#include "pdf/model/annotations/appearance_builders.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/security_options.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "platform/crypto/certificate.h"
#include "platform/crypto/hash.h"
#include "platform/graphics/image.h"

namespace qv::pdf {

namespace {

// Patch hashes with SHA-256 and Sign passes this identifier along with the digest, so the two must
// name the same algorithm.
constexpr const char* kSignatureDigestOid = "2.16.840.1.101.3.4.2.1";  // SHA-256
// Length in bytes of a SHA-256 digest; Create makes its trial signature over this many zero bytes.
constexpr size_t kSignatureDigestSize = 32;
// Room beyond the trial signature: signatures whose encoding varies by a few bytes (DER
// integers of ECDSA) still fit.
constexpr int32_t kSignatureSlack = 16;
// The piece read back at a time while the signed ranges are hashed.
constexpr int64_t kSignatureChunk = 1 << 20;

// Resolution needs the owner to belong to a PDFDocumentRepository. With another repository the
// value comes back as it is, so a reference stays a reference and the type checks in the helpers
// below reject it.
PDFBase* SignatureResolved(const PDFObject& owner, PDFBase* value) {
  if (auto* repository = dynamic_cast<PDFDocumentRepository*>(owner.GetRepository()))
    return repository->ResolveReference(value);
  return value;
}

// The text of a name or string, references resolved; empty for anything else.
core::String SignatureText(const PDFObject& owner, PDFBase* value) {
  value = SignatureResolved(owner, value);
  if (!value) return {};
  if (value->ObjectType() == PDFBaseType::Name) return static_cast<PDFName*>(value)->Value();
  if (value->ObjectType() == PDFBaseType::String) return static_cast<PDFString*>(value)->Text();
  return {};
}

// Null stands for a missing key as well as for a value of another type, so callers treat a
// malformed entry like an absent one. The object type is tested before the cast because
// static_cast checks nothing itself.
PDFArray* SignatureArray(const PDFObject& owner, PDFDictionary& dictionary, core::StringView key) {
  PDFBase* value = SignatureResolved(owner, dictionary.GetValue(key));
  return value && value->ObjectType() == PDFBaseType::Array ? static_cast<PDFArray*>(value)
                                                            : nullptr;
}

PDFDictionary* SignatureDictionary(const PDFObject& owner, PDFBase* value) {
  value = SignatureResolved(owner, value);
  return value && value->ObjectType() == PDFBaseType::Dictionary
             ? static_cast<PDFDictionary*>(value)
             : nullptr;
}

// A number as a whole value; false for anything else.
bool SignatureNumber(const PDFObject& owner, PDFBase* value, double& number) {
  value = SignatureResolved(owner, value);
  if (!value ||
      (value->ObjectType() != PDFBaseType::Integer && value->ObjectType() != PDFBaseType::Double))
    return false;
  // Integers and reals share the numeric base class, so one cast serves both. On failure the
  // function returns earlier and leaves number untouched, which is why callers set it beforehand.
  number = static_cast<PDFNumericObject*>(value)->AsDouble();
  return true;
}

// The names (or strings) of an array; empty without the array.
std::vector<core::String> SignatureNames(const PDFObject& owner, PDFDictionary& dictionary,
                                         core::StringView key) {
  std::vector<core::String> names;
  if (PDFArray* array = SignatureArray(owner, dictionary, key))
    for (int32_t i = 0; i < array->Count(); ++i) {
      PDFBase* element = SignatureResolved(owner, array->Elements(i));
      // Elements that are neither names nor strings are dropped, so the result can be shorter than
      // the array, and positions in the two need not match.
      if (element && (element->ObjectType() == PDFBaseType::Name ||
                      element->ObjectType() == PDFBaseType::String))
        names.push_back(SignatureText(owner, element));
    }
  return names;
}

// True only for an array with exactly one element, whose text equals the expected one. The array's
// own count is tested too because SignatureNames drops foreign elements: [/FullSave 5] yields one
// name but has two elements, so it is refused. The test of names.size() guards names[0] when the
// single element is not text.
bool SignatureSingleName(const PDFObject& owner, PDFDictionary& dictionary, core::StringView key,
                         core::StringView expected) {
  const std::vector<core::String> names = SignatureNames(owner, dictionary, key);
  PDFArray* array = SignatureArray(owner, dictionary, key);
  return array && array->Count() == 1 && names.size() == 1 && names[0] == expected;
}

using SignatureTransformFactory = std::unique_ptr<PDFCustomSignatureTransformMethod> (*)();

// Gives the transform classes creation functions of one common type, so that
// SignatureTransformClass can return a plain function pointer for whichever it picks.
template <typename T>
std::unique_ptr<PDFCustomSignatureTransformMethod> MakeSignatureTransform() {
  return std::make_unique<T>();
}

// The match is exact, case included. Null for an unknown name makes
// PDFCustomSignatureTransformMethod::Parse return no method at all.
SignatureTransformFactory SignatureTransformClass(core::StringView name) {
  if (name == u"DocMDP") return &MakeSignatureTransform<PDFDocumentMDPSignatureTransformMethod>;
  if (name == u"FieldMDP") return &MakeSignatureTransform<PDFFieldMDPSignatureTransformMethod>;
  if (name == u"UR") return &MakeSignatureTransform<PDFUsageRightsSignatureTransformMethod>;
  return nullptr;
}

// The bytes of the hexadecimal string that fills [from, to) of the file ("<", digits and
// white space, ">"); false when the gap holds anything else.
bool GapContents(const std::vector<uint8_t>& file, int64_t from, int64_t to, PDFBytesArray& bytes) {
  // The gap includes both angle brackets, so two bytes, "<>", are the least it can be. The bounds
  // are tested first, because the byte ranges come from the file and may point outside it.
  if (from < 0 || to > static_cast<int64_t>(file.size()) || to - from < 2 ||
      file[static_cast<size_t>(from)] != '<' || file[static_cast<size_t>(to - 1)] != '>')
    return false;
  bytes.clear();
  // Holds the first digit of a pair until the second arrives; -1 means that no digit is waiting.
  // White space may therefore stand between the two digits of one byte.
  int high = -1;
  for (int64_t i = from + 1; i < to - 1; ++i) {
    const uint8_t c = file[static_cast<size_t>(i)];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) {
      if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') continue;
      // Bytes decoded so far stay in the output when this fails. ReadDictionary passes a local
      // array and takes it over only on success.
      return false;
    }
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  // A last digit without a partner counts as the high half of a byte whose low half is zero:
  // "<4A5>" gives 4A 50.
  if (high >= 0) bytes.push_back(static_cast<uint8_t>(high * 16));
  return true;
}

// Now as a date-time of universal time.
double SignatureUtcNow() {
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  constexpr double kUnixEpochDay = 25569.0;  // 1 January 1970 as a date-time
  // Whole days are the integer part and the time of day is the fraction, with 86400000
  // milliseconds to a day: 43200000 ms after the Unix epoch, noon of its first day, gives 25569.5.
  return kUnixEpochDay + static_cast<double>(since.count()) / 86400000.0;
}

}  // namespace

// --- Transform methods ---------------------------------------------------------------------

std::unique_ptr<PDFCustomSignatureTransformMethod> PDFCustomSignatureTransformMethod::Parse(
    PDFObject& owner, PDFDictionary& dictionary, int32_t catalogNumber) {
  const core::String name = SignatureText(owner, dictionary.GetValue(u"TransformMethod"));
  if (name.empty()) return nullptr;
  if (PDFBase* data = dictionary.GetValue(u"Data")) {
    // A reference supplies the number of its target, while a direct value supplies its own if it
    // has one. The number has to be taken from the unresolved value, since it is what identifies
    // the object.
    int32_t number = -1;
    if (data->ObjectType() == PDFBaseType::IndirectReference)
      number = static_cast<PDFReference*>(data)->Number();
    else if (data->Number() >= 0)
      number = data->Number();
    // A transform whose data is a dictionary is accepted only if that dictionary is the document
    // catalog. Data that does not resolve to a dictionary is ignored and does not stop the
    // parsing.
    if (SignatureDictionary(owner, data) && number != catalogNumber) return nullptr;
  }
  const SignatureTransformFactory factory = SignatureTransformClass(name);
  if (!factory) return nullptr;
  std::unique_ptr<PDFCustomSignatureTransformMethod> method = factory();
  // Missing or malformed parameters arrive as null, so each ReadParameters has to cope with that.
  // The method object is still returned in that case.
  method->ReadParameters(owner,
                         SignatureDictionary(owner, dictionary.GetValue(u"TransformParams")));
  return method;
}

void PDFDocumentMDPSignatureTransformMethod::ReadParameters(PDFObject& owner,
                                                            PDFDictionary* parameters) {
  // The starting value covers P equal to 2, a missing or non-numeric P, and numbers other than 1
  // and 3. It is set before the early return so that an earlier reading leaves nothing behind.
  permission_ = PDFDocumentAccessPermission::dapFormFillingAndSignatures;
  double p = 0;
  if (!parameters || !SignatureNumber(owner, parameters->GetValue(u"P"), p)) return;
  if (p == 1) permission_ = PDFDocumentAccessPermission::dapNoChanges;
  if (p == 3) permission_ = PDFDocumentAccessPermission::dapAnnotationsFormFillingAndSignatures;
}

PDFFieldMDPSignatureTransformMethod::PDFFieldMDPSignatureTransformMethod() = default;
PDFFieldMDPSignatureTransformMethod::~PDFFieldMDPSignatureTransformMethod() = default;

void PDFFieldMDPSignatureTransformMethod::ReadParameters(PDFObject& owner,
                                                         PDFDictionary* parameters) {
  lock_ = PDFSignatureFieldLock::Parse(&owner, parameters);
}

// The object is first reset to its defaults, because the permission sets below are only added to,
// and rights from an earlier reading would otherwise remain. Without parameters it stays at those
// defaults.
void PDFUsageRightsSignatureTransformMethod::ReadParameters(PDFObject& owner,
                                                            PDFDictionary* parameters) {
  *this = PDFUsageRightsSignatureTransformMethod();
  if (!parameters) return;
  allowFullSave_ = SignatureSingleName(owner, *parameters, u"Document", u"FullSave");
  allowModifySignature_ = SignatureSingleName(owner, *parameters, u"Signature", u"Modify");
  messageText_ = SignatureText(owner, parameters->GetValue(u"Msg"));
  // Names are matched exactly; one not listed stands for the last permission of its set.
  static constexpr const char16_t* kAnnotationNames[] = {u"Create", u"Delete", u"Modify", u"Copy",
                                                         u"Import", u"Export", u"Online"};
  static constexpr const char16_t* kFieldNames[] = {
      u"Add",    u"Delete",           u"FillIn",        u"Import",
      u"Export", u"SubmitStandalone", u"SpawnTemplate", u"BarcodePlaintext"};
  static constexpr const char16_t* kFileNames[] = {u"Create", u"Delete", u"Modify"};
  const auto lookup = [](const core::String& name, std::span<const char16_t* const> names,
                         uint8_t other) {
    // The index found is cast directly to the enumeration, so the order of each name table must
    // follow the order of its enumeration's values. "Import" among the annotation names gives 4,
    // for example, and a name added in the middle would shift those after it.
    for (size_t i = 0; i < names.size(); ++i)
      if (name == names[i]) return static_cast<uint8_t>(i);
    return other;
  };
  for (const core::String& name : SignatureNames(owner, *parameters, u"Annots"))
    annotations_.Include(static_cast<PDFAnnotationPermission>(lookup(
        name, kAnnotationNames, static_cast<uint8_t>(PDFAnnotationPermission::apSummaryView))));
  for (const core::String& name : SignatureNames(owner, *parameters, u"Form"))
    fields_.Include(static_cast<PDFInteractiveFormFieldPermission>(lookup(
        name, kFieldNames, static_cast<uint8_t>(PDFInteractiveFormFieldPermission::ifpOnline))));
  for (const core::String& name : SignatureNames(owner, *parameters, u"EF"))
    embeddedFiles_.Include(static_cast<PDFEmbeddedFilePermission>(
        lookup(name, kFileNames, static_cast<uint8_t>(PDFEmbeddedFilePermission::fupImport))));
  // P is a boolean here, unlike the numeric P of the document MDP parameters. A missing entry or
  // one of another type counts as false.
  PDFBase* p = SignatureResolved(owner, parameters->GetValue(u"P"));
  restrictOtherPermissions_ =
      p && p->ObjectType() == PDFBaseType::Boolean && static_cast<PDFBoolean*>(p)->Value();
}

void PDFSignatureReference::Read(PDFObject& owner, PDFDictionary& dictionary,
                                 int32_t catalogNumber) {
  const core::String method = SignatureText(owner, dictionary.GetValue(u"DigestMethod"));
  // An absent, empty or non-text method is read as MD5. The transform method below may be null, so
  // users of a reference must test it.
  digestMethod_ = method.empty() ? core::String(u"MD5") : method;
  transformMethod_ = PDFCustomSignatureTransformMethod::Parse(owner, dictionary, catalogNumber);
}

// --- Image appearance ------------------------------------------------------------------------

PDFImageSignatureAppearance::PDFImageSignatureAppearance(
    int32_t pageIndex, const PDFRectangle& bounds,
    std::shared_ptr<const platform::graphics::Image> image,
    platform::graphics::ImageFitMode fitMode)
    : PDFSignatureCustomAppearance(pageIndex, bounds),
      image_(std::move(image)),
      fitMode_(fitMode) {}

// Maps the turned content box back onto the widget's box, the translation bringing the result into
// positive coordinates. With width 200 and height 50, the box for 90 degrees is 50 by 200 and its
// corner (50, 200) lands on (0, 50). The quarter-turn angles handled here must match those tested
// in Apply, or the box and the matrix would disagree. Other angles give the identity.
PDFTransformationMatrix PDFImageSignatureAppearance::RotationMatrix(int32_t angle, float width,
                                                                    float height) {
  switch (angle) {
    case 90:
      return PDFTransformationMatrix(0, 1, -1, 0, width, 0);
    case -90:
    case 270:
      return PDFTransformationMatrix(0, -1, 1, 0, 0, height);
    case 180:
    case -180:
      return PDFTransformationMatrix(-1, 0, 0, -1, width, height);
    default:
      return PDFTransformationMatrix();
  }
}

void PDFImageSignatureAppearance::Apply(PDFWidgetAnnotation* widget) {
  if (!widget || !image_ || image_->Empty()) return;
  auto* repository = dynamic_cast<PDFDocumentRepository*>(widget->GetRepository());
  if (!repository) return;
  const PDFRectangle& rect = widget->Rect();
  // The absolute difference gives a usable size even when the rectangle's edges are stored in
  // reverse order.
  const float width = std::fabs(rect.Right - rect.Left);
  const float height = std::fabs(rect.Top - rect.Bottom);
  const int32_t angle = widget->AppearanceCharacteristics()->RotationAngle();
  const bool quarter = angle == 90 || angle == 270 || angle == -90;
  // The content box in the turned frame: width and height change places for a quarter turn.
  const PDFRectangle content(0, 0, quarter ? height : width, quarter ? width : height);
  Ref<PDFDocumentImage> image = repository->CreateImage(*image_);
  if (!image) return;
  // An image that already has an object number is not added to the repository a second time.
  if (image->Number() <= 0) repository->AddSlot(image.get());
  PDFXForm* form = widget->CreateAppearanceForm(PDFAnnotationAppearanceState::asNormal);
  if (!form) return;
  PDFImageSignatureAppearanceBuilder builder(
      image.get(), core::Size{image_->Width(), image_->Height()},
      RotationMatrix(angle, width, height), content, fitMode_);
  builder.CreateAppearance(*form);
}

// --- Signature -----------------------------------------------------------------------------

PDFSignature::PDFSignature(PDFObject* parent) : PDFObject(parent) {}
PDFSignature::~PDFSignature() = default;

// Makes a signature ready to be written: identity fields from the info, the room for "Contents",
// and the signing time. Throws when there is no certificate, or when the certificate yields no
// trial signature.
Ref<PDFSignature> PDFSignature::Create(PDFObject* parent, const PDFSignatureFieldInfo& info,
                                       int32_t contentsLength) {
  Ref<PDFSignature> signature = MakeRef<PDFSignature>(parent);
  signature->filter_ = u"Adobe.PPKMS";
  signature->subFilter_ = u"adbe.pkcs7.detached";
  signature->name_ = PDFUtils::GenerateGUID();
  signature->certificate_ = info.Certificate;
  signature->contactInfo_ = info.ContactInfo;
  signature->location_ = info.Location;
  signature->reason_ = info.Reason;
  if (!signature->certificate_)
    throw PDFException(u"Cannot sign the document. The signature information is incomplete.");
  if (contentsLength > 0) {
    // The caller's length counts characters in the file, angle brackets included, so it is kept at
    // 2 or more. No trial signature is made on this path; whether the real one fits is found out
    // in Patch.
    signature->contentsLength_ = std::max(contentsLength, 2);
  } else {
    // The size must be fixed before the file is written, yet the real digest exists only
    // afterwards. A signature over a zero digest of the same length shows how much room is needed.
    const std::vector<uint8_t> trial =
        signature->Sign(std::vector<uint8_t>(kSignatureDigestSize, 0));
    if (trial.empty())
      throw PDFException(u"Cannot sign the document. The certificate cannot make a signature.");
    // Two hexadecimal digits for each byte plus the two angle brackets: a trial of 100 bytes
    // reserves 2 * (100 + 16) + 2 = 234 characters.
    signature->contentsLength_ = 2 * (static_cast<int32_t>(trial.size()) + kSignatureSlack) + 2;
  }
  signature->UpdateSignTime();
  return signature;
}

Ref<PDFSignature> PDFSignature::Parse(PDFObject* parent, PDFDictionary* dictionary,
                                      int32_t catalogNumber) {
  if (!dictionary) return nullptr;
  Ref<PDFSignature> signature = MakeRef<PDFSignature>(parent);
  // Has to be set before reading, since ReadDictionary hands it to the signature references, which
  // compare their data with the catalog.
  signature->catalogNumber_ = catalogNumber;
  signature->Read(dictionary);
  return signature;
}

// Fills the fields from a dictionary, replacing what they held. Wrongly typed entries are treated
// as missing instead of raising an error here. The byte ranges are read before the encrypted case
// below, which depends on them.
void PDFSignature::ReadDictionary(PDFDictionary& dictionary) {
  filter_ = SignatureText(*this, dictionary.GetValue(u"Filter"));
  subFilter_ = SignatureText(*this, dictionary.GetValue(u"SubFilter"));
  name_ = SignatureText(*this, dictionary.GetValue(u"Name"));
  location_ = SignatureText(*this, dictionary.GetValue(u"Location"));
  reason_ = SignatureText(*this, dictionary.GetValue(u"Reason"));
  contactInfo_ = SignatureText(*this, dictionary.GetValue(u"ContactInfo"));
  content_.clear();
  if (PDFBase* contents = SignatureResolved(*this, dictionary.GetValue(u"Contents"));
      contents && contents->ObjectType() == PDFBaseType::String)
    content_ = static_cast<PDFString*>(contents)->Bytes();
  signTime_ = dictionary.GetDate(u"M");

  // Pairs of start and length; an odd count, fewer than two pairs, or a negative or
  // non-numeric entry give none.
  byteRanges_.clear();
  // For [0 1000 3000 2000] the result is the pairs (0, 1000) and (3000, 2000), which leaves the
  // bytes from 1000 up to 3000 as the gap for "Contents".
  if (PDFArray* ranges = SignatureArray(*this, dictionary, u"ByteRange");
      ranges && ranges->Count() >= 4 && ranges->Count() % 2 == 0) {
    for (int32_t i = 0; i + 1 < ranges->Count(); i += 2) {
      double start = 0, length = 0;
      if (!SignatureNumber(*this, ranges->Elements(i), start) ||
          !SignatureNumber(*this, ranges->Elements(i + 1), length) || start < 0 || length < 0 ||
          start > 9.2e18 || length > 9.2e18) {
        // One bad entry discards the pairs already collected, so the list is either complete or
        // empty.
        byteRanges_.clear();
        break;
      }
      // The limit of 9.2e18 tested above lies just below the largest 64-bit integer, about
      // 9.223e18; converting a larger double would be undefined.
      byteRanges_.push_back({static_cast<int64_t>(start), static_cast<int64_t>(length)});
    }
  }

  // "Contents" is never encrypted, but the parser decrypted the strings of an encrypted
  // file: the bytes come from the gap between the byte ranges, where they stand as read.
  if (auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
      repository && repository->EncryptionInfo() && byteRanges_.size() == 2) {
    PDFBytesArray raw;
    // The gap is defined only for exactly two ranges: it runs from the end of the first to the
    // start of the second. If it holds no hexadecimal string, the content taken from the parsed
    // string above stays.
    if (GapContents(repository->File(), byteRanges_[0].Start + byteRanges_[0].Length,
                    byteRanges_[1].Start, raw))
      content_ = std::move(raw);
  }

  // Zeroed first, because the loop below skips entries that are not numbers or do not fit 32 bits,
  // and these then count as 0.
  alteredPageCount_ = alteredFieldCount_ = filledInFieldCount_ = 0;
  if (PDFArray* changes = SignatureArray(*this, dictionary, u"Changes");
      changes && changes->Count() == 3) {
    // The order of the pointers is the order of the entries in the array: altered pages, altered
    // fields, filled-in fields.
    int32_t* counts[] = {&alteredPageCount_, &alteredFieldCount_, &filledInFieldCount_};
    for (int32_t i = 0; i < 3; ++i) {
      double value = 0;
      if (SignatureNumber(*this, changes->Elements(i), value) && value >= -2147483648.0 &&
          value <= 2147483647.0)
        *counts[i] = static_cast<int32_t>(value);
    }
  }

  references_.clear();
  if (PDFArray* references = SignatureArray(*this, dictionary, u"Reference"))
    for (int32_t i = 0; i < references->Count(); ++i)
      if (PDFDictionary* reference = SignatureDictionary(*this, references->Elements(i))) {
        // Array elements that are not dictionaries are left out, so positions in references_ may
        // differ from those in the file.
        auto item = std::make_unique<PDFSignatureReference>();
        item->Read(*this, *reference, catalogNumber_);
        references_.push_back(std::move(item));
      }
}

// Describes everything except the bytes from contentsStart up to contentsEnd. With 1000, 3000 and
// a file of 5000 bytes, the text is "[ 0 1000 3000 2000]": the second pair holds a start and a
// length, not an end.
std::string PDFSignature::ByteRangeText(int64_t contentsStart, int64_t contentsEnd,
                                        int64_t fileSize) {
  return "[ 0 " + std::to_string(contentsStart) + " " + std::to_string(contentsEnd) + " " +
         std::to_string(fileSize - contentsEnd) + "]";
}

void PDFSignature::SetAppearance(std::unique_ptr<PDFSignatureCustomAppearance> appearance) {
  appearance_ = std::move(appearance);
}

// Create calls this once; the time reaches the file through Write, so a later call has an effect
// only if it comes before writing.
void PDFSignature::UpdateSignTime() {
  signTime_ = SignatureUtcNow();
}

// An empty result means that no signature could be made. Create and Patch both turn it into an
// exception, Create for its trial and Patch for the real digest.
std::vector<uint8_t> PDFSignature::Sign(std::span<const uint8_t> digest) const {
  if (!certificate_) return {};
  return platform::crypto::SignCmsDigest(*certificate_, digest, kSignatureDigestOid, true);
}

// Writes the entries and leaves two reserved spaces, since neither the byte range nor the
// signature is known until the whole file has been laid out. Patch fills them afterwards.
void PDFSignature::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  (void)helper;
  // "Type" tells readers of encrypted files that "Contents" is not encrypted.
  dictionary.AddName(u"Type", u"Sig");
  dictionary.AddName(u"Filter", filter_);
  dictionary.AddName(u"SubFilter", subFilter_);
  if (!location_.empty()) dictionary.Add(u"Location", core::StringView(location_));
  if (!reason_.empty()) dictionary.Add(u"Reason", core::StringView(reason_));
  if (!contactInfo_.empty()) dictionary.Add(u"ContactInfo", core::StringView(contactInfo_));
  dictionary.Add(u"M", core::StringView(PDFUtils::FormatDate(signTime_, 0)));
  dictionary.Add(u"Name", core::StringView(name_));
  // New placeholders are made at each writing, so Patch works with the offsets of the latest one.
  // The members keep a reference to them after the dictionary has been handed on.
  contentPlaceHolder_ = MakeRef<PDFPlaceHolder>(contentsLength_);
  byteRangePlaceHolder_ = MakeRef<PDFPlaceHolder>(kByteRangeLength);
  dictionary.Add(u"Contents", contentPlaceHolder_.get());
  dictionary.Add(u"ByteRange", byteRangePlaceHolder_.get());
}

// Second half of signing, to be run once the file is complete in the stream: it writes the byte
// range, hashes everything outside "Contents", signs the digest and fills the reserved space.
// Bytes changed outside that space afterwards would make the signature invalid. Does nothing when
// Write has not run or a placeholder is not valid.
void PDFSignature::Patch(core::Stream& stream) {
  if (!contentPlaceHolder_ || !byteRangePlaceHolder_ || !contentPlaceHolder_->IsValid() ||
      !byteRangePlaceHolder_->IsValid())
    return;
  // Kept so that the caller finds the stream where it left it once the signature is in place.
  const int64_t position = stream.Position();
  const int64_t contentsStart = contentPlaceHolder_->Offset();
  const int64_t contentsEnd = contentsStart + contentPlaceHolder_->Size();
  const int64_t size = stream.Seek(0, core::SeekOrigin::End);
  if (contentsEnd > size)
    throw PDFException(u"The signature's reserved space lies outside the file.");
  const std::string range = ByteRangeText(contentsStart, contentsEnd, size);
  // This must come before the hashing, as the byte range itself lies in the signed part of the
  // file.
  stream.SetPosition(byteRangePlaceHolder_->Offset());
  stream.WriteBuffer(range.data(), static_cast<int64_t>(range.size()));

  // The signed bytes are read back in pieces, the patched byte range included.
  platform::crypto::Hash hash(platform::crypto::HashAlgorithm::SHA256);
  // The added byte keeps the buffer from being empty, so n below is at least 1 and the loop moves
  // forward. For a large file the buffer stays at about one chunk.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(kSignatureChunk, size) + 1));
  const auto feed = [&](int64_t from, int64_t to) {
    stream.SetPosition(from);
    for (int64_t at = from; at < to;) {
      const int64_t n = std::min<int64_t>(to - at, static_cast<int64_t>(buffer.size()));
      stream.ReadBuffer(buffer.data(), n);
      hash.Update(std::span(buffer.data(), static_cast<size_t>(n)));
      at += n;
    }
  };
  // Both parts go into one running hash in file order, as if the reserved space between them did
  // not exist. Its bytes, brackets included, can therefore be filled in after signing.
  feed(0, contentsStart);
  feed(contentsEnd, size);
  const std::vector<uint8_t> digest = hash.Final();
  const std::vector<uint8_t> signature = Sign(digest);
  if (signature.empty())
    throw PDFException(u"Cannot sign the document. The certificate cannot make a signature.");
  // A space of 234 characters takes at most 116 bytes of signature, as 116 * 2 + 2 = 234. The test
  // must come before the digits are written below, which would otherwise run past the vector.
  if (static_cast<int64_t>(signature.size()) * 2 + 2 > contentPlaceHolder_->Size())
    throw PDFException(
        u"Cannot sign the document. The signature is longer than the space "
        u"reserved for it.");
  // "<", the digits, "0" digits up to the last byte, ">". Zero bytes would read as white
  // space too, but validators then take the signature for one over part of the file.
  std::vector<uint8_t> contents(static_cast<size_t>(contentPlaceHolder_->Size()), '0');
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  contents.front() = '<';
  for (size_t i = 0; i < signature.size(); ++i) {
    // Byte i takes positions 1 + 2i and 2 + 2i, the one after "<" being the first: a second byte
    // of 3A puts "3" at position 3 and "A" at position 4.
    contents[1 + 2 * i] = static_cast<uint8_t>(kHexDigits[signature[i] >> 4]);
    contents[2 + 2 * i] = static_cast<uint8_t>(kHexDigits[signature[i] & 15]);
  }
  contents.back() = '>';
  stream.SetPosition(contentsStart);
  stream.WriteBytes(contents);
  stream.SetPosition(position);
  // The object now holds what a reader would find, except that the content here lacks the zero
  // bytes that the padding digits produce when the file is parsed.
  content_ = signature;
  byteRanges_ = {{0, contentsStart}, {contentsEnd, size - contentsEnd}};
}

}  // namespace qv::pdf
