// BIFF8 record framing and field reads for the XLS reader.
#include "spreadsheet/formats/xls/xls_record_reader.h"

#include <algorithm>
#include <cstring>

#include "spreadsheet/formats/xls/xls_encryption.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

// Finds records in a byte stream that may be held in several runs, joins each one with its
// continuation records, and reads typed fields from the result. A caller goes through
// PrepareRecord, then either Initialize or SkipRecord; XLSReader then reads through Data and
// Parts. XLSReader keeps its own position and does not notice that a new record was loaded, so
// Reset belongs between records. Reads are checked against the record's size, and a failed check
// ends in the exception thrown here.
void XlsCorrupted() {
  throw SpreadSheetReaderError(SpreadSheetText(u"sqeSpreadSheetDocumentIsCorrupted"));
}

XLSRecordReader::XLSRecordReader(std::vector<uint8_t> stream) : owned_(std::move(stream)) {
  if (!owned_.empty()) runs_.push_back(owned_);
  streamSize_ = owned_.size();
  if (!runs_.empty()) FindRun(0);
}

XLSRecordReader::XLSRecordReader(std::vector<std::span<const uint8_t>> runs)
    : runs_(std::move(runs)) {
  // A list of nothing but empty runs must count as no runs, since FindRun(0) would walk off its
  // end.
  std::erase_if(runs_, [](std::span<const uint8_t> run) { return run.empty(); });
  for (const std::span<const uint8_t> run : runs_) streamSize_ += run.size();
  if (!runs_.empty()) FindRun(0);
}

XLSRecordReader::XLSRecordReader(const XLSRecordReader& stream, size_t position)
    : runs_(stream.runs_), streamSize_(stream.streamSize_), decryptor_(stream.decryptor_) {
  if (!runs_.empty()) FindRun(0);
  // The clamp turns a position past the end into the end itself, where HasRecord answers false.
  position_ = std::min(position, streamSize_);
}

// Walks from the current run to the one holding `at`, either way. The loops do not test for the
// ends of the list, so `at` must be below the stream size. With runs of 100 and 50 bytes, offset
// 120 selects the second: start 100, end 150.
void XLSRecordReader::FindRun(size_t at) {
  // Records are read forwards: the run is mostly the current one or the next.
  size_t start = runStart_;
  while (at >= start + runs_[run_].size()) start += runs_[run_++].size();
  while (at < start) start -= runs_[--run_].size();
  runData_ = runs_[run_].data();
  runStart_ = start;
  runEnd_ = start + runs_[run_].size();
}

uint16_t XLSRecordReader::WordAcrossRuns(size_t at) {
  FindRun(at);
  // The low byte is taken before the second FindRun replaces runData_. InOneRun has already failed
  // for these two bytes, so the high byte is the first of the next run.
  const uint8_t low = runData_[at - runStart_];
  FindRun(at + 1);
  return uint16_t(low | (runData_[0] << 8));
}

void XLSRecordReader::AppendPart(size_t at, size_t size) {
  // A part claiming more than the stream holds ends with the stream.
  size = std::min(size, streamSize_ - std::min(streamSize_, at));
  const size_t begin = data_.size();
  if (const uint8_t* p = size > 0 ? InOneRun(at, size) : nullptr)
    data_.insert(data_.end(), p, p + size);
  else
    for (size_t from = at, left = size; left > 0;) {
      FindRun(from);
      const uint8_t* p = runData_ + (from - runStart_);
      const size_t take = std::min(left, runEnd_ - from);
      data_.insert(data_.end(), p, p + take);
      from += take;
      left -= take;
    }
  if (decryptor_ && id_ != xls::kBOF) {
    // A sheet's offset in BOUNDSHEET stays as it is.
    const size_t plain = id_ == xls::kBoundSheet ? std::min<size_t>(4, size) : 0;
    // The decryptor is given the offset in the stream, not in data_, because joined parts lie
    // closer together here than there. A BOUNDSHEET part of 20 bytes at 500 has 16 bytes
    // decrypted, from 504.
    if (size > plain)
      decryptor_->Decrypt(data_.data() + begin + plain, int64_t(at + plain), size - plain);
  }
  parts_.push_back(data_.size());
}

void XLSRecordReader::InitializeParts(size_t end) {
  data_.clear();
  joinedAt_.clear();
  inStream_ = false;
  AppendPart(position_, size_);
  position_ = end;
  // id_ stays that of the first record throughout, so a drawing group goes on taking in both kinds
  // of follower.
  while (ContinuesAt(position_)) {
    if (StreamWordAt(position_) != xls::kContinue) joinedAt_.push_back(position_);
    const size_t size = StreamWordAt(position_ + 2);
    AppendPart(position_ + 4, size);
    position_ = std::min(streamSize_, position_ + 4 + size);
  }
  // Set only after the last append, since growing data_ can move its bytes.
  view_ = data_;
}

