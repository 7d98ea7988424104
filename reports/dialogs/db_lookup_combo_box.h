// The database lookup combo box of dialog pages: a drop-down list of a report dataset's
// records showing one field (the list field) and yielding another (the key field) of the
// chosen one. Fields are named by their aliases; the dataset opens when the dialog shows.
#pragma once

#include <memory>

#include "core/variant.h"
#include "reports/dialogs/dialog_widgets.h"

namespace qv::platform::data {
class DataSource;
}
namespace qv::platform::ui {
class DBLookupCombo;
}

namespace qv::report {

class DBDataset;

class DBLookupComboBox : public WidgetDialogControl {
 public:
  explicit DBLookupComboBox(platform::components::Component* owner);
  ~DBLookupComboBox() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::DBLookupCombo& LookupCombo() const { return *combo_; }
  platform::data::DataSource& ListSource() const { return *listSource_; }

  bool AutoOpenDataSet() const { return autoOpenDataSet_; }
  void SetAutoOpenDataSet(bool on) { autoOpenDataSet_ = on; }
  DBDataset* DataSet() const { return dataSet_; }
  // Also takes the dataset's user name and points the list at its platform dataset.
  void SetDataSet(DBDataset* dataSet);
  String DataSetName() const;
  // Looks the dataset of that name up and points the list at it.
  void SetDataSetName(const String& name);
  // The fields by their aliases; the control holds the field names.
  String KeyField() const;
  void SetKeyField(const String& alias);
  String ListField();
  void SetListField(const String& alias);
  int32_t DropDownWidth() const;
  void SetDropDownWidth(int32_t width);
  int32_t DropDownRows() const;
  void SetDropDownRows(int32_t rows);
  core::Variant KeyValue() const;
  void SetKeyValue(const core::Variant& key);
  String Text() const;

  // Turns aliases read before the dataset was known into field names, and opens the
  // dataset when the dialog is activated.
  void BeforeStartReport() override;
  // Points the list at the dataset again and opens it when AutoOpenDataSet asks.
  void Activate();

  WebControlModelClass GetWebControlModelClass() const override;
  // The records' list and key texts; an error becomes the one item "Error" with its
  // message. The control ends attached to its list with its key, also after an error.
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  // The checked value in the key field's type; a text that does not convert changes
  // nothing.
  void LoadDataFromControlModel(CustomWebControlModel& model) override;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  void PointListAtDataSet();

  std::unique_ptr<platform::data::DataSource> listSource_;
  platform::ui::DBLookupCombo* combo_ = nullptr;
  DBDataset* dataSet_ = nullptr;
  String dataSetName_;
  bool autoOpenDataSet_ = false;
};

// Registers the class for templates and as a dialog control of the designer's palette.
void RegisterDBLookupComboBox();

}  // namespace qv::report
