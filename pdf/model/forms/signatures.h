// Signature dictionaries (ISO 32000-1, 12.8): reading their byte ranges, references and
// transform methods, and signing a document while it is saved. A new signature writes
// "Contents" and "ByteRange" as reserved bytes; once the whole file is out, Patch fills
// the byte range and a detached CMS signature over the SHA-256 digest of every byte of
// the file outside "Contents".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/objects.h"

namespace qv::platform::crypto {
class X509Certificate;
}
namespace qv::platform::graphics {
class Image;
enum class ImageFitMode : uint8_t;
}  // namespace qv::platform::graphics

namespace qv::pdf {

class PDFSignatureFieldLock;
class PDFWidgetAnnotation;
struct PDFSignatureFieldInfo;

// One range of signed bytes.
struct PDFSignatureByteRange {
  int64_t Start = 0;
  int64_t Length = 0;
  bool operator==(const PDFSignatureByteRange&) const = default;
};

enum class PDFDocumentAccessPermission : uint8_t {
  dapNoChanges,
  dapFormFillingAndSignatures,
  dapAnnotationsFormFillingAndSignatures
};
enum class PDFAnnotationPermission : uint8_t {
  apCreate,
  apDelete,
  apModify,
  apCopy,
  apImport,
  apExport,
  apOnline,
  apSummaryView
};
enum class PDFEmbeddedFilePermission : uint8_t { fupCreate, fupDelete, fupModify, fupImport };
enum class PDFInteractiveFormFieldPermission : uint8_t {
  ifpAdd,
  ifpDelete,
  ifpFillIn,
  ifpImport,
  ifpExport,
  ifpSubmitStandalone,
  ifpSpawnTemplate,
  ifpBarcodePlainText,
  ifpOnline
};

// A set of permissions of one of the enumerations above, one bit per value.
template <typename E>
class PDFPermissionSet {
 public:
  void Include(E value) { bits_ |= 1u << static_cast<uint32_t>(value); }
  bool Contains(E value) const { return (bits_ >> static_cast<uint32_t>(value)) & 1u; }
  bool Empty() const { return bits_ == 0; }
  bool operator==(const PDFPermissionSet&) const = default;

 private:
  uint32_t bits_ = 0;
};

// The transform method of a signature reference ("TransformMethod" with its
// "TransformParams").
class PDFCustomSignatureTransformMethod {
 public:
  virtual ~PDFCustomSignatureTransformMethod() = default;
  virtual core::String Name() const = 0;
  // The PDF version the method came with.
  virtual core::String Version() const = 0;
  // Null without a method name, for an unknown name, and when "Data" is a dictionary
  // other than the catalog (whose object number is given).
  static std::unique_ptr<PDFCustomSignatureTransformMethod> Parse(PDFObject& owner,
                                                                  PDFDictionary& dictionary,
                                                                  int32_t catalogNumber);

 protected:
  // Reads the parameters; null when there are none.
  virtual void ReadParameters(PDFObject& owner, PDFDictionary* parameters) = 0;
};

class PDFDocumentMDPSignatureTransformMethod : public PDFCustomSignatureTransformMethod {
 public:
  core::String Name() const override { return u"DocMDP"; }
  core::String Version() const override { return u"1.2"; }
  PDFDocumentAccessPermission Permission() const { return permission_; }

 protected:
  void ReadParameters(PDFObject& owner, PDFDictionary* parameters) override;

 private:
  PDFDocumentAccessPermission permission_ =
      PDFDocumentAccessPermission::dapFormFillingAndSignatures;
};

class PDFFieldMDPSignatureTransformMethod : public PDFCustomSignatureTransformMethod {
 public:
  PDFFieldMDPSignatureTransformMethod();
  ~PDFFieldMDPSignatureTransformMethod() override;
  core::String Name() const override { return u"FieldMDP"; }
  core::String Version() const override { return u"1.2"; }
  // Null when the parameters hold no lock.
  PDFSignatureFieldLock* Lock() const { return lock_.get(); }

