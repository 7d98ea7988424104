// ZIP archives: entries in the order written, both ways of adding, names with '\', the
// bounds against bombs and lying sizes, broken directories, entries read in pieces as they
// extract whole, and Python's zipfile reading what we write (a Zip64 archive too).
#include "platform/storage/zip_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/storage/read_ahead.h"

#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::storage {
namespace {

std::vector<uint8_t> ZipText(const std::string& text) {
  return {text.begin(), text.end()};
}

std::vector<uint8_t> WriteArchive(
    const std::vector<std::pair<core::String, std::vector<uint8_t>>>& entries,
    bool predeflate = false) {
  core::MemoryStream out;
  ZipArchiveWriter writer(out);
  for (const auto& [name, data] : entries) {
    if (predeflate) {
      uint32_t crc = 0;
      const std::vector<uint8_t> deflated = ZipDeflate(data, crc);
      writer.AddDeflatedEntry(name, deflated, crc, data.size());
    } else {
      writer.AddEntry(name, data);
    }
  }
  writer.Close();
  return out.Data();
}

TEST(ZipArchive, EntriesKeepTheirOrderBothWaysOfAdding) {
  const std::vector<std::pair<core::String, std::vector<uint8_t>>> entries = {
      {u"[Content_Types].xml", ZipText("<Types/>")},
      {u"word/document.xml", ZipText(std::string(100000, 'w') + "end")},
      {u"docProps/ü.xml", ZipText("x")},
      {u"empty", {}},
      {u"word\\media\\image1.png", ZipText("png")},
  };
  for (const bool predeflate : {false, true}) {
    ZipArchiveReader reader(WriteArchive(entries, predeflate));
    ASSERT_EQ(reader.Entries().size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      core::String expected = entries[i].first;
      std::replace(expected.begin(), expected.end(), u'\\', u'/');
      EXPECT_EQ(reader.Entries()[i].Name, expected);
      EXPECT_EQ(reader.Extract(static_cast<int32_t>(i)), entries[i].second) << i;
    }
    EXPECT_EQ(reader.Find(u"word/media/image1.png"), 4);
    EXPECT_EQ(reader.Find(u"WORD/document.xml"), -1);
    EXPECT_LT(reader.Entries()[1].CompressedSize, 1000u);
  }
}

// Several MiB written in uneven pieces, deflated on the caller's thread and in the
// background: the same bytes and CRC as ZipDeflate of the whole, which read back. Also the
// stress case of the worker thread (a block on the worker while the next is filled).
TEST(ZipArchive, DeflatingInTheBackgroundGivesTheSameBytes) {
  std::vector<uint8_t> data;
  uint32_t seed = 7;
  while (data.size() < 5u * 1024 * 1024 + 333) {
    seed = seed * 1103515245u + 12345u;
    const std::string row = "<row r=\"" + std::to_string(data.size()) + "\"><v>" +
                            std::to_string(seed % 100000) + "</v></row>";
    data.insert(data.end(), row.begin(), row.end());
  }
  uint32_t wholeCrc = 0;
  const std::vector<uint8_t> whole = ZipDeflate(data, wholeCrc);
  for (const bool background : {false, true}) {
    ZipDeflatingStream stream(background);
    for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 7 % 300007 + 1)
      stream.Write(data.data() + at, static_cast<int64_t>(std::min(piece, data.size() - at)));
    EXPECT_EQ(stream.Seek(0, core::SeekOrigin::Current), static_cast<int64_t>(data.size()));
    stream.Finish();
    EXPECT_EQ(stream.Crc32(), wholeCrc) << background;
    EXPECT_EQ(stream.Deflated(), whole) << background;
    EXPECT_THROW(stream.Write("x", 1), core::IOException);
  }
  // An empty entry, and a stream dropped while a block is on the worker.
  ZipDeflatingStream empty(true);
  empty.Finish();
  uint32_t emptyCrc = 1;
  EXPECT_EQ(empty.Deflated(), ZipDeflate({}, emptyCrc));
  EXPECT_EQ(empty.Crc32(), emptyCrc);
  {
    ZipDeflatingStream dropped(true);
    dropped.Write(data.data(), static_cast<int64_t>(data.size()));
  }
  core::MemoryStream out;
  ZipArchiveWriter writer(out);
  ZipDeflatingStream part(true);
  part.Write(data.data(), static_cast<int64_t>(data.size()));
  part.Finish();
  writer.AddDeflatedEntry(u"big.xml", part.Deflated(), part.Crc32(), part.UncompressedSize());
  writer.Close();
  ZipArchiveReader reader(out.Data());
  EXPECT_EQ(reader.Extract(0), data);
}

