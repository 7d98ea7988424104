// The PDF font classes: the CID system info, the font descriptor with its program
// variants, the font base (reading order, ToUnicode, widths, writing), the simple fonts
// (TrueType, Type 1, MMType1, unknown, Type 3) and the composite fonts (CIDFontType0,
// CIDFontType2 and the deferred CIDFontType2 the engine builds itself).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/type1_file_data.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class PDFCharacterMapping;
class PDFFontProgramFacade;
class PDFToUnicodeMap;

// Told when a shared object of the document (a font) is destroyed, so that data kept for
// it can go.
class IPDFDocumentSharedObjectListener {
 public:
  virtual ~IPDFDocumentSharedObjectListener() = default;
  virtual void SharedObjectDestroyed(PDFObject* object) = 0;
};

// The "CIDSystemInfo" of a CID font or an embedded CMap: "Registry", "Ordering",
// "Supplement".
class PDFCIDSystemInfo : public PDFObject {
 public:
  explicit PDFCIDSystemInfo(PDFObject* parent = nullptr) : PDFObject(parent) {}
  core::String Registry;
  core::String Ordering;
  int32_t Supplement = 0;
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
};

// What a descriptor is made from when the engine builds a font from a program: ascent
// and descent in thousandths of the em (descent as a magnitude), the box, bold, flags,
// italic angle and glyph count.
struct PDFFontDescriptorData {
  double Ascent = 0;
  PDFRectangle BBox;
  bool Bold = false;
  double Descent = 0;
  int32_t Flags = 0;
  double ItalicAngle = 0;
  int32_t GlyphCount = 0;
};

// A font descriptor: the common keys and, in the subclasses, the embedded programs.
// OpenTypeFontFileData is a "FontFile3" of subtype "OpenType", which every kind may hold.
class PDFCustomFontDescriptor : public PDFObject {
 public:
  explicit PDFCustomFontDescriptor(PDFObject* parent = nullptr) : PDFObject(parent) {}
  core::String GetTypeName() const override { return u"FontDescriptor"; }

  core::String FontName;
  core::String FontFamily;
  core::String CharSet;
  // The uncompressed "CIDSet" stream.
  std::vector<uint8_t> CIDSetData;
  int32_t Flags = 0;
  PDFRectangle FontBBox;
  double ItalicAngle = 0;
  double Ascent = 0;
  double Descent = 0;
  double Leading = 0;
  double CapHeight = 0;
  double XHeight = 0;
  double StemV = 0;
  double StemH = 0;
  double MissingWidth = 0;
  double AvgWidth = 0;
  double MaxWidth = 0;
  int32_t FontWeight = 400;
  FontFileStretch FontStretch = FontFileStretch::fsNormal;
  // Read from a dictionary of the file.
  bool HasData = false;
  std::vector<uint8_t> OpenTypeFontFileData;

  // The stored ascent and descent are unusable (ascent 0 or descent not below 0) and
  // the box is not empty: the box's extent above and below the baseline stands in.
  bool UseBBoxMetrics() const;
  double GetAscent() const;
  double GetDescent() const;
  // The box's height when it has one, else ascent minus descent as stored.
  double Height() const;
  // Ascent and minus the descent rounded (ties to even), cap height 500, the flags, box
  // and italic angle, weight 700 when bold else 400.
  void SetFromData(const PDFFontDescriptorData& data);

  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  // The embedded programs, after the common keys.
  virtual void ReadFontFiles(PDFDictionary& dictionary) { (void)dictionary; }
  virtual void WriteFontFiles(PDFWriterHelper& helper, PDFWriterDictionary& dictionary);
  // "FontFile3" of subtype "OpenType"; empty otherwise.
  static std::vector<uint8_t> ReadOpenTypeProgram(const PDFDictionary& dictionary);
  // Writes OpenTypeFontFileData as "FontFile3" of subtype "OpenType"; false without it.
  bool WriteOpenTypeProgram(PDFWriterHelper& helper, PDFWriterDictionary& dictionary);
};

