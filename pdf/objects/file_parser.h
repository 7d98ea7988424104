// The skeleton of a PDF file: the header, "startxref", cross-reference tables and streams
// with their trailers, the indirect objects at the offsets they give, and the rebuild
// scan that finds every object header when the cross-reference data are broken.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/types.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

// One subsection of a cross-reference stream.
struct PDFCrossReferenceIndexDescription {
  int32_t StartNumber = 0;
  int32_t Count = 0;
};
using PDFCrossReferenceIndexDescriptionList = std::vector<PDFCrossReferenceIndexDescription>;

// An object the rebuild scan found, by number and the offset of its header.
struct PDFScannedObject {
  int32_t Number = 0;
  int64_t Offset = 0;
};

// What the rebuild scan noted beside the object headers, each list in file order: where
// each "trailer" keyword ends, and the objects whose dictionaries name "ObjStm", "XRef",
// "Catalog", "Standard" or "Page" (a prefix: "Pages" too) (candidates only: a use parses
// them first).
struct PDFRebuildScan {
  std::vector<int64_t> Trailers;
  std::vector<PDFScannedObject> ObjectStreams;
  std::vector<PDFScannedObject> CrossReferenceStreams;
  std::vector<PDFScannedObject> Catalogs;
  std::vector<PDFScannedObject> EncryptionDictionaries;
  std::vector<PDFScannedObject> PageObjects;
};

// A structure parser that reads indirect objects from the whole file held in memory (the
// document's copy, which outlives the parser). It files cross-reference entries in its
// repository. Not thread-safe: the repository serializes its use.
class PDFObjectParser : public PDFStructureParser {
 public:
  PDFObjectParser(PDFCustomRepository* repository, std::span<const uint8_t> file);
  ~PDFObjectParser() override;

  using PDFBaseParser::ReadObject;
  using PDFBaseParser::SkipSpaces;

  int64_t StreamPosition() const { return streamPosition_; }
  void SetStreamPosition(int64_t position) { streamPosition_ = position; }
  int64_t StreamSize() const { return static_cast<int64_t>(file_.size()); }
  std::span<const uint8_t> File() const { return file_; }
  bool IsEOF() const override { return streamPosition_ >= StreamSize(); }

  // The next byte; the end of the file aborts.
  uint8_t ReadByte() {
    if (streamPosition_ < 0 || streamPosition_ >= StreamSize()) PDFUtils::Abort();
    return file_[static_cast<size_t>(streamPosition_++)];
  }
  // Reads up to the first byte that is not white space (dropping "%" lines) and
  // returns it in `symbol`; false at the end of the file (`symbol` is then the last byte
  // read).
  bool SkipSpaces(uint8_t& symbol);
  // A non-negative number: digits (hexadecimal letters count 10 to 15) up to white
  // space, a fraction of zeros ignored; any other byte aborts.
  int64_t ReadNumber();
  // True when the next token is the matcher's keyword (the matcher is not reset).
  bool ReadToken(PDFTokenDescription& token);
  // The rest of the line.
  core::String ReadString();

  // The object number, generation and raw bytes (between "obj" and "endobj") of the
  // indirect object at the offset; a missing header aborts.
  void ReadObjectData(int32_t& number, int32_t& generation, PDFBytesArray& data, int64_t offset);
  // The same bytes as a view of the file, without copying them.
  std::span<const uint8_t> ReadObjectSpan(int32_t& number, int32_t& generation, int64_t offset);
  Ref<PDFIndirectObject> ReadIndirectObject(int64_t offset);
  // The indirect object at the offset parsed, with its number and generation.
  Ref<PDFBase> ReadObject(int64_t offset);
  bool TryReadObjectHeader(int32_t& number, int32_t& generation, int64_t offset);
  // The first byte after white space at the offset is a digit (hexadecimal letters
  // included); the position is kept.
  bool CanReadNumber(int64_t offset);
  // The file holds the reference's header ("n g obj") at its offset.
  bool IsValidReference(const PDFReference& reference);

 protected:
  int32_t ReadObjectNumber();
  // An object header's number: one above kMaxObjectNumber aborts.
  int32_t ReadHeaderObjectNumber();

