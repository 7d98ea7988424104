// The encodings of PDF fonts: the simple encodings (a base table and "Differences") with
// the one-byte split of show-text operands, the composite encodings (identity, predefined
// CMaps known by name, embedded CMap streams), their reading and writing, and the
// conversion of codes and glyph names to Unicode values.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class FontFileCustomEncoding;
class PDFCharacterMapping;
class PDFCIDSystemInfo;
class PDFDictionary;

// The base of every encoding: its font-file table (code byte to glyph name), how it splits
// show-text operands, and how it is written: as a bare name when the name-only test holds
// (nothing when that name is empty), otherwise as a dictionary of its own.
class PDFCustomEncoding : public PDFObject {
 public:
  explicit PDFCustomEncoding(const FontFileCustomEncoding* table = nullptr,
                             PDFObject* parent = nullptr)
      : PDFObject(parent), fontFileEncoding_(table) {}

  const FontFileCustomEncoding* FontFileEncoding() const { return fontFileEncoding_; }
  // The name written as "BaseEncoding" or as the whole encoding.
  virtual core::String BaseEncodingName() const { return {}; }
  virtual bool IsNameOnly() const { return false; }
  // The codes of a show-text operand, each with its value, and the adjustments read at
  // each code's first byte.
  virtual PDFStringCommandData GetStringData(std::span<const uint8_t> bytes,
                                             std::span<const double> glyphOffsets) const = 0;
  virtual bool IsVertical() const { return false; }
  virtual bool ShouldUseEmbeddedFontEncoding() const = 0;

  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

 private:
  const FontFileCustomEncoding* fontFileEncoding_;
};

// The encoding of a simple font: one byte per code, the code's glyph name from
// "Differences" or the base table. The plain class has no base table.
class PDFSimpleFontEncoding : public PDFCustomEncoding {
 public:
  explicit PDFSimpleFontEncoding(const FontFileCustomEncoding* table = nullptr,
                                 PDFObject* parent = nullptr)
      : PDFCustomEncoding(table, parent) {}

  // Code to glyph name, sorted by code.
  std::map<int32_t, core::String>& Differences() { return differences_; }
  const std::map<int32_t, core::String>& Differences() const { return differences_; }
  // The name of the code's low byte in "Differences", else in the base table, else
  // ".notdef".
  core::String GetGlyphName(int32_t code) const;
  virtual bool IsEmpty() const { return false; }

  core::String BaseEncodingName() const override;
  bool IsNameOnly() const override { return differences_.empty(); }
  PDFStringCommandData GetStringData(std::span<const uint8_t> bytes,
                                     std::span<const double> glyphOffsets) const override;
  bool ShouldUseEmbeddedFontEncoding() const override { return false; }
  // "Type" "Encoding", "BaseEncoding" when named, "Differences" when there are any.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  std::map<int32_t, core::String> differences_;
};

// The standard encoding, which defers to the embedded program's own encoding.
class PDFStandardEncoding : public PDFSimpleFontEncoding {
 public:
  explicit PDFStandardEncoding(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"StandardEncoding"; }
  bool ShouldUseEmbeddedFontEncoding() const override { return true; }
  bool IsEmpty() const override { return Differences().empty(); }
};

class PDFDocEncoding : public PDFStandardEncoding {
 public:
  using PDFStandardEncoding::PDFStandardEncoding;
  core::String GetTypeName() const override { return u"PDFDocEncoding"; }
};

class PDFWinAnsiEncoding : public PDFSimpleFontEncoding {
 public:
  explicit PDFWinAnsiEncoding(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"WinAnsiEncoding"; }
};

// Always written as a dictionary.
class PDFMacRomanEncoding : public PDFSimpleFontEncoding {
 public:
  explicit PDFMacRomanEncoding(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"MacRomanEncoding"; }
  bool IsNameOnly() const override { return false; }
};

class PDFSymbolEncoding : public PDFSimpleFontEncoding {
 public:
  explicit PDFSymbolEncoding(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"Symbol"; }
};

class PDFZapfDingbatsEncoding : public PDFSimpleFontEncoding {
 public:
  explicit PDFZapfDingbatsEncoding(PDFObject* parent = nullptr);
  core::String GetTypeName() const override { return u"ZapfDingbats"; }
};

// --- Composite encodings ------------------------------------------------------------------

