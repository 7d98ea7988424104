// The filter manager: named filters over one cube's records (the unique-value filter at
// position 0, made of field filters, and three kinds that pass every record), the pass
// state of every record with the maps between absolute and good indexes, the availability
// of values, transactions, and the "filters" XML form with its document, stream and file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "olap/cube/component.h"
#include "olap/cube/cube_types.h"
#include "olap/cube/field_filters.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XMLDocument;
class XMLItem;
}  // namespace qv::platform::storage

namespace qv::olap {

class Cube;
class FilterManager;

enum class FilterType : uint8_t {
  ft_ByUniqueValue,
  ft_ByEvent,
  ft_ByScript,
  ft_BySimpleExpression
};

// A named filter of a manager (owned by the manager's list).
class Filter {
 public:
  Filter(FilterManager* manager, const String& caption, const String& name, FilterType type);
  virtual ~Filter() = default;
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  FilterManager* Manager() const { return manager_; }
  olap::FilterType GetFilterType() const { return filterType_; }
  bool Active() const { return active_; }
  // A change opens a manager bracket and closes it with chf_Changed.
  void SetActive(bool on);
  const String& Name() const { return name_; }
  // Taken only when it differs and no filter of the manager has it (without regard to case).
  void SetName(const String& name);
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption) { caption_ = caption; }
  String Description() const { return GetDescription(); }
  bool HasFilteredValues() const { return GetHasFilteredValues(); }
  int32_t FilterRecCount() const { return filterRecCount_; }
  void SetFilterRecCount(int32_t count) { filterRecCount_ = count; }

  virtual void OpenFilter() {}
  virtual void CloseFilter() {}
  virtual bool IsRecordPassed(int32_t record) = 0;
  virtual void BeginUpdateFilter() {}
  virtual bool EndUpdateFilter() { return true; }
  virtual void RollBackFilter() {}
  virtual String GetDescription() const { return {}; }
  virtual bool GetHasFilteredValues() const { return true; }
  virtual void ResetFilter() = 0;
  virtual void SaveToXML(platform::storage::XMLItem& item) const = 0;
  virtual void LoadFromXML(const platform::storage::XMLItem& item) = 0;

 protected:
  int32_t filterRecCount_ = 0;
  olap::FilterType filterType_;
  FilterManager* manager_;
  bool active_ = true;
  String caption_;
  String name_;
};

// The unique-value filter: one field filter per cube field (owned).
class UVFilter : public Filter {
 public:
  UVFilter(FilterManager* manager, const String& caption, const String& name);
  ~UVFilter() override;
  CubeFieldFilters& GetCubeFieldFilters() { return cubeFieldFilters_; }
  const CubeFieldFilters& GetCubeFieldFilters() const { return cubeFieldFilters_; }
  // Searched among the top-level field filters and, depth first, their attribute filters.
  CubeFieldFilter* GetCubeFieldFilter(const CommonField* field) const;
  int32_t CountFilteredFields() const { return countFilteredFields_; }
  void ChangeCountFilteredFields(int32_t delta) { countFilteredFields_ += delta; }
  // Field filters for the cube fields from the current count up to the cube's.
  void AddFieldFilters();
  void RemoveFieldFilter(int32_t index);

  void OpenFilter() override;
  void CloseFilter() override;
  bool IsRecordPassed(int32_t record) override;
  // With availability: the counting check over the top-level filters with filtered values;
  // the number of rejecting field filters (counted to 2) and the first of them.
  int32_t CountRecordRejections(int32_t record, CubeFieldFilter*& rejecting);
  void BeginUpdateFilter() override;
  bool EndUpdateFilter() override;
  void RollBackFilter() override;
  String GetDescription() const override { return u"No filter"; }
  bool GetHasFilteredValues() const override { return countFilteredFields_ > 0; }
  void ResetFilter() override;
  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;

 private:
  CubeFieldFilters cubeFieldFilters_;
  int32_t countFilteredFields_ = 0;
};

// The kinds that hold no condition of their own: they pass every record.
class PassAllFilter : public Filter {
 public:
  using Filter::Filter;
  bool IsRecordPassed(int32_t) override { return true; }
  void ResetFilter() override {}
  void SaveToXML(platform::storage::XMLItem&) const override {}
  void LoadFromXML(const platform::storage::XMLItem&) override {}
};
class EventFilter : public PassAllFilter {
 public:
  EventFilter(FilterManager* m, const String& caption, const String& name)
      : PassAllFilter(m, caption, name, FilterType::ft_ByEvent) {}
};
class ScriptFilter : public PassAllFilter {
 public:
  ScriptFilter(FilterManager* m, const String& caption, const String& name)
      : PassAllFilter(m, caption, name, FilterType::ft_ByScript) {}
};
class ExpFilter : public PassAllFilter {
 public:
  ExpFilter(FilterManager* m, const String& caption, const String& name)
      : PassAllFilter(m, caption, name, FilterType::ft_BySimpleExpression) {}
};

