// Writing CFF programs.
#include "pdf/fonts/cff_writer.h"

#include <cmath>
#include <memory>
#include <string>

#include "pdf/fonts/cff_program.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace {

// Two-byte DICT operators begin with the escape byte 12, kept here in the high byte: CffwEsc(7) is
// 0x0C07. One-byte operators are passed as plain numbers, so the two ranges cannot collide.
constexpr uint16_t CffwEsc(uint16_t b) {
  return static_cast<uint16_t>(0x0C00 | b);
}

using CffwOperator = CompactFontFormatDictIndexOperator;

// Encoded length of a DICT, operands included. The result changes whenever an offset operand
// changes its encoded width, so a sum taken before such a change is stale. `strings` is null for
// Private DICTs.
int32_t CffwSum(const std::vector<CffwOperator>& operators,
                const CompactFontFormatStringIndex* strings) {
  int32_t size = 0;
  for (const auto& op : operators) size += op.GetSize(strings);
  return size;
}

// Writes in list order. The bytes must come to what CffwSum reports for the same list and string
// index, because the offsets are computed from that sum.
void CffwWriteAll(PDFCustomStream& stream, const std::vector<CffwOperator>& operators,
                  const CompactFontFormatStringIndex* strings) {
  for (const auto& op : operators) op.Write(stream, strings);
}

bool CffwMatrixIsDefault(const Type1FontMatrix& m) {
  return m == Type1FontCompactFontProgram::DefaultFontMatrix;
}

// True when all four sides lie within the tolerance of zero, bounds included. With tolerance 0 the
// box must be exactly zero, which is the CFF default for FontBBox and so need not be written.
bool CffwZero(const core::RectF& box, float tolerance) {
  return std::fabs(box.Left) <= tolerance && std::fabs(box.Bottom) <= tolerance &&
         std::fabs(box.Right) <= tolerance && std::fabs(box.Top) <= tolerance;
}

