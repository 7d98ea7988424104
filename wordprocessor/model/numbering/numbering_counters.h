// The rules that work on whole lists: per-level counters over a story's paragraphs (start
// values, start overrides, catching up skipped levels, restarts of deeper levels), the
// choice of the list a numbering command continues, and the list types (bullet, simple,
// multilevel) with unique template codes.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "wordprocessor/model/numbering/list_level_info.h"

namespace qv::wp {

class AbstractListLevel;
class AbstractNumberingList;
class AbstractNumberingListCollection;
class DocumentModel;
class NumberingListBaseImpl;
class Paragraph;

enum class RichTextNumberingType : uint8_t { MultiLevel, Simple, Bullet };

// One pass over paragraphs of one abstract list (counters are per abstract list, so
// numbering lists over it share them). Refers to the list without owning it.
class NumberingListCountersCalculator {
 public:
  explicit NumberingListCountersCalculator(AbstractNumberingList* list) : list_(list) {}

  AbstractNumberingList* List() const { return list_; }
  const std::vector<int32_t>& Counters() const { return counters_; }
  int32_t CounterCount() const;

  // Every counter at its level's start minus one; no override applied yet.
  void BeginCalculateCounters();
  void EndCalculateCounters() {}
  bool ShouldAdvanceListLevelCounters(const Paragraph& paragraph,
                                      const AbstractNumberingList* list) const;
  // One paragraph on the level: its counter advances (or takes its numbering list's start
  // override once per pass), skipped higher levels catch up, deeper levels restart. The
  // collection's index error for a paragraph outside lists or a level past the list's.
  void AdvanceListLevelCounters(const Paragraph& paragraph, int32_t listLevelIndex);
  // Counters 0 to the level.
  std::vector<int32_t> GetActualRangeCounters(int32_t listLevelIndex) const;
  // From the story's first paragraph up to this one (which must be in a list).
  std::vector<int32_t> CalculateCounters(const Paragraph& paragraph);
  // For a walk in document order over paragraphs of this list only.
  std::vector<int32_t> CalculateNextCounters(const Paragraph& paragraph);

 private:
  std::vector<int32_t> counters_;
  AbstractNumberingList* list_;
  std::set<int32_t> usedListIndex_;
  std::vector<char> restarted_;  // per level, reused by every step
};

// Which numbering list a command numbering paragraphs continues, and new lists.
class NumberingListIndexCalculator {
 public:
  NumberingListIndexCalculator(DocumentModel* model, RichTextNumberingType numberingListType)
      : model_(model), numberingListType_(numberingListType) {}

  DocumentModel* Model() const { return model_; }
  RichTextNumberingType NumberingListType() const { return numberingListType_; }
  bool ContinueList() const { return continueList_; }
  int32_t NestingLevel() const { return nestingLevel_; }
  void SetNestingLevel(int32_t value) { nestingLevel_ = value; }

  // The list of the paragraph before the range when it has the type, else that of the
  // paragraph after it; -1 when neither (paragraphs of the active story).
  int32_t GetListIndex(int32_t firstParagraphIndex, int32_t lastParagraphIndex);
  // A copy of the source added undoably, with a new id; its index.
  int32_t CreateNewAbstractList(AbstractNumberingList& source);
  // A new abstract list as above with a numbering list over it; the numbering list's index.
  int32_t CreateNewList(AbstractNumberingList& source);

 private:
  bool HasListOfType(int32_t paragraphIndex) const;

  DocumentModel* model_;
  RichTextNumberingType numberingListType_;
  bool continueList_ = false;
  int32_t nestingLevel_ = 0;
};

class NumberingListHelper {
 public:
  // Bullet when level 0 is a bullet level, else Simple for a hybrid list, else MultiLevel;
  // a numbering list's levels are mostly its abstract list's, seen through it.
  static RichTextNumberingType GetListType(const NumberingListBaseImpl& list);
  // Some level has a template code.
  static bool IsHybridList(const NumberingListBaseImpl& list);
  static RichTextNumberingType GetLevelType(const AbstractNumberingList& list, int32_t levelIndex);
  // A bullet level, or a display format without placeholders (any length).
  static bool IsBulletLikeLevel(AbstractListLevel& level);
  // From 256 up, used by no list level value of the document.
  static int32_t GenerateNewTemplateCode(DocumentModel* documentModel);
  // Template codes and formats changed without history so the list has the type.
  static void SetListType(NumberingListBaseImpl& list, RichTextNumberingType listType);
  static void SetHybridListType(NumberingListBaseImpl& list);
  static void SetSimpleListType(NumberingListBaseImpl& list);
  static void SetListLevelsFormat(NumberingListBaseImpl& list, RichTextNumberingFormat format);
  // The first list of the type; the argument error for "type" when there is none.
  static int32_t GetAbstractListIndexByType(const AbstractNumberingListCollection& lists,
                                            RichTextNumberingType listType);
  static AbstractNumberingList* GetAbstractListByType(const AbstractNumberingListCollection& lists,
                                                      RichTextNumberingType listType);
};

}  // namespace qv::wp
