// The ZIP reader (libzip's directory, ISA-L's inflating, also of what a damaged entry holds,
// libdeflate's CRC-32) and writer (zlib).
#include "platform/storage/zip_archive.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <typeinfo>

#include "core/stream.h"

namespace qv::platform::storage {

namespace {

constexpr uint32_t kZip32Max = 0xFFFFFFFF;
constexpr size_t kZipChunk = 64 * 1024;
// The pieces a deflated entry is inflated in, and read in where it is read whole: the
// read-ahead's blocks hold two, and fewer pieces are fewer copies of the decoder's history.
constexpr size_t kInflateWindow = 128 * 1024;

// A large buffer about to be filled asks for huge pages where the system gives them on
// request: a 70 MB part otherwise costs some 17,000 page faults as it is written.
void AdviseHugePages(void* data, size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  if (size < 4 * kHugePage) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

String ZipMessage(const String& message) {
  return u"Invalid ZIP archive: " + message;
}

[[noreturn]] void ThrowZip(const String& message) {
  throw ZipArchiveError(ZipMessage(message));
}

void ZipPut16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void ZipPut32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void ZipPut64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t ZipCrc(std::span<const uint8_t> data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (size_t offset = 0; offset < data.size();) {
    const auto piece = static_cast<uInt>(std::min<size_t>(data.size() - offset, UINT_MAX / 2));
    crc = crc32(crc, data.data() + offset, piece);
    offset += piece;
  }
  return static_cast<uint32_t>(crc);
}

std::string ZipNameBytes(StringView name) {
  return core::U8(name);
}

bool ZipIsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void ZipCurrentDosDateTime(uint16_t& date, uint16_t& time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int year = std::max(local.tm_year + 1900, 1980);
  date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// Whether an entry's stored bytes are ours to read: stored or deflated, not encrypted.
bool ZipMethodReadHere(const zip_stat_t& stat) {
  return (stat.valid & ZIP_STAT_COMP_METHOD) &&
         (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE) &&
         !((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE);
}

}  // namespace

// An entry's data as it is read: inflated here when it is stored or deflated and not
// encrypted, else by libzip. libzip inflates with zlib and checks the CRC-32 with zlib's table
// routine; ISA-L's decoder inflates a large part's XML in some half of zlib's time, and
// libdeflate's CRC-32, with carry-less multiplication, is some four times faster than zlib's.
// Reads and failures are zip_fread's, the failures' texts libzip's own for the same faults.
// Opened unchecked, it gives what the stored bytes inflate to, however damaged: the end, a
// fault in the data or bytes cut short end it quietly (a tolerant read's rest).
//
// Where damaged data stops coming out depends on the pieces the decoder is given to fill, so
// it always fills the same ones: the bytes in windows of kInflateWindow from the entry's
// start, each straight into the caller's buffer when it holds the window's rest, else into a
// window of its own that later reads take from. Every read of an entry, whole, in pieces or
// unchecked, so meets the same bytes and the same fault at the same place. (Named outside the
// file's anonymous namespace: an entry read in pieces holds one.)
class ZipFileReader {
 public:
  ZipFileReader() = default;
  ZipFileReader(const ZipFileReader&) = delete;
  ZipFileReader& operator=(const ZipFileReader&) = delete;
  ~ZipFileReader() { Close(); }

  // False when the entry cannot be opened; zip_strerror of the archive says why.
  bool Open(zip_t* archive, zip_uint64_t index, bool checked = true) {
    Close();
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool own = zip_stat_index(archive, index, 0, &stat) == 0 && ZipMethodReadHere(stat) &&
                     (!checked || (stat.valid & ZIP_STAT_CRC));
    if (!checked && !own) return false;
    file_ = zip_fopen_index(archive, index, own ? ZIP_FL_COMPRESSED : 0);
    if (!file_) return false;
    own_ = own;
    checked_ = checked;
    if (!own_) return true;
    expected_ = stat.crc;
    if (stat.comp_method == ZIP_CM_DEFLATE) {
      if (!inflater_) inflater_ = std::make_unique<inflate_state>();
      isal_inflate_init(inflater_.get());
      inflater_->crc_flag = ISAL_DEFLATE;  // raw deflate, no wrapper or check of its own
      inflating_ = true;
      if (!in_) in_ = std::make_unique_for_overwrite<uint8_t[]>(kZipChunk);
    }
    return true;
  }

  void Close() {
    if (file_) zip_fclose(file_);
    file_ = nullptr;
    inflating_ = false;
    own_ = ended_ = inputEnded_ = streamEnded_ = stopped_ = failed_ = false;
    inflated_ = windowAt_ = windowEnd_ = 0;
    crc_ = 0;
    error_.clear();
  }

  // As zip_fread: the bytes read, 0 at the end, -1 on a failure (Error() says what), and
  // every read after a failure fails again. An unchecked read never fails.
  zip_int64_t Read(void* buffer, zip_uint64_t count) {
    if (!own_) return zip_fread(file_, buffer, count);
    if (failed_) return -1;
    if (ended_ || count == 0) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    const size_t room = static_cast<size_t>(std::min<zip_uint64_t>(count, UINT_MAX));
    size_t produced = 0;
    if (!inflating_) {
      const zip_int64_t read = zip_fread(file_, out, room);
      if (read < 0) return checked_ ? FailWith(zip_file_strerror(file_)) : End();
      produced = static_cast<size_t>(read);
      crc_ = static_cast<uint32_t>(libdeflate_crc32(crc_, out, produced));
    } else {
      while (produced < room) {
        if (windowAt_ < windowEnd_) {
          const size_t n = std::min(room - produced, windowEnd_ - windowAt_);
          std::memcpy(out + produced, window_.get() + windowAt_, n);
          windowAt_ += n;
          produced += n;
          continue;
        }
        if (streamEnded_ || stopped_) break;
        const size_t windowRoom = kInflateWindow - inflated_ % kInflateWindow;
        const bool direct = room - produced >= windowRoom;
        if (!direct && !window_)
          window_ = std::make_unique_for_overwrite<uint8_t[]>(kInflateWindow);
        uint8_t* target = direct ? out + produced : window_.get();
        const int64_t step = Inflate(target, windowRoom);
        if (step < 0) {
          failed_ = true;
          return -1;
        }
        const auto made = static_cast<size_t>(step);
        inflated_ += made;
        crc_ = static_cast<uint32_t>(libdeflate_crc32(crc_, target, made));
        if (direct) {
          produced += made;
        } else {
          windowAt_ = 0;
          windowEnd_ = made;
        }
      }
    }
    if (produced > 0) return static_cast<zip_int64_t>(produced);
    if (checked_ && crc_ != expected_) {
      zip_error_t error;
      zip_error_init_with_code(&error, ZIP_ER_CRC);
      const zip_int64_t failed = FailWith(zip_error_strerror(&error));
      zip_error_fini(&error);
      return failed;
    }
    return End();
  }

  // What the last failed read met.
  String Error() const { return own_ ? error_ : core::U16(zip_file_strerror(file_)); }

 private:
  // Inflates into `out` (up to `room` bytes, the rest of a window) until some bytes come out
  // or the stream stops: the bytes, or -1 when a checked read meets a fault (error_ says which).
  int64_t Inflate(uint8_t* out, size_t room) {
    inflate_state& z = *inflater_;
    for (;;) {
      if (z.avail_in == 0 && !inputEnded_) {
        zip_int64_t read = zip_fread(file_, in_.get(), kZipChunk);
        if (read < 0) {
          if (checked_) return Fault(zip_file_strerror(file_));
          read = 0;
        }
        inputEnded_ = read == 0;
        z.next_in = in_.get();
        z.avail_in = static_cast<uint32_t>(read);
      }
      const uint32_t inputBefore = z.avail_in;
      z.next_out = out;
      z.avail_out = static_cast<uint32_t>(room);
      const int status = isal_inflate(&z);
      const size_t made = room - z.avail_out;
      if (z.block_state == ISAL_BLOCK_FINISH) {
        streamEnded_ = true;
      } else if (status < 0) {
        // A block, symbol or distance no deflate stream has: zlib's "data error", as libzip
        // reports it; what came out before it is all an unchecked read gives.
        if (checked_) {
          zip_error_t error;
          zip_error_init(&error);
          zip_error_set(&error, ZIP_ER_ZLIB, Z_DATA_ERROR);
          Fault(zip_error_strerror(&error));
          zip_error_fini(&error);
          return -1;
        }
        stopped_ = true;
      } else if (made == 0 && (inputEnded_ || z.avail_in == inputBefore)) {
        // The stored bytes end before the stream does (or give nothing more): what came out
        // is all there is, and the CRC-32 tells the damage.
        stopped_ = true;
      }
      if (made > 0 || streamEnded_ || stopped_) return static_cast<int64_t>(made);
    }
  }

  int64_t Fault(const char* text) {
    error_ = core::U16(text);
    return -1;
  }

  zip_int64_t FailWith(const char* text) {
    failed_ = true;
    error_ = core::U16(text);
    return -1;
  }

  zip_int64_t End() {
    ended_ = true;
    return 0;
  }

  zip_file_t* file_ = nullptr;
  bool own_ = false;
  bool checked_ = true;
  std::unique_ptr<inflate_state> inflater_;  // some 85 KiB: made once, for a deflated entry
  bool inflating_ = false;
  std::unique_ptr<uint8_t[]> in_;
  std::unique_ptr<uint8_t[]> window_;  // made when a read holds less than a window's rest
  uint64_t inflated_ = 0;              // bytes inflated so far
  size_t windowAt_ = 0, windowEnd_ = 0;
  bool inputEnded_ = false;
  bool streamEnded_ = false;
  bool stopped_ = false;  // by damage
  bool ended_ = false;
  bool failed_ = false;
  uint32_t crc_ = 0;
  uint32_t expected_ = 0;
  String error_;
};

// A raw deflate stream, at the default level unless asked for the fast one, reset for each
// entry (named outside the file's anonymous namespace: the writer's deflater derives from it).
struct ZipDeflateStream {
  z_stream Z{};
  ZipDeflateStream() : ZipDeflateStream(ZipDeflateLevel::Default) {}
  explicit ZipDeflateStream(ZipDeflateLevel level) {
    const int zlibLevel = level == ZipDeflateLevel::Fast ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
    if (deflateInit2(&Z, zlibLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw ZipArchiveError(u"The ZIP entry could not be compressed");
  }
  ~ZipDeflateStream() { deflateEnd(&Z); }
  ZipDeflateStream(const ZipDeflateStream&) = delete;
  ZipDeflateStream& operator=(const ZipDeflateStream&) = delete;

  // Deflates `data`, handing each piece of output to `sink`.
  template <typename Sink>
  void Run(std::span<const uint8_t> data, Sink&& sink) {
    deflateReset(&Z);
    uint8_t out[kZipChunk];
    size_t offset = 0;
    int status = Z_OK;
    do {
      if (Z.avail_in == 0 && offset < data.size()) {
        const auto piece = static_cast<uInt>(std::min<size_t>(data.size() - offset, 1u << 30));
        Z.next_in = const_cast<Bytef*>(data.data() + offset);
        Z.avail_in = piece;
        offset += piece;
      }
      Z.next_out = out;
      Z.avail_out = static_cast<uInt>(sizeof out);
      status = deflate(&Z, offset >= data.size() ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) throw ZipArchiveError(u"The ZIP entry could not be compressed");
      const size_t produced = sizeof out - Z.avail_out;
      if (produced) sink(std::span<const uint8_t>(out, produced));
    } while (status != Z_STREAM_END);
  }
};

// Reader.

struct ZipArchiveReader::Impl {
  std::vector<uint8_t> Bytes;     // the archive, when the reader holds it
  std::span<const uint8_t> Data;  // the archive, held here or by the caller
  zip_t* Archive = nullptr;
  // The archive and the entries' budget are used by one thread at a time: an entry may be
  // read on a worker while another is extracted. An entry failing as it opens is ended with
  // the lock held, hence recursive.
  std::recursive_mutex Lock;
  // The entries extracted whole, one after another under the lock: their decoder and windows
  // are made once for the archive rather than for each entry.
  ZipFileReader Whole;
  ~Impl() {
    Whole.Close();
    if (Archive) zip_discard(Archive);
  }
};

ZipArchiveReader::ZipArchiveReader(std::vector<uint8_t> bytes, ZipReaderLimits limits)
    : impl_(std::make_unique<Impl>()), limits_(limits) {
  impl_->Bytes = std::move(bytes);
  impl_->Data = impl_->Bytes;
  OpenArchive();
}

ZipArchiveReader::ZipArchiveReader(std::span<const uint8_t> kept, ZipReaderLimits limits)
    : impl_(std::make_unique<Impl>()), limits_(limits) {
  impl_->Data = kept;
  OpenArchive();
}

void ZipArchiveReader::OpenArchive() {
  zip_error_t error;
  zip_error_init(&error);
  static const uint8_t kNothing = 0;
  const uint8_t* data = impl_->Data.empty() ? &kNothing : impl_->Data.data();
  zip_source_t* source = zip_source_buffer_create(data, impl_->Data.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    ThrowZip(u"out of memory");
  }
  impl_->Archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!impl_->Archive) {
    zip_source_free(source);
    const String message = core::U16(zip_error_strerror(&error));
    zip_error_fini(&error);
    ThrowZip(message);
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(impl_->Archive, 0);
  if (count < 0) ThrowZip(u"no central directory");
  if (static_cast<uint64_t>(count) > limits_.MaxEntries)
    ThrowZip(u"more than " + core::IntToStr(static_cast<int64_t>(limits_.MaxEntries)) +
             u" entries");
  entries_.reserve(static_cast<size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(impl_->Archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &stat) != 0)
      ThrowZip(u"entry " + core::IntToStr(i) + u" cannot be read");
    ZipEntryInfo info;
    info.Name = core::U16(stat.name ? stat.name : "");
    std::replace(info.Name.begin(), info.Name.end(), u'\\', u'/');
    info.Size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    info.CompressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    info.Crc32 = (stat.valid & ZIP_STAT_CRC) ? stat.crc : 0;
    entries_.push_back(std::move(info));
  }
}

std::unique_ptr<ZipArchiveReader> ZipArchiveReader::Open(core::Stream& stream,
                                                         ZipReaderLimits limits) {
  return std::make_unique<ZipArchiveReader>(stream.ReadToEnd(), limits);
}

std::unique_ptr<ZipArchiveReader> ZipArchiveReader::OpenInPlace(core::Stream& stream,
                                                                ZipReaderLimits limits) {
  // Only a plain memory stream's bytes are what reading it gives; a stream derived from one
  // may read from elsewhere, so it is read.
  if (typeid(stream) != typeid(core::MemoryStream)) return Open(stream, limits);
  auto* memory = static_cast<core::MemoryStream*>(&stream);
  const std::vector<uint8_t>& bytes = memory->Data();
  const auto position = static_cast<size_t>(
      std::clamp<int64_t>(memory->Position(), 0, static_cast<int64_t>(bytes.size())));
  std::unique_ptr<ZipArchiveReader> reader(new ZipArchiveReader(
      std::span<const uint8_t>(bytes.data() + position, bytes.size() - position), limits));
  // Left where a read to the end leaves it, as after Open.
  memory->Seek(0, core::SeekOrigin::End);
  return reader;
}

ZipArchiveReader::~ZipArchiveReader() = default;

int32_t ZipArchiveReader::Find(StringView name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Name == name) return static_cast<int32_t>(i);
  return -1;
}

bool ZipArchiveReader::WithinBounds(const ZipEntryInfo& entry) const {
  return (entry.Size <= limits_.RatioFloor ||
          entry.Size / std::max<uint64_t>(entry.CompressedSize, 1) <= limits_.MaxRatio) &&
         entry.Size <= limits_.MaxTotalSize - std::min(extracted_, limits_.MaxTotalSize);
}

void ZipArchiveReader::CheckBounds(const ZipEntryInfo& entry) const {
  if (entry.Size > limits_.RatioFloor &&
      entry.Size / std::max<uint64_t>(entry.CompressedSize, 1) > limits_.MaxRatio)
    ThrowZip(u"entry \"" + entry.Name + u"\" is compressed more than a document can be");
  if (entry.Size > limits_.MaxTotalSize - std::min(extracted_, limits_.MaxTotalSize))
    ThrowZip(u"the entries are larger than " +
             core::IntToStr(static_cast<int64_t>(limits_.MaxTotalSize)) + u" bytes together");
}

// Inflates the entry within the bounds: `buffer(want)` gives room for up to `want` more
// bytes, `commit(data, read)` takes the bytes read into it.
template <typename Buffer, typename Commit>
void ZipArchiveReader::Inflate(int32_t index, Buffer&& buffer, Commit&& commit) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size())
    throw core::ArgumentOutOfRangeException(u"index");
  const ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
  CheckBounds(entry);
  ZipFileReader& file = impl_->Whole;
  if (!file.Open(impl_->Archive, static_cast<zip_uint64_t>(index)))
    ThrowZip(u"entry \"" + entry.Name + u"\" cannot be opened: " +
             core::U16(zip_strerror(impl_->Archive)));
  uint64_t total = 0;
  for (;;) {
    // Never more than one byte past the declared size: that byte proves the size a lie.
    const uint64_t want = std::min<uint64_t>(kInflateWindow, entry.Size + 1 - total);
    uint8_t* data = buffer(static_cast<size_t>(want));
    const zip_int64_t read = file.Read(data, want);
    if (read < 0) ThrowZip(u"entry \"" + entry.Name + u"\" is damaged: " + file.Error());
    if (read == 0) break;
    total += static_cast<uint64_t>(read);
    if (total > entry.Size)
      ThrowZip(u"entry \"" + entry.Name + u"\" holds more than its declared size");
    commit(data, static_cast<size_t>(read));
  }
  file.Close();
  if (total != entry.Size) ThrowZip(u"entry \"" + entry.Name + u"\" is shorter than declared");
  extracted_ += total;
}

void ZipArchiveReader::ExtractTo(int32_t index, core::Stream& target) {
  std::lock_guard lock(impl_->Lock);
  std::vector<uint8_t> chunk(kInflateWindow);
  Inflate(
      index, [&chunk](size_t) { return chunk.data(); },
      [&target](const uint8_t* data, size_t read) {
        target.WriteBuffer(data, static_cast<int64_t>(read));
      });
}

// The entry read to its end through OpenEntry, so that whole and piecewise reads of a damaged
// entry give the same bytes and the same damage.
std::vector<uint8_t> ZipArchiveReader::ExtractTolerant(int32_t index, String& damage) {
  damage.clear();
  std::unique_ptr<ZipEntryReader> entry = OpenEntry(index, true);
  std::vector<uint8_t> out;
  // The declared size, within the bounds OpenEntry checked, reserved as Extract reserves it.
  out.reserve(static_cast<size_t>(entry->DeclaredSize()) + 1);
  AdviseHugePages(out.data(), out.capacity());
  size_t used = 0;
  for (;;) {
    out.resize(used + kInflateWindow);
    const size_t read = entry->Read(out.data() + used, kInflateWindow);
    if (read == 0) break;
    used += read;
  }
  out.resize(used);
  damage = entry->Damage();
  return out;
}

std::vector<uint8_t> ZipArchiveReader::Extract(int32_t index) {
  std::lock_guard lock(impl_->Lock);
  std::vector<uint8_t> out;
  // A declared size within the limits Inflate holds it to is reserved at once, with a byte
  // more for a reader that ends the bytes with a terminator, so a large entry is copied
  // neither as it grows nor after.
  if (index >= 0 && static_cast<size_t>(index) < entries_.size()) {
    const ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
    if (WithinBounds(entry)) {
      out.reserve(static_cast<size_t>(entry.Size) + 1);
      AdviseHugePages(out.data(), out.capacity());
    }
  }
  // Inflated straight into the result; what a read leaves unused is cut off again.
  size_t used = 0;
  Inflate(
      index,
      [&](size_t want) {
        out.resize(used + want);
        return out.data() + used;
      },
      [&](const uint8_t*, size_t read) { used += read; });
  out.resize(used);
  return out;
}

// ---- Entry read in pieces ----------------------------------------------------------------

struct ZipEntryReader::State {
  ZipArchiveReader* Owner = nullptr;
  int32_t Index = 0;
  bool Tolerant = false;
  enum class Phase { Zip, Raw, Done, Failed } Phase = Phase::Zip;
  String Error;  // thrown by every read once Failed
  ZipFileReader File;
  uint64_t Delivered = 0;  // bytes given to the caller
  // What this entry adds to the owner's total: its declared size until it ends, then what
  // it gave.
  uint64_t Counted = 0;
  bool Settled = false;
  // A stored entry's bytes as read after damage (then pending, the bytes already delivered
  // passed over).
  std::vector<uint8_t> Raw;
  bool Stored = false;
  ZipFileReader RawFile;  // the deflated bytes inflated again, unchecked
  bool Inflating = false;
  uint64_t Produced = 0;  // bytes the stored ones gave so far
  uint64_t Limit = 0;
  std::vector<uint8_t> Pending;  // produced, not yet delivered
  size_t PendingAt = 0;
  ~State() {
    Close();
    // An entry left before its end counts what it delivered.
    if (!Settled) Count(Delivered);
  }
  void Close() {
    File.Close();
    RawFile.Close();
    Inflating = false;
  }
  void Count(uint64_t bytes) {
    Owner->extracted_ = Owner->extracted_ - Counted + bytes;
    Counted = bytes;
  }
  // What is left of the owner's total for this entry, beside the other entries.
  uint64_t Room() const {
    const uint64_t others = Owner->extracted_ - Counted;
    return Owner->limits_.MaxTotalSize - std::min(others, Owner->limits_.MaxTotalSize);
  }
  const ZipEntryInfo& Entry() const { return Owner->entries_[static_cast<size_t>(Index)]; }
};

ZipEntryReader::ZipEntryReader(std::unique_ptr<State> state) : state_(std::move(state)) {}

ZipEntryReader::~ZipEntryReader() {
  std::lock_guard lock(state_->Owner->impl_->Lock);
  state_.reset();
}

uint64_t ZipEntryReader::DeclaredSize() const {
  return state_->Entry().Size;
}

std::unique_ptr<ZipEntryReader> ZipArchiveReader::OpenEntry(int32_t index, bool tolerant) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size())
    throw core::ArgumentOutOfRangeException(u"index");
  std::lock_guard lock(impl_->Lock);
  const ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
  // The declared sizes past the bounds are refused at once, tolerant or not.
  CheckBounds(entry);
  auto state = std::make_unique<ZipEntryReader::State>();
  state->Owner = this;
  state->Index = index;
  state->Tolerant = tolerant;
  std::unique_ptr<ZipEntryReader> reader(new ZipEntryReader(std::move(state)));
  ZipEntryReader::State& s = *reader->state_;
  s.Count(entry.Size);
  if (!s.File.Open(impl_->Archive, static_cast<zip_uint64_t>(index)))
    reader->Fail(u"entry \"" + entry.Name + u"\" cannot be opened: " +
                 core::U16(zip_strerror(impl_->Archive)));
  return reader;
}

