// The lookup combo box over the platform's lookup combo and a data source of its own.
#include "reports/dialogs/db_lookup_combo_box.h"

#include <cmath>
#include <exception>

#include "core/date_time.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/data/dataset.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "platform/ui/db_lookup_combo.h"
#include "reports/dialogs/dialog_events.h"
#include "reports/engine/db_datasets.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/dialogs/web_control_models.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;
namespace pd = platform::data;
namespace ui = platform::ui;

namespace {

// Shows the records of a report dataset in a platform lookup combo and exchanges the chosen key
// with scripts and web forms. The report dataset is the source of truth: its platform dataset is
// put into listSource_, which the combo reads, and its aliases are translated to field names on
// the way in and back on the way out. The dataset may be known by name before it can be found, so
// several methods look it up or point the list again. Activate must run before the list is read,
// because it refreshes that link and may open the dataset.
const bool kLookupRegistered = [] {
  pc::RegisterClass(DBLookupComboBox::StaticClassInfo());
  foundation::ReportMessages().Register({{u"obDBLookup", u"DBLookupComboBox control"}});
  return true;
}();

// A date in the locale's short format: its day, month and year in the order the format
// names them, between any separators.
bool ReadLocaleDate(StringView text, double& value) {
  const platform::text::DateFormatSettings settings = platform::text::UserDateFormatSettings();
  String order;
  // Keeps the first appearance of each of the three letters, so "dd.MM.yyyy" yields the order
  // "dmy" and repeated letters add nothing.
  for (char16_t c : settings.ShortDateFormat) {
    const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if ((lower == u'd' || lower == u'm' || lower == u'y') && order.find(lower) == String::npos)
      order += lower;
  }
  // A format that lacks the day, month or year is read as month, day, year.
  if (order.size() != 3) order = u"mdy";
  int32_t numbers[3] = {0, 0, 0};
  size_t count = 0, at = 0;
  // A character that is no digit counts as a separator, and reading stops after the third number,
  // so later text is ignored. In the order "dmy", "5.3.24" gives 5, 3 and 24.
  while (at < text.size() && count < 3) {
    if (text[at] < u'0' || text[at] > u'9') {
      ++at;
      continue;
    }
    int32_t n = 0;
    size_t digits = 0;
    // Five digits at most keep n within 99999, far from overflow; a longer run of digits continues
    // as the next number.
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && digits < 5) {
      n = n * 10 + (text[at++] - u'0');
      ++digits;
    }
    numbers[count++] = n;
  }
  if (count != 3) return false;
  int32_t y = 0, m = 0, d = 0;
  for (size_t i = 0; i < 3; ++i) (order[i] == u'y' ? y : order[i] == u'm' ? m : d) = numbers[i];
  // With a window of 50, year 24 becomes 2024 and 87 becomes 1987; years from 100 up are taken as
  // written.
  if (y < 100) y += y < settings.TwoDigitYearCenturyWindow ? 2000 : 1900;
  return core::TryEncodeDate(y, m, d, value);
}