  std::span<const uint8_t> file_;
  int64_t streamPosition_ = 0;
  PDFTokenDescription checkObjToken_{u" obj"};
  PDFTokenDescription endObjToken_{u"endobj"};
  PDFTokenDescription objToken_{u"obj"};
};

// The file-level parser of one opened document: the loader reads the skeleton through
// it, and the repository keeps using it to read objects on demand.
class PDFDocumentParser : public PDFObjectParser {
 public:
  PDFDocumentParser(PDFCustomRepository* repository, std::span<const uint8_t> file);
  ~PDFDocumentParser() override;

  // Finds the header ("%PDF-", after any bytes) and returns its version; the shift of
  // the file's offsets follows from where the header stands.
  PDFVersion ReadVersion();
  void SaveStartPosition() { startPosition_ = streamPosition_; }
  int64_t StartPosition() const { return startPosition_; }
  void RestoreStartPosition() { streamPosition_ = startPosition_; }
  // The offset given after "startxref" at the end of the file; -1 or kNotSetValue
  // when there is none.
  int64_t ReadCrossReferencesOffset();
  // Whether an object header stands after the "%%EOF" that "startxref" was read at: the
  // sections reached from there do not cover the objects of an update whose end is lost.
  bool ObjectsFollowEndOfFileMarker() const;
  // The cross-reference section (table or stream) at the offset, filed in the
  // repository without replacing entries; its trailer, or null.
  Ref<PDFDictionary> ReadTrailer(int64_t offset);
  Ref<PDFDictionary> ReadTrailer();
  // The cross-reference stream at the offset (a hybrid file's "XRefStm"): its entries
  // may replace the free entries the table of the same section just filed, which stand
  // in for them for readers of tables.
  Ref<PDFDictionary> ReadHybridCrossReferenceStream(int64_t offset);
  // The rebuild scan of the whole file: every complete object found is filed, the last
  // one of a number winning; bytes that start no object are passed over. The stream is
  // left at the last cross-reference position seen (0 when none).
  void FindObjects();
  const PDFRebuildScan& RebuildScan() const { return scan_; }
  // The trailer of a rebuilt file: the dictionary after the last "trailer" keyword that
  // parses, else the dictionary of the last cross-reference stream found; null when
  // neither survives.
  Ref<PDFDictionary> FindRebuiltTrailer();
  // Whether the scan found a standard security handler's dictionary ("Filter"
  // "Standard").
  bool FoundEncryptionDictionary();
  bool FindToken(PDFTokenDescription& token);
  bool FindToken(core::StringView token);
  // The bytes from the position up to the next "startxref".
  PDFBytesArray ReadTrailerData();
  // The cross-reference entry of the object found at the offset by the rebuild scan.
  Ref<PDFReference> ReadObjectSlot(int64_t offset);
  // Finds the header "n g obj" at the start of a line. Every header of the file is
  // indexed in one pass on first use, so repeated misses do not rescan the file.
  bool TryFindObjectOffset(int32_t number, int32_t generation, int64_t& offset);
  static PDFVersion ParseVersion(core::StringView header);
  void CalculateHeaderPosition();

  int64_t PositionOffset() const { return positionOffset_; }
  bool IsNegativePositionOffset() const { return isNegativePositionOffset_; }
  void SetPositionOffsets(int64_t offset, bool isNegative) {
    positionOffset_ = offset;
    isNegativePositionOffset_ = isNegative;
  }

 private:
  struct TokenIndex;
  struct HeaderIndex;

  bool ReadCrossReferenceTable();
  bool ReadCrossReferenceSubsections();
  Ref<PDFDictionary> ReadCrossReferenceStream(int64_t offset,
                                              const std::unordered_set<int32_t>* replaceable);
  const TokenIndex& Tokens();
  void NoteScannedObject(int32_t number, int64_t offset, int64_t end);
  void SkipCrossReferenceTable();

  int64_t positionOffset_ = 0;
  bool isNegativePositionOffset_ = true;
  int64_t startPosition_ = 0;
  int64_t endOfFileMarker_ = -1;
  PDFTokenDescription startXRefObjectToken_{u"startxref"};
  std::unordered_set<int32_t> tableFreeNumbers_;
  std::unique_ptr<TokenIndex> tokens_;
  std::unique_ptr<HeaderIndex> headers_;
  PDFRebuildScan scan_;
};

}  // namespace qv::pdf
