// PDF dictionaries: the map from key to value, the link to the stream a dictionary
// belongs to, and the typed getters and adders through which the engine reads and
// builds dictionaries.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFCustomRepository;

// A dictionary. Keys are names without "/"; storing a value takes a reference,
// replacing or removing it releases it. StreamRef is a plain link to the stream whose
// dictionary this is.
//
// Getters look a key up in one of two ways, as each says: resolving (through the
// virtual GetObject and TryGetArray, which a reader dictionary overrides to follow
// indirect references) or plain (the stored value as it is). Adders skip values that
// are not set, empty or equal to their default, so written dictionaries stay minimal.
class PDFDictionary : public PDFBase {
 public:
  PDFDictionary() = default;

  int32_t Count() const { return dictionary_.Count(); }
  // Room for that many entries before the map grows.
  void Reserve(int32_t capacity) { dictionary_.Reserve(capacity); }
  PDFStream* StreamRef() const { return streamRef_; }
  void SetStreamRef(PDFStream* stream) { streamRef_ = stream; }
  // Set by the parser of an encrypted document.
  const PDFEncryptionInfoPtr& EncryptionInfo() const { return encryptionInfo_; }
  void SetEncryptionInfo(PDFEncryptionInfoPtr info) { encryptionInfo_ = std::move(info); }

  // Stores the value (null becomes a PDFNull), replacing a previous one; nothing when
  // the key holds that very object already.
  void Add(core::StringView key, PDFBase* value);
  template <typename T>
  void Add(core::StringView key, const Ref<T>& value) {
    Add(key, static_cast<PDFBase*>(value.get()));
  }
  // The same, taking over the caller's reference (no count changes on the way).
  template <typename T>
  void Add(core::StringView key, Ref<T>&& value) {
    Store(key, Ref<PDFBase>(std::move(value)));
  }

  // Removes the entry and releases its value; false when the key is absent.
  bool Remove(core::StringView key) { return dictionary_.Remove(key); }

  // The stored value or null (resolving in a reader dictionary).
  virtual PDFBase* GetObject(core::StringView key) const;
  // The stored value, never resolved.
  PDFBase* GetValue(core::StringView key) const { return dictionary_.Get(key); }
  bool TryGetObject(core::StringView key, PDFBase*& value) const;
  bool Contains(core::StringView key) const { return dictionary_.ContainsKey(key); }
  // True when present; the number is the stored object's Number (for an indirect
  // reference the object number it points to).
  bool TryGetReference(core::StringView key, int32_t& number) const;
  // Calls the procedure for every key in the map's order.
  void EnumKeys(const std::function<void(const core::String&)>& proc) const;
  // The entries in the order their keys were first added.
  const auto& Entries() const { return dictionary_.Entries(); }

  // Called before a rectangle is read from an array; a reader dictionary replaces the
  // array's indirect references by their objects.
  virtual void ResolveArray(PDFArray* array);
  // Called after the closing ">>": writes the data of the stream StreamRef names.
  virtual void WriteStreamData(PDFWriter& writer);
  // Whether Write writes a stream part after the dictionary.
  virtual bool WritesStreamData() const { return streamRef_ != nullptr; }
  // Files the bytes as a new stream object under a reference; only dictionaries of the
  // document writer can, this one raises PDFException.
  virtual void AddReference(core::StringView key, std::span<const uint8_t> data, bool skipIfNull);
  // True and the value when present and an array (not resolved here).
  virtual bool TryGetArray(core::StringView key, PDFArray*& array) const;
  // The repository a dictionary read from a file resolves references through; none for
  // a dictionary built in memory.
  virtual PDFCustomRepository* Repository() const { return nullptr; }

  PDFBaseType ObjectType() const override { return PDFBaseType::Dictionary; }
  void Write(PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }

  // --- Typed getters ---------------------------------------------------------------

  PDFArray* GetArray(core::StringView key) const;
  PDFArray* GetArray(core::StringView key, core::StringView alternativeKey) const;
  bool GetArray(core::StringView key, PDFArray*& array) const;
  PDFDictionary* GetDictionary(core::StringView key) const;
  // Plain: True when the stored value is a dictionary.
  bool TryGetDictionary(core::StringView key, PDFDictionary*& value) const;
  // The value as a stream; null when absent; core::InvalidCastException for a value of
  // another class.
  PDFStream* GetStream(core::StringView key) const;
  // A dictionary gives its StreamRef, a stream itself.
  bool TryGetStream(core::StringView key, PDFStream*& value) const;

  bool GetBoolean(core::StringView key, bool defaultValue) const;
  bool TryGetBoolean(core::StringView key, bool& value) const;
  // A real is rounded to the nearest integer (half to even) and clamped to 32 bits.
  int32_t GetInteger(core::StringView key, int32_t defaultValue) const;
  int32_t GetInteger(core::StringView key, core::StringView alternativeKey) const;
  // Resolving, like GetInteger: an indirect number is followed in a reader dictionary.
  double GetDouble(core::StringView key, double defaultValue) const;
  // GetDouble rounded half to even, when it lies within -32768..32767.
  int16_t GetSmallInt(core::StringView key, int16_t defaultValue) const;
  std::vector<double> GetDoubleArray(core::StringView key) const;
  std::vector<double> CreateNumericList(core::StringView key) const;