void ZipEntryReader::Fail(const String& message) {
  State& s = *state_;
  s.Close();
  if (!s.Tolerant) Refuse(ZipMessage(message));
  damage_ = ZipMessage(message);
  StartRaw();
}

void ZipEntryReader::Refuse(const String& message) {
  State& s = *state_;
  s.Close();
  s.Phase = State::Phase::Failed;
  s.Error = message;
  s.Count(s.Delivered);
  s.Settled = true;
  throw ZipArchiveError(message);
}

// The stored bytes taken as ExtractTolerant takes them.
void ZipEntryReader::StartRaw() {
  State& s = *state_;
  ZipArchiveReader& owner = *s.Owner;
  const auto index = static_cast<zip_uint64_t>(s.Index);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(owner.impl_->Archive, index, 0, &stat) != 0 || !ZipMethodReadHere(stat))
    Refuse(damage_);
  zip_file_t* file = zip_fopen_index(owner.impl_->Archive, index, ZIP_FL_COMPRESSED);
  if (!file) Refuse(damage_);
  s.Stored = stat.comp_method == ZIP_CM_STORE;
  uint8_t chunk[kZipChunk];
  // The stored bytes lie inside the archive: its size bounds them. Only a stored entry keeps
  // them (they are its data); of a deflated one only their count is wanted.
  uint64_t size = 0;
  for (zip_int64_t read;
       (read = zip_fread(file, chunk, sizeof chunk)) > 0 && size <= owner.impl_->Data.size();) {
    size += static_cast<uint64_t>(read);
    if (s.Stored) s.Raw.insert(s.Raw.end(), chunk, chunk + read);
  }
  zip_fclose(file);
  s.Limit = std::min<uint64_t>(
      s.Room(), std::max<uint64_t>(owner.limits_.RatioFloor, size * owner.limits_.MaxRatio));
  s.Phase = State::Phase::Raw;
  if (s.Stored) {
    if (s.Raw.size() > s.Limit)
      Refuse(ZipMessage(u"entry \"" + s.Entry().Name +
                        u"\" is compressed more than a document can be"));
    s.Produced = s.Raw.size();
    if (s.Produced > s.Counted) s.Count(s.Produced);
    s.Pending = std::move(s.Raw);
    s.PendingAt = static_cast<size_t>(std::min<uint64_t>(s.Delivered, s.Pending.size()));
    return;
  }
  // The stored bytes inflate again as the entry's first read met them.
  if (!s.RawFile.Open(owner.impl_->Archive, index, false)) Refuse(damage_);
  s.Inflating = true;
}