class PDFTrueTypeFontDescriptor : public PDFCustomFontDescriptor {
 public:
  using PDFCustomFontDescriptor::PDFCustomFontDescriptor;
  std::vector<uint8_t> CompactFontFileData;
  std::vector<uint8_t> FontFileData;
  PDFType1FontFileData Type1FontFileData;

 protected:
  void ReadFontFiles(PDFDictionary& dictionary) override;
  void WriteFontFiles(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
};

class PDFType0FontDescriptor : public PDFCustomFontDescriptor {
 public:
  using PDFCustomFontDescriptor::PDFCustomFontDescriptor;
  std::vector<uint8_t> CompactFontFileData;
};

class PDFCIDType0FontDescriptor : public PDFType0FontDescriptor {
 public:
  using PDFType0FontDescriptor::PDFType0FontDescriptor;
  PDFType1FontFileData FontFileData;
  virtual core::String FontFileSubtypeName() const { return u"CIDFontType0C"; }

 protected:
  void ReadFontFiles(PDFDictionary& dictionary) override;
  void WriteFontFiles(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
};

class PDFCIDType2FontDescriptor : public PDFType0FontDescriptor {
 public:
  using PDFType0FontDescriptor::PDFType0FontDescriptor;
  std::vector<uint8_t> FontFileData;

 protected:
  void ReadFontFiles(PDFDictionary& dictionary) override;
  void WriteFontFiles(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
};

// The descriptor of Type 1 fonts: a classic program ("FontFile") first, else "FontFile3".
class PDFType1FontDescriptor : public PDFCIDType0FontDescriptor {
 public:
  using PDFCIDType0FontDescriptor::PDFCIDType0FontDescriptor;
  core::String FontFileSubtypeName() const override { return u"Type1C"; }

 protected:
  void ReadFontFiles(PDFDictionary& dictionary) override;
  void WriteFontFiles(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
};

// The base of every font: base font name, encoding, descriptor, ToUnicode data (parsed on
// first request) and metrics. Reading goes base font name, "Encoding", widths, "ToUnicode",
// descriptor; the subclasses say where each is found and how it is read.
class PDFCustomFont : public PDFObject {
 public:
  explicit PDFCustomFont(PDFObject* parent = nullptr);
  ~PDFCustomFont() override;
  core::String GetTypeName() const override { return u"Font"; }
  virtual core::String GetSubTypeName() const { return {}; }

  const core::String& BaseFont() const { return baseFont_; }
  void SetBaseFont(core::String name);
  // The base font name without a subset tag ("ABCDEF+").
  const core::String& Name() const { return name_; }
  const core::String& SubsetName() const { return subsetName_; }
  const core::String& UniqueName() const { return uniqueName_; }
  void SetUniqueName(core::String name) { uniqueName_ = std::move(name); }
  PDFCustomEncoding* GetEncoding() const { return encoding_.get(); }
  void SetCustomEncoding(PDFCustomEncoding* encoding) { encoding_ = encoding; }
  PDFCustomFontDescriptor* FontDescriptor() const { return descriptor_.get(); }
  void SetFontDescriptor(PDFCustomFontDescriptor* descriptor) { descriptor_ = descriptor; }
  // Ascent, descent, em size and line spacing, computed on the first request from the
  // program's extent, the descriptor and the program's box.
  const PDFFontMetricsMetadata& Metrics() const;
  // The facade of the font's program, made on the first request; null for a font without
  // one (Type 3). A program that does not read gives the substitute's facade.
  PDFFontProgramFacade* FontProgramFacade() const;
  // Glyph widths in thousandths of the em: simple fonts by code minus FirstChar, Type 0
  // fonts by CID.
  std::vector<double> Widths;
  PDFToUnicodeMap* ToUnicode() const { return toUnicode_.get(); }
  void SetToUnicode(PDFToUnicodeMap* map);
  // The ToUnicode mapping, parsed on first request (a ToUnicode named Identity-H or
  // Identity-V maps two-byte codes to themselves); none without ToUnicode or when it does
  // not parse.
  PDFCharacterMapping* GetCMap() const;
  // Replaces the mapping; the ToUnicode data become the new mapping's bytes.
  void SetCMap(Ref<PDFCharacterMapping> cmap);