// A Private DICT and its local subroutines, which follow it.
class CffwPrivateWriter {
 public:
  // Collects the operators whose values differ from the CFF defaults, then settles the Subrs
  // offset. After construction the DICT length is final, so callers can store it as the Size of a
  // Private operator at once. The subroutine list is borrowed from `data`, which must outlive this
  // writer.
  explicit CffwPrivateWriter(const Type1FontPrivateData& data) {
    // An empty list adds no operator, which a reader takes as no zones.
    auto zones = [&](uint16_t code, const Type1FontGlyphZones& value) {
      if (value.empty()) return;
      CffwOperator op = CffwOperator::Make(code);
      op.Zones = value;
      operators_.push_back(op);
    };
    auto real = [&](uint16_t code, double value) {
      CffwOperator op = CffwOperator::Make(code);
      op.Real = value;
      operators_.push_back(op);
    };
    auto integer = [&](uint16_t code, int32_t value) {
      CffwOperator op = CffwOperator::Make(code);
      op.Integer = value;
      operators_.push_back(op);
    };
    auto array = [&](uint16_t code, const std::vector<double>& value) {
      if (value.empty()) return;
      CffwOperator op = CffwOperator::Make(code);
      op.Array = value;
      operators_.push_back(op);
    };
    zones(6, data.BlueValues);
    zones(7, data.OtherBlues);
    zones(8, data.FamilyBlues);
    zones(9, data.FamilyOtherBlues);
    // A value equal to its default is left out, since a reader supplies the same number for a
    // missing operator. These constants must therefore stay equal to the CFF defaults, or a
    // skipped value would be read back as another one.
    if (data.BlueScale != 0.039625) real(CffwEsc(9), data.BlueScale);
    if (data.BlueShift != 7) real(CffwEsc(10), data.BlueShift);
    if (data.BlueFuzz != 1) integer(CffwEsc(11), data.BlueFuzz);
    // The standard widths have no default to compare with, so a sentinel marks them as absent.
    if (data.StdHW != kNotSetValue) real(10, data.StdHW);
    if (data.StdVW != kNotSetValue) real(11, data.StdVW);
    array(CffwEsc(12), data.StemSnapH);
    array(CffwEsc(13), data.StemSnapV);
    if (data.ForceBold) integer(CffwEsc(14), 1);
    if (data.ForceBoldThreshold != kNotSetValue) real(CffwEsc(15), data.ForceBoldThreshold);
    // Subroutines, widths, language group and expansion factor exist in the CFF flavour of the
    // private data; for plain Type 1 data this block is skipped and no Subrs operator is added.
    if (const auto* cff = dynamic_cast<const Type1FontCompactFontPrivateData*>(&data)) {
      if (cff->LanguageGroup != 0) integer(CffwEsc(17), cff->LanguageGroup);
      if (cff->ExpansionFactor != 0.06) real(CffwEsc(18), cff->ExpansionFactor);
      if (!cff->Subrs.empty()) {
        subrs_ = &cff->Subrs;
        // Remembered as an index because later push_backs can move the operators in memory.
        subrsIndex_ = static_cast<int32_t>(operators_.size());
        operators_.push_back(CffwOperator::Make(19));
      }
      if (cff->DefaultWidthX != 0) real(20, cff->DefaultWidthX);
      if (cff->NominalWidthX != 0) real(21, cff->NominalWidthX);
    }
    dataLength_ = CffwSum(operators_, nullptr);
    // The subroutines follow the DICT: their offset is its length, which depends on it.
    if (subrsIndex_ >= 0) {
      // Setting the offset can widen its operand, which lengthens the DICT and makes the offset
      // wrong again, so this repeats until both agree. For example, with shortest-form numbers and
      // 106 bytes of other operators, offset 0 gives a length of 108; storing 108 needs one more
      // byte, giving 109; the next pass stores 109, the length stays 109 and the loop ends.
      for (;;) {
        CffwOperator& subrs = operators_[static_cast<size_t>(subrsIndex_)];
        const int32_t before = subrs.GetSize(nullptr);
        subrs.Offset = dataLength_;
        dataLength_ = CffwSum(operators_, nullptr);
        if (subrs.GetSize(nullptr) == before && subrs.Offset == dataLength_) break;
      }
    }
  }
  // Length of the DICT alone, as the Private operator's Size wants it; SubrsLength must be added
  // to find where the next data begins.
  int32_t DataLength() const { return dataLength_; }
  int64_t SubrsLength() const {
    if (!subrs_) return 0;
    int64_t data = 0;
    for (const auto& s : *subrs_) data += static_cast<int64_t>(s.size());
    return CompactFontFormatIndexLength(subrs_->size(), data);
  }
  // The Subrs INDEX must start right behind the DICT, because its offset counts from the start of
  // the DICT and equals the DICT's length.
  void Write(PDFCustomStream& stream) const {
    CffwWriteAll(stream, operators_, nullptr);
    if (subrs_) {
      std::vector<std::span<const uint8_t>> objects(subrs_->begin(), subrs_->end());
      CompactFontFormatWriteIndex(stream, objects);
    }
  }

 private:
  std::vector<CffwOperator> operators_;
  const PDFBytesList* subrs_ = nullptr;
  int32_t subrsIndex_ = -1;
  int32_t dataLength_ = 0;
};

// What an offset operator points at.
enum class CffwData { Charset, Encoding, CharStrings, Private, FDArray, FDSelect };

// An offset operand that is unknown until layout, together with the data it locates. The operator
// is named by list and index, not by pointer, because the list may still grow after the entry is
// made. Private is set for entries of that kind and is not owned.
struct CffwOffsetEntry {
  std::vector<CffwOperator>* Owner;  // the DICT holding the operator
  size_t Index;
  CffwData Kind;
  const CffwPrivateWriter* Private = nullptr;
};