size_t ZipEntryReader::ReadRaw(uint8_t* buffer, size_t count) {
  State& s = *state_;
  while (s.PendingAt >= s.Pending.size() && s.Inflating) {
    s.Pending.resize(kInflateWindow);
    s.PendingAt = 0;
    const auto produced = static_cast<size_t>(
        std::max<zip_int64_t>(s.RawFile.Read(s.Pending.data(), kInflateWindow), 0));
    s.Pending.resize(produced);
    // What comes before the bytes already delivered is passed over.
    const uint64_t before = s.Produced;
    s.Produced += produced;
    if (s.Produced > s.Limit)
      Refuse(ZipMessage(u"entry \"" + s.Entry().Name +
                        u"\" is compressed more than a document can be"));
    if (s.Produced > s.Counted) s.Count(s.Produced);
    if (s.Delivered > before)
      s.PendingAt = static_cast<size_t>(std::min<uint64_t>(s.Delivered - before, produced));
    // The end of the data, a fault in it, or nothing more coming out.
    if (produced == 0) {
      s.RawFile.Close();
      s.Inflating = false;
    }
  }
  const size_t n = std::min(count, s.Pending.size() - s.PendingAt);
  if (n == 0) {
    s.Count(s.Produced);
    s.Settled = true;
    s.Phase = State::Phase::Done;
    return 0;
  }
  std::memcpy(buffer, s.Pending.data() + s.PendingAt, n);
  s.PendingAt += n;
  s.Delivered += n;
  return n;
}

