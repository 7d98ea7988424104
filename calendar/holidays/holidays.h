// Holidays by location: dates (recurring by the calendar's patterns), the holiday file
// (".hol") and the stored settings of the holidays component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calendar/holidays/holidays_listener.h"
#include "calendar/time/recurrence.h"
#include "platform/storage/component_storage.h"

namespace qv::core {
class Stream;
}

namespace qv::cal {

class SchedulerHolidays;
class SchedulerHolidaysLocation;
class SchedulerHolidaysLocationHoliday;

// The pattern of a holiday, kept hex-encoded in the holiday.
class SchedulerHolidayRecurrenceInfo : public CustomRecurrenceInfo {
 public:
  // The constructor only stores the pointer. The holiday owns this object through recurrenceInfo_,
  // so the two live and die together.
  explicit SchedulerHolidayRecurrenceInfo(SchedulerHolidaysLocationHoliday* holiday)
      : holiday_(holiday) {}
  double GetFinish() const override;
  double GetStart() const override;
  void SetFinish(double date) override;
  void SetStart(double date) override;
  std::unique_ptr<RecurrenceCalculator> CreateCalculator(double visibleStart,
                                                         double visibleFinish) const override;
  bool GetValue(std::string& value) const override;
  void SetValue(const std::string& value) override;
  bool IsOwnerRecurring() const override;
  bool OccurrencesOverlap(double nextStart, double previousFinish) const override;

 private:
  // Not owned, and must not be freed here, because the holiday holds this object in a unique_ptr
  // and ownership runs the other way.
  SchedulerHolidaysLocationHoliday* holiday_;
};

// Occurrences of a holiday: no duration, no time bias, starting on the holiday's date.
class SchedulerHolidayCalculator : public RecurrenceCalculator {
 public:
  using RecurrenceCalculator::RecurrenceCalculator;
  double GetOccurrenceDuration() const override { return 0; }
  // Read through info_ on each call, so this class holds no copy of the date that could go stale
  // when the holiday is moved.
  double GetPatternStart() const override { return info_.GetStart(); }
  double OwnerTimeBias() const override { return 0; }
};

// One holiday of a location. The location owns it, and it points back through a raw pointer. It
// recurs exactly when recurrenceData_ is not empty. The recurrence info is a separate object that
// reaches the holiday through its own back pointer.
class SchedulerHolidaysLocationHoliday : public platform::storage::IStoredObject {
 public:
  explicit SchedulerHolidaysLocationHoliday(SchedulerHolidaysLocation* location);
  ~SchedulerHolidaysLocationHoliday() override;

  double Date() const { return date_; }
  void SetDate(double v);
  const String& Name() const { return name_; }
  void SetName(StringView v);
  // Returns the holiday's own flag alone and does not look at the location. IsVisible() is the
  // separate question.
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // The record as 80 upper-case hexadecimal digits; empty for a holiday that does not recur.
  const std::string& RecurrenceData() const { return recurrenceData_; }
  // Taken by value, so a caller can move a long string in. Setting an empty string makes
  // IsRecurring() false.
  void SetRecurrenceData(std::string hex);
  // Dereferences the pointer without a test, so recurrenceInfo_ must be filled before the first
  // call and stay filled.
  SchedulerHolidayRecurrenceInfo& RecurrenceInfo() { return *recurrenceInfo_; }
  SchedulerHolidaysLocation* Location() const { return location_; }
  bool IsVisible() const;
  // The data itself is the test and no second flag has to be kept in step with it: 80 digits give
  // true, an empty string gives false.
  bool IsRecurring() const { return !recurrenceData_.empty(); }
  String DisplayText() const;
  // The holiday's line of the holiday file: name, "," and the date as yyyy/MM/dd.
  String FileLine() const;
  void RemoveRecurrence();
  void Assign(const SchedulerHolidaysLocationHoliday& source);
  void PopulateHolidayDates(DateList& list, double start, double finish, bool onlyVisible);

  String GetObjectName() override;
  bool GetProperties(std::vector<String>& names) override;
  void GetPropertyValue(const String& name, core::Variant& value) override;
  void SetPropertyValue(const String& name, const core::Variant& value) override;