  // All bits of the mask set in the descriptor's flags (false without a descriptor).
  bool HasFlag(int32_t mask) const;
  bool Symbolic() const { return HasFlag(4); }
  bool ForceBold() const { return HasFlag(0x40000); }
  bool Italic() const;
  // 700 when forced bold, else the descriptor's weight; 400 without a descriptor.
  int32_t Weight() const;
  // A Windows pitch-and-family byte: 1 fixed pitch or 2 variable, plus 0x10 serif, plus
  // 0x40 script.
  uint8_t PitchAndFamily() const;
  // The ceiling of the mean of the non-zero widths (0 without any), set when the widths
  // are read.
  int16_t AvgGlyphWidth() const { return avgGlyphWidth_; }
  double MaxGlyphWidth() const;

  // The width of a code in thousandths of the em.
  virtual double GetCharacterWidth(int32_t code) const { return (void)code, 0; }
  virtual double WidthFactor() const { return 0.001; }
  virtual double HeightFactor() const { return WidthFactor(); }
  bool IsVertical() const { return encoding_ && encoding_->IsVertical(); }
  // The descriptor was read from the file (not made from standard metrics).
  virtual bool HasDescriptorData() const { return descriptor_ && descriptor_->HasData; }
  // The descriptor is written with Ascent, Descent, CapHeight and StemV.
  virtual bool NeedsDescriptorMetrics() const { return true; }
  // Listeners are told, in the order they were added, when the font is destroyed; each is
  // held once.
  void AddListener(IPDFDocumentSharedObjectListener* listener);
  void RemoveListener(IPDFDocumentSharedObjectListener* listener);

  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  virtual Ref<PDFCustomEncoding> CreateEncoding(PDFBase* value) { return (void)value, nullptr; }
  // The dictionary of the widths and the descriptor: the font's own, a Type 0 font's
  // descendant.
  virtual PDFDictionary* FontLevelDictionary(PDFDictionary& dictionary) { return &dictionary; }
  virtual void ReadWidths(PDFDictionary& dictionary) { (void)dictionary; }
  virtual Ref<PDFCustomFontDescriptor> CreateDescriptor() {
    return MakeRef<PDFCustomFontDescriptor>(this);
  }
  // Reads the descriptor dictionary (null when the font has none).
  virtual void ReadDescriptor(PDFDictionary* dictionary);
  virtual Ref<PDFFontProgramFacade> CreateFontProgramFacade() const;
  // The facade of the font drawn with a substitute, for a program that does not read; null
  // for a font without one.
  virtual Ref<PDFFontProgramFacade> CreateSubstituteFacade() const;
  // "ToUnicode" as read: a reference to the map's stream, or the identity's name.
  void WriteToUnicode(PDFWriterDictionary& dictionary) const;
  // Replaces the facade (a font whose program was set anew).
  void SetFontProgramFacade(Ref<PDFFontProgramFacade> facade);
  virtual PDFFontMetricsMetadata CalculateMetrics() const;
  // The line spacing the metrics record takes; below 1 it derives one itself.
  virtual double GetLineSpacing() const { return 0; }