size_t ZipEntryReader::Read(uint8_t* buffer, size_t count) {
  State& s = *state_;
  if (count == 0) return 0;
  std::lock_guard lock(s.Owner->impl_->Lock);
  if (s.Phase == State::Phase::Raw) return ReadRaw(buffer, count);
  if (s.Phase == State::Phase::Done) return 0;
  if (s.Phase == State::Phase::Failed) throw ZipArchiveError(s.Error);
  const ZipEntryInfo& entry = s.Entry();
  // Never more than one byte past the declared size: that byte proves the size a lie.
  const uint64_t want = std::min<uint64_t>(count, entry.Size + 1 - s.Delivered);
  const zip_int64_t read = s.File.Read(buffer, want);
  if (read < 0) {
    Fail(u"entry \"" + entry.Name + u"\" is damaged: " + s.File.Error());
    return ReadRaw(buffer, count);
  }
  if (read == 0) {
    if (s.Delivered != entry.Size) {
      Fail(u"entry \"" + entry.Name + u"\" is shorter than declared");
      return ReadRaw(buffer, count);
    }
    s.Close();
    s.Count(s.Delivered);
    s.Settled = true;
    s.Phase = State::Phase::Done;
    return 0;
  }
  if (s.Delivered + static_cast<uint64_t>(read) > entry.Size) {
    Fail(u"entry \"" + entry.Name + u"\" holds more than its declared size");
    return ReadRaw(buffer, count);
  }
  s.Delivered += static_cast<uint64_t>(read);
  return static_cast<size_t>(read);
}

