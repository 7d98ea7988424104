// OLE compound files (MS-CFB): a reader of versions 3 and 4 over the file's bytes, and a
// writer of version 3 files whose small streams go into the mini stream.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::storage {

using core::String;
using core::StringView;

// A malformed compound file: a bad header, a sector outside the file, a chain that loops
// or ends too early, a directory tree that loops.
class CompoundFileError : public core::IOException {
 public:
  using core::IOException::IOException;
};

enum class CompoundFileEntryType : uint8_t { Unknown = 0, Storage = 1, Stream = 2, Root = 5 };

struct CompoundFileEntry {
  String Name;
  CompoundFileEntryType Type = CompoundFileEntryType::Unknown;
  uint64_t Size = 0;
  uint32_t StartSector = 0;
  uint32_t LeftSibling = 0xFFFFFFFF;
  uint32_t RightSibling = 0xFFFFFFFF;
  uint32_t Child = 0xFFFFFFFF;
};

// The ordering of sibling names in a directory tree: shorter names first, names of one
// length compared code unit by code unit in upper case.
int CompareCompoundFileNames(StringView a, StringView b);

// Reads a compound file held in memory. Every sector number and size is checked against
// the file's length before anything is allocated; chains are walked with a visited set.
class CompoundFileReader {
 public:
  static constexpr int32_t kNoEntry = -1;

  // The eight signature bytes at the start of `bytes`.
  static bool HasSignature(std::span<const uint8_t> bytes);
  // Parses the header, the allocation tables and the directory. CompoundFileError for a
  // malformed file.
  explicit CompoundFileReader(std::vector<uint8_t> bytes);
  // Everything from the stream's position to its end.
  static std::unique_ptr<CompoundFileReader> Open(core::Stream& stream);
  // Over bytes the caller keeps alive and unchanged while the reader lives: none are copied.
  static std::unique_ptr<CompoundFileReader> OpenInPlace(std::span<const uint8_t> bytes);
  // The reader may look at bytes it does not own: it is neither copied nor moved.
  CompoundFileReader(const CompoundFileReader&) = delete;
  CompoundFileReader& operator=(const CompoundFileReader&) = delete;

  int32_t MajorVersion() const { return majorVersion_; }
  int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
  const CompoundFileEntry& Entry(int32_t id) const;
  // The root storage's id (0).
  int32_t Root() const { return 0; }
  // The direct children of a storage in tree order.
  std::vector<int32_t> Children(int32_t storage) const;
  // The child of a storage with this name (compared as the tree orders names), or kNoEntry.
  int32_t FindChild(int32_t storage, StringView name) const;
  // A stream's bytes. CompoundFileError when the entry is no stream or its chain is
  // shorter than its size.
  std::vector<uint8_t> ReadStream(int32_t id) const;
  // A stream's bytes where the file holds them: its runs of sectors that follow each other
  // in the file, in stream order, checked and failing as ReadStream. False for a stream kept
  // in the mini stream (below 4096 bytes), which ReadStream copies together.
  bool StreamInPlace(int32_t id, std::vector<std::span<const uint8_t>>& runs) const;

 private:
  struct InPlace {};
  CompoundFileReader(InPlace, std::span<const uint8_t> bytes);
  void Parse();
  // The chain of a stream of sector size or more, as long as its size needs.
  std::vector<uint32_t> LargeStreamChain(const CompoundFileEntry& entry) const;
  std::vector<uint32_t> ReadChain(const std::vector<uint32_t>& table, uint32_t start,
                                  uint64_t limit, const char* what) const;
  std::span<const uint8_t> Sector(uint32_t sector) const;
  void CheckEntryId(uint32_t id) const;

  std::vector<uint8_t> owned_;      // the file's bytes when the reader holds them
  std::span<const uint8_t> bytes_;  // the file's bytes, owned or not
  int32_t majorVersion_ = 3;
  uint32_t sectorSize_ = 512;
  uint32_t miniSectorSize_ = 64;
  uint32_t miniStreamCutoff_ = 4096;
  uint64_t sectorCount_ = 0;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  std::vector<uint32_t> miniStreamSectors_;
  std::vector<CompoundFileEntry> entries_;
};

// Builds a version 3 compound file in memory and writes it whole. Streams below 4096
// bytes go into the mini stream. A storage or stream of a name that exists under the same
// parent is that entry again (its data replaced for a stream).
class CompoundFileWriter {
 public:
  CompoundFileWriter();
  ~CompoundFileWriter();
  CompoundFileWriter(const CompoundFileWriter&) = delete;
  CompoundFileWriter& operator=(const CompoundFileWriter&) = delete;

  int32_t Root() const { return 0; }
  // core::ArgumentException for an empty name, one over 31 characters or one holding
  // '/', '\', ':' or '!', and for a parent that is no storage.
  int32_t AddStorage(int32_t parent, StringView name);
  int32_t AddStream(int32_t parent, StringView name, std::vector<uint8_t> data);
  // A path of names split at '/': every part but the last a storage (created once).
  int32_t AddStreamByPath(StringView path, std::vector<uint8_t> data);
  // Writes the file at the stream's position.
  void Save(core::Stream& target) const;

 private:
  struct Node;
  int32_t AddEntry(int32_t parent, StringView name, CompoundFileEntryType type);
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace qv::platform::storage