// The fast level: bytes of their own, the same on the caller's thread and on the worker,
// that read back as the data.
TEST(ZipArchive, DeflatingAtTheFastLevelReadsBackTheSame) {
  std::vector<uint8_t> data;
  for (int row = 0; data.size() < 3u * 1024 * 1024; ++row) {
    const std::string text = "<c r=\"A" + std::to_string(row) + "\"><v>" +
                             std::to_string(row * 7919 % 100003) + "</v></c>";
    data.insert(data.end(), text.begin(), text.end());
  }
  uint32_t crc = 0;
  const std::vector<uint8_t> atDefault = ZipDeflate(data, crc);
  std::vector<uint8_t> fast[2];
  core::MemoryStream out;
  ZipArchiveWriter writer(out);
  for (const bool background : {false, true}) {
    ZipDeflatingStream stream(background, ZipDeflateLevel::Fast);
    for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 5 % 200003 + 1)
      stream.Write(data.data() + at, static_cast<int64_t>(std::min(piece, data.size() - at)));
    stream.Finish();
    EXPECT_EQ(stream.Crc32(), crc) << background;
    fast[background] = stream.TakeDeflated();
    writer.AddDeflatedEntry(background ? u"worker.xml" : u"caller.xml", fast[background], crc,
                            data.size());
  }
  writer.Close();
  EXPECT_EQ(fast[0], fast[1]);
  EXPECT_NE(fast[0], atDefault);
  ZipArchiveReader reader(out.Data());
  EXPECT_EQ(reader.Extract(0), data);
  EXPECT_EQ(reader.Extract(1), data);
}

TEST(ZipArchive, BoundsAgainstBombsAndLyingSizes) {
  const std::vector<uint8_t> zeros(2 << 20, 0);
  const std::vector<uint8_t> bomb = WriteArchive({{u"a", zeros}, {u"b", ZipText("tiny")}});
  {
    ZipReaderLimits limits;
    limits.MaxRatio = 100;
    ZipArchiveReader reader(bomb, limits);
    EXPECT_THROW(reader.Extract(0), ZipArchiveError);
    EXPECT_EQ(reader.Extract(1), ZipText("tiny"));
  }
  {
    ZipReaderLimits limits;
    limits.MaxTotalSize = 3 << 20;
    limits.MaxRatio = 1 << 20;
    ZipArchiveReader reader(WriteArchive({{u"a", zeros}, {u"b", zeros}}), limits);
    EXPECT_EQ(reader.Extract(0).size(), zeros.size());
    EXPECT_THROW(reader.Extract(1), ZipArchiveError);
  }
  {
    ZipReaderLimits limits;
    limits.MaxEntries = 2;
    EXPECT_THROW(ZipArchiveReader(WriteArchive({{u"a", {}}, {u"b", {}}, {u"c", {}}}), limits),
                 ZipArchiveError);
  }
  // Sizes in both headers claimed smaller or larger than the data.
  const std::vector<uint8_t> data = ZipText(std::string(5000, 'q'));
  const std::vector<uint8_t> good = WriteArchive({{u"entry", data}});
  for (const uint32_t claimed : {100u, 4999u, 5001u, 900000u}) {
    std::vector<uint8_t> bytes = good;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
      uint32_t signature = 0;
      std::memcpy(&signature, &bytes[i], 4);
      if (signature == 0x04034B50) std::memcpy(&bytes[i + 22], &claimed, 4);
      if (signature == 0x02014B50) std::memcpy(&bytes[i + 24], &claimed, 4);
    }
    ZipArchiveReader reader(bytes);
    EXPECT_EQ(reader.Entries()[0].Size, claimed);
    EXPECT_THROW(reader.Extract(0), ZipArchiveError) << claimed;
    // A tolerant read takes what inflates, and says what was wrong.
    String damage;
    EXPECT_EQ(reader.ExtractTolerant(0, damage), data) << claimed;
    EXPECT_FALSE(damage.empty());
  }
  // A wrong CRC-32 likewise; a sound entry reads with no damage; bombs stay refused.
  std::vector<uint8_t> spoilt = good;
  for (size_t i = 0; i + 4 <= spoilt.size(); ++i) {
    uint32_t signature = 0;
    std::memcpy(&signature, &spoilt[i], 4);
    if (signature == 0x04034B50) spoilt[i + 14] ^= 0xFF;
    if (signature == 0x02014B50) spoilt[i + 16] ^= 0xFF;
  }
  ZipArchiveReader reader(spoilt);
  EXPECT_THROW(reader.Extract(0), ZipArchiveError);
  String damage;
  EXPECT_EQ(reader.ExtractTolerant(0, damage), data);
  EXPECT_FALSE(damage.empty());
  ZipArchiveReader sound(good);
  EXPECT_EQ(sound.ExtractTolerant(0, damage), data);
  EXPECT_TRUE(damage.empty());
  ZipReaderLimits limits;
  limits.MaxRatio = 100;
  ZipArchiveReader bombs(bomb, limits);
  EXPECT_THROW(bombs.ExtractTolerant(0, damage), ZipArchiveError);
}