// One Font DICT of a CID-keyed font's FDArray. Its operators stay open to the top-level writer,
// which fills in the Private offset during layout; until then that operand is a placeholder.
class CffwFontDictionaryWriter {
 public:
  CffwFontDictionaryWriter(const Type1FontCIDGlyphGroupData& fd) {
    auto real = [&](uint16_t code, double value) {
      CffwOperator op = CffwOperator::Make(code);
      op.Real = value;
      operators.push_back(op);
    };
    auto integer = [&](uint16_t code, int32_t value) {
      CffwOperator op = CffwOperator::Make(code);
      op.Integer = value;
      operators.push_back(op);
    };
    if (fd.UnderlinePosition != -100) real(CffwEsc(3), fd.UnderlinePosition);
    if (fd.UnderlineThickness != 50) real(CffwEsc(4), fd.UnderlineThickness);
    if (!CffwZero(fd.FontBBox, 0)) {
      CffwOperator op = CffwOperator::Make(5);
      op.Box = fd.FontBBox;
      operators.push_back(op);
    }
    if (fd.FontType != 2) integer(CffwEsc(6), fd.FontType);
    if (!CffwMatrixIsDefault(fd.FontMatrix)) {
      CffwOperator op = CffwOperator::Make(CffwEsc(7));
      op.Matrix = fd.FontMatrix;
      operators.push_back(op);
    }
    if (fd.UniqueID != 0) integer(13, fd.UniqueID);
    if (fd.PrivateData) {
      privateWriter = std::make_unique<CffwPrivateWriter>(*fd.PrivateData);
      // The size is final here, but the position in the file is not, so the index is kept to let
      // the offset be patched. It stays -1 for a Font DICT without private data.
      privateIndex = static_cast<int32_t>(operators.size());
      CffwOperator op = CffwOperator::Make(18);
      op.Size = privateWriter->DataLength();
      operators.push_back(op);
    }
    if (fd.CIDCount != 8720) integer(CffwEsc(34), fd.CIDCount);
    if (!fd.CIDFontName.empty()) {
      CffwOperator op = CffwOperator::Make(CffwEsc(38));
      op.Text = fd.CIDFontName;
      operators.push_back(op);
    }
  }
  std::vector<CffwOperator> operators;
  std::unique_ptr<CffwPrivateWriter> privateWriter;
  int32_t privateIndex = -1;
};