 private:
  core::String baseFont_;
  core::String name_;
  core::String subsetName_;
  core::String uniqueName_;
  Ref<PDFCustomEncoding> encoding_;
  Ref<PDFCustomFontDescriptor> descriptor_;
  Ref<PDFToUnicodeMap> toUnicode_;
  core::String toUnicodeName_;
  int16_t avgGlyphWidth_ = 0;
  mutable std::once_flag metricsOnce_;
  mutable PDFFontMetricsMetadata metrics_;
  mutable std::mutex cmapLock_;
  mutable bool cmapParsed_ = false;
  mutable Ref<PDFCharacterMapping> cmap_;
  mutable std::mutex facadeLock_;
  mutable Ref<PDFFontProgramFacade> facade_;
  std::mutex listenersLock_;
  std::vector<IPDFDocumentSharedObjectListener*> listeners_;
};

// One-byte codes with "FirstChar", "LastChar" and "Widths", whose fallbacks are 600 for
// fixed-width fonts and the standard 14 widths (codes clamped to 0–255).
class PDFSimpleFont : public PDFCustomFont {
 public:
  explicit PDFSimpleFont(PDFObject* parent = nullptr) : PDFCustomFont(parent) {}
  int32_t FirstChar = 0;
  int32_t LastChar = 255;
  // The widths came from the standard 14 metrics and are not written back.
  bool UseDefaultWidths = false;

  PDFSimpleFontEncoding* Encoding() const;
  void SetEncoding(PDFSimpleFontEncoding* encoding) { SetCustomEncoding(encoding); }
  virtual bool IsFixedWidth() const { return false; }
  double GetCharacterWidth(int32_t code) const override;
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  Ref<PDFCustomEncoding> CreateEncoding(PDFBase* value) override;
  void ReadWidths(PDFDictionary& dictionary) override;
  Ref<PDFFontProgramFacade> CreateFontProgramFacade() const override;
  Ref<PDFFontProgramFacade> CreateSubstituteFacade() const override;

 private:
  // The descriptor names a font program ("FontFile", "FontFile2", "FontFile3").
  bool programEmbedded_ = false;
  // The standard font's widths a font without "Widths" and without a program that gives
  // advances is drawn with: Symbol or ZapfDingbats by name, else Courier, Times or
  // Helvetica by the flags, bold and italic as the name and descriptor say.
  const PDFWordDictionary* FallbackWidths() const;
  // The width a table of standard widths gives the code's glyph name under the font's
  // encoding; `missing` where the table has none.
  double StandardWidth(const PDFWordDictionary& table, int32_t code, double missing) const;
  mutable std::once_flag fallbackWidthsOnce_;
  mutable const PDFWordDictionary* fallbackWidths_ = nullptr;
};

class PDFTrueTypeFont : public PDFSimpleFont {
 public:
  using PDFSimpleFont::PDFSimpleFont;
  core::String GetSubTypeName() const override { return u"TrueType"; }
  PDFTrueTypeFontDescriptor* TrueTypeDescriptor() const {
    return dynamic_cast<PDFTrueTypeFontDescriptor*>(FontDescriptor());
  }
  bool IsFixedWidth() const override;

 protected:
  Ref<PDFCustomFontDescriptor> CreateDescriptor() override {
    return MakeRef<PDFTrueTypeFontDescriptor>(this);
  }
  // CFF, else TrueType, else a Type 1 program in a "FontFile2" (read as TrueType when it
  // is one), else none.
  Ref<PDFFontProgramFacade> CreateFontProgramFacade() const override;
};

// A Type 1 font; without "FontDescriptor" it reads the standard descriptor of its base
// font (when there is one).
class PDFType1Font : public PDFSimpleFont {
 public:
  using PDFSimpleFont::PDFSimpleFont;
  core::String GetSubTypeName() const override { return u"Type1"; }
  bool UseDefaultFontDescriptor = false;
  bool IsFixedWidth() const override;
  bool HasDescriptorData() const override {
    return PDFCustomFont::HasDescriptorData() && !UseDefaultFontDescriptor;
  }

