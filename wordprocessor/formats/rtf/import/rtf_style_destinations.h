// The \stylesheet group: paragraph-style entries, character-style entries (\cs) and
// table-style entries (\ts) with their regions, and the completion that links styles once
// the group has closed.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"

namespace qv::wp {

enum class ConditionalTableStyleFormattingType : uint8_t;

// The \stylesheet group and each paragraph-style entry in it (an entry starts as a clone).
class StyleSheetDestination : public DestinationPieceTable {
 public:
  explicit StyleSheetDestination(RtfImporter* importer, core::String styleName = {});

  bool CanAppendText() const override { return false; }
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const ControlCharTranslatorTable* GetControlCharTable() const override { return nullptr; }
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;
  void FinalizePieceTableCreation() override {}

  void SetQFormat(bool value) { qFormat_ = value; }
  // The first comma-separated piece of the entry text that is not empty, trimmed; commas in
  // quotes do not split, line breaks do.
  static core::String ExtractStyleName(core::StringView text);
  // Links and next styles of the maps filled so far (when the \stylesheet group closes).
  static void CompleteStyleSheet(RtfImporter& importer);
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  void HandleChar(char16_t character) override;

 private:
  void FinishParagraphStyle(StyleSheetDestination& entry);

  bool qFormat_ = false;
  core::String styleName_;
};

// A \cs entry: the style is made or found when its group closes.
class DestinationCharacterStyle : public DestinationPieceTable {
 public:
  DestinationCharacterStyle(RtfImporter* importer, int32_t rtfStyleIndex);

  bool CanAppendText() const override { return false; }
  const ControlCharTranslatorTable* GetControlCharTable() const override { return nullptr; }
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;
  void FinalizePieceTableCreation() override {}

  void SetQFormat(bool value) { qFormat_ = value; }
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  void HandleChar(char16_t character) override;

 private:
  core::String styleName_;
  bool qFormat_ = false;
};

// A \ts entry: the whole table style or, after a \tsc keyword, one region of a style an
// earlier entry of the number defined.
class DestinationTableStyle : public DestinationPieceTable {
 public:
  DestinationTableStyle(RtfImporter* importer, int32_t rtfStyleIndex);

  bool CanAppendText() const override { return false; }
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const ControlCharTranslatorTable* GetControlCharTable() const override { return nullptr; }
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;
  void FinalizePieceTableCreation() override {}

  void SetQFormat(bool value) { qFormat_ = value; }
  void SetRegion(ConditionalTableStyleFormattingType value) { region_ = value; }
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  void HandleChar(char16_t character) override;

 private:
  // Every use flag of the position's character formatting set or cleared, values kept.
  void SetCharacterFormattingOptions(bool allSet);

  ConditionalTableStyleFormattingType region_;
  bool qFormat_ = false;
  int32_t rtfStyleIndex_;
  core::String styleName_;
};

}  // namespace qv::wp
