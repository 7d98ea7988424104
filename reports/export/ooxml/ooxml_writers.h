// The text writers and lists shared by the Office Open XML exports: every part of a
// package is plain markup written piece by piece, report content always as UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "reports/foundation/report_utils.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

using core::String;
using core::StringView;

class CustomIOTransport;

// Appends text to a stream. Writes are collected and passed on in large blocks when the
// writer is flushed or destroyed, so a part written cell by cell costs few stream calls.
class Writer {
 public:
  Writer(core::Stream* stream, bool own);
  virtual ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // UTF-8 (no byte-order mark) or the ANSI code page; an empty text writes nothing.
  void Write(StringView text, bool utf8 = true);
  void Write(std::initializer_list<StringView> texts, bool utf8 = true);
  // "<name count="n">", each line as UTF-8 followed by CR LF, "</name>".
  void Write(StringView sectionName, const std::vector<String>& lines);
  // Bytes as they stand (markup the caller built as ASCII or UTF-8).
  void WriteBytes(std::string_view bytes);
  void Flush();
  core::Stream* Stream() const { return stream_; }

 private:
  core::Stream* stream_;
  bool own_;
  std::string buffer_;
};

// A writer over a file it creates (replacing one of that name) and owns.
class FileWriter : public Writer {
 public:
  explicit FileWriter(const String& fileName);
};

// Texts in insertion order, each held once; adding gives the text's position. Equal
// means equal code unit by code unit. A hash index beside the list finds a text in
// constant time.
class StrList {
 public:
  int32_t Add(const String& text);
  // The position of the text, -1 when absent.
  int32_t IndexOf(const String& text) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const String& operator[](int32_t index) const { return items_[static_cast<size_t>(index)]; }
  const std::vector<String>& Items() const { return items_; }
  void Clear();

 private:
  std::vector<String> items_;
  std::unordered_map<String, int32_t> index_;
};

// UTF-8 items in insertion order, each held once in one buffer; adding gives the item's
// position. A table of positions by hash finds an equal item (equal byte for byte).
class Utf8ItemList {
 public:
  int32_t Add(std::string_view item) { return Add(item, HashOf(item)); }
  // Add with the item's HashOf.
  int32_t Add(std::string_view item, uint64_t hash);
  static uint64_t HashOf(std::string_view item);
  // Starts loading the slot where adding an item of this hash looks first: items hashed
  // and prefetched together are then added without waiting for each slot in turn.
  void Prefetch(uint64_t hash) const {
    if (!slots_.empty())
      __builtin_prefetch(&slots_[static_cast<size_t>(hash) & (slots_.size() - 1)]);
  }
  int32_t Count() const { return static_cast<int32_t>(ends_.size()); }
  std::string_view operator[](int32_t index) const;
  void Clear();

 private:
  void Rehash(size_t slots);
  std::string bytes_;
  std::vector<size_t> ends_;     // where each item ends in bytes_
  std::vector<uint64_t> slots_;  // by hash: its low half << 32 | item index + 1; 0 for none
};

// One worksheet to be written: matrix rows, page setup, number and name.
struct Map {
  int32_t FirstRow = 0;
  int32_t LastRow = 0;
  foundation::RectF Margins;  // millimetres
  int32_t PaperSize = 0;
  int32_t PageOrientation = 0;  // 0 portrait, 1 landscape
  int32_t Index = 0;            // from 1
  String Name;
};

// Appends the UTF-8 form of the text (a lone surrogate as U+FFFD).
void AppendUtf8(std::string& out, StringView text);
// A worksheet name spreadsheet programs take: at most 31 characters, none of
// [ ] : * ? / \ (each becomes "_"), not empty, and unique in the workbook without regard
// to case (" (2)", " (3)" added within the limit). `used` holds the names taken so far.
String UniqueSheetName(const String& wanted, std::unordered_set<String>& used);
// The text output of Writer on a bare stream.
void WriteStreamText(core::Stream& stream, StringView text, bool utf8 = true);
// "&", quotation mark, "<" and ">" as entities (in that order; the apostrophe stays);
// characters below 32 other than tab, line feed and carriage return are dropped, since
// XML 1.0 cannot hold them.
String EscapeOfficeText(StringView text);
// EscapeOfficeText appended to `out`.
void AppendEscapedOfficeText(String& out, StringView text);
// AppendEscapedOfficeText, then AppendUtf8 of what it gave, in one pass; tabs are dropped
// as well with `dropTabs`.
void AppendEscapedOfficeUtf8(std::string& out, StringView text, bool dropTabs = false);
// The text without a final CR LF (texts of two characters or more).
String CutTrailingLineBreak(StringView text);
// Makes each folder of the temporary store, in order.
void CreatePackageFolders(CustomIOTransport& store, const std::vector<String>& folders);
void ExchangeIntegers(int32_t& a, int32_t& b);
// The sum of the four bytes of a ^ b: 0 for equal colours.
uint32_t ColorDistance(uint32_t a, uint32_t b);

}  // namespace qv::report
