// The compound-file reader and writer.
#include "platform/storage/compound_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "core/stream.h"

namespace qv::platform::storage {

namespace {

// Reads and writes compound files, the sectored containers of older Office documents. Both reader
// constructors run Parse, which checks the header and loads the allocation table, the directory,
// the mini stream's chain and the mini table in that order; lookups and stream reads then work on
// these tables and throw on damage. The writer gathers nodes in memory through AddEntry, and Save
// lays them out and writes a version 3 file front to back. On both sides, streams under 4096 bytes
// live in 64-byte mini sectors inside the mini stream, which the root entry describes.
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
// Stands for a missing sibling or child. It has the same bits as kFreeSect but is used for
// directory entry numbers, not sectors.
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint8_t kCfbSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kWriterSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
// The header's list starts at byte 76, and (512 - 76) / 4 leaves room for 109 sector numbers.
constexpr uint32_t kHeaderDifatCount = 109;

uint16_t CfbLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t CfbLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t CfbLe64(const uint8_t* p) {
  return static_cast<uint64_t>(CfbLe32(p)) | (static_cast<uint64_t>(CfbLe32(p + 4)) << 32);
}
void CfbPut16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void CfbPut32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

[[noreturn]] void ThrowCfb(const String& message) {
  throw CompoundFileError(u"Invalid compound file: " + message);
}

String CfbNumber(uint64_t value) {
  return core::U16(std::to_string(value));
}

// Folds ASCII and Latin-1 letters only, so 0xE9 becomes 0xC9 and other characters compare as they
// are. 0xF7 is the division sign and has no case; the capital of 0xFF lies outside Latin-1.
char16_t CfbUpper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  return c;
}

// Rounds up: 513 bytes need two sectors of 512, and 0 bytes need none. The sum must not overflow,
// so the reader compares a stored size with the file before passing it here.
uint64_t CeilDiv(uint64_t a, uint64_t b) {
  return (a + b - 1) / b;
}

}  // namespace

// Length decides before letters do, so "Z" sorts before "AA". This is the order of the directory's
// search trees; FindChild descends by it and Save sorts by it, so both must keep using the same
// function.
int CompareCompoundFileNames(StringView a, StringView b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = CfbUpper(a[i]), y = CfbUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Reader.

bool CompoundFileReader::HasSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kCfbSignature, 8) == 0;
}

std::unique_ptr<CompoundFileReader> CompoundFileReader::Open(core::Stream& stream) {
  return std::make_unique<CompoundFileReader>(stream.ReadToEnd());
}

// The header takes up one whole sector, hence the + 1: with 512-byte sectors, sector 2 starts at
// byte 1536. The file's last sector may be cut short, so the span can be shorter than sectorSize_
// and callers have to check its length.
std::span<const uint8_t> CompoundFileReader::Sector(uint32_t sector) const {
  const uint64_t offset = (static_cast<uint64_t>(sector) + 1) * sectorSize_;
  if (sector >= sectorCount_ || offset >= bytes_.size())
    ThrowCfb(u"sector " + CfbNumber(sector) + u" lies past the end of the file");
  const uint64_t length = std::min<uint64_t>(sectorSize_, bytes_.size() - offset);
  return {bytes_.data() + offset, static_cast<size_t>(length)};
}

std::vector<uint32_t> CompoundFileReader::ReadChain(const std::vector<uint32_t>& table,
                                                    uint32_t start, uint64_t limit,
                                                    const char* what) const {
  std::vector<uint32_t> chain;
  std::unordered_set<uint32_t> seen;
  // Reaching the limit ends the walk without an error, and so does a chain that ends early, so
  // callers that need an exact length compare it themselves. A link after the last wanted sector
  // is not checked.
  for (uint32_t s = start; s != kEndOfChain && chain.size() < limit; s = table[s]) {
    // This has to come before the loop's step reads table[s]. The free and special marks are huge
    // numbers and are refused here too.
    if (s >= table.size())
      ThrowCfb(core::U16(what) + u" refers to sector " + CfbNumber(s) +
               u" outside the allocation table");
    if (!seen.insert(s).second) ThrowCfb(core::U16(what) + u" loops");
    chain.push_back(s);
  }
  return chain;
}

void CompoundFileReader::CheckEntryId(uint32_t id) const {
  if (id >= entries_.size()) ThrowCfb(u"directory entry " + CfbNumber(id) + u" does not exist");
}