// An entry's bytes, damage and failure, extracted whole or read in pieces.
struct ZipEntryOutcome {
  bool Threw = false;
  std::vector<uint8_t> Bytes;
  String Damage;
  String Error;
  bool operator==(const ZipEntryOutcome&) const = default;
};

ZipEntryOutcome ZipWhole(ZipArchiveReader& reader, bool tolerant) {
  ZipEntryOutcome outcome;
  try {
    outcome.Bytes = tolerant ? reader.ExtractTolerant(0, outcome.Damage) : reader.Extract(0);
  } catch (const ZipArchiveError& e) {
    outcome = {true, {}, {}, e.Message()};
  }
  return outcome;
}

// The entry `open` gives (a ZipEntryReader or ZipEntrySource) read `piece` bytes at a time. A
// read after a refused one is refused again, with the same error; the damage the entry then
// reports goes to `refusedDamage`.
template <class Open>
ZipEntryOutcome ReadEntryInPieces(Open open, size_t piece, String* refusedDamage) {
  ZipEntryOutcome outcome;
  decltype(open()) entry;
  std::vector<uint8_t> buffer(piece);
  try {
    entry = open();
    for (size_t n; (n = entry->Read(buffer.data(), piece)) > 0;)
      outcome.Bytes.insert(outcome.Bytes.end(), buffer.begin(), buffer.begin() + n);
    outcome.Damage = entry->Damage();
  } catch (const ZipArchiveError& e) {
    outcome = {true, {}, {}, e.Message()};
    if (entry && refusedDamage) *refusedDamage = entry->Damage();
    if (entry) {
      try {
        entry->Read(buffer.data(), piece);
        ADD_FAILURE() << "a read after a refused read gave no error";
      } catch (const ZipArchiveError& again) {
        EXPECT_EQ(again.Message(), e.Message());
      }
    }
  }
  return outcome;
}

ZipEntryOutcome ZipInPieces(ZipArchiveReader& reader, bool tolerant, size_t piece,
                            String* refusedDamage = nullptr) {
  return ReadEntryInPieces([&] { return reader.OpenEntry(0, tolerant); }, piece, refusedDamage);
}