 protected:
  void ReadParameters(PDFObject& owner, PDFDictionary* parameters) override;

 private:
  Ref<PDFSignatureFieldLock> lock_;
};

class PDFUsageRightsSignatureTransformMethod : public PDFCustomSignatureTransformMethod {
 public:
  core::String Name() const override { return u"UR"; }
  core::String Version() const override { return u"2.2"; }
  bool AllowFullSave() const { return allowFullSave_; }
  bool AllowModifySignature() const { return allowModifySignature_; }
  PDFPermissionSet<PDFAnnotationPermission> AnnotationUsagePermissions() const {
    return annotations_;
  }
  PDFPermissionSet<PDFEmbeddedFilePermission> EmbeddedFileUsagePermissions() const {
    return embeddedFiles_;
  }
  PDFPermissionSet<PDFInteractiveFormFieldPermission> InteractiveFormFieldUsagePermissions() const {
    return fields_;
  }
  const core::String& MessageText() const { return messageText_; }
  bool RestrictOtherPermissions() const { return restrictOtherPermissions_; }

 protected:
  void ReadParameters(PDFObject& owner, PDFDictionary* parameters) override;

 private:
  bool allowFullSave_ = false;
  bool allowModifySignature_ = false;
  PDFPermissionSet<PDFAnnotationPermission> annotations_;
  PDFPermissionSet<PDFEmbeddedFilePermission> embeddedFiles_;
  PDFPermissionSet<PDFInteractiveFormFieldPermission> fields_;
  core::String messageText_;
  bool restrictOtherPermissions_ = false;
};

// A signature reference dictionary.
class PDFSignatureReference {
 public:
  const core::String& DigestMethod() const { return digestMethod_; }
  // Null without a known transform method.
  PDFCustomSignatureTransformMethod* TransformMethod() const { return transformMethod_.get(); }
  void Read(PDFObject& owner, PDFDictionary& dictionary, int32_t catalogNumber);

 private:
  core::String digestMethod_ = u"MD5";
  std::unique_ptr<PDFCustomSignatureTransformMethod> transformMethod_;
};

// How a new signature shows on its page: a rectangle in PDF page space.
class PDFSignatureCustomAppearance {
 public:
  PDFSignatureCustomAppearance(int32_t pageIndex, const PDFRectangle& bounds)
      : bounds_(bounds), pageIndex_(pageIndex) {}
  virtual ~PDFSignatureCustomAppearance() = default;
  const PDFRectangle& Bounds() const { return bounds_; }
  int32_t PageIndex() const { return pageIndex_; }
  // Gives the widget its appearance; nothing here.
  virtual void Apply(PDFWidgetAnnotation* widget) { (void)widget; }

 private:
  PDFRectangle bounds_;
  int32_t pageIndex_;
};

// An image fitted into the widget, turned with the widget's rotation.
class PDFImageSignatureAppearance : public PDFSignatureCustomAppearance {
 public:
  PDFImageSignatureAppearance(int32_t pageIndex, const PDFRectangle& bounds,
                              std::shared_ptr<const platform::graphics::Image> image,
                              platform::graphics::ImageFitMode fitMode);
  // The normal appearance: a form of the widget's size drawing the image; nothing for an
  // empty image or no widget.
  void Apply(PDFWidgetAnnotation* widget) override;
  // The placement of the rotated content box (0, 0, w, h) in a form of the widget's size
  // w x h: a quarter turn for 90 and -90, a half turn for 180, each moved back to the
  // origin; the identity for other angles.
  static PDFTransformationMatrix RotationMatrix(int32_t angle, float width, float height);

 private:
  std::shared_ptr<const platform::graphics::Image> image_;
  platform::graphics::ImageFitMode fitMode_;
};

// A signature dictionary: one read from a file (kept and written back as the file has
// it), or a new one made for signing on save.
class PDFSignature : public PDFObject {
 public:
  // The reserved "ByteRange": room for "[ 0 ", three 20-digit numbers and "]".
  static constexpr int32_t kByteRangeLength = 68;

