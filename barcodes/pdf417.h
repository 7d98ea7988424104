// The PDF417 encoder (ISO/IEC 15438): segmentation into text, numeric and byte runs, the
// three compactions, the Macro PDF417 control block, the error correction level and the
// row and column layout, and the check codewords over GF(929).
#pragma once

#include <cstdint>
#include <vector>

#include "barcodes/barcode_2d.h"
#include "platform/components/persistent.h"

namespace qv::barcode {

enum class PDF417ErrorCorrection : uint8_t {
  AutoCorr,
  Level0,
  Level1,
  Level2,
  Level3,
  Level4,
  Level5,
  Level6,
  Level7,
  Level8
};
enum class PDF417CompactionMode : uint8_t { AutoCompaction, TextComp, Numeric, Binary };

class BarcodePDF417;

// A run of the bytes with one compaction: 'T' text, 'N' numeric, 'B' byte; [start, end).
struct Segment {
  char Type = 0;
  int32_t Start = 0;
  int32_t End = 0;
  int32_t Length() const { return End - Start; }
};

// Macro PDF417 fields; every setter encodes the owner again when the value changes.
class MacroRequiredFields : public platform::components::Persistent {
 public:
  explicit MacroRequiredFields(BarcodePDF417* owner) : owner_(owner) {}
  core::String ClassName() const override { return u"TrpMacroRequiredFields"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  int32_t SegmentIndex() const { return segmentIndex_; }
  void SetSegmentIndex(int32_t value);
  const core::String& FileID() const { return fileID_; }
  void SetFileID(const core::String& value);
  bool LastSegment() const { return lastSegment_; }
  void SetLastSegment(bool value);
  void Assign(const platform::components::Persistent& source) override;

 private:
  BarcodePDF417* owner_;
  int32_t segmentIndex_ = 0;
  core::String fileID_;
  bool lastSegment_ = false;
};

class MacroOptionalFields : public platform::components::Persistent {
 public:
  explicit MacroOptionalFields(BarcodePDF417* owner) : owner_(owner) {}
  core::String ClassName() const override { return u"TrpMacroOptionalFields"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  const core::String& FileName() const { return fileName_; }
  void SetFileName(const core::String& value);
  int32_t SegmentCount() const { return segmentCount_; }
  void SetSegmentCount(int32_t value);
  const core::String& Sender() const { return sender_; }
  void SetSender(const core::String& value);
  const core::String& Addressee() const { return addressee_; }
  void SetAddressee(const core::String& value);
  void Assign(const platform::components::Persistent& source) override;

 private:
  BarcodePDF417* owner_;
  core::String fileName_;
  int32_t segmentCount_ = 0;
  core::String sender_;
  core::String addressee_;
};

class MacroInfo : public platform::components::Persistent {
 public:
  explicit MacroInfo(BarcodePDF417* owner) : owner_(owner), required_(owner), optional_(owner) {}
  core::String ClassName() const override { return u"TrpMacroInfo"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool MacroPDF() const { return macroPDF_; }
  void SetMacroPDF(bool value);
  MacroRequiredFields& RequiredFields() { return required_; }
  const MacroRequiredFields& RequiredFields() const { return required_; }
  MacroOptionalFields& OptionalFields() { return optional_; }
  const MacroOptionalFields& OptionalFields() const { return optional_; }
  // Encodes the owner again.
  void UpdateBarcode();
  void Assign(const platform::components::Persistent& source) override;

 private:
  BarcodePDF417* owner_;
  bool macroPDF_ = false;
  MacroRequiredFields required_;
  MacroOptionalFields optional_;
};

// Encodes on every change of the text or a setting; failures become the error text.
class BarcodePDF417 : public Barcode2DBaseWithUnion {
 public:
  BarcodePDF417();

  long double AspectRatio() const { return aspectRatio_; }
  void SetAspectRatio(long double value);
  int32_t Columns() const { return columns_; }
  void SetColumns(int32_t value);
  int32_t Rows() const { return rows_; }
  void SetRows(int32_t value);
  PDF417ErrorCorrection ErrorCorrection() const { return errorCorrection_; }
  void SetErrorCorrection(PDF417ErrorCorrection value);
  int32_t CodePage() const { return codePage_; }
  void SetCodePage(int32_t value);
  PDF417CompactionMode CompactionMode() const { return compactionMode_; }
  void SetCompactionMode(PDF417CompactionMode value);
  MacroInfo& GetMacroInfo() { return macroInfo_; }
  void SetMacroInfo(const MacroInfo& value) { macroInfo_.Assign(value); }

  void SetText(const core::String& value) override;
  void Assign(const Barcode2DBase& source) override;
  // Runs the whole encoding again.
  void Encode();

  // The last encoding: the codewords (length descriptor first, then data, padding and
  // check codewords), the segments, the level and the layout.
  const std::vector<int32_t>& Codewords() const { return codewords_; }
  const std::vector<Segment>& Segments() const { return segments_; }
  int32_t ErrorLevel() const { return errorLevel_; }
  int32_t CodeColumns() const { return codeColumns_; }
  int32_t CodeRows() const { return codeRows_; }
  // Row r's left and right row indicator codewords.
  std::pair<int32_t, int32_t> RowIndicators(int32_t row) const;

 private:
  void Segmentation(const std::vector<uint8_t>& bytes);
  void Assemble(const std::vector<uint8_t>& bytes);
  void TextCompaction(const std::vector<uint8_t>& bytes, int32_t start, int32_t end);
  void NumericCompaction(const std::vector<uint8_t>& bytes, int32_t start, int32_t end);
  void ByteCompaction(const std::vector<uint8_t>& bytes, int32_t start, int32_t end);
  void MacroBlock();
  void Layout();
  void Put(int32_t codeword);

  long double aspectRatio_ = 0.5;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  PDF417ErrorCorrection errorCorrection_ = PDF417ErrorCorrection::AutoCorr;
  int32_t codePage_ = 437;
  PDF417CompactionMode compactionMode_ = PDF417CompactionMode::AutoCompaction;
  MacroInfo macroInfo_{this};
  std::vector<int32_t> codewords_;
  std::vector<Segment> segments_;
  int32_t errorLevel_ = 0;
  int32_t codeColumns_ = 0;
  int32_t codeRows_ = 0;
};

// The check codewords of `data` for 2 << level codewords (GF(929), roots 3^1 ... 3^k).
std::vector<int32_t> PDF417CheckCodewords(const std::vector<int32_t>& data, int32_t level);

}  // namespace qv::barcode
