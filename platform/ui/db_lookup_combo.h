// A drop-down list of the records of a data source: it shows one field of each record
// (the list field) and yields another (the key field) of the chosen one. The list follows
// the dataset: it is read again when the dataset opens, closes or changes its records.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "platform/ui/widget.h"

namespace qv::platform::data {
class DataSource;
}

namespace qv::platform::ui {

class DBLookupCombo : public Widget {
 public:
  DBLookupCombo();
  ~DBLookupCombo() override;

  // The source of the list (not owned; null: an empty list).
  data::DataSource* ListSource() const;
  void SetListSource(data::DataSource* source);
  const String& KeyField() const { return keyField_; }
  void SetKeyField(StringView field);
  const String& ListField() const { return listField_; }
  void SetListField(StringView field);
  // The key of the chosen record; Null when none is chosen. Setting a key no record has
  // chooses none.
  const core::Variant& KeyValue() const { return keyValue_; }
  void SetKeyValue(const core::Variant& key);  // raises nothing
  // The list field's text of the chosen record.
  String Text() const;
  String CaptionText() const override { return Text(); }
  void SetCaptionText(StringView) override {}
  // Rows the open list shows (7 by default), and its width in pixels (0: the control's).
  int DropDownRows() const { return dropDownRows_; }
  void SetDropDownRows(int rows);
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int pixels);

  // The list as read: one entry per record, in the dataset's order.
  int Count() const { return static_cast<int>(entries_.size()); }
  String ItemText(int index) const;
  core::Variant ItemKey(int index) const;
  // The chosen entry, -1 for none.
  int ItemIndex() const;
  // Chooses an entry as the user does (raises OnChange when the key changes).
  void UserSelect(int index);
  // Typing while the list has the focus: each character extends the search text (reset
  // after a second without typing) and chooses the first entry that starts with it,
  // without regard to case; no match keeps the choice.
  void IncrementalSearch(StringView typed);
  void DropDown();
  void CloseUp();
  // Reads the list from the dataset again.
  void Refresh();

  // Raised when the user chose another record.
  std::function<void()> OnChange;

 private:
  class Link;
  friend class Link;
  friend class LookupComboWidget;
  struct Entry {
    String Text;
    core::Variant Key;
  };
  void ShowEntries();
  void ShowKey();
  void TypeChar(char16_t ch, int64_t msecs);

  std::unique_ptr<Link> link_;
  String keyField_, listField_;
  core::Variant keyValue_ = core::Variant::Null();
  std::vector<Entry> entries_;
  int dropDownRows_ = 7, dropDownWidth_ = 0;
  String search_;
  int64_t lastTyped_ = -1000000;
  bool programmatic_ = false;
  bool refreshing_ = false;
  int keyIndex_ = -1;
};

}  // namespace qv::platform::ui