// The encoding of a Type 0 font: the CMap that splits operands into codes and gives each
// its CID.
class PDFCompositeFontEncoding : public PDFCustomEncoding {
 public:
  using PDFCustomEncoding::PDFCustomEncoding;
  bool ShouldUseEmbeddedFontEncoding() const override { return false; }
  // The encoding of a Type 0 font's "Encoding" value: none gives Identity-H; a name or a
  // string an identity or predefined encoding (any name); a stream an embedded CMap;
  // anything else none.
  static Ref<PDFCompositeFontEncoding> Parse(PDFObject* parent, PDFBase* object);
};

// Codes are big-endian byte pairs, their values the CIDs; written as the type name.
class PDFCustomIdentityEncoding : public PDFCompositeFontEncoding {
 public:
  using PDFCompositeFontEncoding::PDFCompositeFontEncoding;
  bool IsNameOnly() const override { return true; }
  core::String BaseEncodingName() const override { return GetTypeName(); }
  PDFStringCommandData GetStringData(std::span<const uint8_t> bytes,
                                     std::span<const double> glyphOffsets) const override;
};

class PDFHorizontalIdentityEncoding : public PDFCustomIdentityEncoding {
 public:
  using PDFCustomIdentityEncoding::PDFCustomIdentityEncoding;
  core::String GetTypeName() const override { return u"Identity-H"; }
};

class PDFVerticalIdentityEncoding : public PDFCustomIdentityEncoding {
 public:
  using PDFCustomIdentityEncoding::PDFCustomIdentityEncoding;
  core::String GetTypeName() const override { return u"Identity-V"; }
  bool IsVertical() const override { return true; }
};

// A predefined CMap by name: its codes and CIDs from the installed CMap resources; where
// they hold no CMap of the name, every two bytes give one code of value 0.
class PDFPredefinedCompositeFontEncoding : public PDFCompositeFontEncoding {
 public:
  PDFPredefinedCompositeFontEncoding(PDFObject* parent, core::String name);
  ~PDFPredefinedCompositeFontEncoding() override;

  static const std::vector<core::String>& HorizontalNames();
  static const std::vector<core::String>& VerticalNames();
  const core::String& Name() const { return name_; }

  bool IsNameOnly() const override { return true; }
  core::String BaseEncodingName() const override { return name_; }
  bool IsVertical() const override { return !name_.empty() && name_.back() == u'V'; }
  PDFStringCommandData GetStringData(std::span<const uint8_t> bytes,
                                     std::span<const double> glyphOffsets) const override;
  // The installed CMap of the name, looked up on first use; null when there is none.
  PDFCharacterMapping* Mapping() const;
  // Refused: the encoding is written as its name.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 private:
  core::String name_;
  mutable std::once_flag mappingOnce_;
  mutable Ref<PDFCharacterMapping> mapping_;
};

// An embedded CMap stream: its mapping (none when it did not parse; operands are then
// split two bytes per code), "CMapName", "CIDSystemInfo" and the "UseCMap" base, which
// takes no part in decoding. Always horizontal.
class PDFCustomCompositeFontEncoding : public PDFCompositeFontEncoding {
 public:
  explicit PDFCustomCompositeFontEncoding(PDFObject* parent = nullptr);
  ~PDFCustomCompositeFontEncoding() override;

  const core::String& Name() const { return name_; }
  PDFCompositeFontEncoding* BaseEncoding() const { return baseEncoding_.get(); }
  PDFCharacterMapping* CharacterMapping() const { return characterMapping_.get(); }
  PDFCIDSystemInfo* CIDSystemInfo() const { return cidSystemInfo_.get(); }
  // The stream's decoded bytes.
  const std::vector<uint8_t>& Data() const { return data_; }

  PDFStringCommandData GetStringData(std::span<const uint8_t> bytes,
                                     std::span<const double> glyphOffsets) const override;
  // The stream: "Type" "CMap", "CMapName", "CIDSystemInfo", "UseCMap" and the bytes.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

  // Reads the stream's dictionary and its decoded data.
  void ReadStream(PDFDictionary& dictionary, std::vector<uint8_t> data);

 private:
  core::String name_;
  Ref<PDFCompositeFontEncoding> baseEncoding_;
  Ref<PDFCharacterMapping> characterMapping_;
  Ref<PDFCIDSystemInfo> cidSystemInfo_;
  std::vector<uint8_t> data_;
};

// Registers the simple, identity and predefined encodings in the object factory under
// their names (once; later calls do nothing).
void RegisterFontEncodings();

}  // namespace qv::pdf