// The same inflated on a worker ahead of the reads, while another thread extracts the entry
// from the same archive over and over.
ZipEntryOutcome ZipReadAhead(ZipArchiveReader& reader, bool tolerant, size_t piece,
                             String* refusedDamage = nullptr) {
  std::atomic<bool> done = false;
  std::thread other;
  // The other thread is stopped and joined however this read ends.
  const struct Joined {
    std::atomic<bool>& done;
    std::thread& thread;
    ~Joined() {
      done = true;
      if (thread.joinable()) thread.join();
    }
  } joined{done, other};
  other = std::thread([&] {
    while (!done) {
      String damage;
      try {
        reader.ExtractTolerant(0, damage);
      } catch (const ZipArchiveError&) {
      }
    }
  });
  return ReadEntryInPieces(
      [&] { return std::make_unique<ZipEntrySource>(reader.OpenEntry(0, tolerant), 0); }, piece,
      refusedDamage);
}

TEST(ZipArchive, AnEntryReadInPiecesIsItsExtraction) {
  const std::vector<uint8_t> data = ZipText(std::string(300000, 'q') + "end");
  const std::vector<uint8_t> good = WriteArchive({{u"entry", data}});
  core::MemoryStream storedOut;
  ZipArchiveWriter storedWriter(storedOut);
  storedWriter.AddStoredEntry(u"entry", data);
  storedWriter.Close();
  // The local and central headers' sizes, CRC, method or data changed.
  const auto spoil = [&good](size_t local, size_t central, uint32_t value,
                             const std::vector<uint8_t>* archive = nullptr, size_t width = 4) {
    std::vector<uint8_t> bytes = archive ? *archive : good;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
      uint32_t signature = 0;
      std::memcpy(&signature, &bytes[i], 4);
      if (signature == 0x04034B50) std::memcpy(&bytes[i + local], &value, width);
      if (signature == 0x02014B50) std::memcpy(&bytes[i + central], &value, width);
    }
    return bytes;
  };
  std::vector<uint8_t> cutData = good;
  cutData[30 + 5 + 40] ^= 0x55;  // inside the entry's deflated bytes
  const std::vector<uint8_t> zeros(4 << 20, 0);
  ZipReaderLimits bombLimits;
  bombLimits.MaxRatio = 100;
  const struct {
    const char* name;
    std::vector<uint8_t> archive;
    ZipReaderLimits limits;
  } cases[] = {
      {"sound", good, {}},
      {"size claimed smaller", spoil(22, 24, 100), {}},
      {"size claimed one smaller", spoil(22, 24, 300002), {}},
      {"size claimed larger", spoil(22, 24, 300004), {}},
      {"size claimed far larger", spoil(22, 24, 900000), {}},
      {"wrong CRC-32", spoil(14, 16, 0x12345678), {}},
      {"damaged data", cutData, {}},
      {"stored, wrong CRC-32", spoil(14, 16, 0x12345678, &storedOut.Data()), {}},
      {"unknown method", spoil(8, 10, 98, nullptr, 2), {}},
      {"bomb", WriteArchive({{u"a", zeros}}), bombLimits},
  };
  for (const auto& c : cases)
    for (const bool tolerant : {false, true})
      for (const size_t piece : {size_t{1000}, size_t{65536}, size_t{1} << 20}) {
        SCOPED_TRACE(std::string(c.name) + (tolerant ? ", tolerant" : "") + ", pieces of " +
                     std::to_string(piece));
        ZipArchiveReader whole(c.archive, c.limits), pieces(c.archive, c.limits),
            ahead(c.archive, c.limits);
        const ZipEntryOutcome expected = ZipWhole(whole, tolerant);
        String piecesDamage, aheadDamage;
        EXPECT_EQ(ZipInPieces(pieces, tolerant, piece, &piecesDamage), expected);
        EXPECT_EQ(ZipReadAhead(ahead, tolerant, piece, &aheadDamage), expected);
        EXPECT_EQ(core::U8(aheadDamage), core::U8(piecesDamage));
        // Every spoilt entry is damage a tolerant read takes, or refused; a bomb and data no
        // reader can inflate are refused.
        const std::string name = c.name;
        const bool refused = name == "bomb" || name == "unknown method";
        EXPECT_EQ(expected.Threw, refused || (!tolerant && name != "sound"));
        EXPECT_EQ(expected.Damage.empty(), !tolerant || name == "sound" || refused);
        const String prefix = u"Invalid ZIP archive: ";
        for (const String& text : {expected.Error, expected.Damage})
          EXPECT_EQ(text.find(prefix, 1), String::npos) << core::U8(text);
      }
  // Entries read in pieces count toward the budget of the archive's entries together.
  ZipReaderLimits budget;
  budget.MaxTotalSize = 6 << 20;
  budget.MaxRatio = 1 << 20;
  ZipArchiveReader reader(WriteArchive({{u"a", zeros}, {u"b", zeros}}), budget);
  EXPECT_EQ(ZipInPieces(reader, false, 65536).Bytes, zeros);
  EXPECT_THROW(reader.OpenEntry(1, true), ZipArchiveError);
  // An open entry's declared size counts while it is read; one left early counts what it gave.
  ZipArchiveReader open(WriteArchive({{u"a", zeros}, {u"b", zeros}}), budget);
  std::unique_ptr<ZipEntryReader> entry = open.OpenEntry(0, false);
  std::vector<uint8_t> buffer(65536);
  EXPECT_EQ(entry->Read(buffer.data(), buffer.size()), buffer.size());
  EXPECT_THROW(open.Extract(1), ZipArchiveError);
  EXPECT_THROW(open.OpenEntry(1, true), ZipArchiveError);
  entry.reset();
  EXPECT_EQ(open.Extract(1), zeros);
}