// Writer.

std::vector<uint8_t> ZipDeflate(std::span<const uint8_t> data, uint32_t& crc32) {
  crc32 = ZipCrc(data);
  std::vector<uint8_t> out;
  ZipDeflateStream stream;
  stream.Run(data, [&out](std::span<const uint8_t> piece) {
    out.insert(out.end(), piece.begin(), piece.end());
  });
  return out;
}

struct ZipArchiveWriter::Deflater : ZipDeflateStream {};

// ---- Deflating stream -------------------------------------------------------------------

struct ZipDeflatingStream::State : ZipDeflateStream {
  using ZipDeflateStream::ZipDeflateStream;
  static constexpr size_t kBlock = 1u << 20;
  bool Background = false;
  std::vector<uint8_t> Filling, Deflating;  // the block being written, the one on the worker
  std::future<void> Worker;
  // Waits for the block on the worker; its failure is thrown here, and on every later wait
  // (the deflated bytes miss that block).
  void Wait() {
    if (Worker.valid()) {
      try {
        Worker.get();
      } catch (...) {
        Error = std::current_exception();
      }
    }
    if (Error) std::rethrow_exception(Error);
  }
  std::exception_ptr Error;
};

ZipDeflatingStream::ZipDeflatingStream() : ZipDeflatingStream(false) {}

