// The list table and list-override table entries of an RTF export: one \list per abstract
// list (and one more per numbering list that restarts a level), one \listoverride per
// numbering list, left in the export helper for the writer to wrap in their groups.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

class AbstractNumberingList;
class AbstractListLevel;
class ListLevelCollection;
class NumberingList;
class RtfBuilder;
class RtfCharacterPropertiesExporter;
class RtfContentExporter;
class RtfParagraphPropertiesExporter;
template <typename T>
class NumberingListCollectionOf;

// The level text and numbers of a display format: the escaped text, the placeholder
// positions (each "\'hh") and the text's length.
struct RtfLevelText {
  core::String Text;
  core::String Number;
  int32_t TextLength = 0;
};

class RtfNumberingListExporter {
 public:
  explicit RtfNumberingListExporter(RtfContentExporter& exporter);
  virtual ~RtfNumberingListExporter();
  RtfNumberingListExporter(const RtfNumberingListExporter&) = delete;
  RtfNumberingListExporter& operator=(const RtfNumberingListExporter&) = delete;

  RtfBuilder& Builder() const { return *builder_; }

  // The lists of the range, after the distinct abstract lists they use (in order of first
  // use); nothing for an empty collection.
  void Export(const NumberingListCollectionOf<NumberingList>& lists, int32_t startIndex,
              int32_t count);
  void ExportNumberingListTable(const std::vector<AbstractNumberingList*>& abstractLists);
  void ExportListOverrideTable(const NumberingListCollectionOf<NumberingList>& lists,
                               int32_t startIndex, int32_t count);
  // The list table entries of lists that restart a level (each with an id of its own, which
  // their override entries then name).
  void ExportInstanceDefinitions(const NumberingListCollectionOf<NumberingList>& lists,
                                 int32_t startIndex, int32_t count);

  virtual void ExportAbstractNumberingList(AbstractNumberingList& list);
  virtual void ExportListLevels(const ListLevelCollection& levels);
  virtual void ExportListLevelText(const core::String& displayFormat, int32_t templateCode);
  virtual void ExportListOverride(NumberingList& list);
  virtual void ExportListOverrideId(NumberingList& list);

  // The model's display format as RTF level text: "%%", "{{" and "}}" one escaped
  // character each, a backslash escaped, "%N:s" a placeholder of level N. The error of the
  // integer conversion for a placeholder without digits.
  static RtfLevelText BuildLevelText(core::StringView displayFormat);

 private:
  // The level with the start given (its own, or the start a list restarts it at).
  void ExportListLevel(AbstractListLevel& level, int32_t start);
  void ExportInstanceDefinition(NumberingList& list, AbstractNumberingList& abstract, int32_t id);
  static bool RestartsALevel(const NumberingList& list);
  std::vector<const NumberingList*> ListsContinuedByOthers(
      const NumberingListCollectionOf<NumberingList>& lists,
      const std::unordered_set<const NumberingList*>& restarting);

  RtfContentExporter& exporter_;
  std::unique_ptr<RtfBuilder> builder_;
  std::unique_ptr<RtfCharacterPropertiesExporter> characters_;
  std::unique_ptr<RtfParagraphPropertiesExporter> paragraphs_;
  std::unordered_map<const NumberingList*, int32_t> instanceDefinitionIds_;
};

}  // namespace qv::wp