// What damaged data is refused with, whole, in pieces or read ahead: the CRC-32 of stored and
// of deflated data, a fault in the deflated bytes, and deflated bytes cut short.
TEST(ZipArchive, DamagedDataIsRefusedWithWhatWasWrong) {
  const std::vector<uint8_t> data = ZipText(std::string(300000, 'q') + "end");
  core::MemoryStream storedOut;
  ZipArchiveWriter storedWriter(storedOut);
  storedWriter.AddStoredEntry(u"entry", data);
  storedWriter.Close();
  const std::vector<uint8_t> deflated = WriteArchive({{u"entry", data}});
  // The local and central headers' field at these offsets set to `value`.
  const auto spoil = [](std::vector<uint8_t> bytes, size_t local, size_t central, uint32_t value) {
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
      uint32_t signature = 0;
      std::memcpy(&signature, &bytes[i], 4);
      if (signature == 0x04034B50) std::memcpy(&bytes[i + local], &value, 4);
      if (signature == 0x02014B50) std::memcpy(&bytes[i + central], &value, 4);
    }
    return bytes;
  };
  std::vector<uint8_t> faulty = deflated;
  faulty[30 + 5] |= 0x06;  // the first deflated block's type: 3, which no block has
  uint32_t compressed = 0;
  std::memcpy(&compressed, &deflated[18], 4);
  const struct {
    const char* name;
    std::vector<uint8_t> archive;
    const char16_t* error;
  } cases[] = {
      {"deflated, wrong CRC-32", spoil(deflated, 14, 16, 0x12345678), u"CRC error"},
      {"stored, wrong CRC-32", spoil(storedOut.Data(), 14, 16, 0x12345678), u"CRC error"},
      {"fault in the data", faulty, u"Zlib error: data error"},
      {"data cut short", spoil(deflated, 18, 20, compressed - 20), u"CRC error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const String expected = String(u"Invalid ZIP archive: entry \"entry\" is damaged: ") + c.error;
    ZipArchiveReader whole(c.archive), pieces(c.archive), ahead(c.archive);
    EXPECT_EQ(core::U8(ZipWhole(whole, false).Error), core::U8(expected));
    EXPECT_EQ(core::U8(ZipInPieces(pieces, false, 1000).Error), core::U8(expected));
    EXPECT_EQ(core::U8(ZipReadAhead(ahead, false, 65536).Error), core::U8(expected));
  }
}

