// ZIP archives: a reader over libzip that lists the entries in central-directory order and
// inflates one only when asked, within bounds against bombs and lying sizes; and a writer
// over zlib that streams entries out in the order given (deflated as written, or handed
// over already deflated) and writes the central directory on close, in Zip64 form when the
// counts or sizes need it. Entry names are texts, never made into file paths.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"

namespace qv::platform::storage {

using core::String;
using core::StringView;

// A malformed archive, an entry past a bound, or data that does not match its entry.
class ZipArchiveError : public core::IOException {
 public:
  using core::IOException::IOException;
};

struct ZipEntryInfo {
  String Name;  // '/' separated ('\' read as '/')
  uint64_t Size = 0;
  uint64_t CompressedSize = 0;
  uint32_t Crc32 = 0;
};

struct ZipReaderLimits {
  uint64_t MaxEntries = 100000;
  // All entries inflated by one reader together.
  uint64_t MaxTotalSize = uint64_t{4} << 30;
  // Entries larger than RatioFloor may not inflate to more than MaxRatio times their size.
  uint64_t MaxRatio = 1000;
  uint64_t RatioFloor = uint64_t{1} << 20;
};

class ZipEntryReader;

class ZipArchiveReader {
 public:
  // The archive's bytes; ZipArchiveError when they are no archive or pass the entry bound.
  explicit ZipArchiveReader(std::vector<uint8_t> bytes, ZipReaderLimits limits = {});
  // Everything from the stream's position to its end.
  static std::unique_ptr<ZipArchiveReader> Open(core::Stream& stream, ZipReaderLimits limits = {});
  // The same over a memory stream's bytes where they are, without a copy of the file: the
  // stream must outlive the reader, unchanged. Any other stream is read as Open reads it.
  static std::unique_ptr<ZipArchiveReader> OpenInPlace(core::Stream& stream,
                                                       ZipReaderLimits limits = {});
  ~ZipArchiveReader();
  ZipArchiveReader(const ZipArchiveReader&) = delete;
  ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

  // The central directory's order.
  const std::vector<ZipEntryInfo>& Entries() const { return entries_; }
  // The first entry whose name is exactly this text; -1 when none.
  int32_t Find(StringView name) const;
  // The entry's bytes. ZipArchiveError when the entry passes a bound, its data is damaged
  // or holds more or less than its declared size.
  std::vector<uint8_t> Extract(int32_t index);
  void ExtractTo(int32_t index, core::Stream& target);
  // The same for a reader that takes what a damaged entry holds, as office programs do: an
  // entry whose CRC or declared sizes are wrong, or whose data is cut, gives what inflates
  // of it (the bounds still hold), and `damage` says what was wrong (empty when nothing).
  std::vector<uint8_t> ExtractTolerant(int32_t index, String& damage);
  // The entry inflated piece by piece as it is read, for parts too large to hold whole in
  // memory: the bytes, bounds and errors of Extract, or of ExtractTolerant when `tolerant`
  // (its damage known once the end is read). The reader must outlive it.
  std::unique_ptr<ZipEntryReader> OpenEntry(int32_t index, bool tolerant);

 private:
  friend class ZipEntryReader;
  ZipArchiveReader(std::span<const uint8_t> kept, ZipReaderLimits limits);
  void OpenArchive();
  // The entry's declared sizes within the ratio and what is left of the total; CheckBounds
  // throws what Extract throws when they are not.
  bool WithinBounds(const ZipEntryInfo& entry) const;
  void CheckBounds(const ZipEntryInfo& entry) const;
  template <typename Buffer, typename Commit>
  void Inflate(int32_t index, Buffer&& buffer, Commit&& commit);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<ZipEntryInfo> entries_;
  ZipReaderLimits limits_;
  uint64_t extracted_ = 0;
};

// One entry of an archive read in pieces (see ZipArchiveReader::OpenEntry). A bound passed or,
// without tolerance, damage throws ZipArchiveError from the read that meets it, and again from
// every later read; a tolerant read goes on with what the stored bytes inflate to. The
// declared size counts toward the archive's total from the open on, so entries extracted
// meanwhile see it; what the entry finally gave replaces it at the end.
class ZipEntryReader {
 public:
  ~ZipEntryReader();
  ZipEntryReader(const ZipEntryReader&) = delete;
  ZipEntryReader& operator=(const ZipEntryReader&) = delete;