// The manager's filters (owned), the unique-value filter first.
class Filters {
 public:
  explicit Filters(FilterManager* manager) : manager_(manager) {}
  FilterManager* Manager() const { return manager_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Raises the list index error outside the list.
  Filter* GetItem(int32_t index) const;
  int32_t Add(std::unique_ptr<Filter> filter);
  void Delete(int32_t index);
  void Clear() { items_.clear(); }

 private:
  FilterManager* manager_;
  std::vector<std::unique_ptr<Filter>> items_;
};

// Listens to its cube (not owned); its own listeners (slices and views) hear of every
// filter change.
class FilterManager : public Component {
 public:
  explicit FilterManager(platform::components::Component* owner = nullptr);
  ~FilterManager() override;
  core::String ClassName() const override { return u"TolFilterManager"; }

  Cube* GetCube() const { return cube_; }
  void SetCube(Cube* cube);
  bool StoreEnabledValues() const { return storeEnabledValues_; }
  void SetStoreEnabledValues(bool on) { storeEnabledValues_ = on; }
  bool OnlyAvailableSupport() const { return onlyAvailableSupport_; }
  void SetOnlyAvailableSupport(bool on);
  bool Opened() const { return opened_; }
  int32_t RecCount() const { return recCount_; }
  int32_t FieldCount() const { return fieldCount_; }

  // ---- filters
  int32_t FilterCount() const { return filters_.Count(); }
  Filter* GetFilter(int32_t index) const { return filters_.GetItem(index); }
  olap::UVFilter* UVFilter() const { return static_cast<olap::UVFilter*>(filters_.GetItem(0)); }
  int32_t GetFilterIndexByName(StringView name) const;
  Filter* GetFilterByName(StringView name) const;
  bool GetActiveFilter(int32_t index) const { return GetFilter(index)->Active(); }
  void SetActiveFilter(int32_t index, bool on) { GetFilter(index)->SetActive(on); }
  // -1 when the name is taken; else the new filter's position.
  int32_t CreateEventFilter(const String& name, const String& caption);
  int32_t CreateExpressionFilter(const String& name, const String& caption,
                                 const String& expression);
  int32_t CreateScriptFilter(const String& name, const String& caption, const String& script);
  // The unique-value filter is kept: deleting it by name does nothing.
  void DeleteFilter(StringView name);

  // ---- the record state
  bool GetRecFilter(int32_t record) const;
  int32_t GetGoodIndex(int32_t record) const;
  int32_t GetAbsIndex(int32_t goodIndex) const;
  int32_t GoodRecCount() const { return goodRecCount_; }
  int32_t FilterRecCount() const { return filterRecCount_; }
  void CalcFilter();
  void ResetAllFilters();

  // ---- change bracket and transactions
  void BeginChange() override;
  void EndChange(ChangesInFilters changes);
  // Raises error 15 while a transaction is open.
  void BeginUpdate();
  void EndUpdate();
  void RollBack();
  bool Updating() const { return updating_; }
  void SetUpdating(bool on) { updating_ = on; }
  // Drops changes collected in the current bracket (a rolled-back transaction's).
  void DropChanges(ChangesInFilters changes);

  ScriptStringList* CommonScript() const override;
  uint32_t GetCommonScriptChangedTick() const override;

  // ---- the XML form
  void SaveToXMLItem(platform::storage::XMLItem& item) const;
  void SaveToXML(platform::storage::XMLDocument& document) const;
  void SaveToStream(core::Stream& stream) const;
  // Through a temporary file renamed over the target, so a failed save keeps the old one.
  void SaveToFile(const String& fileName) const;
  bool LoadFromXMLItem(const platform::storage::XMLItem& item);
  bool LoadFromXML(platform::storage::XMLDocument& document);
  bool LoadFromStream(core::Stream& stream);
  bool LoadFromFile(const String& fileName);

  void ExecuteAction(Action& action) override;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  void Open();
  void Close();
  void ReleaseRecordState();
  int32_t AddFilter(std::unique_ptr<Filter> filter);
  void CubeAlert(Action& action);
  void CalcAvailability(int32_t record, int32_t rejections, CubeFieldFilter* rejecting,
                        bool otherRejected);

  Cube* cube_ = nullptr;
  int32_t recCount_ = 0;
  int32_t goodRecCount_ = 0;
  std::vector<int32_t> goodIndexes_;
  std::vector<int32_t> absIndexes_;
  int32_t filterRecCount_ = 0;
  std::vector<uint8_t> filterArray_;
  Filters filters_{this};
  int32_t fieldCount_ = 0;
  ChangesInFilters changes_;
  bool updating_ = false;
  bool storeEnabledValues_ = false;
  bool opened_ = false;
  bool onlyAvailableSupport_ = true;
  bool destroying_ = false;
  bool cubeGoing_ = false;
};

}  // namespace qv::olap