 protected:
  Ref<PDFCustomFontDescriptor> CreateDescriptor() override {
    return MakeRef<PDFType1FontDescriptor>(this);
  }
  void ReadDescriptor(PDFDictionary* dictionary) override;
  // CFF, else the classic program, else none.
  Ref<PDFFontProgramFacade> CreateFontProgramFacade() const override;
  // The descriptor's "Leading" plus its box's height (0 without a box).
  double GetLineSpacing() const override;
};

class PDFMMType1Font : public PDFType1Font {
 public:
  using PDFType1Font::PDFType1Font;
  core::String GetSubTypeName() const override { return u"MMType1"; }
};

// A font whose subtype the factory does not know, read as a Type 1 font.
class PDFUnknownFont : public PDFType1Font {
 public:
  using PDFType1Font::PDFType1Font;
};

// Glyphs as content streams: "FontBBox", "FontMatrix" (six numbers, not singular; else
// [0.001 0 0 0.001 0 0]), "Resources" and the glyph procedures of "CharProcs", kept as
// streams and parsed into commands on first use.
class PDFType3Font : public PDFSimpleFont {
 public:
  // Parses a glyph procedure of the font into its commands against the resources; the
  // document model, which knows the operators, registers one at start.
  using GlyphParser = std::function<Ref<PDFReferencedObject>(
      const PDFType3Font& font, PDFStream& procedure, PDFDictionary* resources)>;
  static void SetGlyphParser(GlyphParser parser);

  using PDFSimpleFont::PDFSimpleFont;
  // The commands of the named glyph's procedure, parsed once and kept; null without such
  // a procedure or without a parser. A font without "Resources" parses its procedures
  // against `contentResources`, those of the content that shows the text (kept apart for
  // each such dictionary).
  Ref<PDFReferencedObject> GetGlyphCommands(core::StringView glyphName,
                                            PDFDictionary* contentResources = nullptr) const;
  core::String GetSubTypeName() const override { return u"Type3"; }
  bool NeedsDescriptorMetrics() const override { return false; }
  PDFRectangle FontBBox;
  PDFTransformationMatrix Matrix;
  Ref<PDFDictionary> Resources;
  std::map<core::String, Ref<PDFStream>> CharProcs;
  double WidthFactor() const override { return widthFactor_; }
  double HeightFactor() const override { return heightFactor_; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  // Glyphs are procedures: no program to register.
  Ref<PDFFontProgramFacade> CreateFontProgramFacade() const override;
  // The box's extent (the procedures' "d1" boxes join once procedures are parsed), em
  // size 1 / width factor.
  PDFFontMetricsMetadata CalculateMetrics() const override;

 private:
  double widthFactor_ = 0.001;
  double heightFactor_ = 0.001;
  mutable std::mutex glyphLock_;
  mutable std::map<core::String, Ref<PDFReferencedObject>, std::less<>> glyphCommands_;
  // Without resources of the font's own: by the content's resources, each kept alive so
  // that its address names it.
  struct ContentGlyphs {
    Ref<PDFDictionary> Resources;
    std::map<core::String, Ref<PDFReferencedObject>, std::less<>> Commands;
  };
  mutable std::map<const PDFDictionary*, ContentGlyphs> contentGlyphCommands_;
};

// The vertical metrics of a CID in thousandths of the em: the vertical displacement w1y
// and the position vector (vx, vy) from the horizontal origin to the vertical one.
struct PDFCIDVerticalMetrics {
  double W1y = -1000;
  double VX = 0;
  double VY = 880;
  bool operator==(const PDFCIDVerticalMetrics&) const = default;
};

// A Type 0 font and its one descendant: the encoding CMap, "DW", "W", "DW2" and "W2"
// (CIDs up to 65,535), the CID-to-glyph map (empty is identity) and the descendant's base
// font and system info.
class PDFType0Font : public PDFCustomFont {
 public:
  static constexpr int32_t kMaxCID = 65535;

  explicit PDFType0Font(PDFObject* parent = nullptr);
  int32_t DefaultWidth = 1000;
  // "DW2": vy and w1y of every CID without its own vertical metrics.
  double DefaultVerticalPosition = 880;
  double DefaultVerticalDisplacement = -1000;
  // "W2" by CID (CIDs without an entry are absent).
  std::map<int32_t, PDFCIDVerticalMetrics> VerticalMetrics;
  std::vector<uint16_t> CIDToGIDMap;
  // The map the glyphs are found through: CIDToGIDMap, but none for a CIDFontType0, whose
  // program knows its CIDs itself (the map is for Type 2 CID fonts only; producers write
  // one all the same, and drawing through it lost glyphs).
  const std::vector<uint16_t>& AppliedCIDToGIDMap() const;
  core::String CIDBaseFont;
  PDFCIDSystemInfo* SystemInfo() const { return systemInfo_.get(); }

