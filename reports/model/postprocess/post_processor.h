// The post-processing dictionary of prepared pages: per object name the distinct values
// the object produced during a run, with placeholders for values known only later that
// are filled in when the object's processing event happens; the run-wide values text
// objects read (page count, copy number, print scale); and its "postprocessing" file
// form.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/components/persistent.h"
#include "reports/model/postprocess/object_processing.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::platform::components {
class ClassInfo;
}

namespace qv::report {

using core::String;
using core::StringView;
class Report;
class ReportComponent;
class View;
class PostProcessor;
namespace foundation {
using platform::storage::XMLItem;
}

// The values one object produced, in order, each with its ready flag.
class MacrosItem {
 public:
  // Appends the text, or with `suppress` answers the last index when the text equals
  // the last value (unless a reset was asked for).
  int32_t AddObject(const String& text, bool ready, bool suppress);
  int32_t Count() const { return static_cast<int32_t>(values_.size()); }
  // The text when it is ready or the dictionary is computing deferred values; an empty
  // text otherwise. Throws core::Exception for an index out of range.
  String GetItem(int32_t index) const;
  // Replaces the text; while the dictionary is computing, the value becomes ready.
  void SetItem(int32_t index, const String& text);
  bool IsReady(int32_t index) const;

  const String& Name() const { return name_; }

  int32_t LastIndex = -1;
  ReportComponent* Component = nullptr;  // the last loaded object of a run of equal values
  View* BaseComponent = nullptr;         // the template object that recomputes the value
  String BandName;
  bool NeedReset = false;
  ProcessAtMode ProcessAt = ProcessAtMode::Default;
  int32_t GroupLevel = 0;
  int32_t DataLevel = 0;
  PostProcessor* Parent = nullptr;  // not set for items loaded from a file

 private:
  friend class PostProcessor;
  void CheckIndex(int32_t index) const;
  String name_;
  std::vector<String> values_;
  std::vector<uint8_t> ready_;
};

// One per set of prepared pages. Items are found by object name without regard to
// case. Used on the thread that runs the report.
class PostProcessor : public platform::components::Object {
 public:
  PostProcessor();
  core::String ClassName() const override { return u"TrpPostProcessor"; }
  ~PostProcessor();
  PostProcessor(const PostProcessor&) = delete;
  PostProcessor& operator=(const PostProcessor&) = delete;

  // Records a value of an object placed on a prepared page; the value's index.
  int32_t Add(StringView bandName, StringView objectName, const String& content, ProcessAtMode mode,
              View* templateObject, bool suppress, bool blank);
  MacrosItem* GetMacroList(StringView objectName) const;
  // Restores a prepared object's value; true when the object was a hidden or merged
  // duplicate, which is then freed here (the caller adds the object to its page only
  // on false).
  bool LoadValue(ReportComponent* component);
  // The same with the component as a view (null: it is none), for callers that know.
  bool LoadValue(ReportComponent* component, View* view);
  // Finalises the values waiting for `mode`; FProcessing is cleared on every path.
  void ProcessExpressions(Report* report, StringView bandName, ProcessAtMode mode);
  // Finalises the waiting value of one template object (explicit requests).
  void ProcessObject(Report* report, View* component);
  void ResetDuplicates(StringView bandName);
  void ResetSuppressed();
  void EnterData() { ++dataLevel_; }
  void LeaveData() { dataLevel_ = dataLevel_ > 0 ? dataLevel_ - 1 : 0; }
  void EnterGroup() { ++groupLevel_; }
  void LeaveGroup() { groupLevel_ = groupLevel_ > 0 ? groupLevel_ - 1 : 0; }
  void Clear();
  // The file form: one child per item named by the object, in sorted order, each with
  // one "i" per value whose "cnt" holds the text.
  void SaveToXML(foundation::XMLItem& item) const;
  // One ready item per child, then the children are removed.
  void LoadFromXML(foundation::XMLItem& item);
  String GetValue(int32_t, int32_t) const { return String(); }

  bool Processing() const { return processing_; }
  int32_t GroupLevel() const { return groupLevel_; }
  int32_t DataLevel() const { return dataLevel_; }
  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }
  int32_t ProcessListCount() const { return static_cast<int32_t>(processList_.size()); }

  // Run-wide values handed to text objects; the prepared pages store their page count.
  int32_t PageCount = 0;
  int32_t PrintCopyNo = 1;
  long double PrintScale = 1;
  long double PrintScaleX = 1;
  long double PrintScaleY = 1;

 private:
  MacrosItem* NewItem(StringView name);
  void ProcessItem(MacrosItem& item, Report* report);

  std::unordered_map<String, std::unique_ptr<MacrosItem>> items_;  // by folded name
  std::vector<MacrosItem*> processList_;
  int32_t groupLevel_ = 0;
  int32_t dataLevel_ = 0;
  bool processing_ = false;
};

}  // namespace qv::report