// Entries extracted whole share the archive's one decoder: an entry refused part way, with
// input still in hand (sizes that lie, a fault, a wrong CRC-32, bytes cut short), leaves
// nothing of it to the next entry, which reads as it is.
TEST(ZipArchive, AnEntryRefusedWholeLeavesTheNextOneSound) {
  std::string text;
  for (int i = 0; text.size() < 300000; ++i)
    text += "row " + std::to_string(i * 7919 % 100003) + ";";
  const std::vector<uint8_t> badData = ZipText(text);
  const std::vector<uint8_t> goodData = ZipText(text.substr(1000) + "good");
  const std::vector<uint8_t> sound = WriteArchive({{u"bad", badData}, {u"good", goodData}});
  // The first entry's local and central header field at these offsets set to `value`.
  const auto spoil = [&sound](size_t local, size_t central, uint32_t value) {
    std::vector<uint8_t> bytes = sound;
    bool localDone = false, centralDone = false;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
      uint32_t signature = 0;
      std::memcpy(&signature, &bytes[i], 4);
      if (signature == 0x04034B50 && !localDone) {
        std::memcpy(&bytes[i + local], &value, 4);
        localDone = true;
      }
      if (signature == 0x02014B50 && !centralDone) {
        std::memcpy(&bytes[i + central], &value, 4);
        centralDone = true;
      }
    }
    return bytes;
  };
  uint32_t compressed = 0;
  std::memcpy(&compressed, &sound[18], 4);
  const auto size = static_cast<uint32_t>(badData.size());
  std::vector<uint8_t> faulty = sound;
  faulty[30 + 3] |= 0x06;  // the first deflated block's type: 3, which no block has
  const struct {
    const char* name;
    std::vector<uint8_t> archive;
  } cases[] = {
      {"declared smaller", spoil(22, 24, size - 1000)},
      {"declared larger", spoil(22, 24, size + 1000)},
      {"wrong CRC-32", spoil(14, 16, 0x12345678)},
      {"fault in the data", faulty},
      {"data cut short", spoil(18, 20, compressed / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZipArchiveReader reader(c.archive);
    ASSERT_EQ(reader.Find(u"good"), 1);
    EXPECT_THROW(reader.Extract(0), ZipArchiveError);
    EXPECT_EQ(reader.Extract(1), goodData);
    core::MemoryStream target;
    EXPECT_THROW(reader.ExtractTo(0, target), ZipArchiveError);
    core::MemoryStream good;
    reader.ExtractTo(1, good);
    EXPECT_EQ(good.Data(), goodData);
  }
}

// An entry whose deflated bytes are cut short gives the same bytes read tolerantly whole, in
// pieces (a byte at a time too) or read ahead: its data as far as its stored bytes inflate,
// a few bytes short of zlib's reach at most; a checked read refuses it for its CRC-32.
TEST(ZipArchive, AnEntryCutShortGivesWhatItsStoredBytesInflateTo) {
  std::string text;
  for (int row = 1; text.size() < 400000; ++row)
    text += "<row r=\"" + std::to_string(row) + "\"><c><v>" + std::to_string(row * 7919 % 10007) +
            "</v></c></row>";
  const std::vector<uint8_t> data = ZipText(text);
  const std::vector<uint8_t> archive = WriteArchive({{u"entry", data}});
  uint32_t compressed = 0;
  std::memcpy(&compressed, &archive[18], 4);
  uint16_t nameSize = 0, extraSize = 0;
  std::memcpy(&nameSize, &archive[26], 2);
  std::memcpy(&extraSize, &archive[28], 2);
  const uint8_t* deflated = archive.data() + 30 + nameSize + extraSize;
  // zlib's inflating of the first `size` deflated bytes, as far as they go.
  const auto inflated = [&](uint32_t size) {
    std::vector<uint8_t> out(data.size() + 1);
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    z.next_in = const_cast<uint8_t*>(deflated);
    z.avail_in = size;
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
  };
  for (const uint32_t cut : {compressed - 8, compressed / 2, 1000u, 7u}) {
    SCOPED_TRACE("cut to " + std::to_string(cut));
    std::vector<uint8_t> bytes = archive;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
      uint32_t signature = 0;
      std::memcpy(&signature, &bytes[i], 4);
      if (signature == 0x04034B50) std::memcpy(&bytes[i + 18], &cut, 4);
      if (signature == 0x02014B50) std::memcpy(&bytes[i + 20], &cut, 4);
    }
    const std::vector<uint8_t> expected = inflated(cut);
    ASSERT_LT(expected.size(), data.size());
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), data.begin()));
    for (const size_t piece : {size_t{1}, size_t{1000}, size_t{65536}}) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      ZipArchiveReader whole(bytes), pieces(bytes), ahead(bytes);
      const ZipEntryOutcome read = ZipWhole(whole, true);
      ASSERT_LE(read.Bytes.size(), expected.size());
      EXPECT_LE(expected.size() - read.Bytes.size(), 8u);
      EXPECT_TRUE(std::equal(read.Bytes.begin(), read.Bytes.end(), data.begin()));
      EXPECT_EQ(core::U8(read.Damage),
                "Invalid ZIP archive: entry \"entry\" is damaged: CRC error");
      if (piece == 1 && cut > 1000) continue;  // a byte at a time is slow under the sanitizers
      EXPECT_EQ(ZipInPieces(pieces, true, piece), read);
      EXPECT_EQ(ZipReadAhead(ahead, true, piece), read);
    }
    ZipArchiveReader checked(bytes);
    EXPECT_EQ(core::U8(ZipWhole(checked, false).Error),
              "Invalid ZIP archive: entry \"entry\" is damaged: CRC error");
  }
}

