// The small RTF destinations: skipped groups, hexadecimal content and its byte-stream kinds
// (the protection password hashes), the \info group, and the font and colour tables.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/formats/rtf/import/rtf_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"

namespace qv::wp {

class CharacterDecoder;

// Drops its group: its decoder is replaced by a discarding one for as long as it is current,
// and only \bin is understood (so binary data is still stepped over).
class SkipDestination : public RichTextRtfDestinationBase {
 public:
  explicit SkipDestination(RtfImporter* importer);
  ~SkipDestination() override;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;
  bool IsSkipDestination() const override { return true; }

 protected:
  bool HandleKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter) override;
  void HandleControlChar(char16_t) override {}

 private:
  std::unique_ptr<CharacterDecoder> oldDecoder_;
};

// The fallback text after \nonesttables: skipped up to its paragraph mark.
class SkipNestedTableDestination : public SkipDestination {
 public:
  using SkipDestination::SkipDestination;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
};

// Pairs of hexadecimal digits become bytes (spaces between them are ignored); \bin data
// arrives as bytes directly.
class HexContentDestination : public RichTextRtfDestinationBase {
 public:
  using RichTextRtfDestinationBase::RichTextRtfDestinationBase;

 protected:
  void HandleChar(char16_t character) override;

 private:
  bool firstPosition_ = true;
  int32_t value_ = 0;
};

// The bytes of the group. A clone shares the bytes read so far rather than copying them.
class HexStreamDestination : public HexContentDestination {
 public:
  explicit HexStreamDestination(RtfImporter* importer);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  // What this destination sees: the bytes up to its own length.
  size_t Size() const { return size_; }
  const uint8_t* Data() const { return bytes_->data(); }

 protected:
  void HandleBinChar(uint8_t byte) override;
  // A new destination of the same kind.
  virtual std::unique_ptr<HexStreamDestination> CreateEmpty() = 0;

 private:
  std::shared_ptr<std::vector<uint8_t>> bytes_;
  size_t size_ = 0;
};

// \password: the Word 2003 password hash, four bytes stored in reverse order.
class LegacyPasswordHashDestination : public HexStreamDestination {
 public:
  using HexStreamDestination::HexStreamDestination;
  void AfterPopRtfState() override;

 protected:
  std::unique_ptr<HexStreamDestination> CreateEmpty() override;
};

// \passwordhash: the salted hash blob (algorithm, iterations, hash and salt).
class PasswordHashDestination : public HexStreamDestination {
 public:
  using HexStreamDestination::HexStreamDestination;
  void AfterPopRtfState() override;

 protected:
  std::unique_ptr<HexStreamDestination> CreateEmpty() override;
};

// The \info group: only the two password hashes are kept; titles and dates are dropped.
class InfoDestination : public RichTextRtfDestinationBase {
 public:
  using RichTextRtfDestinationBase::RichTextRtfDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
};

// \fonttbl: entries of \f, \fcharset and a name up to ";", in groups of their own or not.
class FontTableDestination : public RichTextRtfDestinationBase {
 public:
  FontTableDestination(RtfImporter* importer, bool nestedState);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  void BeforePopRtfState() override;
  void AfterPopRtfState() override;

 protected:
  bool HandleKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter) override;
  void HandleChar(char16_t character) override;

 private:
  void AddFontInfo();

  bool nestedState_;
  RtfFontInfo fontInfo_;
  bool emptyFontInfo_ = true;
};

// \colortbl: \red, \green, \blue up to ";".
class ColorTableDestination : public RichTextRtfDestinationBase {
 public:
  using RichTextRtfDestinationBase::RichTextRtfDestinationBase;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;

 protected:
  bool HandleKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter) override;
  void HandleChar(char16_t character) override;

 private:
  int32_t red_ = 0;
  int32_t green_ = 0;
  int32_t blue_ = 0;
  bool wasColor_ = false;
};

}  // namespace qv::wp
