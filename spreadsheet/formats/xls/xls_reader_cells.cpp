// The XLS reader's records read ahead: a large Workbook stream is framed on a worker, which
// decodes the cell records (numbers, blanks, shared strings, rows, cells of shared formulas)
// into batches; this thread stores them and dispatches the other records, in stream order,
// as the reading on this thread alone does: the same cells, warnings, errors and progress.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "platform/storage/read_ahead.h"
#include "spreadsheet/formats/xls/xls_formula_reader.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"

namespace qv::sheet {

// A record as the worker hands it over: a cell decoded, or a record for its handler.
struct XlsCellRecord {
  enum class Kind : uint8_t {
    Record,
    Progress,
    // Progress the reading thread alone gives only where it skips the record after this
    // entry: past each MSODRAWINGGROUP record the loaded one joins, which it skips apart.
    ProgressWhenSkipped,
    Blank,
    Number,
    LabelSST,
    Row,
    FormulaMember
  };
  Kind What;
  uint16_t Row = 0, Column = 0, Xf = 0;
  // The progress after the record whose last entry this is; -1 on the others and where it
  // did not change.
  int32_t Percent = -1;
  // LABELSST: the string's index; ROW: the height word; a formula's cell: the first cell
  // of its formula (row << 16 | column); a record: its place in Records.
  uint32_t Index = 0;
  // A number's bits; a formula's result bytes.
  uint64_t Bits = 0;
};

struct XlsCellBatch {
  struct Record {
    uint16_t ID;
    size_t Start;  // of its header in the stream
    // The bytes where the stream holds them, else at BytesFrom in Bytes.
    const uint8_t* InStream;
    size_t BytesFrom, BytesSize, PartsFrom, PartsCount;
  };
  std::vector<XlsCellRecord> Cells;
  std::vector<Record> Records;
  std::vector<uint8_t> Bytes;
  std::vector<size_t> Parts;
  void Clear() {
    Cells.clear();
    Records.clear();
    Bytes.clear();
    Parts.clear();
  }
};

namespace {

uint16_t XlsCellWord(std::span<const uint8_t> d, size_t at) {
  return uint16_t(d[at] | (d[at + 1] << 8));
}

uint32_t XlsCellInteger(std::span<const uint8_t> d, size_t at) {
  return XlsCellWord(d, at) | (uint32_t(XlsCellWord(d, at + 2)) << 16);
}

uint64_t XlsCellQuad(std::span<const uint8_t> d, size_t at) {
  return XlsCellInteger(d, at) | (uint64_t(XlsCellInteger(d, at + 4)) << 32);
}

uint64_t XlsCellBits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return bits;
}

double XlsCellDouble(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

}  // namespace

void SpreadSheetXLSReader::DecodeRecord(const XLSRecordReader& record, XlsCellBatch& batch) const {
  using K = XlsCellRecord::Kind;
  const std::span<const uint8_t> d = record.Data();
  const size_t size = d.size();
  std::vector<XlsCellRecord>& cells = batch.Cells;
  const auto cell = [&](K what, uint16_t row, uint16_t column, uint16_t xf) -> XlsCellRecord& {
    XlsCellRecord& c = cells.emplace_back();
    c.What = what;
    c.Row = row;
    c.Column = column;
    c.Xf = xf;
    return c;
  };
  // Each kind is decoded only where its handler reads every field it needs: a record cut
  // short goes to the handler, which fails as it always does.
  switch (record.ID()) {
    case xls::kNumber:
      if (size < 14) break;
      cell(K::Number, XlsCellWord(d, 0), XlsCellWord(d, 2), XlsCellWord(d, 4)).Bits =
          XlsCellQuad(d, 6);
      return;
    case xls::kRK:
      if (size < 10) break;
      cell(K::Number, XlsCellWord(d, 0), XlsCellWord(d, 2), XlsCellWord(d, 4)).Bits =
          XlsCellBits(XLSReader::RKValue(XlsCellInteger(d, 6)));
      return;
    case xls::kMulRk: {
      if (size < 4) break;
      const uint16_t row = XlsCellWord(d, 0), first = XlsCellWord(d, 2);
      // A column past 65535 cannot be a record's: the reading thread refuses it, so it is
      // not handed over as a column wrapped round to the first.
      for (size_t k = 0; size >= 6 && k < (size - 6) / 6 && first + k <= 0xFFFF; ++k)
        cell(K::Number, row, uint16_t(first + k), XlsCellWord(d, 6 * k + 4)).Bits =
            XlsCellBits(XLSReader::RKValue(XlsCellInteger(d, 6 * k + 6)));
      return;
    }
    case xls::kBlank:
      if (size < 6) break;
      cell(K::Blank, XlsCellWord(d, 0), XlsCellWord(d, 2), XlsCellWord(d, 4));
      return;
    case xls::kMulBlank: {
      if (size < 6) break;
      const uint16_t row = XlsCellWord(d, 0), first = XlsCellWord(d, 2);
      const uint16_t last = XlsCellWord(d, size - 2);
      const size_t count = std::min<size_t>(size / 2 - 3, last >= first ? last - first + 1 : 0);
      for (size_t k = 0; k < count; ++k)
        cell(K::Blank, row, uint16_t(first + k), XlsCellWord(d, 4 + 2 * k));
      return;
    }
    case xls::kLabelSST:
      if (size < 10) break;
      cell(K::LabelSST, XlsCellWord(d, 0), XlsCellWord(d, 2), XlsCellWord(d, 4)).Index =
          XlsCellInteger(d, 6);
      return;
    case xls::kRow:
      if (size < 16) break;
      // The options in Column, the XF word in Xf.
      cell(K::Row, XlsCellWord(d, 0), XlsCellWord(d, 12), XlsCellWord(d, 14)).Index =
          XlsCellWord(d, 6);
      return;
    case xls::kFormula: {
      uint16_t firstRow, firstColumn;
      if (size < 22 || !XLSFormulaReader::ExpressionAnchor(d.subspan(22), XlsCellWord(d, 20),
                                                           firstRow, firstColumn))
        break;
      XlsCellRecord& c =
          cell(K::FormulaMember, XlsCellWord(d, 0), XlsCellWord(d, 2), XlsCellWord(d, 4));
      c.Index = uint32_t(firstRow) << 16 | firstColumn;
      c.Bits = XlsCellQuad(d, 6);
      return;
    }
    default:
      break;
  }
  // A record the stream holds in one piece is handed over where it lies; one of parts put
  // together (or decrypted) is copied, as the framing reuses its buffer.
  const std::vector<size_t>& parts = record.Parts();
  const bool inStream = record.DataInStream();
  batch.Records.push_back({record.ID(), record.StartPosition(), inStream ? d.data() : nullptr,
                           batch.Bytes.size(), size, batch.Parts.size(), parts.size()});
  if (!inStream) batch.Bytes.insert(batch.Bytes.end(), d.begin(), d.end());
  batch.Parts.insert(batch.Parts.end(), parts.begin(), parts.end());
  cell(K::Record, 0, 0, 0).Index = uint32_t(batch.Records.size() - 1);
}

bool SpreadSheetXLSReader::ReadRecordsAhead() {
  using Ahead = platform::storage::ReadAheadBatches<XlsCellBatch>;
  // The worker's own reader of the stream; record_ shows the records it hands over.
  XLSRecordReader framing(*record_, record_->StreamPosition());
  const size_t perBatch = std::max<size_t>(CellBatchRecords, 1);
  std::optional<Ahead> ahead;  // ends before the reader it uses
  const bool large = int64_t(record_->StreamSize()) >= CellWorkerFrom;
  if (!platform::storage::StartReadAhead(ahead, large, [&](Ahead::Sink& sink) {
        // The progress as ReadRecords gives it, worked out again only from the position
        // where it next changes.
        int32_t percent = -1;
        size_t nextPercentAt = 0;
        const size_t streamSize = framing.StreamSize();
        while (framing.HasRecord()) {
          XlsCellBatch* batch = &sink.Current();
          if (batch->Cells.capacity() == 0) batch->Cells.reserve(perBatch + 256);
          size_t before = batch->Cells.size();
          framing.PrepareRecord();
          const uint16_t id = framing.ID();
          // What ReadRecords may dispatch is loaded; whether it is, this thread decides.
          if (id == xls::kBOF || id == xls::kEOF || (id < readers_.size() && readers_[id])) {
            framing.Initialize();
            if (!framing.DataInStream()) {
              for (const size_t joined : framing.JoinedAt()) {
                XlsCellRecord& step = batch->Cells.emplace_back();
                step.What = XlsCellRecord::Kind::ProgressWhenSkipped;
                step.Percent = int32_t(int64_t(joined) * 100 / int64_t(streamSize));
              }
              before = batch->Cells.size();
            }
            DecodeRecord(framing, *batch);
          } else {
            framing.SkipRecord();
          }
          const size_t position = framing.StreamPosition();
          if (position >= nextPercentAt) {
            const int32_t now = int32_t(int64_t(position) * 100 / int64_t(streamSize));
            // The first position of the next percent: (now + 1) * size / 100, rounded up.
            nextPercentAt = (size_t(now + 1) * streamSize + 99) / 100;
            if (now != percent) {
              percent = now;
              if (batch->Cells.size() == before)
                batch->Cells.push_back({XlsCellRecord::Kind::Progress});
              batch->Cells.back().Percent = now;
            }
          }
          if (id == xls::kFilePass) {
            // The records after it are decrypted as the handler says, once it has read it.
            sink.HandAndWait();
            framing.SetDecryptor(record_->Decryptor());
          } else if (batch->Cells.size() >= perBatch) {
            sink.Hand();
          }
        }
      }))
    return false;
  while (const XlsCellBatch* batch = ahead->Next()) StoreRecords(*batch);
  return true;
}

void SpreadSheetXLSReader::StoreRecords(const XlsCellBatch& batch) {
  using K = XlsCellRecord::Kind;
  for (const XlsCellRecord& c : batch.Cells) {
    // The records ReadRecords skips: those of a substream skipped or outside any.
    const bool read = !skipping_ && depth_ >= 1;
    switch (c.What) {
      case K::Record: {
        const XlsCellBatch::Record& r = batch.Records[c.Index];
        if (!read && r.ID != xls::kBOF && r.ID != xls::kEOF) break;
        record_->Show(r.ID, r.Start,
                      r.InStream ? std::span(r.InStream, r.BytesSize)
                                 : std::span(batch.Bytes).subspan(r.BytesFrom, r.BytesSize),
                      std::span(batch.Parts).subspan(r.PartsFrom, r.PartsCount));
        reader_->Reset();
        cellRow_ = nullptr;
        (this->*readers_[r.ID])();
        break;
      }
      case K::Progress:
        break;
      case K::ProgressWhenSkipped:
        if (read) continue;
        break;
      case K::Blank:
        if (read) StoreBlank(c.Row, c.Column, c.Xf);
        break;
      case K::Number:
        if (read) StoreNumber(c.Row, c.Column, c.Xf, XlsCellDouble(c.Bits));
        break;
      case K::LabelSST:
        if (read) StoreLabelSST(c.Row, c.Column, c.Xf, c.Index);
        break;
      case K::Row:
        if (read) StoreRow(c.Row, c.Column, uint16_t(c.Index), c.Xf);
        break;
      case K::FormulaMember:
        if (!read || !BeginFormula()) break;
        if (SpreadSheetCell* cell = CreateCell(c.Row, c.Column, c.Xf))
          StoreFormulaMember(cell, c.Row, c.Column, uint16_t(c.Index >> 16),
                             uint16_t(c.Index & 0xFFFF), StoredResult(c.Bits));
        break;
    }
    if (c.Percent >= 0 && c.Percent != aheadPercent_) DoProgress(aheadPercent_ = c.Percent);
  }
}

}  // namespace qv::sheet