// Deflated bytes whose code lengths zlib refuses and lenient decoders take, inflating past the
// declared size: whole, in small pieces and read ahead, a tolerant read gives the same bytes
// and damage and a checked one the same error, wherever the pieces end.
TEST(ZipArchive, DataPastItsSizeReadsTheSameInAnyPieces) {
  const std::vector<uint8_t> deflated = {
      0x15, 0xcc, 0x4d, 0x0a, 0x80, 0x20, 0x10, 0x40, 0xe1, 0xab, 0x84, 0xfb, 0x1c, 0x6b,
      0xd1, 0x22, 0x4a, 0x2f, 0xd1, 0x05, 0x44, 0xa6, 0x1f, 0xca, 0x51, 0x9c, 0x21, 0xea,
      0xf6, 0xe1, 0xf2, 0xf1, 0xc1, 0x9b, 0xdc, 0x13, 0xaf, 0xe6, 0xc6, 0xc2, 0x47, 0xa2,
      0x59, 0x75, 0xda, 0x28, 0x67, 0xa7, 0xe5, 0xcd, 0xc8, 0x4d, 0x15, 0xe2, 0x59, 0xed,
      0x22, 0x79, 0x04, 0xe0, 0xb0, 0x63, 0xf4, 0xac, 0xb2, 0x46, 0xaa, 0x12, 0xbd, 0xa6,
      0x53, 0xd4, 0x2c, 0x1b, 0x64, 0x1f, 0x4e, 0xbf, 0x21, 0xf4, 0xc6, 0x0c, 0x10, 0x12,
      0x09, 0x92, 0xb4, 0xf2, 0x3e, 0x14, 0xd8, 0x0f};
  core::MemoryStream out;
  ZipArchiveWriter writer(out);
  writer.AddDeflatedEntry(u"entry", deflated, 0x6b74b8e6, 98);
  writer.Close();
  for (const bool tolerant : {true, false}) {
    ZipArchiveReader reader(out.Data());
    const ZipEntryOutcome whole = ZipWhole(reader, tolerant);
    EXPECT_EQ(whole.Threw, !tolerant);
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{64}, size_t{1000}}) {
      SCOPED_TRACE(std::string(tolerant ? "tolerant" : "checked") + ", pieces of " +
                   std::to_string(piece));
      ZipArchiveReader pieces(out.Data()), ahead(out.Data());
      EXPECT_EQ(ZipInPieces(pieces, tolerant, piece), whole);
      EXPECT_EQ(ZipReadAhead(ahead, tolerant, piece), whole);
    }
  }
}