// Passes over CONTINUE records only: MSODRAWINGGROUP records that Initialize would join are met as
// records of their own.
void XLSRecordReader::SkipRecord() {
  position_ = std::min(streamSize_, position_ + size_);
  while (position_ + 4 <= streamSize_ && StreamWordAt(position_) == xls::kContinue)
    position_ = std::min(streamSize_, position_ + 4 + StreamWordAt(position_ + 2));
}

// ---- Field reads -------------------------------------------------------------------------

void XLSReader::Need(size_t count) const {
  // Subtracting instead of adding keeps a huge `count` from overflowing past the check.
  if (position_ > Size() || count > Size() - position_) XlsCorrupted();
}

void XLSReader::Seek(size_t position) {
  if (position > Size()) XlsCorrupted();
  position_ = position;
}

void XLSReader::Skip(size_t count) {
  Need(count);
  position_ += count;
}

uint8_t XLSReader::ByteAt(size_t offset) const {
  if (offset >= Size()) XlsCorrupted();
  return record_.Data()[offset];
}

double XLSReader::DoubleAt(size_t offset) const {
  const uint64_t bits = IntegerAt(offset) | (uint64_t(IntegerAt(offset + 4)) << 32);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

uint8_t XLSReader::ReadByte() {
  // The position moves only after the checked read, so a failed read leaves it where it was.
  const uint8_t v = ByteAt(position_);
  ++position_;
  return v;
}

uint16_t XLSReader::ReadWord() {
  const uint16_t v = WordAt(position_);
  position_ += 2;
  return v;
}

uint32_t XLSReader::ReadInteger() {
  const uint32_t v = IntegerAt(position_);
  position_ += 4;
  return v;
}

double XLSReader::ReadDouble() {
  const double v = DoubleAt(position_);
  position_ += 8;
  return v;
}

double XLSReader::RKValue(uint32_t rk) {
  double v;
  if (rk & 2) {
    // The signed shift drops both flag bits and keeps the sign. 49383 is 12345 * 4 + 3, so it
    // gives 12345, then 123.45 after the division.
    v = double(int32_t(rk) >> 2);
  } else {
    // The 30 bits become the top of a double whose other bits are zero: 0x3FF00000 gives 1.0.
    const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, 8);
  }
  return rk & 1 ? v / 100 : v;
}

core::String XLSReader::ReadString(uint8_t options, size_t length) {
  core::String out;
  bool wide = options & 1;
  const std::vector<size_t>& parts = record_.Parts();
  while (length > 0) {
    size_t part = currentPart_;
    while (part < parts.size() && parts[part] < position_) ++part;
    if (part >= parts.size()) XlsCorrupted();
    const size_t end = parts[part];
    if (end == position_) {
      // At a part boundary: the next part begins with the width of the rest.
      if (part + 1 >= parts.size()) XlsCorrupted();
      currentPart_ = part + 1;
      wide = ReadByte() & 1;
      continue;
    }
    const size_t width = wide ? 2 : 1;
    // Takes what this part can give. With 5 wide characters wanted and 6 bytes left, 3 are read
    // here and 2 after the next option byte, perhaps in 8-bit form.
    const size_t n = std::min(length, (end - position_) / width);
    if (n == 0) XlsCorrupted();  // a character split between parts
    const uint8_t* p = record_.Data().data() + position_;
    if (wide) {
      for (size_t i = 0; i < n; ++i) out.push_back(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    } else if (DecodeBytes) {
      // Each part's bytes are decoded separately, and `length` falls by the bytes consumed,
      // whatever the number of characters returned.
      out += DecodeBytes(p, n);
    } else {
      for (size_t i = 0; i < n; ++i) out.push_back(char16_t(p[i]));
    }
    position_ += n * width;
    length -= n;
  }
  return out;
}

core::String XLSReader::ReadShortString() {
  // Separate statements fix the order of the two reads, which function arguments would not.
  const uint8_t count = ReadByte();
  const uint8_t options = ReadByte();
  return ReadString(options, count);
}

core::String XLSReader::ReadLongString() {
  const uint16_t count = ReadWord();
  const uint8_t options = ReadByte();
  return ReadString(options, count);
}

}  // namespace qv::sheet