// Builds a whole CFF program in two stages. The constructor turns the font into Top DICT
// operators, queues an entry for each block reached by an offset, and has Layout fill in those
// offsets. Write then emits the fixed leading structures followed by the queued blocks in the same
// order. The font program is borrowed and must not change between the two stages.
class CffwTopWriter {
 public:
  CffwTopWriter(const Type1FontCompactFontProgram& program, bool pdfWriter)
      : program_(program), strings_(&program.StringIndex()) {
    const auto* cid = dynamic_cast<const Type1FontCompactCIDFontProgram*>(&program);
    // The returned reference is valid until the next add, which may reallocate the list; each use
    // sets its fields before adding again.
    auto add = [&](uint16_t code) -> CffwOperator& {
      operators_.push_back(CffwOperator::Make(code));
      return operators_.back();
    };
    // The order of these calls is also the order of the data blocks in the file, since Layout and
    // Write both walk the queue from front to back.
    auto offsetOperator = [&](uint16_t code, CffwData kind,
                              const CffwPrivateWriter* privateWriter = nullptr) {
      add(code);
      pending_.push_back({&operators_, operators_.size() - 1, kind, privateWriter});
    };
    // 2. CID-keyed programs.
    if (cid) {
      // CFF requires ROS to be the first operator of a CID-keyed Top DICT, since it is what marks
      // the font as CID-keyed; nothing may be added before it.
      CffwOperator& ros = add(CffwEsc(30));
      ros.Registry = cid->Registry;
      ros.Ordering = cid->Ordering;
      ros.Real = cid->Supplement;
      if (cid->CIDFontVersion != 0) add(CffwEsc(31)).Real = cid->CIDFontVersion;
      if (cid->CIDCount != 8720) add(CffwEsc(34)).Integer = cid->CIDCount;
      if (cid->UIDBase != kNotSetValue) add(CffwEsc(35)).Integer = cid->UIDBase;
      if (cid->GlyphGroupSelector) offsetOperator(CffwEsc(37), CffwData::FDSelect);
      // The PDF variant also writes an FDArray INDEX with no entries when the program is flagged
      // as having one; the other variant leaves the operator out.
      if (!cid->GlyphGroupData.empty() || (pdfWriter && cid->HasGlyphGroupData)) {
        offsetOperator(CffwEsc(36), CffwData::FDArray);
        for (const auto& fd : cid->GlyphGroupData)
          fdWriters_.push_back(std::make_unique<CffwFontDictionaryWriter>(*fd));
        // Queued after the FDArray entry, so the Private DICTs follow the INDEX of Font DICTs that
        // refers to them. The pointers stay good because each Font DICT writer lives in its own
        // heap allocation.
        for (auto& writer : fdWriters_)
          if (writer->privateIndex >= 0)
            pending_.push_back({&writer->operators, static_cast<size_t>(writer->privateIndex),
                                CffwData::Private, writer->privateWriter.get()});
      }
    }
    // 3. Font information.
    const Type1FontInfo* info = program.FontInfo();
    if (info) {
      const std::pair<uint16_t, const core::String*> texts[] = {
          {0, &info->Version},  {1, &info->Notice},     {CffwEsc(0), &info->Copyright},
          {2, &info->FullName}, {3, &info->FamilyName}, {4, &info->Weight}};
      for (const auto& [code, text] : texts)
        if (!text->empty()) add(code).Text = *text;
      if (info->IsFixedPitch) add(CffwEsc(1)).Integer = 1;
      if (info->ItalicAngle != 0) add(CffwEsc(2)).Real = info->ItalicAngle;
      if (info->UnderlinePosition != -100) add(CffwEsc(3)).Real = info->UnderlinePosition;
      if (info->UnderlineThickness != 50) add(CffwEsc(4)).Real = info->UnderlineThickness;
    }
    // 4.
    if (program.FontType() != 2) add(CffwEsc(6)).Integer = program.FontType();
    if (!pdfWriter) {
      // The Top DICT's own matrix is kept in the font information.
      const Type1FontMatrix& matrix =
          info && !CffwMatrixIsDefault(info->FontMatrix) ? info->FontMatrix : program.FontMatrix();
      if (!CffwMatrixIsDefault(matrix)) add(CffwEsc(7)).Matrix = matrix;
    }
    if (program.UniqueID() != 0) add(13).Integer = program.UniqueID();
    if (!pdfWriter && program.PaintType() != 0) add(CffwEsc(5)).Integer = program.PaintType();
    if (!CffwZero(program.FontBBox(), pdfWriter ? 0.0f : 0.001f)) add(5).Box = program.FontBBox();
    if (program.StrokeWidth() != 0) add(CffwEsc(8)).Real = program.StrokeWidth();
    if (!program.XUID().empty()) add(14).Integers = program.XUID();
    // 5.
    if (const Type1FontEncoding* encoding = program.Encoding();
        encoding && !encoding->IsDefault()) {
      // A custom encoding is a block in the file and needs a real offset. A predefined one is
      // named by a small number in the offset's place, 1 for Expert, and is not queued, so Layout
      // leaves that number alone.
      if (encoding->IsStored())
        offsetOperator(16, CffwData::Encoding);
      else
        add(16).Offset = encoding->GetOffset();
    }
    if (const Type1FontCustomCharset* charset = program.Charset();
        charset && !charset->IsDefault()) {
      // As with encodings, a predefined charset puts its id in the operand: 1 for Expert, 2 for
      // ExpertSubset. ISOAdobe, id 0, is the default and never gets here.
      if (dynamic_cast<const Type1FontPredefinedCharset*>(charset))
        add(15).Offset = charset->Offset();
      else
        offsetOperator(15, CffwData::Charset);
    }
    const bool charStrings =
        !program.CharStrings().empty() || (pdfWriter && program.HasCharStrings());
    if (program.PrivateData())
      privateWriter_ = std::make_unique<CffwPrivateWriter>(*program.PrivateData());
    // The operator just appended is the last in the list, so back() is the one that needs the
    // Size. That size covers the DICT without its subroutines, as CFF defines it.
    auto addPrivate = [&] {
      if (!privateWriter_) return;
      offsetOperator(18, CffwData::Private, privateWriter_.get());
      operators_.back().Size = privateWriter_->DataLength();
    };
    // The PDF variant places the Private data before the CharStrings, the other after them; this
    // moves both the operator and the data block.
    if (pdfWriter) addPrivate();
    if (charStrings) offsetOperator(17, CffwData::CharStrings);
    if (!pdfWriter) addPrivate();
    // 6.
    if (!program.PostScript().empty()) add(CffwEsc(21)).Text = program.PostScript();
    if (info && !info->BaseFontName.empty()) add(CffwEsc(22)).Text = info->BaseFontName;
    if (!program.BaseFontBlend().empty()) add(CffwEsc(23)).Array = program.BaseFontBlend();
    if (!program.CIDFontName().empty()) add(CffwEsc(38)).Text = program.CIDFontName();
    // Must come last: an operator added afterwards would lengthen the Top DICT and shift every
    // block behind it.
    Layout();
  }

