// How the export writer lays out its objects: the token writer's layout of its files (every
// entry of an object's dictionary on a line of its own, nested dictionaries and arrays in
// the forms each entry has always had, reals with four decimals) and the dictionaries,
// arrays and strings that carry those forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {

// Lines puts "<<", each entry and ">>" on lines of their own (an object's own dictionary,
// and the nested ones written so: "/Pattern", "/CIDSystemInfo"); Compact writes
// "<</A 1 /B 2>>"; Spaced "<< /A 1 /B 2 >>".
enum class PSPDFDictionaryStyle : uint8_t { Lines, Compact, Spaced };

// What follows an entry of a Lines dictionary, before the next key or the ">>": a line end,
// a space (two entries on one line: "/Kids [...] /Count 2") or nothing (after a gap of zero
// bytes, or "/Differences [...]>>").
enum class PSPDFEntryEnd : uint8_t { LineEnd, Space, None };

// Plain writes "[a b]"; Trailing a space after each element ("[3 0 R 5 0 R ]"); Pairs two
// elements to a line between "[" and "]" on lines of their own (a composite font's widths:
// "first [w w]"); JoinedPairs the same pairs side by side ("[3 [500 600]7 [400]]").
enum class PSPDFArrayStyle : uint8_t { Plain, Trailing, Pairs, JoinedPairs };

class PSPDFDictionary : public PDFDictionary {
 public:
  explicit PSPDFDictionary(PSPDFDictionaryStyle style = PSPDFDictionaryStyle::Compact)
      : style_(style) {}

  PSPDFDictionaryStyle Style() const { return style_; }
  // Stores the entry with its spacing; `joined` writes the value right after the key
  // ("/FontName/F", "/Widths[").
  void AddEntry(core::StringView key, PDFBase* value, PSPDFEntryEnd end = PSPDFEntryEnd::LineEnd,
                bool joined = false);
  template <typename T>
  void AddEntry(core::StringView key, const Ref<T>& value,
                PSPDFEntryEnd end = PSPDFEntryEnd::LineEnd, bool joined = false) {
    AddEntry(key, static_cast<PDFBase*>(value.get()), end, joined);
  }
  // A name given as its bytes (UTF-8), with or without its leading "/".
  void AddNameEntry(core::StringView key, std::string_view name, bool joined = false);
  void AddIntegerEntry(core::StringView key, int64_t value,
                       PSPDFEntryEnd end = PSPDFEntryEnd::LineEnd);
  void AddReferenceEntry(core::StringView key, int32_t number);

  PSPDFEntryEnd EntryEnd(size_t index) const;
  bool Joined(size_t index) const;

  void Write(PDFWriter& writer) override;

 private:
  struct Spacing {
    PSPDFEntryEnd End = PSPDFEntryEnd::LineEnd;
    bool Joined = false;
  };
  PSPDFDictionaryStyle style_;
  // By entry, in the order the keys were added.
  std::vector<Spacing> spacing_;
};

class PSPDFArray : public PDFArray {
 public:
  explicit PSPDFArray(PSPDFArrayStyle style = PSPDFArrayStyle::Plain) : style_(style) {}
  PSPDFArrayStyle Style() const { return style_; }
  // A name given as its bytes, with or without its leading "/".
  void AddNameElement(std::string_view name);
  void AddIntegerElement(int64_t value);
  void Write(PDFWriter& writer) override;

 private:
  PSPDFArrayStyle style_;
};

// A text string as the export writer writes it: its bytes (Windows-1252 text, or FE FF and
// UTF-16BE) as a literal or hexadecimal string, encrypted with the file; empty as "()".
class PSPDFTextString : public PDFValue {
 public:
  // Text as a literal of its Windows-1252 bytes, or (`hex`) as FE FF and UTF-16BE in hex.
  PSPDFTextString(core::StringView text, bool hex);
  PDFBaseType ObjectType() const override { return PDFBaseType::String; }
  void Write(PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }

 private:
  PDFBytesArray bytes_;
  bool hex_;
};

// A name of one character per byte, from its bytes with or without the leading "/".
PDFName* PSPDFMakeName(std::string_view name);

// The export writer's layout. It follows the dictionaries and arrays being written (the
// export's own classes above, which every nested value of its dictionaries is), so one
// layout serves one writer at a time.
class PSPDFLayout final : public PDFWriterLayout {
 public:
  // Called by the export's dictionaries and arrays around their writing.
  void Enter(const PSPDFDictionary& dictionary) const;
  void Enter(const PSPDFArray& array) const;
  void Leave() const;

  void OpenDictionary(PDFWriter& writer, int depth, size_t count) const override;
  void BeforeKey(PDFWriter& writer, int depth, size_t index) const override;
  void BeforeValue(PDFWriter& writer, const PDFBase& value, int depth) const override;
  void CloseDictionary(PDFWriter& writer, int depth, size_t count) const override;
  void OpenArray(PDFWriter& writer, size_t count) const override;
  void BeforeElement(PDFWriter& writer, const PDFBase& element, size_t index) const override;
  void CloseArray(PDFWriter& writer, size_t count) const override;
  void WriteReal(PDFWriter& writer, double value) const override;
  void EndObject(PDFWriter& writer) const override;

 private:
  struct Frame {
    const PSPDFDictionary* Dictionary = nullptr;
    const PSPDFArray* Array = nullptr;
    size_t Index = 0;  // the entry being written
  };
  const PSPDFDictionary* TopDictionary() const;
  PSPDFArrayStyle TopArrayStyle() const;
  void WriteEntryEnd(PDFWriter& writer, PSPDFEntryEnd end) const;

  mutable std::vector<Frame> frames_;
};

}  // namespace qv::pdf