  // Up to `count` bytes into `buffer`; 0 at the end of the entry.
  size_t Read(uint8_t* buffer, size_t count);
  // The size the archive declares (a damaged entry may hold more or less).
  uint64_t DeclaredSize() const;
  // What was wrong with a damaged entry read tolerantly; empty while nothing was found.
  const String& Damage() const { return damage_; }

 private:
  friend class ZipArchiveReader;
  struct State;
  explicit ZipEntryReader(std::unique_ptr<State> state);
  // Failing over to the stored bytes (tolerant), or throwing.
  void Fail(const String& message);
  // Ends the entry with this error, thrown now and by every later read.
  [[noreturn]] void Refuse(const String& message);
  void StartRaw();
  size_t ReadRaw(uint8_t* buffer, size_t count);
  std::unique_ptr<State> state_;
  String damage_;
};

// Raw deflate (no zlib header) at the default level, as ZIP entries hold it; `crc32`
// receives the data's CRC-32.
std::vector<uint8_t> ZipDeflate(std::span<const uint8_t> data, uint32_t& crc32);

// How hard a deflating stream compresses: zlib's default level, or its fastest (some tenths
// larger, several times faster), for large parts written while the user waits.
enum class ZipDeflateLevel { Default, Fast };

// A write-only stream that deflates what it is given (raw deflate), for entries built piece
// by piece: Finish ends the data and gives the deflated bytes, the CRC-32 and the size of
// the original, ready for AddDeflatedEntry.
class ZipDeflatingStream final : public core::Stream {
 public:
  ZipDeflatingStream();
  // In the background: what is written is collected in blocks of 1 MiB, each deflated on
  // a worker thread while the writer fills the next (one block at a time, in order, so the
  // bytes are those of the plain stream); Finish and the destructor wait for it.
  explicit ZipDeflatingStream(bool inBackground, ZipDeflateLevel level = ZipDeflateLevel::Default);
  ~ZipDeflatingStream() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, core::SeekOrigin origin) override;
  void Finish();
  const std::vector<uint8_t>& Deflated() const { return out_; }
  std::vector<uint8_t> TakeDeflated() { return std::move(out_); }
  uint32_t Crc32() const { return crc_; }
  uint64_t UncompressedSize() const { return size_; }

 private:
  void Deflate(const uint8_t* data, size_t count, bool finish);
  struct State;
  std::unique_ptr<State> state_;
  std::vector<uint8_t> out_;
  uint32_t crc_ = 0;
  uint64_t size_ = 0;
  bool finished_ = false;
};

class ZipArchiveWriter {
 public:
  // Writes at the stream's position; the stream must allow seeking back over what was
  // written (each local header is completed after its data).
  explicit ZipArchiveWriter(core::Stream& target);
  ~ZipArchiveWriter();
  ZipArchiveWriter(const ZipArchiveWriter&) = delete;
  ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

  // The MS-DOS date and time stamped on the entries added from now on (the current local
  // time until set).
  void SetDosDateTime(uint16_t date, uint16_t time);
  // Deflated at the default level while written out.
  void AddEntry(StringView name, std::span<const uint8_t> data);
  // Data deflated by the caller (raw deflate), with the original's CRC-32 and size.
  void AddDeflatedEntry(StringView name, std::span<const uint8_t> deflated, uint32_t crc32,
                        uint64_t size);
  // Kept as it is, without compression (an OpenDocument package's media type, which
  // readers find at a fixed place).
  void AddStoredEntry(StringView name, std::span<const uint8_t> data);
  // The central directory; nothing may be added afterwards.
  void Close();

 private:
  struct Record;
  struct Deflater;
  void WriteLocalHeader(Record& record);
  void PatchLocalHeader(const Record& record);
  core::Stream& target_;
  int64_t base_ = 0;
  std::unique_ptr<Deflater> deflater_;
  std::vector<Record> records_;
  uint16_t dosDate_ = 0, dosTime_ = 0;
  bool closed_ = false;
};

}  // namespace qv::platform::storage