TEST(ZipArchive, AnArchiveInAMemoryStreamIsReadInPlace) {
  const std::vector<uint8_t> archive =
      WriteArchive({{u"a.xml", ZipText("<a/>")}, {u"b.xml", ZipText("<b/>")}});
  std::vector<uint8_t> bytes = ZipText("head");
  bytes.insert(bytes.end(), archive.begin(), archive.end());
  core::MemoryStream stream(bytes);
  stream.Seek(4, core::SeekOrigin::Begin);
  std::unique_ptr<ZipArchiveReader> reader = ZipArchiveReader::OpenInPlace(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
  ASSERT_EQ(reader->Entries().size(), 2u);
  EXPECT_EQ(reader->Extract(1), ZipText("<b/>"));
  EXPECT_EQ(reader->Entries()[1].Name, u"b.xml");
}

TEST(ZipArchive, BrokenArchivesAreRefused) {
  const std::vector<uint8_t> good =
      WriteArchive({{u"a.xml", ZipText("<a/>")}, {u"b.xml", ZipText("<b/>")}});
  std::vector<uint8_t> noEnd(good.begin(), good.end() - 22);
  std::vector<uint8_t> badDirectory = good;
  for (size_t i = 0; i + 4 <= badDirectory.size(); ++i) {
    uint32_t signature = 0;
    std::memcpy(&signature, &badDirectory[i], 4);
    if (signature == 0x02014B50) {
      badDirectory[i] = 'X';
      break;
    }
  }
  std::vector<uint8_t> offsetPastEnd = good;
  const uint32_t huge = 0x7FFFFFF0;
  std::memcpy(&offsetPastEnd[offsetPastEnd.size() - 6], &huge, 4);
  std::vector<uint8_t> damagedData = good;
  damagedData[31 + 5] ^= 0x55;  // inside the first entry's deflated bytes
  for (const auto* bytes : {&noEnd, &badDirectory, &offsetPastEnd}) {
    EXPECT_THROW(ZipArchiveReader{*bytes}, ZipArchiveError);
  }
  EXPECT_THROW(ZipArchiveReader(ZipText("not a zip at all, just text")), ZipArchiveError);
  ZipArchiveReader damaged(damagedData);
  EXPECT_THROW(damaged.Extract(0), ZipArchiveError);
  EXPECT_EQ(damaged.Extract(1), ZipText("<b/>"));
}

TEST(ZipArchive, PythonZipfileReadsOurArchives) {
  if (test::FindProgram("python3").empty()) QV_PEER_MISSING() << "python3 is not installed";
  test::TempDir dir;
  // A small archive checked whole, and one of 70,000 entries (Zip64 counts) checked by its
  // directory and a few entries.
  const struct {
    const char16_t* name;
    size_t entries;
    const char* check;
  } archives[] = {{u"small.zip", 3, "assert z.testzip() is None"},
                  {u"zip64.zip", 70000, "assert z.read(names[1234]) == b'same'"}};
  const std::vector<uint8_t> same = ZipText("same");
  uint32_t sameCrc = 0;
  const std::vector<uint8_t> sameDeflated = ZipDeflate(same, sameCrc);
  for (const auto& a : archives) {
    core::MemoryStream out;
    ZipArchiveWriter writer(out);
    for (size_t i = 0; i < a.entries; ++i) {
      const core::String name = u"d/e" + core::U16(std::to_string(i)) + u".txt";
      if (i + 1 == a.entries)
        writer.AddEntry(name, ZipText(std::string(i % 50, 'z') + "last"));
      else
        writer.AddDeflatedEntry(name, sameDeflated, sameCrc, same.size());
    }
    writer.Close();
    const std::string path = core::U8(dir.File(a.name));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.Data().data()),
               static_cast<std::streamsize>(out.Data().size()));
    std::string output;
    const int status =
        test::RunProgram({"python3", "-c",
                          std::string("import sys, zipfile\n"
                                      "z = zipfile.ZipFile(sys.argv[1])\n"
                                      "names = z.namelist()\n") +
                              a.check + "\nprint(len(names), z.read(names[-1]).decode())\n",
                          path},
                         output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output,
              std::to_string(a.entries) + " " + std::string((a.entries - 1) % 50, 'z') + "last\n");
  }
}

}  // namespace
}  // namespace qv::platform::storage