ZipDeflatingStream::ZipDeflatingStream(bool inBackground, ZipDeflateLevel level)
    : state_(std::make_unique<State>(level)) {
  out_.reserve(1u << 20);
  state_->Background = inBackground;
  if (inBackground) state_->Filling.reserve(State::kBlock);
}

ZipDeflatingStream::~ZipDeflatingStream() {
  if (state_->Worker.valid()) state_->Worker.wait();
}

int64_t ZipDeflatingStream::Read(void*, int64_t) {
  throw core::IOException(u"The deflating stream cannot be read");
}

int64_t ZipDeflatingStream::Seek(int64_t offset, core::SeekOrigin origin) {
  if (offset == 0 && origin != core::SeekOrigin::Begin) return static_cast<int64_t>(size_);
  throw core::IOException(u"The deflating stream cannot seek");
}

void ZipDeflatingStream::Deflate(const uint8_t* data, size_t count, bool finish) {
  z_stream& z = state_->Z;
  if (count > 0) crc_ = static_cast<uint32_t>(crc32_z(crc_, data, count));
  uint8_t out[kZipChunk];
  size_t given = 0;
  int status = Z_OK;
  for (;;) {
    if (z.avail_in == 0 && given < count) {
      // Pieces below 4 GiB, as zlib counts them.
      const auto piece = static_cast<uInt>(std::min<size_t>(count - given, 1u << 30));
      z.next_in = const_cast<Bytef*>(data + given);
      z.avail_in = piece;
      given += piece;
    }
    const bool last = finish && given == count;
    if (z.avail_in == 0 && (!last || status == Z_STREAM_END)) break;
    z.next_out = out;
    z.avail_out = static_cast<uInt>(sizeof out);
    status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    if (status == Z_STREAM_ERROR) throw ZipArchiveError(u"The ZIP entry could not be compressed");
    out_.insert(out_.end(), out, out + (sizeof out - z.avail_out));
  }
}