  // The sequence of header, Name, Top DICT, String and Global Subr INDEX is fixed by CFF, and
  // Layout's starting position assumes it. A structure added here has to be counted there too.
  std::vector<uint8_t> Write() {
    FontFileStream stream;
    stream.WriteByte(program_.MajorVersion());
    stream.WriteByte(program_.MinorVersion());
    // Header size: the Name INDEX follows directly after these four bytes.
    stream.WriteByte(4);
    stream.WriteByte(1);
    CompactFontFormatNameIndex names;
    names.AddString(program_.FontName());
    names.Write(stream);
    FontFileStream dict;
    CffwWriteAll(dict, operators_, strings_);
    CompactFontFormatTopDictIndex(dict.TakeData()).Write(stream);
    strings_->Write(stream);
    CompactFontFormatBinaryIndex::CreateEx(program_.GlobalSubrs())->Write(stream);
    for (const CffwOffsetEntry& entry : pending_) WriteData(stream, entry);
    return stream.TakeData();
  }

 private:
  CffwOperator& Op(const CffwOffsetEntry& entry) { return (*entry.Owner)[entry.Index]; }

  // Must return exactly the number of bytes WriteData emits for the same entry, as the next
  // block's offset is this block's start plus this length.
  int64_t DataLength(const CffwOffsetEntry& entry) {
    const auto* cid = dynamic_cast<const Type1FontCompactCIDFontProgram*>(&program_);
    switch (entry.Kind) {
      case CffwData::Charset:
        return program_.Charset()->DataLength();
      case CffwData::Encoding:
        return program_.Encoding()->GetDataLength();
      case CffwData::CharStrings: {
        int64_t data = 0;
        for (const auto& s : program_.CharStrings()) data += static_cast<int64_t>(s.size());
        return CompactFontFormatIndexLength(program_.CharStrings().size(), data);
      }
      case CffwData::Private:
        return entry.Private->DataLength() + entry.Private->SubrsLength();
      case CffwData::FDArray: {
        int64_t data = 0;
        // Depends on the current width of the Private offsets inside the Font DICTs, which layout
        // may still change.
        for (const auto& writer : fdWriters_) data += CffwSum(writer->operators, strings_);
        return CompactFontFormatIndexLength(fdWriters_.size(), data);
      }
      case CffwData::FDSelect:
        // An FDSelect entry is queued just for CID-keyed programs that have a selector, so neither
        // pointer is null here.
        return cid->GlyphGroupSelector->DataLength();
    }
    return 0;
  }

