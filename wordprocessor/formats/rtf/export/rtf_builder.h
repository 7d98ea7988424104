// The RTF text builder every RTF writer writes through: groups, control words, document
// text made RTF-safe (escapes, \u with one fallback byte, special characters as control
// words) and binary data as hex, into a chunked buffer in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/strings.h"
#include "wordprocessor/model/units/chunked_string_builder.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class RtfFallbackByteTable;

// A control word is separated from the text after it by one space, which the builder adds
// itself; groups and further control words need none. Outside hex data no line break is
// written; inside it a CR LF follows once the row count (carried over everything written)
// reaches RowLengthBound().
class RtfBuilder {
 public:
  // `codePage`: the export's encoding, which gives the fallback byte after \u.
  explicit RtfBuilder(int32_t codePage);
  virtual ~RtfBuilder();
  RtfBuilder(const RtfBuilder&) = delete;
  RtfBuilder& operator=(const RtfBuilder&) = delete;

  ChunkedStringBuilder& RtfContent() { return *rtfContent_; }
  int32_t CodePage() const { return codePage_; }
  int32_t RowLength() const { return rowLength_; }
  bool IsPreviousWriteCommand() const { return isPreviousWriteCommand_; }
  // Empties the content; the flags and the row count stay.
  void Clear();
  // Hands the content to the caller and starts an empty one.
  std::unique_ptr<ChunkedStringBuilder> ExtractRtfContent();

  void OpenGroup();
  void CloseGroup();
  // The control word with its backslash ("\\par").
  void WriteCommand(core::StringView command);
  // The parameter in decimal; only the word counts towards the row.
  void WriteCommand(core::StringView command, int32_t parameter);
  // The parameter text unchanged; only the word counts towards the row.
  void WriteCommand(core::StringView command, core::StringView parameter);

  // Control words written before (they need no separating space), appended as they are with
  // the row count they added then; outside hex data that is what writing them again gives.
  void WriteWrittenCommands(core::StringView commands, int32_t rowLength);
  // One code unit, escaped.
  void WriteChar(char16_t character);
  // Tabs, breaks and special spaces as their control words, character 31 dropped, the rest
  // through WriteChar.
  void WriteText(core::StringView text);
  // Control characters below 31 and "\", "{", "}" as \'hh, the rest through WriteChar.
  void WritePCData(core::StringView text);
  // Pre-built RTF, font names, separators: unchanged, or with the code units above 127 as
  // \u when `makeUnicodeCompatible`.
  void WriteTextDirect(core::StringView text, bool makeUnicodeCompatible = false);
  // `count` -1: to the end of the bytes.
  void WriteByteArrayAsHex(std::span<const uint8_t> bytes, int32_t start = 0, int32_t count = -1);
  // A memory stream whole; any other stream from its position to the end, in 4 KB chunks.
  void WriteStreamAsHex(core::Stream& stream);
  // Moves the other buffer's chunks here; the other is left empty.
  void WriteRtfContent(ChunkedStringBuilder& content);
  // The space that ends a control word before text that follows it.
  void WriteSeparatingSpace();

  // {\sp{\sn NAME}{\sv VALUE}}
  void WriteShapeProperty(core::StringView name, core::StringView value);
  void WriteShapeBoolProperty(core::StringView name, bool value);
  void WriteShapeIntegerProperty(core::StringView name, int32_t value);
  // R + G×256 + B×65536; the alpha is left out.
  void WriteShapeColorProperty(core::StringView name, uint32_t color);
  void WriteShapePropertyName(core::StringView name);
  void WriteShapePropertyValue(core::StringView value);

 protected:
  // A code unit above 127 (`code` signed, as RTF numbers it): \uN\'hh.
  virtual void AppendUnicodeCompatibleCharCore(int32_t code, char16_t character);
  virtual int32_t RowLengthBound() const { return 200; }

  void AppendUnicodeWithFallbackByte(int32_t code, char16_t character);
  // The fallback byte of a code unit, and whether the code page needs more than one byte.
  uint8_t FallbackByte(char16_t character, bool& multiByte);
  void IncreaseRowLength(int32_t delta);

 private:
  int32_t codePage_;
  bool hexMode_ = false;
  int32_t rowLength_ = 0;
  bool isPreviousWriteCommand_ = false;
  std::unique_ptr<ChunkedStringBuilder> rtfContent_;
  RtfFallbackByteTable* fallbackBytes_ = nullptr;
};

// For multi-byte code pages: a character of two or more bytes is followed by "?".
class DBCSRtfBuilder : public RtfBuilder {
 public:
  using RtfBuilder::RtfBuilder;

 protected:
  void AppendUnicodeCompatibleCharCore(int32_t code, char16_t character) override;
};

}  // namespace qv::wp