int64_t ZipDeflatingStream::Write(const void* buffer, int64_t count) {
  if (finished_) throw core::IOException(u"The deflating stream is finished");
  if (count <= 0) return 0;
  const auto* data = static_cast<const uint8_t*>(buffer);
  size_ += static_cast<uint64_t>(count);
  State& s = *state_;
  if (!s.Background) {
    Deflate(data, static_cast<size_t>(count), false);
    return count;
  }
  s.Filling.insert(s.Filling.end(), data, data + count);
  if (s.Filling.size() >= State::kBlock) {
    s.Wait();
    std::swap(s.Filling, s.Deflating);
    s.Filling.clear();
    try {
      s.Worker = std::async(std::launch::async, [this] {
        Deflate(state_->Deflating.data(), state_->Deflating.size(), false);
      });
    } catch (const std::system_error&) {
      Deflate(s.Deflating.data(), s.Deflating.size(), false);  // no thread to be had
    }
  }
  return count;
}

void ZipDeflatingStream::Finish() {
  if (finished_) return;
  State& s = *state_;
  s.Wait();
  finished_ = true;
  Deflate(s.Filling.data(), s.Filling.size(), true);
  s.Filling = std::vector<uint8_t>();
  s.Deflating = std::vector<uint8_t>();
}

struct ZipArchiveWriter::Record {
  std::string Name;
  uint64_t Offset = 0;
  uint64_t Size = 0;
  uint64_t CompressedSize = 0;
  uint32_t Crc32 = 0;
  uint16_t Date = 0, Time = 0;
  uint16_t Method = 8;  // deflated; 0 stored
  bool LocalZip64 = false;
};

ZipArchiveWriter::ZipArchiveWriter(core::Stream& target) : target_(target) {
  ZipCurrentDosDateTime(dosDate_, dosTime_);
  base_ = target_.Position();
}

ZipArchiveWriter::~ZipArchiveWriter() = default;

void ZipArchiveWriter::SetDosDateTime(uint16_t date, uint16_t time) {
  dosDate_ = date;
  dosTime_ = time;
}

void ZipArchiveWriter::WriteLocalHeader(Record& record) {
  if (closed_) throw core::InvalidOperationException(u"The ZIP archive is closed");
  if (record.Name.empty() || record.Name.size() > 0xFFFF)
    throw core::ArgumentException(u"Invalid ZIP entry name");
  record.Offset = static_cast<uint64_t>(target_.Position() - base_);
  record.Date = dosDate_;
  record.Time = dosTime_;
  record.LocalZip64 = record.Size >= kZip32Max;
  std::vector<uint8_t> out;
  ZipPut32(out, 0x04034B50);
  ZipPut16(out, record.LocalZip64 ? 45 : 20);
  ZipPut16(out, ZipIsAscii(record.Name) ? 0 : 0x800);
  ZipPut16(out, record.Method);
  ZipPut16(out, record.Time);
  ZipPut16(out, record.Date);
  ZipPut32(out, record.Crc32);
  ZipPut32(out, record.LocalZip64 ? kZip32Max : static_cast<uint32_t>(record.CompressedSize));
  ZipPut32(out, record.LocalZip64 ? kZip32Max : static_cast<uint32_t>(record.Size));
  ZipPut16(out, static_cast<uint32_t>(record.Name.size()));
  ZipPut16(out, record.LocalZip64 ? 20 : 0);
  out.insert(out.end(), record.Name.begin(), record.Name.end());
  if (record.LocalZip64) {
    ZipPut16(out, 1);
    ZipPut16(out, 16);
    ZipPut64(out, record.Size);
    ZipPut64(out, record.CompressedSize);
  }
  target_.WriteBytes(out);
}

void ZipArchiveWriter::PatchLocalHeader(const Record& record) {
  const int64_t end = target_.Position();
  std::vector<uint8_t> sizes;
  ZipPut32(sizes, record.Crc32);
  ZipPut32(sizes, record.LocalZip64 ? kZip32Max : static_cast<uint32_t>(record.CompressedSize));
  target_.SetPosition(base_ + static_cast<int64_t>(record.Offset) + 14);
  target_.WriteBytes(sizes);
  if (record.LocalZip64) {
    std::vector<uint8_t> extra;
    ZipPut64(extra, record.Size);
    ZipPut64(extra, record.CompressedSize);
    target_.SetPosition(base_ + static_cast<int64_t>(record.Offset) + 30 +
                        static_cast<int64_t>(record.Name.size()) + 4);
    target_.WriteBytes(extra);
  }
  target_.SetPosition(end);
}