// The web form's text in the type of the key field's value; false when it does not read so.
bool ConvertCheckedValue(const String& text, const core::Variant& like, core::Variant& out) {
  using VT = core::VariantType;
  // The type of the sample value decides how the text is read and which variant comes out. A type
  // not listed here ends in false, and out is then left as it was.
  switch (like.Type()) {
    case VT::Int16:
    case VT::Integer:
    case VT::Currency:
    case VT::Int8:
    case VT::Byte:
    case VT::Word: {
      int32_t v = 0;
      if (!core::TryStrToInt(core::Trim(text), v)) return false;
      out = core::Variant(v);
      return true;
    }
    case VT::Single:
    case VT::Double: {
      double v = 0;
      if (!core::TryStrToFloat(core::Trim(text), v,
                               platform::text::UserFormatSettings().DecimalSeparator))
        return false;
      out = core::Variant(v);
      return true;
    }
    // An unsigned 32-bit value can exceed the int32_t range, so it is read through 64 bits.
    case VT::Int64:
    case VT::LongWord: {
      int64_t v = 0;
      if (!core::TryStrToInt64(core::Trim(text), v)) return false;
      out = core::Variant(v);
      return true;
    }
    case VT::String:
    case VT::ByteString:
      out = core::Variant(text);
      return true;
    case VT::Date: {
      double v = 0;
      if (!ReadLocaleDate(text, v)) return false;
      out = core::Variant::FromDate(v);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

DBLookupComboBox::DBLookupComboBox(pc::Component* owner)
    : WidgetDialogControl(owner), listSource_(std::make_unique<pd::DataSource>()) {
  auto combo = std::make_unique<ui::DBLookupCombo>();
  // The raw pointer is kept because SetControl takes over the ownership; combo_ is used by nearly
  // all accessors from here on.
  combo_ = combo.get();
  combo->SetListSource(listSource_.get());
  SetControl(std::move(combo));
  SetWidth(145);
  SetHeight(21);
}

DBLookupComboBox::~DBLookupComboBox() {
  // The control goes before the data source it lists.
  if (combo_) combo_->SetListSource(nullptr);
  // Withdraws the free notification, so the dataset keeps no pointer to a control that is gone.
  SetDataSet(nullptr);
}

const ClassInfo& DBLookupComboBox::StaticClassInfo() {
  using B = DBLookupComboBox;
  static const ClassInfo info(
      u"TrpDBLookupComboBox", &DialogControl::StaticClassInfo(),
      [] {
        pc::PropertyTable<B> t;
        t.Boolean(u"AutoOpenDataSet", &B::AutoOpenDataSet, &B::SetAutoOpenDataSet).Default(0);
        t.Reference<DBDataset>(u"DataSet", &B::DataSet, &B::SetDataSet);
        t.String(u"DataSetName", &B::DataSetName, &B::SetDataSetName);
        // The getter is not const, since ListField may bind another dataset while it answers;
        // hence the cast.
        t.String(
            u"ListField", [](const B& b) { return const_cast<B&>(b).ListField(); },
            &B::SetListField);
        t.String(u"KeyField", &B::KeyField, &B::SetKeyField);
        t.Integer(u"DropDownWidth", &B::DropDownWidth, &B::SetDropDownWidth);
        t.Integer(u"DropDownRows", &B::DropDownRows, &B::SetDropDownRows);
        namespace de = dialog_events;
        de::Add(t, de::kClick | de::kDblClick | de::kEnter | de::kExit | de::kKeys | de::kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<B>());
  return info;
}

String DBLookupComboBox::GetDescription() const {
  (void)kLookupRegistered;
  return foundation::ResourceString(u"obDBLookup");
}

void DBLookupComboBox::PointListAtDataSet() {
  listSource_->SetDataSet(dataSet_ ? dataSet_->GetDataSet() : nullptr);
}

void DBLookupComboBox::SetDataSet(DBDataset* dataSet) {
  // The notification is moved from the old dataset to the new one, so there is one registration
  // for the dataset held and none for the dataset left.
  if (dataSet_ != dataSet) {
    if (dataSet_) dataSet_->RemoveFreeNotification(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->FreeNotification(this);
  }
  dataSetName_ = dataSet_ ? dataSet_->UserName() : String();
  // Done even when the dataset is the same, because the platform dataset behind it may have been
  // exchanged.
  PointListAtDataSet();
}

String DBLookupComboBox::DataSetName() const {
  // A bound dataset reports its present name, so renaming it shows here; the stored name serves
  // only while nothing is bound.
  return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

void DBLookupComboBox::SetDataSetName(const String& name) {
  // The name is kept even if no dataset is found, so that ListField can try it again later.
  dataSetName_ = name;
  auto* found = dynamic_cast<DBDataset*>(FindDataSet(dataSet_, name));
  if (found != dataSet_) {
    if (dataSet_) dataSet_->RemoveFreeNotification(this);
    dataSet_ = found;
    if (dataSet_) dataSet_->FreeNotification(this);
  }
  PointListAtDataSet();
}

String DBLookupComboBox::KeyField() const {
  const String field = combo_->KeyField();
  // The combo holds the real field name; the alias exists only at this boundary and needs a
  // dataset to be translated.
  return dataSet_ ? dataSet_->GetAlias(field) : field;
}

void DBLookupComboBox::SetKeyField(const String& alias) {
  combo_->SetKeyField(dataSet_ ? dataSet_->ConvertAlias(alias) : alias);
}

// Reading this property can change dataSet_, including to null when the report has no dataset of
// the stored name. The list source is not moved here; PointListAtDataSet does that.
String DBLookupComboBox::ListField() {
  // The dataset is looked up again: the report may have another one of that name now.
  if (Report* report = GetReport()) {
    auto* found = dynamic_cast<DBDataset*>(report->GetDataset(dataSetName_));
    if (found != dataSet_) {
      if (dataSet_) dataSet_->RemoveFreeNotification(this);
      dataSet_ = found;
      if (dataSet_) dataSet_->FreeNotification(this);
    }
  }
  const String field = combo_->ListField();
  return dataSet_ ? dataSet_->GetAlias(field) : field;
}

void DBLookupComboBox::SetListField(const String& alias) {
  combo_->SetListField(dataSet_ ? dataSet_->ConvertAlias(alias) : alias);
}

int32_t DBLookupComboBox::DropDownWidth() const {
  return combo_->DropDownWidth();
}
void DBLookupComboBox::SetDropDownWidth(int32_t width) {
  combo_->SetDropDownWidth(width);
}
int32_t DBLookupComboBox::DropDownRows() const {
  return combo_->DropDownRows();
}
void DBLookupComboBox::SetDropDownRows(int32_t rows) {
  combo_->SetDropDownRows(rows);
}
core::Variant DBLookupComboBox::KeyValue() const {
  return combo_->KeyValue();
}
void DBLookupComboBox::SetKeyValue(const core::Variant& key) {
  combo_->SetKeyValue(key);
}
String DBLookupComboBox::Text() const {
  return combo_->Text();
}

void DBLookupComboBox::Notification(pc::Component* component, pc::Operation operation) {
  DialogControl::Notification(component, operation);
  if (operation == pc::Operation::Remove && component == dataSet_) {
    // The dataset is being destroyed, so both pointers to it are dropped. dataSetName_ stays and
    // lets a later lookup find a dataset of the same name.
    dataSet_ = nullptr;
    listSource_->SetDataSet(nullptr);
  }
}

void DBLookupComboBox::BeforeStartReport() {
  DialogControl::BeforeStartReport();
  // Both names are read before either is set, and setting them runs them through ConvertAlias of
  // the dataset known by now.
  const String list = combo_->ListField(), key = combo_->KeyField();
  SetListField(list);
  SetKeyField(key);
  // The handler works on the sender it is given and captures nothing, so it holds no pointer to
  // this control.
  OnActivate = [](DialogControl& sender) {
    if (auto* self = dynamic_cast<DBLookupComboBox*>(&sender)) self->Activate();
  };
}

void DBLookupComboBox::Activate() {
  PointListAtDataSet();
  if (dataSet_ && autoOpenDataSet_) dataSet_->Open();
}

WebControlModelClass DBLookupComboBox::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebSelectValueControlModel()); };
}

void DBLookupComboBox::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  auto* m = dynamic_cast<WebSelectValueControlModel*>(&model);
  if (!m) return;
  m->DisplayItems().Clear();
  m->ValueItems().Clear();
  const core::Variant key = KeyValue();
  bool detached = false;
  // Whatever fails, the control ends attached to its list with its key.
  auto reattach = [&] {
    if (!detached) return;
    detached = false;
    combo_->SetListSource(listSource_.get());
    if (!key.IsNull() && !key.IsEmpty()) combo_->SetKeyValue(key);
  };
  try {
    // Activate may open the dataset and replace the one behind the source, which is why ds is
    // fetched after it.
    if (listSource_->GetDataSet()) Activate();
    pd::DataSet* ds = listSource_->GetDataSet();
    // A closed dataset or an unknown field leaves both lists empty, yet the key is still handed to
    // the model below.
    pd::Field* keyField = ds && ds->Active() ? ds->FindField(combo_->KeyField()) : nullptr;
    pd::Field* listField = ds && ds->Active() ? ds->FindField(combo_->ListField()) : nullptr;
    if (keyField && listField) {
      // The names are copied first, since they are set on the combo again before the list source
      // comes back.
      const String keyName = keyField->FieldName(), listName = listField->FieldName();
      // Detached, the control does not read its list again at every record.
      combo_->SetListSource(nullptr);
      detached = true;
      for (ds->First(); !ds->Eof(); ds->Next()) {
        m->DisplayItems().Add(listField->DisplayText());
        m->ValueItems().Add(keyField->AsString());
      }
      combo_->SetKeyField(keyName);
      combo_->SetListField(listName);
      reattach();
    }
    // Read again after the list is attached, so the model gets the key the control really ended
    // with.
    if (const core::Variant now = KeyValue(); !now.IsNull() && !now.IsEmpty())
      m->CheckedValue = core::VariantToText(now);
  } catch (const std::bad_alloc&) {
    reattach();
    throw;
  } catch (const std::exception& e) {
    reattach();
    // Records added before the failure are removed, so the value and display lists stay equally
    // long.
    m->DisplayItems().Clear();
    m->ValueItems().Clear();
    m->ValueItems().Add(u"Error");
    m->DisplayItems().Add(core::U16(e.what()));
  }
}

void DBLookupComboBox::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  auto* m = dynamic_cast<WebSelectValueControlModel*>(&model);
  pd::DataSet* ds = listSource_->GetDataSet();
  // An empty value changes nothing, so the key that was set before remains.
  if (!m || !ds || !ds->Active() || m->CheckedValue.empty()) return;
  pd::Field* field = ds->FindField(dataSet_ ? dataSet_->ConvertAlias(KeyField()) : KeyField());
  if (!field) return;
  core::Variant converted;
  // The field's value in the current record serves only as a sample of the type; its content is
  // not used.
  if (ConvertCheckedValue(m->CheckedValue, field->Value(), converted)) SetKeyValue(converted);
}

void RegisterDBLookupComboBox() {
  pc::RegisterClass(DBLookupComboBox::StaticClassInfo());
  RegisterReportObject({.Info = &DBLookupComboBox::StaticClassInfo(), .Category = u"Dialog"});
}

}  // namespace qv::report
