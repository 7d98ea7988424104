// Cross-reference entries and tables, the numbering of a one-pass writer, the header and
// the trailer.
#include "pdf/objects/cross_reference.h"

#include <algorithm>

#include "core/exception.h"

namespace qv::pdf::cross_reference {

namespace {

// Fills the field from its last digit backwards over zeros that resize has already put there, so
// the loop can stop once the value runs out: 1234 in width 10 becomes 0000001234. A value with
// more digits than the width would lose its leading ones, so callers bound it first.
void AppendDigits(std::string& out, uint64_t value, size_t width) {
  const size_t at = out.size();
  out.resize(at + width, '0');
  for (size_t k = width; k-- > 0 && value; value /= 10)
    out[at + k] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string ObjectHeader(int32_t number) {
  return std::to_string(number) + " 0 obj";
}

std::string ObjectReference(int32_t number) {
  return std::to_string(number) + " 0 R";
}

void AppendEntry(std::string& out, int64_t offset, int32_t generation, bool inUse) {
  // Checked before anything is appended, so a refused offset leaves the output as it was.
  if (offset < 0 || offset > kMaxEntryOffset)
    throw core::ArgumentException(
        std::string_view("A cross-reference offset does not fit in ten digits."));
  AppendDigits(out, static_cast<uint64_t>(offset), 10);
  out += ' ';
  // The mask keeps the generation at 65535 or below, which is what guarantees that five digits are
  // enough.
  AppendDigits(out, static_cast<uint64_t>(generation & 0xFFFF), 5);
  out += inUse ? " n" : " f";
}

void AppendSubsectionHeader(std::string& out, int32_t first, int32_t count) {
  out += std::to_string(first);
  out += ' ';
  out += std::to_string(count);
}

void AppendHeader(std::string& out, std::string_view version) {
  out += "%PDF-";
  out += version;
  out += "\r\n%\xE2\xE3\xCF\xD3\r\n";
}

void AppendTrailer(std::string& out, const TrailerEntries& entries) {
  out += "trailer\r\n<<\r\n/Size ";
  out += std::to_string(entries.Size);
  out += "\r\n";
  const std::pair<std::string_view, int32_t> references[] = {
      {"/Root ", entries.Root}, {"/Info ", entries.Info}, {"/Encrypt ", entries.Encrypt}};
  // The table fixes the order in which the keys appear. Number 0 can stand for "absent" because
  // object 0 is the free head and is never a real target.
  for (const auto& [key, number] : references) {
    if (number == 0) continue;
    out += key;
    out += ObjectReference(number);
    out += "\r\n";
  }
  // The same digits are written for both halves of the identifier.
  if (!entries.ID.empty()) {
    out += "/ID [<";
    out += entries.ID;
    out += "><";
    out += entries.ID;
    out += ">]\r\n";
  }
  // Offset 0 counts as given and is written; only a negative value drops the entry.
  if (entries.Prev >= 0) {
    out += "/Prev ";
    out += std::to_string(entries.Prev);
    out += "\r\n";
  }
  out += ">>\r\n";
}

void AppendStartXRef(std::string& out, int64_t tableOffset, std::string_view separator,
                     std::string_view end) {
  out += "startxref";
  out += separator;
  out += std::to_string(tableOffset);
  out += "\r\n%%EOF";
  out += end;
}

// Only the largest value of each column matters. A largest second field of 255 needs one byte, 256
// needs two and 70000 needs three; with no entries at all the result is 1, 1, 1.
std::array<int, 3> StreamEntryWidths(std::span<const StreamEntry> entries) {
  uint64_t second = 0, third = 0;
  for (const StreamEntry& entry : entries) {
    second = std::max(second, entry.Second);
    third = std::max(third, entry.Third);
  }
  const auto bytes = [](uint64_t value) {
    int count = 1;
    while (value >>= 8) ++count;
    return count;
  };
  return {1, bytes(second), bytes(third)};
}

// The widths must be at least those StreamEntryWidths returns for the same entries, since a
// narrower field silently drops its high bytes. With width 3, 70000 is written as 01 11 70.
std::vector<uint8_t> EncodeStreamEntries(std::span<const StreamEntry> entries,
                                         const std::array<int, 3>& widths) {
  std::vector<uint8_t> out;
  out.reserve(entries.size() * static_cast<size_t>(widths[0] + widths[1] + widths[2]));
  const auto put = [&](uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
      out.push_back(static_cast<uint8_t>(value >> shift));
  };
  for (const StreamEntry& entry : entries) {
    put(entry.Type, widths[0]);
    put(entry.Second, widths[1]);
    put(entry.Third, widths[2]);
  }
  return out;
}

}  // namespace qv::pdf::cross_reference

namespace qv::pdf {

void PDFCrossReferenceTable::Clear() {
  entries_.clear();
  byId_.clear();
  indexed_ = 0;
  nextId_ = 1;
}

int32_t PDFCrossReferenceTable::AddNext(int64_t offset) {
  const int32_t id = nextId_++;
  AddId(id, offset);
  return id;
}

void PDFCrossReferenceTable::AddId(int32_t id, int64_t offset) {
  PDFCrossReferenceEntry entry;
  entry.Id = id;
  entry.Offset = offset;
  // A second entry with the number stays in the list for Prepare to refuse.
  entries_.push_back(entry);
}

// Id keeps its default of 0, so Prepare sorts this entry to the front and joins it with object 1
// into one subsection.
void PDFCrossReferenceTable::AddFreeHead(int64_t offset) {
  PDFCrossReferenceEntry entry;
  entry.Offset = offset;
  entry.GenerationNumber = 65535;
  entry.FreeEntry = true;
  entries_.push_back(entry);
}

void PDFCrossReferenceTable::SetOffset(int32_t id, int64_t offset) {
  // Entries are indexed only when first looked up, so that a writer that never sets an
  // offset late pays nothing for the index; a lookup finds a number's first entry.
  for (; indexed_ < entries_.size(); ++indexed_) byId_.emplace(entries_[indexed_].Id, indexed_);
  // Only the offset of a found entry changes; its generation and free flag stay. An entry added
  // here is not in the index yet, but the loop above picks it up on the next call.
  auto it = byId_.find(id);
  if (it == byId_.end())
    AddId(id, offset);
  else
    entries_[it->second].Offset = offset;
}

// The sort is stable, so entries sharing a number keep the order in which they were added.
bool PDFCrossReferenceTable::Prepare() {
  const auto byNumber = [](const PDFCrossReferenceEntry& a, const PDFCrossReferenceEntry& b) {
    return a.Id < b.Id;
  };
  // A file written in number order is sorted already.
  if (!std::is_sorted(entries_.begin(), entries_.end(), byNumber))
    std::stable_sort(entries_.begin(), entries_.end(), byNumber);
  // Sorting may have moved the entries, so the positions stored in the index no longer hold; the
  // next SetOffset builds it again from the start.
  byId_.clear();
  indexed_ = 0;
  // Every run is reset to a single entry, which lets Prepare be called again after more entries
  // were added. Duplicates are neighbours after the sort, so comparing with the previous entry
  // finds them.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0 && entries_[i].Id == entries_[i - 1].Id) return false;
    entries_[i].Subsection = {};
  }
  // Runs are joined from the back, so the second entry already carries its full run length when
  // the first absorbs it. For numbers 0, 1, 2, 5: 5 stays alone, 1 takes 2 (length 2), then 0
  // takes 1 (length 3), giving the headers "0 3" and "5 1".
  for (size_t i = entries_.size(); i-- > 1;) {
    PDFCrossReferenceEntry& first = entries_[i - 1];
    PDFCrossReferenceEntry& second = entries_[i];
    if (first.Subsection.Start && second.Subsection.Start && second.Id == first.Id + 1) {
      first.Subsection.Length += second.Subsection.Length;
      second.Subsection.Start = false;
    }
  }
  return true;
}

void PDFCrossReferenceTable::AppendTable(std::string& out, std::string_view lineEnd,
                                         std::string_view entryEnd) const {
  // The 18 is the length of an entry without its ending; the 32 leaves room for the keyword and a
  // first header. Further subsections may still make the string grow.
  out.reserve(out.size() + 32 + entries_.size() * (18 + entryEnd.size() + lineEnd.size()));
  out += "xref";
  out += lineEnd;
  for (const PDFCrossReferenceEntry& entry : entries_) {
    // Only the first entry of a run still has Start set, so the header appears once, with the
    // length Prepare gathered there.
    if (entry.Subsection.Start) {
      cross_reference::AppendSubsectionHeader(out, entry.Id, entry.Subsection.Length);
      out += lineEnd;
    }
    cross_reference::AppendEntry(out, entry.Offset, entry.GenerationNumber, !entry.FreeEntry);
    out += entryEnd;
    out += lineEnd;
  }
}

}  // namespace qv::pdf
