// The root destination of every RTF read (the document body with the document-level
// keywords) and the two destinations of the default character and paragraph formatting.
#pragma once

#include <memory>

#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"

namespace qv::wp {

// Every group that no keyword sends elsewhere starts as a clone of it.
class DefaultDestination : public DestinationPieceTable {
 public:
  using DestinationPieceTable::DestinationPieceTable;
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;

  // The families only the document level has.
  static void AddDocumentProtectionKeywords(KeywordTranslatorTable& table);
  static void AddDocumentPropertiesKeywords(KeywordTranslatorTable& table);
  static void AddSectionKeywords(KeywordTranslatorTable& table);
  static void AddFootNoteAndEndNoteKeywords(KeywordTranslatorTable& table);
  static void AddCommentKeywords(KeywordTranslatorTable& table);
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  // The section formatting read last goes to the last section; the surplus paragraph goes.
  void FixLastParagraph() override;
};

// \defchp: the group's character keywords become the document's default characters.
class DefaultCharacterPropertiesDestination : public DestinationPieceTable {
 public:
  explicit DefaultCharacterPropertiesDestination(RtfImporter* importer);
  bool CanAppendText() const override { return false; }
  const ControlCharTranslatorTable* GetControlCharTable() const override { return nullptr; }
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;
  void FinalizePieceTableCreation() override {}
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  void HandleChar(char16_t) override {}
  void HandleText(core::StringView) override {}
};

// \defpap: the group's paragraph keywords become the document's default paragraphs.
class DefaultParagraphPropertiesDestination : public DestinationPieceTable {
 public:
  explicit DefaultParagraphPropertiesDestination(RtfImporter* importer);
  bool CanAppendText() const override { return false; }
  const ControlCharTranslatorTable* GetControlCharTable() const override { return nullptr; }
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;
  void FinalizePieceTableCreation() override {}
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  void HandleChar(char16_t) override {}
  void HandleText(core::StringView) override {}
};

}  // namespace qv::wp