  explicit PDFSignature(PDFObject* parent);
  ~PDFSignature() override;

  // A new signature for signing with the info's certificate, contact, location and
  // reason: "Adobe.PPKMS", "adbe.pkcs7.detached", a new GUID as its name. The reserved
  // "Contents" length comes from a trial signature with the certificate, unless
  // `contentsLength` (hexadecimal digits with the brackets) is positive. Raises
  // PDFException when the certificate cannot sign.
  static Ref<PDFSignature> Create(PDFObject* parent, const PDFSignatureFieldInfo& info,
                                  int32_t contentsLength = 0);
  // The signature of a dictionary; null for null. The catalog's object number tells
  // transform methods over the document from others.
  static Ref<PDFSignature> Parse(PDFObject* parent, PDFDictionary* dictionary,
                                 int32_t catalogNumber);

  // The "ByteRange" text of a file of `fileSize` bytes whose "Contents" runs from
  // `contentsStart` to `contentsEnd`.
  static std::string ByteRangeText(int64_t contentsStart, int64_t contentsEnd, int64_t fileSize);

  // The sign time becomes now (universal time).
  void UpdateSignTime();
  // After the whole file was written to the stream, which must read back what was
  // written: fills the byte range and the signature over the file outside "Contents",
  // reading it in pieces. Nothing when the placeholders were not written. Raises
  // PDFException when the signature is longer than its reserved space, leaving the
  // placeholder as it was.
  void Patch(core::Stream& stream);

  const core::String& Filter() const { return filter_; }
  const core::String& SubFilter() const { return subFilter_; }
  const core::String& Name() const { return name_; }
  const core::String& Location() const { return location_; }
  const core::String& Reason() const { return reason_; }
  const core::String& ContactInfo() const { return contactInfo_; }
  // "Contents" of a read signature; the signature made by the last Patch of a new one.
  const PDFBytesArray& Content() const { return content_; }
  double SignTime() const { return signTime_; }
  const std::vector<PDFSignatureByteRange>& ByteRanges() const { return byteRanges_; }
  int32_t AlteredPageCount() const { return alteredPageCount_; }
  int32_t AlteredInteractiveFormFieldCount() const { return alteredFieldCount_; }
  int32_t FilledInInteractiveFormFieldCount() const { return filledInFieldCount_; }
  const std::vector<std::unique_ptr<PDFSignatureReference>>& References() const {
    return references_;
  }
  const platform::crypto::X509Certificate* Certificate() const { return certificate_.get(); }
  // The reserved "Contents" bytes, brackets included; 0 for a read signature.
  int32_t ContentsLength() const { return contentsLength_; }
  // The appearance of a new visible signature; null for an invisible one.
  PDFSignatureCustomAppearance* Appearance() const { return appearance_.get(); }
  void SetAppearance(std::unique_ptr<PDFSignatureCustomAppearance> appearance);

  // The new signature's dictionary with its two reserved gaps.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  std::vector<uint8_t> Sign(std::span<const uint8_t> digest) const;

  int32_t alteredFieldCount_ = 0;
  int32_t alteredPageCount_ = 0;
  int32_t filledInFieldCount_ = 0;
  std::vector<PDFSignatureByteRange> byteRanges_;
  Ref<PDFPlaceHolder> byteRangePlaceHolder_;
  Ref<PDFPlaceHolder> contentPlaceHolder_;
  std::shared_ptr<const platform::crypto::X509Certificate> certificate_;
  core::String contactInfo_;
  PDFBytesArray content_;
  core::String filter_;
  core::String location_;
  core::String name_;
  core::String reason_;
  core::String subFilter_;
  std::vector<std::unique_ptr<PDFSignatureReference>> references_;
  double signTime_ = 0;
  int32_t contentsLength_ = 0;
  int32_t catalogNumber_ = -1;
  std::unique_ptr<PDFSignatureCustomAppearance> appearance_;
};

}  // namespace qv::pdf