void ZipArchiveWriter::AddEntry(StringView name, std::span<const uint8_t> data) {
  Record record;
  record.Name = ZipNameBytes(name);
  record.Size = data.size();
  record.Crc32 = ZipCrc(data);
  WriteLocalHeader(record);
  const int64_t start = target_.Position();
  if (!deflater_) deflater_ = std::make_unique<Deflater>();
  deflater_->Run(data, [this](std::span<const uint8_t> piece) { target_.WriteBytes(piece); });
  record.CompressedSize = static_cast<uint64_t>(target_.Position() - start);
  PatchLocalHeader(record);
  records_.push_back(std::move(record));
}

void ZipArchiveWriter::AddDeflatedEntry(StringView name, std::span<const uint8_t> deflated,
                                        uint32_t crc32, uint64_t size) {
  Record record;
  record.Name = ZipNameBytes(name);
  record.Size = size;
  record.CompressedSize = deflated.size();
  record.Crc32 = crc32;
  WriteLocalHeader(record);
  target_.WriteBytes(deflated);
  records_.push_back(std::move(record));
}

void ZipArchiveWriter::AddStoredEntry(StringView name, std::span<const uint8_t> data) {
  Record record;
  record.Name = ZipNameBytes(name);
  record.Size = data.size();
  record.CompressedSize = data.size();
  record.Crc32 = ZipCrc(data);
  record.Method = 0;
  WriteLocalHeader(record);
  target_.WriteBytes(data);
  records_.push_back(std::move(record));
}

void ZipArchiveWriter::Close() {
  if (closed_) return;
  closed_ = true;
  const uint64_t directoryOffset = static_cast<uint64_t>(target_.Position() - base_);
  std::vector<uint8_t> out;
  bool zip64 = records_.size() >= 0xFFFF || directoryOffset >= kZip32Max;
  for (const Record& r : records_) {
    std::vector<uint8_t> extra;
    if (r.Size >= kZip32Max) ZipPut64(extra, r.Size);
    if (r.CompressedSize >= kZip32Max) ZipPut64(extra, r.CompressedSize);
    if (r.Offset >= kZip32Max) ZipPut64(extra, r.Offset);
    const bool needs64 = !extra.empty();
    zip64 = zip64 || needs64;
    ZipPut32(out, 0x02014B50);
    ZipPut16(out, needs64 ? 45 : 20);
    ZipPut16(out, needs64 || r.LocalZip64 ? 45 : 20);
    ZipPut16(out, ZipIsAscii(r.Name) ? 0 : 0x800);
    ZipPut16(out, r.Method);
    ZipPut16(out, r.Time);
    ZipPut16(out, r.Date);
    ZipPut32(out, r.Crc32);
    ZipPut32(out,
             r.CompressedSize >= kZip32Max ? kZip32Max : static_cast<uint32_t>(r.CompressedSize));
    ZipPut32(out, r.Size >= kZip32Max ? kZip32Max : static_cast<uint32_t>(r.Size));
    ZipPut16(out, static_cast<uint32_t>(r.Name.size()));
    ZipPut16(out, needs64 ? static_cast<uint32_t>(extra.size() + 4) : 0);
    ZipPut16(out, 0);  // comment
    ZipPut16(out, 0);  // disk
    ZipPut16(out, 0);  // internal attributes
    ZipPut32(out, 0);  // external attributes
    ZipPut32(out, r.Offset >= kZip32Max ? kZip32Max : static_cast<uint32_t>(r.Offset));
    out.insert(out.end(), r.Name.begin(), r.Name.end());
    if (needs64) {
      ZipPut16(out, 1);
      ZipPut16(out, static_cast<uint32_t>(extra.size()));
      out.insert(out.end(), extra.begin(), extra.end());
    }
    if (out.size() >= kZipChunk) {
      target_.WriteBytes(out);
      out.clear();
    }
  }
  target_.WriteBytes(out);
  out.clear();
  const uint64_t directoryEnd = static_cast<uint64_t>(target_.Position() - base_);
  const uint64_t directorySize = directoryEnd - directoryOffset;
  zip64 = zip64 || directorySize >= kZip32Max;
  const uint64_t count = records_.size();
  if (zip64) {
    ZipPut32(out, 0x06064B50);
    ZipPut64(out, 44);
    ZipPut16(out, 45);
    ZipPut16(out, 45);
    ZipPut32(out, 0);
    ZipPut32(out, 0);
    ZipPut64(out, count);
    ZipPut64(out, count);
    ZipPut64(out, directorySize);
    ZipPut64(out, directoryOffset);
    ZipPut32(out, 0x07064B50);
    ZipPut32(out, 0);
    ZipPut64(out, directoryEnd);
    ZipPut32(out, 1);
  }
  ZipPut32(out, 0x06054B50);
  ZipPut16(out, 0);
  ZipPut16(out, 0);
  ZipPut16(out, count >= 0xFFFF || zip64 ? 0xFFFF : static_cast<uint32_t>(count));
  ZipPut16(out, count >= 0xFFFF || zip64 ? 0xFFFF : static_cast<uint32_t>(count));
  ZipPut32(out, zip64 ? kZip32Max : static_cast<uint32_t>(directorySize));
  ZipPut32(out, zip64 ? kZip32Max : static_cast<uint32_t>(directoryOffset));
  ZipPut16(out, 0);
  target_.WriteBytes(out);
}

}  // namespace qv::platform::storage