 private:
  // Lets the location and the component call Changed() and touch the fields without going through
  // the public setters.
  friend class SchedulerHolidaysLocation;
  friend class SchedulerHolidays;
  void Changed();
  // Not owned. The location holds the holiday in a unique_ptr, so the back pointer must not be
  // used to free anything.
  SchedulerHolidaysLocation* location_;
  double date_ = 0;
  String name_;
  // Owned here. The unique_ptr also rules out an implicit copy of the holiday, which would
  // otherwise share an info object pointing back at the wrong holiday; Assign is the way to copy
  // content.
  std::unique_ptr<SchedulerHolidayRecurrenceInfo> recurrenceInfo_;
  std::string recurrenceData_;
  // A new holiday starts visible, whereas a new location starts hidden.
  bool visible_ = true;
};

enum class SortOrder { soNone, soAscending, soDescending };

// A named list of holidays that is also a node in the stored tree. IStoredObject covers its own
// properties, and IStoredObjectChildren lets the storage list, create and delete the objects below
// it. It owns its holidays and points back to the component without owning it.
class SchedulerHolidaysLocation : public platform::storage::IStoredObject,
                                  public platform::storage::IStoredObjectChildren {
 public:
  explicit SchedulerHolidaysLocation(SchedulerHolidays* owner);
  ~SchedulerHolidaysLocation() override;

  const String& Name() const { return name_; }
  void SetName(StringView v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  int32_t Count() const { return static_cast<int32_t>(holidays_.size()); }
  // A bad index throws std::out_of_range. That includes negative ones, since -1 becomes a huge
  // size_t before at() checks it. The location keeps ownership of the result.
  SchedulerHolidaysLocationHoliday* Holiday(int32_t index) const {
    return holidays_.at(size_t(index)).get();
  }
  // Copies into the holiday already at that index, so pointers to it stay valid. It cannot append:
  // an index equal to Count() throws.
  void SetHoliday(int32_t index, const SchedulerHolidaysLocationHoliday& source) {
    Holiday(index)->Assign(source);
  }
  SchedulerHolidaysLocationHoliday* AddHoliday(StringView name, double date);
  void Clear();
  void Delete(int32_t index);
  SchedulerHolidaysLocationHoliday* Find(StringView name, double date) const;
  void Sort(SortOrder order, bool byDate);
  void PopulateHolidayDates(DateList& list, double start, double finish, bool onlyVisible);
  void Assign(const SchedulerHolidaysLocation& source);
  // The section line of the holiday file: a location named Germany gives [Germany]. The name goes
  // in unescaped, and an empty name gives [].
  String FileHeader() const { return u"[" + name_ + u"]"; }
  SchedulerHolidays* Holidays() const { return owner_; }

  String GetObjectName() override;
  bool GetProperties(std::vector<String>& names) override;
  void GetPropertyValue(const String& name, core::Variant& value) override;
  void SetPropertyValue(const String& name, const core::Variant& value) override;
  void GetChildren(std::vector<platform::storage::IStoredObject*>& children) override;
  platform::storage::IStoredObject* CreateChild(const String& objectName) override;
  void DeleteChild(const String& objectName, platform::storage::IStoredObject* child) override;

 private:
  friend class SchedulerHolidaysLocationHoliday;
  friend class SchedulerHolidays;
  void Changed();
  // Not owned. The component holds the location in a unique_ptr.
  SchedulerHolidays* owner_;
  String name_;
  bool visible_ = false;
  // Held by pointer so that a holiday keeps its address when the vector grows or is reordered. An
  // index has no such guarantee and may mean another holiday after a sort.
  std::vector<std::unique_ptr<SchedulerHolidaysLocationHoliday>> holidays_;
};

// Handlers: (sender, holiday, var accept) and (sender, var year, var month, var day,
// calendar number, var accept).
using HolidayImportExportEvent =
    std::function<void(SchedulerHolidays*, SchedulerHolidaysLocationHoliday*, bool&)>;
using HolidayImportUnknownDateEvent =
    std::function<void(SchedulerHolidays*, uint16_t&, uint16_t&, uint16_t&, uint16_t, bool&)>;

// The root of the tree: it owns the locations, which own their holidays, while raw pointers lead
// back up. Destroying a location therefore destroys its holidays, and pointers obtained from
// Location() or Item() must not outlive them.
class SchedulerHolidays : public platform::storage::IStoredObject,
                          public platform::storage::IStoredObjectChildren {
 public:
  SchedulerHolidays();
  ~SchedulerHolidays() override;
  // Copying is ruled out because locations point back to their owner and listeners are registered
  // with one particular component. Assign is the way to copy content.
  SchedulerHolidays(const SchedulerHolidays&) = delete;
  SchedulerHolidays& operator=(const SchedulerHolidays&) = delete;

  const String& Name() const { return name_; }
  void SetName(StringView name) { name_ = String(name); }

  // Locations.
  int32_t LocationCount() const { return static_cast<int32_t>(locations_.size()); }
  // Throws std::out_of_range for a bad index, negative ones included. The component keeps
  // ownership.
  SchedulerHolidaysLocation* Location(int32_t index) const {
    return locations_.at(size_t(index)).get();
  }
  SchedulerHolidaysLocation* AddLocation(StringView name);
  SchedulerHolidaysLocation* GetLocationByName(StringView name) const;
  void DeleteLocation(int32_t index);
  void SortLocations(SortOrder order);
  // A holiday for the first location of that name (case ignored); null when there is none.
  SchedulerHolidaysLocationHoliday* AddHoliday(StringView locationName, StringView name,
                                               double date);
  void Assign(const SchedulerHolidays& source);
  void AssignLocations(const std::vector<std::unique_ptr<SchedulerHolidaysLocation>>& source);
  void Clear();
  // Holidays of all locations, location after location.
  int32_t Count() const;
  SchedulerHolidaysLocationHoliday* Item(int32_t index) const;

  // A counter instead of a flag, so that brackets can nest: two calls bring lockCount_ to 2, and
  // each needs its own EndUpdate.
  void BeginUpdate() { ++lockCount_; }
  void EndUpdate();
  void AddListener(IHolidaysListener* listener);
  void RemoveListener(IHolidaysListener* listener);

  bool GetHolidayNamesByDate(double date, String& names, bool onlyVisible);
  void PopulateHolidayDates(DateList& list, double start, double finish, bool onlyVisible,
                            bool clearList);

  // The holiday file.
  void LoadFromFile(const String& fileName);
  void LoadFromStream(core::Stream& stream);
  void SaveToFile(const String& fileName);
  void SaveToStream(core::Stream& stream);

  // Stored settings.
  void StoreToIniFile(const String& fileName, StringView storeName = {});
  void StoreToRegistry(const String& keyPath, StringView storeName = {});
  void StoreToStream(core::Stream& stream, StringView storeName = {});
  void RestoreFromIniFile(const String& fileName, StringView restoreName = {});
  void RestoreFromRegistry(const String& keyPath, StringView restoreName = {});
  void RestoreFromStream(core::Stream& stream, StringView restoreName = {});

  // The handlers may be left empty. Calling an empty std::function throws std::bad_function_call,
  // so test it before the call. The accept argument is a reference through which the handler gives
  // its answer.
  HolidayImportExportEvent OnExportHoliday;
  HolidayImportExportEvent OnImportHoliday;
  // Year, month and day are passed by reference, so a handler can replace them with a converted
  // date. The calendar number is passed by value and is input only.
  HolidayImportUnknownDateEvent OnImportUnknownDate;

  String GetObjectName() override;
  bool GetProperties(std::vector<String>& names) override;
  void GetPropertyValue(const String& name, core::Variant& value) override;
  void SetPropertyValue(const String& name, const core::Variant& value) override;
  void GetChildren(std::vector<platform::storage::IStoredObject*>& children) override;
  platform::storage::IStoredObject* CreateChild(const String& objectName) override;
  void DeleteChild(const String& objectName, platform::storage::IStoredObject* child) override;

 protected:
  virtual void Changed();
  virtual bool DoExportHoliday(SchedulerHolidaysLocationHoliday* holiday);
  virtual bool DoImportHoliday(SchedulerHolidaysLocationHoliday* holiday);
  virtual bool DoImportUnknownDate(uint16_t& year, uint16_t& month, uint16_t& day,
                                   uint16_t calendar);
  void NotifyListeners(bool removed);
  // Reads the file into `locations`; false when a line does not fit the format.
  virtual bool ReadHolidayFile(core::Stream& stream,
                               std::vector<std::unique_ptr<SchedulerHolidaysLocation>>& locations);

 private:
  friend class SchedulerHolidaysLocation;
  bool ParseHolidayLine(StringView line, SchedulerHolidaysLocation& location);
  void Store(platform::storage::ComponentStorage& storage, StringView name);
  void Restore(platform::storage::ComponentStorage& storage, StringView name);

  String name_;
  // The order here is the numbering used by Location(index), so sorting or deleting changes what
  // an index means.
  std::vector<std::unique_ptr<SchedulerHolidaysLocation>> locations_;
  // Depth of open BeginUpdate brackets; zero when none is open.
  int32_t lockCount_ = 0;
  // Not owned. A listener has to be taken out with RemoveListener before it is destroyed, or a
  // dangling pointer stays in the list.
  std::vector<IHolidaysListener*> listeners_;
  String storingName_;
  bool isDestroying_ = false;
  bool isLoading_ = false;
};

// "Occurs every December 25 effective 25.12.2024 until 25.12.2026." for a recurring holiday.
String HolidayRecurrenceDescription(const SchedulerHolidayRecurrenceInfo& info);
// A program-wide hook with the same signature as HolidayRecurrenceDescription, so other wording
// can be supplied. One assignment affects all code that asks through it.
extern std::function<String(const SchedulerHolidayRecurrenceInfo&)> HolidayDescriptionProc;

}  // namespace qv::cal
