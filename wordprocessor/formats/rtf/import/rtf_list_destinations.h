// The groups of the list table and the list-override table: the tables and their entries,
// list names, one level (\listlevel) with its text and numbers, and the override of one
// level (\lfolevel).
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/formats/rtf/import/rtf_string_value_destinations.h"

namespace qv::wp {

class RtfListLevel;
class RtfListOverrideLevel;
class RtfNumberingList;
class RtfNumberingListOverride;

// \listlevel: fills one level. The level belongs to the importer's pending levels until a
// list takes it; clones fill the same level. Only its own keywords count: an unknown one is
// not taken from the default table.
class ListLevelDestination : public RichTextRtfDestinationBase {
 public:
  // Creates a level and hands it to the importer's pending levels.
  explicit ListLevelDestination(RtfImporter* importer);
  ListLevelDestination(RtfImporter* importer, RtfListLevel* level);

  RtfListLevel* Level() const { return level_; }
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  // The formatting read in the group goes into the level.
  void BeforePopRtfState() override;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  void HandleControlChar(char16_t) override {}
  bool HandleKeyword(std::string_view keyword, int32_t parameterValue, bool hasParameter) override;

 private:
  RtfListLevel* level_;
};

// \leveltext: the raw level text and the \leveltemplateid read inside it.
class ListLevelTextDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;
  int32_t LevelTemplateId = 0;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
};

// \levelnumbers: the raw placeholder positions.
class ListLevelNumbersDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
};

// \lfolevel: the override of one level; clones fill the same override level.
class ListOverrideLevelDestination : public RichTextRtfDestinationBase {
 public:
  explicit ListOverrideLevelDestination(RtfImporter* importer);
  ListOverrideLevelDestination(RtfImporter* importer,
                               std::shared_ptr<RtfListOverrideLevel> overrideLevel);

  const std::shared_ptr<RtfListOverrideLevel>& OverrideLevel() const { return overrideLevel_; }
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  static const KeywordTranslatorTable& KeywordTable();

 private:
  std::shared_ptr<RtfListOverrideLevel> overrideLevel_;
};

// \listtable: each \list entry becomes a record of the document properties' list table.
class ListTableDestination : public RichTextRtfDestinationBase {
 public:
  explicit ListTableDestination(RtfImporter* importer, RtfNumberingList* currentList = nullptr)
      : RichTextRtfDestinationBase(importer), currentList_(currentList) {}

  RtfNumberingList* CurrentList() const { return currentList_; }
  void SetCurrentList(RtfNumberingList* list) { currentList_ = list; }
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  // Levels, names and style names of the entry.
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;
  static const KeywordTranslatorTable& KeywordTable();

 private:
  RtfNumberingList* currentList_;
};

// \listoverridetable: each \listoverride entry becomes a record of the override table.
class ListOverrideTableDestination : public RichTextRtfDestinationBase {
 public:
  explicit ListOverrideTableDestination(RtfImporter* importer,
                                        RtfNumberingListOverride* currentOverride = nullptr)
      : RichTextRtfDestinationBase(importer), currentOverride_(currentOverride) {}

  RtfNumberingListOverride* CurrentOverride() const { return currentOverride_; }
  void SetCurrentOverride(RtfNumberingListOverride* value) { currentOverride_ = value; }
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  static const KeywordTranslatorTable& KeywordTable();

 private:
  RtfNumberingListOverride* currentOverride_;
};

class ListNameDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
};

class ListStyleNameDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
};

}  // namespace qv::wp
