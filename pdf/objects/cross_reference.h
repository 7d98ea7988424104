// The file structure every PDF writer shares: the header, the numbering of a file written
// in one pass (numbers taken in writing order or reserved before their objects are
// written), the cross-reference table (18-character entries in subsections of consecutive
// numbers) and the trailer with "startxref".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::pdf::cross_reference {

// The largest offset an entry's ten digits hold.
inline constexpr int64_t kMaxEntryOffset = 9999999999;

// Appends ten offset digits, a space, five generation digits, a space and "n" (in use) or
// "f" (free); an offset outside 0..kMaxEntryOffset raises core::ArgumentException, since
// a longer entry would shift every later one. The caller adds the line end, which makes
// the entry 20 bytes with two characters.
void AppendEntry(std::string& out, int64_t offset, int32_t generation, bool inUse);
// "first count".
void AppendSubsectionHeader(std::string& out, int32_t first, int32_t count);
// "n 0 obj" and "n 0 R": every writer numbers its objects with generation 0.
std::string ObjectHeader(int32_t number);
std::string ObjectReference(int32_t number);
// The keyword that closes an indirect object; each writer puts its own line ends around it.
inline constexpr std::string_view kObjectEnd = "endobj";

// "%PDF-" and the version, CR LF, then the comment of four bytes above 127 that marks the
// file as binary, CR LF.
void AppendHeader(std::string& out, std::string_view version);

// The entries of a one-line-per-entry trailer dictionary; a number of 0, an empty
// identifier and a negative previous offset leave their entry out.
struct TrailerEntries {
  int64_t Size = 0;
  int32_t Root = 0;
  int32_t Info = 0;
  int32_t Encrypt = 0;
  // Both halves of "/ID", as hexadecimal digits.
  std::string ID;
  int64_t Prev = -1;
};
// "trailer", "<<", "/Size", "/Root", "/Info", "/Encrypt", "/ID" and "/Prev" as given, ">>",
// each on a line of its own ended by CR LF.
void AppendTrailer(std::string& out, const TrailerEntries& entries);
// "startxref", `separator`, the table's offset, CR LF and "%%EOF", then `end`.
void AppendStartXRef(std::string& out, int64_t tableOffset, std::string_view separator = "\r\n",
                     std::string_view end = {});

// One entry of a cross-reference stream: type 0 (free: the next free number and the
// generation to use again), 1 (in use: the byte offset and the generation) or 2 (in an
// object stream: that stream's number and the object's index in it).
struct StreamEntry {
  uint8_t Type = 0;
  uint64_t Second = 0;
  uint64_t Third = 0;
};
// The stream's "W": one byte for the type, then as many bytes as the largest second and
// third fields need (at least one each).
std::array<int, 3> StreamEntryWidths(std::span<const StreamEntry> entries);
// The entries one after another, each field big-endian in its width.
std::vector<uint8_t> EncodeStreamEntries(std::span<const StreamEntry> entries,
                                         const std::array<int, 3>& widths);

}  // namespace qv::pdf::cross_reference

namespace qv::pdf {

// One entry of a cross-reference table being built; Subsection holds, for the first
// entry of a run of consecutive numbers, the run's length (after Prepare).
struct PDFCrossReferenceEntry {
  int32_t Id = 0;
  int64_t Offset = 0;
  struct Run {
    bool Start = true;
    int32_t Length = 1;
  } Subsection;
  int32_t GenerationNumber = 0;
  bool FreeEntry = false;
};

// The numbering of a file written in one forward pass: a number is taken with the offset
// of the object about to be written, or reserved early (pages, fonts) and its offset set
// when the object is written. Prepare sorts the entries into subsections for the table.
class PDFCrossReferenceTable {
 public:
  // Drops every entry (the free head included) and restarts numbering at 1.
  void Clear();
  // An in-use entry numbered NextId, which then grows by one; returns the number.
  int32_t AddNext(int64_t offset);
  // An in-use entry for a given number; NextId is untouched.
  void AddId(int32_t id, int64_t offset);
  // The free entry 0 with generation 65535 at the offset.
  void AddFreeHead(int64_t offset = 0);
  // Replaces the offset of the entry with that number, or adds one.
  void SetOffset(int32_t id, int64_t offset);

  // Sorts by number and joins runs of consecutive numbers into subsections; false (the
  // entries sorted, the subsections not joined) when two entries have one number.
  bool Prepare();
  // After Prepare: "xref", then each subsection's header and entries, every line ended
  // by `lineEnd`; `entryEnd` comes between an entry and its line end (a space pads an
  // entry to 20 bytes with a single-character line end). An offset beyond ten digits
  // raises core::ArgumentException.
  void AppendTable(std::string& out, std::string_view lineEnd = "\r\n",
                   std::string_view entryEnd = {}) const;

  size_t Count() const { return entries_.size(); }
  const PDFCrossReferenceEntry& Entry(size_t i) const { return entries_[i]; }
  int32_t NextId() const { return nextId_; }
  void SetNextId(int32_t id) { nextId_ = id; }

 private:
  std::vector<PDFCrossReferenceEntry> entries_;
  // The entry of each number among the first `indexed_` entries (for SetOffset).
  std::unordered_map<int32_t, size_t> byId_;
  size_t indexed_ = 0;
  int32_t nextId_ = 1;
};

}  // namespace qv::pdf