  // The only element of "DescendantFonts" (a dictionary or a reference to one); null
  // when there is not exactly one.
  static PDFDictionary* GetDictionary(const PDFDictionary& dictionary);
  // Widths from CID to width; CIDs without one get DefaultWidth.
  void SetWidths(const std::map<int32_t, double>& widths);
  double GetCharacterWidth(int32_t cid) const override;
  // The CID's "W2" entry; without one, w1y and vy from "DW2" and vx half the CID's width.
  PDFCIDVerticalMetrics GetVerticalMetrics(int32_t cid) const;
  // The character the embedded TrueType program's Unicode subtable gives the CID's glyph
  // (through the CID-to-GID map); 0 for none. The program's table is read once, on the
  // first request.
  char16_t ProgramCharacterOfCID(int32_t cid) const;
  // The subtype name of the descendant.
  virtual core::String GetDescendantSubTypeName() const { return {}; }
  core::String GetSubTypeName() const override { return u"Type0"; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  Ref<PDFCustomEncoding> CreateEncoding(PDFBase* value) override;
  PDFDictionary* FontLevelDictionary(PDFDictionary& dictionary) override {
    return GetDictionary(dictionary);
  }
  void ReadWidths(PDFDictionary& dictionary) override;
  Ref<PDFFontProgramFacade> CreateFontProgramFacade() const override;
  Ref<PDFFontProgramFacade> CreateSubstituteFacade() const override;
  // Writes the CID-to-GID map into the descendant.
  virtual void WriteCIDToGIDMap(PDFWriterHelper& helper, PDFWriterDictionary& descendant);

 private:
  void ReadVerticalMetrics(PDFDictionary& dictionary);
  void WriteVerticalMetrics(PDFWriterDictionary& descendant) const;

  Ref<PDFCIDSystemInfo> systemInfo_;
  mutable std::once_flag programCharactersOnce_;
  mutable std::vector<char16_t> programCharacters_;  // by glyph
};

class PDFCIDType0Font : public PDFType0Font {
 public:
  using PDFType0Font::PDFType0Font;
  core::String GetDescendantSubTypeName() const override { return u"CIDFontType0"; }

 protected:
  Ref<PDFCustomFontDescriptor> CreateDescriptor() override {
    return MakeRef<PDFCIDType0FontDescriptor>(this);
  }
  Ref<PDFFontProgramFacade> CreateFontProgramFacade() const override;
};

class PDFCIDType2Font : public PDFType0Font {
 public:
  using PDFType0Font::PDFType0Font;
  core::String GetDescendantSubTypeName() const override { return u"CIDFontType2"; }
  const std::vector<uint8_t>& FontFileData() const;
  // Stores the TrueType program in the descriptor; the facade becomes a TrueType facade of
  // it.
  void SetFontFileData(std::vector<uint8_t> data);
  // Stores an OpenType program with CFF outlines and its CFF table; the facade becomes a
  // CFF facade of the table.
  void SetOpenTypeCFFData(std::vector<uint8_t> data);

 protected:
  Ref<PDFCustomFontDescriptor> CreateDescriptor() override {
    return MakeRef<PDFCIDType2FontDescriptor>(this);
  }
  Ref<PDFFontProgramFacade> CreateFontProgramFacade() const override;
  PDFCIDType2FontDescriptor* EnsureDescriptor();
  void WriteCIDToGIDMap(PDFWriterHelper& helper, PDFWriterDictionary& descendant) override;
};

// A CIDFontType2 font the engine builds around a system font whose program comes later.
class PDFDeferredCIDType2Font : public PDFCIDType2Font {
 public:
  PDFDeferredCIDType2Font(PDFObject* parent, core::String baseFont,
                          PDFCIDType2FontDescriptor* descriptor);
};

}  // namespace qv::pdf
