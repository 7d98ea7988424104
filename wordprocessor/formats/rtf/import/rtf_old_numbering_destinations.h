// Old paragraph numbering: the \pn group of a paragraph, the \pnseclvl descriptions of a
// section, the texts before and after a number, and the lists they create or continue.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/formats/rtf/import/rtf_string_value_destinations.h"

namespace qv::wp {

class RtfOldListLevelInfo;

// The highest section description level (\pnseclvl and \pnlvl read 0 to 9).
constexpr int32_t kMaxRtfOldListLevel = 9;

// The groups that describe a number; the texts around it go into the position's description
// when the group closes.
class DestinationOldParagraphNumberingBase : public RichTextRtfDestinationBase {
 public:
  using RichTextRtfDestinationBase::RichTextRtfDestinationBase;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;
  void BeforePopRtfState() override;
  // The 39 keywords of a number's description.
  static void AppendParagraphNumberingDescKeywords(KeywordTranslatorTable& table);

 private:
  core::String textAfter_;
  core::String textBefore_;
};

// \pn: the paragraph's number, from a list it creates or continues.
class DestinationOldParagraphNumbering : public DestinationOldParagraphNumberingBase {
 public:
  explicit DestinationOldParagraphNumbering(RtfImporter* importer);

  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;
  void AfterPopRtfState() override;
  static const KeywordTranslatorTable& KeywordTable();

  int32_t OldLevelNumber = -1;
  bool SimpleList = false;
  bool ExplicitNumberingListIndex = false;
  bool ExplicitListLevelIndex = false;

 private:
  bool ShouldCreateNewList() const;
  void CreateNewList();
  void CreateMultiLevelList();
  void CreateBulletedList();
  void CreateSimpleList();
  // The simple list the paragraph continues; -1 when a new one is needed.
  int32_t FindCompatibleSimpleList() const;
  void ContinueSimpleList(int32_t listIndex);

  bool isOldNumberingListCreated_ = false;
  int32_t listLevelIndex_ = 0;
  int32_t multiLevelListIndex_ = -1;
  int32_t simpleListIndex_ = -1;
  bool skipNumbering_ = false;
  int32_t numberingListIndex_ = -1;
};

// \pnseclvl N: the section's description of level N.
class DestinationOldSectionNumberingLevel : public DestinationOldParagraphNumberingBase {
 public:
  DestinationOldSectionNumberingLevel(RtfImporter* importer, int32_t levelNumber);

  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  void BeforePopRtfState() override;
  static const KeywordTranslatorTable& KeywordTable();

 private:
  int32_t levelNumber_;
};

class TextBeforeDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
};

class TextAfterDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
};

// The text with every "%" doubled, as a display format holds literal text.
core::String EscapeDisplayFormatText(core::StringView text);

}  // namespace qv::wp