  // A string's bytes (names and comments included); an array whose element 0 is a
  // string: its strings joined by CR LF; otherwise none.
  PDFBytesArray GetBytes(core::StringView key) const;
  // The bytes as UTF-16BE after FE FF, else code page 1252.
  core::String GetString(core::StringView key) const;
  core::String GetString(core::StringView key, core::StringView defaultValue) const;
  // The bytes as a PDF text string.
  core::String GetTextString(core::StringView key) const;
  core::String GetTextString(core::StringView key, core::StringView defaultValue) const;
  // Plain: the raw Value of a string or name, not decoded.
  bool TryGetString(core::StringView key, core::String& value) const;
  bool TryGetTextString(core::StringView key, core::String& value) const;

  // The date-time of a PDF date, its time-zone part ignored; kNotSetDate when absent
  // or unreadable.
  double GetDate(core::StringView key) const;
  PDFRenderingIntent GetRenderingIntent(core::StringView key) const;
  PDFSignatureFlags GetSignatureFlags(core::StringView key) const;

  // [Left Bottom Right Top] with Top and Bottom swapped when Bottom is the greater;
  // core::InvalidCastException for a value that is no array.
  core::RectF GetRectangle(core::StringView key) const;
  core::RectF GetRectangle(core::StringView key, const core::RectF& defaultValue) const;
  PDFRectangle GetRectangleEx(core::StringView key);
  PDFTransformationMatrix GetMatrix(core::StringView key) const;
  std::vector<core::PointF> GetPoints(core::StringView key) const;
  std::vector<PDFQuadrilateral> GetQuadrilateralArray() const;
  bool TryGetLineEndingStyle(PDFAnnotationLineEndingStyle& start,
                             PDFAnnotationLineEndingStyle& finish) const;
  PDFRectangle GetPadding(const PDFRectangle& bounds);

  // --- Typed adders ----------------------------------------------------------------

  void Add(core::StringView key, int32_t value);
  void Add(core::StringView key, int32_t value, int32_t defaultValue);
  void Add(core::StringView key, double value);
  void Add(core::StringView key, double value, double defaultValue);
  void Add(core::StringView key, bool value);
  void Add(core::StringView key, bool value, bool defaultValue);
  // A string holding the text the program set.
  void Add(core::StringView key, core::StringView value);
  void Add(core::StringView key, const char16_t* value) { Add(key, core::StringView(value)); }
  void Add(core::StringView key, core::StringView value, core::StringView defaultValue);
  // A string whose characters are the bytes.
  void Add(core::StringView key, std::span<const uint8_t> value);
  void AddBytes(core::StringView key, PDFBytesArray value);
  void AddName(core::StringView key, core::StringView value, bool skipIfNull = true);
  void AddName(core::StringView key, PDFRenderingIntent value);
  void AddDate(core::StringView key, double value);
  void AddReference(core::StringView key, int32_t number, int32_t generation = 0);
  void Add(core::StringView key, std::span<const double> values, bool skipIfNull);
  void Add(core::StringView key, std::span<const int32_t> values);
  void Add(core::StringView key, std::span<const DoubleRange> values);
  void Add(core::StringView key, core::PointF value);
  void Add(core::StringView key, std::span<const core::PointF> values);
  void Add(core::StringView key, const core::RectF& value, bool skipIfNull, bool checkRect);
  void Add(core::StringView key, const core::RectF& value, const core::RectF& defaultValue);
  void Add(core::StringView key, const PDFRectangle& value, bool skipIfNull);
  void Add(core::StringView key, const PDFTransformationMatrix& matrix, bool skipNullOrIdentity);
  void Add(core::StringView key, PDFAnnotationLineEndingStyle start,
           PDFAnnotationLineEndingStyle finish);
  void Add(core::StringView key, PDFSignatureFlags value);
  void AddQuadrilateralArray(std::span<const PDFQuadrilateral> value);

 protected:
  ~PDFDictionary() override;
  // CR LF, "stream", CR LF, the data, CR LF, "endstream".
  static void WriteStream(PDFWriter& writer, std::span<const uint8_t> data);

 private:
  void Store(core::StringView key, Ref<PDFBase>&& value);

  PDFEncryptionInfoPtr encryptionInfo_;
  PDFStream* streamRef_ = nullptr;
  PDFCustomReferencedObjectDictionary<PDFBase> dictionary_;
};

// The names of the line-ending styles, by ordinal.
core::StringView LineEndingStyleName(PDFAnnotationLineEndingStyle style);
// The style of a name (case-sensitive); any other text gives None.
PDFAnnotationLineEndingStyle LineEndingStyleFromName(core::StringView name);

}  // namespace qv::pdf
