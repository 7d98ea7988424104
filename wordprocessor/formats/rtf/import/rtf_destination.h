// The RTF reader's destinations: the base every kind of group reader derives from, and the
// translator tables from control word or control symbol to handler that each kind keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/strings.h"

namespace qv::wp {

class PieceTable;
class RtfImporter;

// A control word's handler: the importer, the parameter (0 when the word has no digits) and
// whether digits were given.
using KeywordHandler = void (*)(RtfImporter& importer, int32_t parameterValue, bool hasParameter);
// A control symbol's handler; the character may be replaced.
using ControlCharHandler = void (*)(RtfImporter& importer, char16_t& character);

// Control words to handlers, matched exactly and case-sensitively. Keys are the words as
// string literals (they must outlive the table). Built once and only read afterwards.
class KeywordTranslatorTable {
 public:
  // core::Exception "Duplicates not allowed" for a word already present.
  void Add(std::string_view keyword, KeywordHandler handler);
  // Replaces the handler of a word already present, adds it otherwise.
  void Replace(std::string_view keyword, KeywordHandler handler);
  bool ContainsKey(std::string_view keyword) const { return items_.count(keyword) != 0; }
  // Null when absent; does not allocate.
  KeywordHandler Find(std::string_view keyword) const {
    auto it = items_.find(keyword);
    return it == items_.end() ? nullptr : it->second;
  }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 private:
  std::unordered_map<std::string_view, KeywordHandler> items_;
};

class ControlCharTranslatorTable {
 public:
  void Add(char16_t character, ControlCharHandler handler);
  ControlCharHandler Find(char16_t character) const {
    auto it = items_.find(character);
    return it == items_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<char16_t, ControlCharHandler> items_;
};

// The reader of one kind of group. The importer's state manager owns every destination; a
// destination refers to the importer and to the story it fills without owning them.
// Creating one gives the input position a clone of its RTF formatting info, so that code-page
// and decoder changes stay the destination's own.
class RichTextRtfDestinationBase {
 public:
  explicit RichTextRtfDestinationBase(RtfImporter* importer);
  virtual ~RichTextRtfDestinationBase();
  RichTextRtfDestinationBase(const RichTextRtfDestinationBase&) = delete;
  RichTextRtfDestinationBase& operator=(const RichTextRtfDestinationBase&) = delete;

  RtfImporter* Importer() const { return importer_; }
  // The destination has processed at least one token.
  bool NonEmpty() const { return nonEmpty_; }

  // Decoded runs of two or more characters may arrive as one string through HandleText.
  virtual bool CanAppendText() const { return false; }
  // The destination of a nested group.
  virtual std::unique_ptr<RichTextRtfDestinationBase> CreateClone() = 0;
  virtual void IncreaseGroupLevel() {}
  virtual wp::PieceTable* PieceTable() const { return pieceTable_; }
  virtual const ControlCharTranslatorTable* GetControlCharTable() const { return nullptr; }
  virtual const KeywordTranslatorTable* GetKeywordTable() const { return nullptr; }
  // On the closed destination after the pop; on the closing one before it; on the parent
  // once it is current again.
  virtual void AfterPopRtfState() {}
  virtual void BeforePopRtfState() {}
  virtual void NestedGroupFinished(RichTextRtfDestinationBase* /*nestedDestination*/) {}
  // A destination that drops its group (asked after every keyword, so without a cast).
  virtual bool IsSkipDestination() const { return false; }

  // Each calls its handler and marks the destination not empty.
  void ProcessBinChar(uint8_t byte);
  void ProcessChar(char16_t character);
  void ProcessControlChar(char16_t character);
  bool ProcessKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter);
  void ProcessText(core::StringView text);
  void BeforeNestedGroupFinished(RichTextRtfDestinationBase* nestedDestination);

 protected:
  virtual void HandleBinChar(uint8_t /*byte*/) {}
  virtual void HandleChar(char16_t /*character*/) {}
  // The own table, else the default control-symbol table.
  virtual void HandleControlChar(char16_t character);
  // The own table, else the default keyword table; whether a handler was found.
  virtual bool HandleKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter);
  virtual void HandleText(core::StringView /*text*/) {}
  virtual void HandleNestedGroupClosing(RichTextRtfDestinationBase* /*nestedDestination*/) {}

  RtfImporter* importer_;
  wp::PieceTable* pieceTable_;

 private:
  bool nonEmpty_ = false;
};

}  // namespace qv::wp