// The reader keeps only a view, so the caller's bytes must outlive it and the runs that
// StreamInPlace returns.
std::unique_ptr<CompoundFileReader> CompoundFileReader::OpenInPlace(
    std::span<const uint8_t> bytes) {
  return std::unique_ptr<CompoundFileReader>(new CompoundFileReader(InPlace{}, bytes));
}

// bytes_ views owned_, so owned_ has to be initialised first, which the order of the member
// declarations decides.
CompoundFileReader::CompoundFileReader(std::vector<uint8_t> bytes)
    : owned_(std::move(bytes)), bytes_(owned_) {
  Parse();
}

CompoundFileReader::CompoundFileReader(InPlace, std::span<const uint8_t> bytes) : bytes_(bytes) {
  Parse();
}

void CompoundFileReader::Parse() {
  if (bytes_.size() < 512 || !HasSignature(bytes_)) ThrowCfb(u"no compound-file header");
  const uint8_t* h = bytes_.data();
  majorVersion_ = CfbLe16(h + 26);
  const uint32_t shift = CfbLe16(h + 30);
  if (CfbLe16(h + 28) != 0xFFFE) ThrowCfb(u"wrong byte order mark");
  if (!((majorVersion_ == 3 && shift == 9) || (majorVersion_ == 4 && shift == 12)))
    ThrowCfb(u"unsupported version or sector size");
  if (CfbLe16(h + 32) != 6) ThrowCfb(u"unsupported mini sector size");
  sectorSize_ = 1u << shift;
  miniStreamCutoff_ = CfbLe32(h + 56);
  if (miniStreamCutoff_ != kMiniStreamCutoff) ThrowCfb(u"unsupported mini stream cutoff");
  if (bytes_.size() <= sectorSize_) ThrowCfb(u"the file holds no sectors");
  // A partial last sector counts as one: 1600 bytes with 512-byte sectors give 1088 / 512, rounded
  // up to 3, the third holding 64 bytes.
  sectorCount_ = CeilDiv(bytes_.size() - sectorSize_, sectorSize_);
  const uint32_t perSector = sectorSize_ / 4;

  // The allocation table's sectors: 109 in the header, the rest along the DIFAT chain.
  const uint32_t fatCount = CfbLe32(h + 44);
  // The count comes from the file; bounding it keeps the reservations below in proportion to the
  // file's real size.
  if (fatCount > sectorCount_) ThrowCfb(u"more allocation sectors than the file holds");
  std::vector<uint32_t> fatSectors;
  fatSectors.reserve(fatCount);
  for (uint32_t i = 0; i < kHeaderDifatCount && fatSectors.size() < fatCount; ++i)
    fatSectors.push_back(CfbLe32(h + 76 + 4 * i));
  std::unordered_set<uint32_t> difatSeen;
  // A DIFAT sector lists perSector - 1 table sectors, and its last slot names the next DIFAT
  // sector: 127 numbers and a link in 512 bytes. The loop stops once fatCount numbers are known,
  // so links beyond that are not followed.
  for (uint32_t s = CfbLe32(h + 68); fatSectors.size() < fatCount;) {
    if (s == kEndOfChain || s == kFreeSect) ThrowCfb(u"the DIFAT chain ends too early");
    if (!difatSeen.insert(s).second) ThrowCfb(u"the DIFAT chain loops");
    const std::span<const uint8_t> sector = Sector(s);
    if (sector.size() < sectorSize_) ThrowCfb(u"a DIFAT sector is cut short");
    for (uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
      fatSectors.push_back(CfbLe32(sector.data() + 4 * i));
    s = CfbLe32(sector.data() + 4 * (perSector - 1));
  }
  fat_.reserve(static_cast<size_t>(fatCount) * perSector);
  for (uint32_t s : fatSectors) {
    const std::span<const uint8_t> sector = Sector(s);
    // Slots missing from a short sector are filled with free marks. That keeps the positions
    // right: slot i of table sector k describes sector k * perSector + i.
    for (uint32_t i = 0; i < perSector; ++i)
      fat_.push_back(4 * i + 4 <= sector.size() ? CfbLe32(sector.data() + 4 * i) : kFreeSect);
  }

  // The directory.
  const std::vector<uint32_t> directory =
      ReadChain(fat_, CfbLe32(h + 48), sectorCount_, "the directory chain");
  if (directory.empty()) ThrowCfb(u"no directory");
  entries_.reserve(directory.size() * (sectorSize_ / 128));
  for (uint32_t s : directory) {
    const std::span<const uint8_t> sector = Sector(s);
    for (size_t offset = 0; offset + 128 <= sector.size(); offset += 128) {
      const uint8_t* e = sector.data() + offset;
      CompoundFileEntry entry;
      // The field counts bytes with the closing zero, so a name of 4 characters has 10. The clamp
      // to 64 keeps the loop inside the name field.
      const uint32_t nameBytes = std::min<uint32_t>(CfbLe16(e + 64), 64);
      for (uint32_t i = 0; i + 1 < nameBytes; i += 2) {
        const char16_t c = CfbLe16(e + i);
        if (c == 0) break;
        entry.Name.push_back(c);
      }
      entry.Type = static_cast<CompoundFileEntryType>(e[66]);
      entry.LeftSibling = CfbLe32(e + 68);
      entry.RightSibling = CfbLe32(e + 72);
      entry.Child = CfbLe32(e + 76);
      entry.StartSector = CfbLe32(e + 116);
      // Version 3 files may carry garbage in the upper half of the size, so only the lower four
      // bytes are used.
      entry.Size = majorVersion_ == 3 ? CfbLe32(e + 120) : CfbLe64(e + 120);
      entries_.push_back(std::move(entry));
    }
  }
  if (entries_.empty() || entries_[0].Type != CompoundFileEntryType::Root)
    ThrowCfb(u"the first directory entry is no root");

  // The mini stream and its allocation table.
  const CompoundFileEntry& root = entries_[0];
  // The root entry's size and start sector describe the mini stream, not data of the root itself.
  if (root.Size > sectorCount_ * sectorSize_) ThrowCfb(u"the mini stream is longer than the file");
  const uint64_t miniStreamNeeded = CeilDiv(root.Size, sectorSize_);
  if (miniStreamNeeded > 0) {
    miniStreamSectors_ = ReadChain(fat_, root.StartSector, miniStreamNeeded, "the mini stream");
    if (miniStreamSectors_.size() < miniStreamNeeded)
      ThrowCfb(u"the mini stream is longer than its chain");
  }
  const uint32_t miniFatCount = CfbLe32(h + 64);
  if (miniFatCount > sectorCount_) ThrowCfb(u"more mini allocation sectors than the file holds");
  if (miniFatCount > 0) {
    // A chain shorter than the count is accepted here. A small stream that needs the missing part
    // fails later, when ReadChain meets a number outside miniFat_.
    const std::vector<uint32_t> chain =
        ReadChain(fat_, CfbLe32(h + 60), miniFatCount, "the mini allocation table");
    miniFat_.reserve(chain.size() * perSector);
    for (uint32_t s : chain) {
      const std::span<const uint8_t> sector = Sector(s);
      for (uint32_t i = 0; i < perSector; ++i)
        miniFat_.push_back(4 * i + 4 <= sector.size() ? CfbLe32(sector.data() + 4 * i) : kFreeSect);
    }
  }
}

const CompoundFileEntry& CompoundFileReader::Entry(int32_t id) const {
  if (id < 0) ThrowCfb(u"directory entry " + CfbNumber(0) + u" does not exist");
  CheckEntryId(static_cast<uint32_t>(id));
  return entries_[static_cast<size_t>(id)];
}

// Ids come in tree order, which is name order when the file keeps its siblings sorted. A stream
// gives an empty list, but an id outside the directory throws. The explicit stack keeps a badly
// unbalanced tree from exhausting the call stack.
std::vector<int32_t> CompoundFileReader::Children(int32_t storage) const {
  const CompoundFileEntry& parent = Entry(storage);
  std::vector<int32_t> result;
  if (parent.Type != CompoundFileEntryType::Storage && parent.Type != CompoundFileEntryType::Root)
    return result;
  // An in-order walk with an explicit stack; a node met twice means the tree loops.
  std::unordered_set<uint32_t> seen;
  std::vector<uint32_t> stack;
  uint32_t node = parent.Child;
  while (node != kNoStream || !stack.empty()) {
    while (node != kNoStream) {
      // Node numbers come straight from the file, so each is checked before it indexes entries_.
      CheckEntryId(node);
      if (!seen.insert(node).second || node == static_cast<uint32_t>(storage))
        ThrowCfb(u"the directory tree loops");
      stack.push_back(node);
      node = entries_[node].LeftSibling;
    }
    node = stack.back();
    stack.pop_back();
    result.push_back(static_cast<int32_t>(node));
    node = entries_[node].RightSibling;
  }
  return result;
}

// Descends the search tree by name first and falls back to a linear pass, so a name that is absent
// costs a visit to each child.
int32_t CompoundFileReader::FindChild(int32_t storage, StringView name) const {
  const CompoundFileEntry& parent = Entry(storage);
  if (parent.Type != CompoundFileEntryType::Storage && parent.Type != CompoundFileEntryType::Root)
    return kNoEntry;
  size_t steps = 0;
  for (uint32_t node = parent.Child; node != kNoStream;) {
    CheckEntryId(node);
    // A path without a loop cannot be longer than the directory, so counting steps is enough and
    // no set of visited nodes is needed.
    if (++steps > entries_.size()) ThrowCfb(u"the directory tree loops");
    const int order = CompareCompoundFileNames(name, entries_[node].Name);
    if (order == 0) return static_cast<int32_t>(node);
    node = order < 0 ? entries_[node].LeftSibling : entries_[node].RightSibling;
  }
  // Some writers do not keep siblings in order: look at every child before giving up.
  for (int32_t id : Children(storage))
    if (CompareCompoundFileNames(name, entries_[static_cast<size_t>(id)].Name) == 0) return id;
  return kNoEntry;
}

std::vector<uint8_t> CompoundFileReader::ReadStream(int32_t id) const {
  const CompoundFileEntry& entry = Entry(id);
  if (entry.Type != CompoundFileEntryType::Stream)
    ThrowCfb(u"entry \"" + entry.Name + u"\" is no stream");
  std::vector<uint8_t> data;
  // Returning here leaves the start sector of an empty stream unread, whatever it holds.
  if (entry.Size == 0) return data;
  if (entry.Size < miniStreamCutoff_) {
    const uint64_t capacity = miniStreamSectors_.size() * static_cast<uint64_t>(sectorSize_);
    if (entry.Size > capacity)
      ThrowCfb(u"stream \"" + entry.Name + u"\" is longer than the mini stream");
    const uint64_t needed = CeilDiv(entry.Size, kMiniSectorSize);
    const std::vector<uint32_t> chain =
        ReadChain(miniFat_, entry.StartSector, needed, "a mini stream chain");
    if (chain.size() < needed) ThrowCfb(u"stream \"" + entry.Name + u"\" is longer than its chain");
    data.reserve(static_cast<size_t>(entry.Size));
    for (uint32_t m : chain) {
      // Mini sector 10 starts at byte 640 of the mini stream. With 512-byte sectors that is byte
      // 128 of miniStreamSectors_[1]. Since 64 divides the sector size, a mini sector never spans
      // two sectors.
      const uint64_t offset = static_cast<uint64_t>(m) * kMiniSectorSize;
      if (offset >= capacity) ThrowCfb(u"a mini sector lies past the mini stream");
      const std::span<const uint8_t> sector =
          Sector(miniStreamSectors_[static_cast<size_t>(offset / sectorSize_)]);
      const size_t inSector = static_cast<size_t>(offset % sectorSize_);
      // The last piece takes only what is left: a stream of 100 bytes takes 64 and then 36.
      const size_t take =
          static_cast<size_t>(std::min<uint64_t>(kMiniSectorSize, entry.Size - data.size()));
      if (inSector + take > sector.size()) ThrowCfb(u"a mini sector is cut short");
      data.insert(data.end(), sector.begin() + static_cast<std::ptrdiff_t>(inSector),
                  sector.begin() + static_cast<std::ptrdiff_t>(inSector + take));
    }
    return data;
  }
  const std::vector<uint32_t> chain = LargeStreamChain(entry);
  // LargeStreamChain has already held the size against the file, so a damaged entry cannot ask for
  // more memory than that.
  data.resize(static_cast<size_t>(entry.Size));
  size_t filled = 0;
  for (uint32_t s : chain) {
    const std::span<const uint8_t> sector = Sector(s);
    const size_t take = static_cast<size_t>(std::min<uint64_t>(sectorSize_, entry.Size - filled));
    // A file may end right after the stream's last byte, so the final sector has to hold only the
    // bytes still wanted.
    if (take > sector.size()) ThrowCfb(u"the last sector is cut short");
    std::memcpy(data.data() + filled, sector.data(), take);
    filled += take;
  }
  return data;
}

// Returns exactly as many sectors as the size needs: 5000 bytes take 10 sectors of 512, and links
// after the tenth are not followed. ReadStream and StreamInPlace share it, so both refuse the same
// damaged chains.
std::vector<uint32_t> CompoundFileReader::LargeStreamChain(const CompoundFileEntry& entry) const {
  if (entry.Size > sectorCount_ * sectorSize_)
    ThrowCfb(u"stream \"" + entry.Name + u"\" is longer than the file");
  const uint64_t needed = CeilDiv(entry.Size, sectorSize_);
  std::vector<uint32_t> chain = ReadChain(fat_, entry.StartSector, needed, "a stream chain");
  if (chain.size() < needed) ThrowCfb(u"stream \"" + entry.Name + u"\" is longer than its chain");
  return chain;
}

// Gives the stream as views into the reader's bytes without copying. False means that the stream
// is below the cutoff, lies in mini sectors and has to be fetched with ReadStream. The runs must
// not be used after those bytes are gone.
bool CompoundFileReader::StreamInPlace(int32_t id,
                                       std::vector<std::span<const uint8_t>>& runs) const {
  const CompoundFileEntry& entry = Entry(id);
  if (entry.Type != CompoundFileEntryType::Stream)
    ThrowCfb(u"entry \"" + entry.Name + u"\" is no stream");
  runs.clear();
  if (entry.Size < miniStreamCutoff_) return false;
  // The sectors checked as ReadStream checks them, in its order.
  uint64_t filled = 0;
  for (uint32_t s : LargeStreamChain(entry)) {
    const std::span<const uint8_t> sector = Sector(s);
    const size_t take = static_cast<size_t>(std::min<uint64_t>(sectorSize_, entry.Size - filled));
    if (take > sector.size()) ThrowCfb(u"the last sector is cut short");
    // Sectors that follow each other in memory are joined, so the chain 5, 6, 9 yields two runs.
    // Only the stream's last piece can be shorter than a sector, so a run has no gap inside.
    if (!runs.empty() && runs.back().data() + runs.back().size() == sector.data())
      runs.back() = {runs.back().data(), runs.back().size() + take};
    else
      runs.push_back(sector.first(take));
    filled += take;
  }
  return true;
}

// Writer.

struct CompoundFileWriter::Node {
  String Name;
  CompoundFileEntryType Type = CompoundFileEntryType::Stream;
  std::vector<uint8_t> Data;
  // An id is the node's index in nodes_ and becomes its directory entry number in the saved file.
  std::vector<int32_t> Children;
  // Filled while saving.
  uint32_t Left = kNoStream, Right = kNoStream, Child = kNoStream;
  bool Red = false;
  // For a small stream this is a mini sector number; for a large stream and the root it is a
  // regular sector number.
  uint32_t Start = kEndOfChain;
};

CompoundFileWriter::CompoundFileWriter() {
  auto root = std::make_unique<Node>();
  root->Name = u"Root Entry";
  root->Type = CompoundFileEntryType::Root;
  // The root has to be node 0, because the format wants it as the first directory entry and Parse
  // refuses a file without it there.
  nodes_.push_back(std::move(root));
}

CompoundFileWriter::~CompoundFileWriter() = default;

// Adding a name that is already there with the same kind returns the existing id, ignoring case as
// CompareCompoundFileNames does. AddStreamByPath relies on this to reuse storages.
int32_t CompoundFileWriter::AddEntry(int32_t parent, StringView name, CompoundFileEntryType type) {
  if (parent < 0 || static_cast<size_t>(parent) >= nodes_.size() ||
      nodes_[static_cast<size_t>(parent)]->Type == CompoundFileEntryType::Stream)
    throw core::ArgumentException(u"The parent of a compound-file entry must be a storage");
  // With its closing zero, a name of 31 characters fills the 64-byte field of a directory entry.
  if (name.empty() || name.size() > 31 || name.find_first_of(u"/\\:!") != StringView::npos)
    throw core::ArgumentException(u"Invalid compound-file entry name \"" + String(name) + u"\"");
  // The reference survives the push_back below, since nodes_ holds pointers and a growing vector
  // does not move the nodes themselves.
  Node& owner = *nodes_[static_cast<size_t>(parent)];
  for (int32_t id : owner.Children) {
    Node& existing = *nodes_[static_cast<size_t>(id)];
    if (CompareCompoundFileNames(existing.Name, name) != 0) continue;
    if (existing.Type != type)
      throw core::ArgumentException(u"Compound-file entry \"" + String(name) +
                                    u"\" exists with another kind");
    return id;
  }
  auto node = std::make_unique<Node>();
  node->Name = String(name);
  node->Type = type;
  const auto id = static_cast<int32_t>(nodes_.size());
  nodes_.push_back(std::move(node));
  owner.Children.push_back(id);
  return id;
}

int32_t CompoundFileWriter::AddStorage(int32_t parent, StringView name) {
  return AddEntry(parent, name, CompoundFileEntryType::Storage);
}

int32_t CompoundFileWriter::AddStream(int32_t parent, StringView name, std::vector<uint8_t> data) {
  const int32_t id = AddEntry(parent, name, CompoundFileEntryType::Stream);
  // For a stream that already existed, this replaces its earlier bytes.
  nodes_[static_cast<size_t>(id)]->Data = std::move(data);
  return id;
}

int32_t CompoundFileWriter::AddStreamByPath(StringView path, std::vector<uint8_t> data) {
  int32_t parent = Root();
  size_t start = 0;
  // Data/Sheet/Cells makes the storages Data and Sheet and the stream Cells. An empty part, as in
  // a doubled slash, throws from AddEntry, and storages made before it remain.
  for (size_t slash; (slash = path.find(u'/', start)) != StringView::npos; start = slash + 1)
    parent = AddStorage(parent, path.substr(start, slash - start));
  return AddStream(parent, path.substr(start), std::move(data));
}

// The whole layout is worked out before the first byte is written, because the header already
// needs the sector numbers and the target is never rewound. Although const, it stores links,
// colours and start sectors in the nodes, so one writer must not be saved from two threads at
// once.
void CompoundFileWriter::Save(core::Stream& target) const {
  const auto count = static_cast<uint32_t>(nodes_.size());
  std::vector<Node*> nodes;
  nodes.reserve(count);
  for (const auto& node : nodes_) nodes.push_back(node.get());

  // Each storage's children as a balanced search tree; the nodes on the deepest level are
  // red, which keeps every path's black count equal.
  for (Node* storage : nodes) {
    if (storage->Children.empty()) continue;
    std::vector<int32_t> sorted = storage->Children;
    std::sort(sorted.begin(), sorted.end(), [&](int32_t a, int32_t b) {
      return CompareCompoundFileNames(nodes[static_cast<size_t>(a)]->Name,
                                      nodes[static_cast<size_t>(b)]->Name) < 0;
    });
    int maxDepth = 0;
    std::vector<std::pair<int32_t, int>> depths;
    std::function<uint32_t(size_t, size_t, int)> build = [&](size_t lo, size_t hi,
                                                             int depth) -> uint32_t {
      if (lo >= hi) return kNoStream;
      // Taking the middle keeps the depths within one level of each other. Seven sorted children
      // put index 3 on top, 1 and 5 below it, and 0, 2, 4 and 6 on the red level.
      const size_t mid = lo + (hi - lo) / 2;
      Node& node = *nodes[static_cast<size_t>(sorted[mid])];
      maxDepth = std::max(maxDepth, depth);
      depths.emplace_back(sorted[mid], depth);
      node.Left = build(lo, mid, depth + 1);
      node.Right = build(mid + 1, hi, depth + 1);
      return static_cast<uint32_t>(sorted[mid]);
    };
    storage->Child = build(0, sorted.size(), 0);
    // Colours have to wait until the deepest level is known. A lone child sits at depth 0 and
    // stays black, as the top of a red-black tree must.
    for (const auto& [id, depth] : depths)
      nodes[static_cast<size_t>(id)]->Red = depth == maxDepth && depth > 0;
  }

  // The mini stream and the regular streams.
  uint32_t miniSectors = 0;
  uint64_t regularSectors = 0;
  for (Node* node : nodes) {
    if (node->Type != CompoundFileEntryType::Stream || node->Data.empty()) continue;
    if (node->Data.size() < kMiniStreamCutoff) {
      // Small streams get consecutive mini sectors in node order. The loops that write the mini
      // table and the mini stream must go through the nodes in the same order and with the same
      // size test.
      node->Start = miniSectors;
      miniSectors += static_cast<uint32_t>(CeilDiv(node->Data.size(), kMiniSectorSize));
    } else {
      regularSectors += CeilDiv(node->Data.size(), kWriterSectorSize);
    }
  }
  const uint32_t perSector = kWriterSectorSize / 4;
  const uint64_t miniStreamSize = static_cast<uint64_t>(miniSectors) * kMiniSectorSize;
  const uint64_t dirSectors = CeilDiv(static_cast<uint64_t>(count) * 128, kWriterSectorSize);
  const uint64_t miniFatSectors =
      CeilDiv(static_cast<uint64_t>(miniSectors) * 4, kWriterSectorSize);
  const uint64_t miniStreamSectors = CeilDiv(miniStreamSize, kWriterSectorSize);
  const uint64_t dataSectors = dirSectors + miniFatSectors + miniStreamSectors + regularSectors;
  uint64_t fatSectors = 0, difatSectors = 0;
  // The table also covers its own sectors and the DIFAT's, so the counts are raised until they
  // settle. For 128 data sectors the first pass gives 1 table sector, the second needs 129 entries
  // and gives 2, and the third confirms 2.
  for (;;) {
    const uint64_t f = CeilDiv(dataSectors + fatSectors + difatSectors, perSector);
    const uint64_t x = f > kHeaderDifatCount ? CeilDiv(f - kHeaderDifatCount, perSector - 1) : 0;
    if (f == fatSectors && x == difatSectors) break;
    fatSectors = f;
    difatSectors = x;
  }
  // Sector numbers must stay below the special marks at the top of the 32-bit range.
  if (fatSectors + difatSectors + dataSectors >= 0xFFFFFFFA)
    throw core::ArgumentException(u"The compound file is too large");

  // Sector numbers: allocation table, DIFAT, directory, mini table, mini stream, streams.
  std::vector<uint32_t> fat(static_cast<size_t>(fatSectors * perSector), kFreeSect);
  uint32_t next = 0;
  // Claims the next sectors as one run, links each to its successor and returns the first. The
  // order of the calls fixes the file's layout, so the writing below has to follow it. A length of
  // 0 claims nothing and returns the end mark.
  const auto chain = [&](uint64_t length) {
    const uint32_t first = length ? next : kEndOfChain;
    for (uint64_t i = 0; i < length; ++i, ++next)
      fat[next] = i + 1 < length ? next + 1 : kEndOfChain;
    return first;
  };
  // The table comes first, so its sector k is also file sector k. The header and the DIFAT can
  // therefore list plain indexes.
  for (uint64_t i = 0; i < fatSectors; ++i) fat[next++] = kFatSect;
  const uint32_t firstDifat = difatSectors ? next : kEndOfChain;
  for (uint64_t i = 0; i < difatSectors; ++i) fat[next++] = kDifSect;
  const uint32_t firstDir = chain(dirSectors);
  const uint32_t firstMiniFat = chain(miniFatSectors);
  nodes[0]->Start = chain(miniStreamSectors);
  for (Node* node : nodes)
    if (node->Type == CompoundFileEntryType::Stream && node->Data.size() >= kMiniStreamCutoff)
      node->Start = chain(CeilDiv(node->Data.size(), kWriterSectorSize));

  std::vector<uint8_t> header(kWriterSectorSize, 0);
  std::memcpy(header.data(), kCfbSignature, 8);
  CfbPut16(&header[24], 0x3E);
  CfbPut16(&header[26], 3);
  CfbPut16(&header[28], 0xFFFE);
  // Sector sizes are stored as powers of two: 1 << 9 is 512 and 1 << 6 is 64, in step with the
  // writer's constants.
  CfbPut16(&header[30], 9);
  CfbPut16(&header[32], 6);
  CfbPut32(&header[44], static_cast<uint32_t>(fatSectors));
  CfbPut32(&header[48], firstDir);
  CfbPut32(&header[56], kMiniStreamCutoff);
  CfbPut32(&header[60], firstMiniFat);
  CfbPut32(&header[64], static_cast<uint32_t>(miniFatSectors));
  CfbPut32(&header[68], firstDifat);
  CfbPut32(&header[72], static_cast<uint32_t>(difatSectors));
  for (uint32_t i = 0; i < kHeaderDifatCount; ++i)
    CfbPut32(&header[76 + 4 * i], i < fatSectors ? i : kFreeSect);
  target.WriteBytes(header);

  std::vector<uint8_t> buffer;
  // Pads the buffer with zeros to a sector boundary, so whatever is written next starts on a new
  // sector.
  const auto flush = [&] {
    buffer.resize(static_cast<size_t>(CeilDiv(buffer.size(), kWriterSectorSize)) *
                  kWriterSectorSize);
    target.WriteBytes(buffer);
    buffer.clear();
  };
  const auto put32 = [&](uint32_t v) {
    uint8_t b[4];
    CfbPut32(b, v);
    buffer.insert(buffer.end(), b, b + 4);
  };
  for (uint32_t v : fat) put32(v);
  flush();
  for (uint64_t d = 0; d < difatSectors; ++d) {
    for (uint32_t i = 0; i + 1 < perSector; ++i) {
      // The header lists table sectors 0 to 108, so the first DIFAT sector begins at 109 and the
      // second at 109 + 127 = 236.
      const uint64_t index = kHeaderDifatCount + d * (perSector - 1) + i;
      put32(index < fatSectors ? static_cast<uint32_t>(index) : kFreeSect);
    }
    // The DIFAT follows the table directly, which makes its sector d + 1 file sector fatSectors +
    // d + 1.
    put32(d + 1 < difatSectors ? static_cast<uint32_t>(fatSectors + d + 1) : kEndOfChain);
  }
  flush();

  buffer.assign(static_cast<size_t>(dirSectors * kWriterSectorSize), 0);
  // The directory fills whole sectors of four entries. Five nodes take two sectors, and the three
  // spare entries keep type 0 and empty links.
  for (uint32_t id = 0; id < dirSectors * kWriterSectorSize / 128; ++id) {
    uint8_t* e = &buffer[id * 128];
    CfbPut32(e + 68, kNoStream);
    CfbPut32(e + 72, kNoStream);
    CfbPut32(e + 76, kNoStream);
    if (id >= count) continue;
    const Node& node = *nodes[id];
    for (size_t i = 0; i < node.Name.size(); ++i) CfbPut16(e + 2 * i, node.Name[i]);
    // The closing zero is already in the cleared buffer but counts in the length: "Root Entry" has
    // 10 characters and stores 22.
    CfbPut16(e + 64, static_cast<uint32_t>(2 * (node.Name.size() + 1)));
    e[66] = static_cast<uint8_t>(node.Type);
    e[67] = node.Red ? 0 : 1;
    CfbPut32(e + 68, node.Left);
    CfbPut32(e + 72, node.Right);
    CfbPut32(e + 76, node.Child);
    // The root counts as having data even without small streams, since chain has then set its
    // start to the end mark. Storages store 0.
    const bool hasData = node.Type == CompoundFileEntryType::Root ||
                         (node.Type == CompoundFileEntryType::Stream && !node.Data.empty());
    CfbPut32(e + 116,
             hasData ? node.Start : (node.Type == CompoundFileEntryType::Stream ? kEndOfChain : 0));
    const uint64_t size =
        node.Type == CompoundFileEntryType::Root ? miniStreamSize : node.Data.size();
    CfbPut32(e + 120, static_cast<uint32_t>(size));
  }
  flush();

  // The mini table chains each small stream's mini sectors; the mini stream holds them.
  for (const Node* node : nodes) {
    if (node->Type != CompoundFileEntryType::Stream || node->Data.empty() ||
        node->Data.size() >= kMiniStreamCutoff)
      continue;
    const auto length = static_cast<uint32_t>(CeilDiv(node->Data.size(), kMiniSectorSize));
    for (uint32_t i = 0; i < length; ++i) put32(i + 1 < length ? node->Start + i + 1 : kEndOfChain);
  }
  if (!buffer.empty()) {
    const size_t used = buffer.size();
    buffer.resize(static_cast<size_t>(miniFatSectors * kWriterSectorSize), 0);
    // The rest of the mini table must read as free, and bytes of 0xFF form kFreeSect. Left to
    // flush, it would be zeros, which are links to mini sector 0. A single stream of 100 bytes
    // uses 8 bytes and leaves 504 to fill.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(used), buffer.end(), 0xFF);
    flush();
  }
  for (const Node* node : nodes) {
    if (node->Type != CompoundFileEntryType::Stream || node->Data.empty() ||
        node->Data.size() >= kMiniStreamCutoff)
      continue;
    buffer.insert(buffer.end(), node->Data.begin(), node->Data.end());
    // Each stream is padded to whole mini sectors so that the next begins at its recorded start:
    // 100 bytes take up 128.
    buffer.resize(static_cast<size_t>(CeilDiv(buffer.size(), kMiniSectorSize)) * kMiniSectorSize);
  }
  flush();
  // Large streams are written in the node order in which chain numbered them, each padded to a
  // full sector; 5000 bytes are followed by 120 zeros.
  for (const Node* node : nodes) {
    if (node->Type != CompoundFileEntryType::Stream || node->Data.size() < kMiniStreamCutoff)
      continue;
    target.WriteBytes(node->Data);
    const size_t pad =
        static_cast<size_t>(CeilDiv(node->Data.size(), kWriterSectorSize)) * kWriterSectorSize -
        node->Data.size();
    if (pad) target.WriteBytes(std::vector<uint8_t>(pad, 0));
  }
}

}  // namespace qv::platform::storage
