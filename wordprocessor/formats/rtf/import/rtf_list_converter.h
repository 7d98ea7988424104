// Turns the list table and the list-override table read from RTF into the model's abstract
// lists, numbering-list styles and numbering lists, and fills the importer's map from \ls
// numbers to numbering lists.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qv::wp {

class AbstractNumberingList;
class ListLevelProperties;
class NumberingList;
class RtfImporter;
class RtfListLevel;
class RtfNumberingList;
class RtfNumberingListOverride;

// One conversion; every model object goes through the model's history operations.
class RtfListConverter {
 public:
  explicit RtfListConverter(RtfImporter* importer) : importer_(importer) {}

  void Convert(const std::vector<std::unique_ptr<RtfNumberingList>>& lists,
               const std::vector<std::unique_ptr<RtfNumberingListOverride>>& overrides);
  // The override's levels (the first nine, by position) applied to the new list.
  void ConvertRtfOverrideToNumbering(NumberingList& list, const RtfNumberingListOverride& entry);
  static void CopyListLevelProperties(RtfListLevel& source, ListLevelProperties& target,
                                      bool copyStart, bool copyFormat);

 private:
  void ConvertRtfListsToAbstractLists(const std::vector<std::unique_ptr<RtfNumberingList>>& lists);
  void CreateAbstractList(const RtfNumberingList& source);
  void ConvertStyleLinkedOverrides(
      const std::vector<std::unique_ptr<RtfNumberingListOverride>>& overrides);
  void CreateNumberingListsForListStyles();
  void ConvertOverrides(const std::vector<std::unique_ptr<RtfNumberingListOverride>>& overrides);
  // The index of the first abstract list of the model with the id; -1 when none.
  int32_t FindAbstractListById(int32_t id) const;
  // The numbering-list style the definition with this \listid introduced; -1 when none.
  int32_t GetStyleIndexByListId(int32_t listId) const;
  // Adds a numbering list over the abstract list; its index.
  int32_t AddNumberingList(std::unique_ptr<NumberingList> list);

  RtfImporter* importer_;
  // \listid of a definition that introduced a numbering-list style -> that style's index.
  std::unordered_map<int32_t, int32_t> styleCrossTable_;
  // Abstract list id -> the first abstract list of the model with it.
  std::unordered_map<int32_t, int32_t> abstractListById_;
};

}  // namespace qv::wp