  // Assigns absolute file offsets to the queued operators. Offsets are variable-width numbers
  // inside DICTs that themselves precede the data, so a new value can move everything after it.
  // Passes repeat until one completes with no operand changing width; at that point the starting
  // position and all offsets belong together.
  void Layout() {
    // Measured in UTF-8 bytes, as the Name INDEX stores it, not in characters.
    const std::string name = core::U8(program_.FontName());
    for (int round = 0; round < 64; ++round) {
      // The 26 is the 4-byte header plus 11 bytes of overhead for each of the two single-object
      // INDEXes, Name and Top DICT: a 2-byte count, a 1-byte offset size and two 4-byte offsets.
      int64_t start = static_cast<int64_t>(name.size()) + strings_->DataLength() +
                      CompactFontFormatBinaryIndex::CreateEx(program_.GlobalSubrs())->DataLength() +
                      26 + CffwSum(operators_, strings_);
      bool changed = false;
      for (const CffwOffsetEntry& entry : pending_) {
        CffwOperator& op = Op(entry);
        const int32_t before = op.GetSize(strings_);
        op.Offset = start;
        // A changed width makes the starting position or an FDArray length stale, so the pass is
        // abandoned, but the new offset is kept. With shortest-form numbers and one queued block
        // at 1500, the operand grows from 1 byte to 3; the next pass starts at 1502, the width
        // holds and layout is done.
        if (op.GetSize(strings_) != before) {
          changed = true;
          break;
        }
        start += DataLength(entry);
      }
      if (!changed) return;
    }
    // Bounds the search in case widths keep alternating, and raises instead of writing a font with
    // wrong offsets.
    PDFUtils::RaiseException(u"The CFF layout does not settle.");
  }

  void WriteData(PDFCustomStream& stream, const CffwOffsetEntry& entry) {
    const auto* cid = dynamic_cast<const Type1FontCompactCIDFontProgram*>(&program_);
    switch (entry.Kind) {
      case CffwData::Charset:
        program_.Charset()->Write(stream);
        break;
      case CffwData::Encoding:
        program_.Encoding()->Write(stream);
        break;
      case CffwData::CharStrings: {
        std::vector<std::span<const uint8_t>> objects(program_.CharStrings().begin(),
                                                      program_.CharStrings().end());
        CompactFontFormatWriteIndex(stream, objects);
        break;
      }
      case CffwData::Private:
        entry.Private->Write(stream);
        break;
      case CffwData::FDArray: {
        // The index writer takes views, so the encoded DICTs are held here until it has run.
        PDFBytesList dicts;
        for (const auto& writer : fdWriters_) {
          FontFileStream buffer;
          CffwWriteAll(buffer, writer->operators, strings_);
          dicts.push_back(buffer.TakeData());
        }
        std::vector<std::span<const uint8_t>> objects(dicts.begin(), dicts.end());
        CompactFontFormatWriteIndex(stream, objects);
        break;
      }
      case CffwData::FDSelect:
        cid->GlyphGroupSelector->Write(stream);
        break;
    }
  }

  const Type1FontCompactFontProgram& program_;
  CompactFontFormatStringIndex* strings_;
  std::vector<CffwOperator> operators_;
  // Entries for the Top DICT point at this object's own operators_, so the writer must be used
  // where it was constructed, not moved.
  std::vector<CffwOffsetEntry> pending_;
  // Owns the Font DICT and Private writers that the queued entries point into.
  std::vector<std::unique_ptr<CffwFontDictionaryWriter>> fdWriters_;
  std::unique_ptr<CffwPrivateWriter> privateWriter_;
};

}  // namespace

std::vector<uint8_t> CompactFontFormatTopDictIndexWriter::Write(
    const Type1FontCompactFontProgram& program) {
  // Keeps FontMatrix and PaintType in the Top DICT and treats a bounding box within 0.001 of zero
  // as absent.
  return CffwTopWriter(program, false).Write();
}

std::vector<uint8_t> PDFCompactFontFormatTopDictIndexWriter::Write(
    const Type1FontCompactFontProgram& program) {
  // Leaves out FontMatrix and PaintType, drops a bounding box only when it is exactly zero, and
  // writes an empty CharStrings INDEX if the program is flagged as having one.
  return CffwTopWriter(program, true).Write();
}

}  // namespace qv::pdf
