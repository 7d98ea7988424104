// The custom field catalogue, definitions, lookup values and element values.
#include "project/model/extended_attributes.h"

#include <cmath>
#include <unordered_map>

#include "platform/text/locale_format.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/exceptions.h"

namespace qv::prj {

namespace {

// A run of consecutive catalogue numbers: field `first` to `last` of a family, with the
// identifier of `first` and the step between identifiers.
struct CatalogueRun {
  // The name without its number, which is appended directly: "Outline Code" and 1 give "Outline
  // Code1".
  const char16_t* Family;
  int First;
  int Last;
  int32_t FirstID;
  // Above 1 where families interleave: task Text1, Start1 and Finish1 are 0x0B400033, 0x0B400034
  // and 0x0B400035, and Text2 follows at 0x0B400036.
  int32_t Step;
};

// A family is split wherever its identifiers stop being evenly spaced: Cost3 is 0x0B40006C but
// Cost4 is 0x0B400102. Ranges of one family must not overlap, since a repeated name would keep its
// first identifier.
const CatalogueRun kTaskCatalogue[] = {
    {u"Cost", 1, 3, 0x0B40006A, 1},      {u"Cost", 4, 10, 0x0B400102, 1},
    {u"Date", 1, 10, 0x0B400109, 1},     {u"Duration", 1, 3, 0x0B400067, 1},
    {u"Duration", 4, 10, 0x0B400113, 1}, {u"Finish", 1, 5, 0x0B400035, 3},
    {u"Finish", 6, 10, 0x0B40011B, 2},   {u"Flag", 1, 10, 0x0B400048, 1},
    {u"Flag", 11, 20, 0x0B400124, 1},    {u"Number", 1, 5, 0x0B400057, 1},
    {u"Number", 6, 20, 0x0B40012E, 1},   {u"Outline Code", 1, 10, 0x0B4001A0, 2},
    {u"Start", 1, 5, 0x0B400034, 3},     {u"Start", 6, 10, 0x0B40011A, 2},
    {u"Text", 1, 5, 0x0B400033, 3},      {u"Text", 6, 10, 0x0B400042, 1},
    {u"Text", 11, 30, 0x0B40013D, 1},
};

// Flag10 needs a run of its own because its identifier, 0x0C40007E, comes just before that of
// Flag1.
const CatalogueRun kResourceCatalogue[] = {
    {u"Cost", 1, 3, 0x0C40007B, 1},          {u"Cost", 4, 10, 0x0C4000A6, 1},
    {u"Date", 1, 10, 0x0C4000AD, 1},         {u"Duration", 1, 3, 0x0C400075, 1},
    {u"Duration", 4, 10, 0x0C4000B7, 1},     {u"Finish", 1, 5, 0x0C40006B, 1},
    {u"Finish", 6, 10, 0x0C4000BE, 1},       {u"Flag", 1, 9, 0x0C40007F, 1},
    {u"Flag", 10, 10, 0x0C40007E, 1},        {u"Flag", 11, 20, 0x0C4000C3, 1},
    {u"Number", 1, 5, 0x0C400070, 1},        {u"Number", 6, 20, 0x0C4000CD, 1},
    {u"Outline Code", 1, 10, 0x0C400116, 2}, {u"Start", 1, 5, 0x0C400066, 1},
    {u"Start", 6, 10, 0x0C4000DC, 1},        {u"Text", 1, 2, 0x0C400008, 1},
    {u"Text", 3, 5, 0x0C40001E, 1},          {u"Text", 6, 10, 0x0C400061, 1},
    {u"Text", 11, 30, 0x0C4000E1, 1},
};

// Has no outline codes, so looking one up for an assignment gives -1. Every name here also exists
// in the resource table, which Add relies on when it pairs the two kinds.
const CatalogueRun kAssignmentCatalogue[] = {
    {u"Cost", 1, 3, 0x0F400077, 1},      {u"Cost", 4, 10, 0x0F40009F, 1},
    {u"Date", 1, 10, 0x0F4000A6, 1},     {u"Duration", 1, 3, 0x0F400071, 1},
    {u"Duration", 4, 10, 0x0F4000B0, 1}, {u"Finish", 1, 5, 0x0F400067, 1},
    {u"Finish", 6, 10, 0x0F4000B7, 1},   {u"Flag", 1, 9, 0x0F40007B, 1},
    {u"Flag", 10, 10, 0x0F40007A, 1},    {u"Flag", 11, 20, 0x0F4000BC, 1},
    {u"Number", 1, 5, 0x0F40006C, 1},    {u"Number", 6, 20, 0x0F4000C6, 1},
    {u"Start", 1, 5, 0x0F400062, 1},     {u"Start", 6, 10, 0x0F4000D5, 1},
    {u"Text", 1, 10, 0x0F400058, 1},     {u"Text", 11, 30, 0x0F4000DA, 1},
};

// The type names a field name begins with, in CFType order.
const char16_t* const kCatalogueTypeNames[] = {u"Cost", u"Date",   u"Duration", u"Finish",
                                               u"Flag", u"Number", u"Start",    u"Text"};

// Name lookup needs a table per element kind because "Text1" exists in all three with different
// identifiers. The reverse lookup shares one map, as no identifier is used by two kinds.
struct Catalogue {
  std::unordered_map<core::String, int32_t> Task, Resource, Assignment;
  std::unordered_map<int32_t, core::String> Names;

  static void Fill(std::unordered_map<core::String, int32_t>& table,
                   std::unordered_map<int32_t, core::String>& names, const CatalogueRun* runs,
                   size_t count) {
    for (size_t r = 0; r < count; ++r) {
      const CatalogueRun& run = runs[r];
      for (int n = run.First; n <= run.Last; ++n) {
        core::String name = run.Family + core::IntToStr(n);
        // For task Start7 the run begins at 6 with 0x0B40011A and step 2, giving 0x0B40011A + 2 *
        // 1 = 0x0B40011C.
        const int32_t id = run.FirstID + run.Step * (n - run.First);
        // Copies the name before the next line moves it away; swapping the two would file the
        // identifier under a moved-from string.
        table.emplace(name, id);
        names.emplace(id, std::move(name));
      }
    }
  }

  Catalogue() {
    Fill(Task, Names, kTaskCatalogue, std::size(kTaskCatalogue));
    Fill(Resource, Names, kResourceCatalogue, std::size(kResourceCatalogue));
    Fill(Assignment, Names, kAssignmentCatalogue, std::size(kAssignmentCatalogue));
  }

  // Null means the kind has no table. The parameter is wider than the uint8_t constants, so any
  // number a caller passes can be tested without narrowing.
  const std::unordered_map<core::String, int32_t>* TableOf(int32_t elemType) const {
    switch (elemType) {
      case kExtendedAttributeTaskElemType:
        return &Task;
      case kExtendedAttributeResourceElemType:
        return &Resource;
      case kExtendedAttributeAssignmentElemType:
        return &Assignment;
      default:
        return nullptr;
    }
  }
};

// Built on the first call and constant from then on. Initialization of a local static is
// thread-safe in C++, and the tables handed out by TableOf last as long as it does.
const Catalogue& TheCatalogue() {
  static const Catalogue catalogue;
  return catalogue;
}

// The length test comes first so that a shorter name cannot match on a partial prefix.
bool CatalogueStartsWith(core::StringView s, core::StringView prefix) {
  return s.size() >= prefix.size() &&
         core::AsciiEqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

int32_t GetExtendedAttributeFieldID(core::StringView fieldName, int32_t elemType) {
  const auto* table = TheCatalogue().TableOf(elemType);
  if (!table) return -1;
  const auto found = table->find(core::String(fieldName));
  return found == table->end() ? -1 : found->second;
}

// Finds the name first, then asks each kind's table whether that name carries this very
// identifier. For 0x0C400008 the name is "Text1"; the task table answers 0x0B400033, which
// differs, and the resource table answers 0x0C400008, so the result is 21.
uint8_t GetExtendedAttributeElemType(int32_t fieldID) {
  const Catalogue& catalogue = TheCatalogue();
  const auto name = catalogue.Names.find(fieldID);
  if (name == catalogue.Names.end()) return kExtendedAttributeNoElemType;
  for (uint8_t kind : {kExtendedAttributeTaskElemType, kExtendedAttributeResourceElemType,
                       kExtendedAttributeAssignmentElemType}) {
    const auto* table = catalogue.TableOf(kind);
    const auto found = table->find(name->second);
    if (found != table->end() && found->second == fieldID) return kind;
  }
  return kExtendedAttributeNoElemType;
}

core::String GetExtendedAttributeFieldName(int32_t fieldID) {
  const Catalogue& catalogue = TheCatalogue();
  const auto found = catalogue.Names.find(fieldID);
  return found == catalogue.Names.end() ? core::String() : found->second;
}

// The position of the matching type name is cast straight to the enum, so the array and the enum
// must keep the same order. "Duration4" matches entry 2, which is Duration. No type name is a
// prefix of another, so at most one entry can match.
GanttControlExtendedAttributeCFType GetExtendedAttributeCFType(int32_t fieldID) {
  const core::String name = GetExtendedAttributeFieldName(fieldID);
  if (name.empty()) return GanttControlExtendedAttributeCFType::Unknown;
  for (size_t i = 0; i < std::size(kCatalogueTypeNames); ++i)
    if (CatalogueStartsWith(name, kCatalogueTypeNames[i]))
      return static_cast<GanttControlExtendedAttributeCFType>(i);
  return GanttControlExtendedAttributeCFType::Unknown;
}

// Lookup values

void GanttControlExtendedAttributeLookupValue::SetValue(const core::String& value) {
  SetAssigned(assignedValues_, GanttExtendedAttributeLookupValueAssignedValue::Value, value_,
              value);
}
void GanttControlExtendedAttributeLookupValue::SetDescription(const core::String& value) {
  SetAssigned(assignedValues_, GanttExtendedAttributeLookupValueAssignedValue::Description,
              description_, value);
}
void GanttControlExtendedAttributeLookupValue::SetPhonetic(const core::String& value) {
  SetAssigned(assignedValues_, GanttExtendedAttributeLookupValueAssignedValue::Phonetic, phonetic_,
              value);
}

// The texts keep their contents; only the id and the flags change, so readers must consult
// IsValueAssigned.
void GanttControlExtendedAttributeLookupValue::DoReset() {
  GanttControlModelElementListItem::DoReset();
  id_ = -1;
  assignedValues_.Clear();
}

void GanttControlExtendedAttributeLookupValue::AssignContent(const GanttControlPersistent& source) {
  if (const auto* v = dynamic_cast<const GanttControlExtendedAttributeLookupValue*>(&source)) {
    SetID(v->id_);
    SetValue(v->value_);
    SetDescription(v->description_);
    SetPhonetic(v->phonetic_);
    // Overrides the flags the setters passed, so the copy reports as assigned exactly what the
    // source does.
    assignedValues_ = v->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem>
GanttControlExtendedAttributeLookupValues::CreateItem() {
  return CreateObject<GanttControlExtendedAttributeLookupValue>(this);
}

// Definitions

GanttControlExtendedAttribute::GanttControlExtendedAttribute(GanttControlModelElementList* owner)
    : GanttControlModelElementListItem(owner),
      valueList_(CreateObject<GanttControlExtendedAttributeLookupValues>(this)) {}

GanttControlExtendedAttribute::~GanttControlExtendedAttribute() = default;

// Copies rows into the owned table instead of taking over the given one. The test keeps the table
// from being assigned to itself.
void GanttControlExtendedAttribute::SetValueList(
    const GanttControlExtendedAttributeLookupValues* value) {
  if (value != valueList_.get()) valueList_->Assign(value);
}

// The members of fields_ are not returned to their defaults: their getters still give the old
// values, and only the cleared flags show that these no longer count.
void GanttControlExtendedAttribute::DoReset() {
  GanttControlModelElementListItem::DoReset();
  valueList_->Reset();
  assignedValues_.Clear();
}

void GanttControlExtendedAttribute::AssignContent(const GanttControlPersistent& source) {
  if (const auto* a = dynamic_cast<const GanttControlExtendedAttribute*>(&source)) {
// Expands to one setter call per entry of the field list, so a field added to that list is copied
// without a change here.
#define QV_PRJ_EXTENDED_ATTRIBUTE_COPY(N, T, D) Set##N(a->fields_.N);
    QV_PRJ_EXTENDED_ATTRIBUTE_FIELDS(QV_PRJ_EXTENDED_ATTRIBUTE_COPY)
#undef QV_PRJ_EXTENDED_ATTRIBUTE_COPY
    SetValueList(a->valueList_.get());
    assignedValues_ = a->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlExtendedAttributes::CreateItem() {
  return CreateObject<GanttControlExtendedAttribute>(this);
}

// Chooses the key by element kind. Assignment Text1, 0x0F400058, is compared with SecondaryPID,
// while resource Text1, 0x0C400008, is compared with FieldID; both reach the same definition when
// Add created it. Identifiers outside the catalogue are compared with FieldID too. The scan is
// linear and the first match wins.
GanttControlExtendedAttribute* GanttControlExtendedAttributes::Find(int32_t fieldID) const {
  const bool assignmentField =
      GetExtendedAttributeElemType(fieldID) == kExtendedAttributeAssignmentElemType;
  for (int32_t i = 0; i < Count(); ++i) {
    GanttControlExtendedAttribute* a = GetItem(i);
    if ((assignmentField ? a->SecondaryPID() : a->FieldID()) == fieldID) return a;
  }
  return nullptr;
}

GanttControlExtendedAttribute* GanttControlExtendedAttributes::Find(core::StringView fieldName,
                                                                    int32_t elemType) const {
  const int32_t id = GetExtendedAttributeFieldID(fieldName, elemType);
  // -1 means the name is unknown and is not searched for as if it were an identifier.
  return id == -1 ? nullptr : Find(id);
}

GanttControlExtendedAttribute* GanttControlExtendedAttributes::Add(int32_t fieldID) {
  // Keeps repeated calls from appending a second definition. As Find also checks SecondaryPID,
  // adding an assignment field after its resource twin returns the shared one.
  if (GanttControlExtendedAttribute* found = Find(fieldID)) return found;
  GanttControlExtendedAttribute* a = Append();
  const core::String name = GetExtendedAttributeFieldName(fieldID);
  switch (GetExtendedAttributeElemType(fieldID)) {
    case kExtendedAttributeAssignmentElemType:
      // A definition is filed under the resource field even when the assignment field was asked
      // for. For 0x0F400058 this stores FieldID 0x0C400008 and SecondaryPID 0x0F400058.
      a->SetFieldID(GetExtendedAttributeFieldID(name, kExtendedAttributeResourceElemType));
      a->SetSecondaryPID(fieldID);
      break;
    case kExtendedAttributeResourceElemType:
      a->SetFieldID(fieldID);
      // Outline codes have no assignment twin, so for them the stored SecondaryPID is -1.
      a->SetSecondaryPID(GetExtendedAttributeFieldID(name, kExtendedAttributeAssignmentElemType));
      break;
    // Task fields, and identifiers the catalogue lacks, get no secondary identifier. The latter
    // still produce a definition, with an empty name.
    default:
      a->SetFieldID(fieldID);
      break;
  }
  a->SetFieldName(name);
  return a;
}

GanttControlExtendedAttribute* GanttControlExtendedAttributes::Add(core::StringView fieldName,
                                                                   int32_t elemType) {
  const int32_t id = GetExtendedAttributeFieldID(fieldName, elemType);
  // An unknown name appends nothing and gives null, unlike an unknown identifier passed to the
  // other overload.
  return id == -1 ? nullptr : Add(id);
}

// Values

void GanttControlExtendedAttributeValue::SetFieldID(int32_t value) {
  // Equality alone is not enough to return early: after a reset the old number is still stored
  // without its flag, and setting it again must mark it as assigned.
  if (assignedValues_.Contains(GanttExtendedAttributeValueAssignedValue::FieldID) &&
      fieldID_ == value)
    return;
  // The field decides the value's type, so a display text worked out for the previous field is
  // dropped.
  durationAsDisplayValue_ = core::Variant::Null();
  SetAssigned(assignedValues_, GanttExtendedAttributeValueAssignedValue::FieldID, fieldID_, value);
}

void GanttControlExtendedAttributeValue::SetValue(const core::Variant& value) {
  if (assignedValues_.Contains(GanttExtendedAttributeValueAssignedValue::Value) && value_ == value)
    return;
  durationAsDisplayValue_ = core::Variant::Null();
  SetAssigned(assignedValues_, GanttExtendedAttributeValueAssignedValue::Value, value_, value);
}

void GanttControlExtendedAttributeValue::SetDurationFormat(DurationFormatCode value) {
  if (assignedValues_.Contains(GanttExtendedAttributeValueAssignedValue::DurationFormat) &&
      durationFormat_ == value)
    return;
  // The cached text was expressed in the old format's unit and has to be worked out again.
  durationAsDisplayValue_ = core::Variant::Null();
  SetAssigned(assignedValues_, GanttExtendedAttributeValueAssignedValue::DurationFormat,
              durationFormat_, value);
}

// Leaves the display cache alone, since the GUID plays no part in the duration text.
void GanttControlExtendedAttributeValue::SetValueGUID(const core::String& value) {
  SetAssigned(assignedValues_, GanttExtendedAttributeValueAssignedValue::ValueGUID, valueGUID_,
              value);
}

// Looks the definition up on every call and keeps no pointer, so later changes to the model's list
// are seen. Null results when the data model is not a GanttControlDataModel or has no definition
// of the field.
GanttControlExtendedAttribute* GanttControlExtendedAttributeValue::ExtendedAttribute() const {
  const auto* model = dynamic_cast<const GanttControlDataModel*>(DataModel());
  return model ? model->ExtendedAttributes()->Find(fieldID_) : nullptr;
}

GanttControlExtendedAttributeCFType GanttControlExtendedAttributeValue::Type() const {
  // The flag has to be tested because an unassigned CFType still reads as its default, Cost, which
  // would hide the catalogue's type.
  if (const GanttControlExtendedAttribute* a = ExtendedAttribute();
      a && a->IsValueAssigned(GanttExtendedAttributeAssignedValue::CFType))
    return a->CFType();
  return GetExtendedAttributeCFType(fieldID_);
}

core::Variant GanttControlExtendedAttributeValue::DurationAsDisplayValue() const {
  // Tested before the cache, so a cached text is not returned once the definition gives the field
  // another type.
  if (Type() != GanttControlExtendedAttributeCFType::Duration) return core::Variant::Null();
  if (!durationAsDisplayValue_.IsNull() && !durationAsDisplayValue_.IsEmpty())
    return durationAsDisplayValue_;
  // The last resort, used when the value has no format of its own and no GanttControlDataModel
  // supplies a project-wide one.
  DurationFormatCode format = 7;
  if (assignedValues_.Contains(GanttExtendedAttributeValueAssignedValue::DurationFormat)) {
    format = durationFormat_;
  } else if (const auto* model = dynamic_cast<const GanttControlDataModel*>(DataModel())) {
    format = model->Properties()->DurationFormat();
  }
  // A value that is not a string is treated as an empty duration text instead of being converted.
  const core::String text =
      value_.Type() == core::VariantType::String ? value_.AsString() : core::String();
  const double units = GanttControlDuration::GetDurationValue(text, format);
  // Keeps at most four decimals: 2.33333 becomes 23333.3, is rounded to 23333 and shown as 2.3333.
  // The decimal separator below comes from the user's settings, so the text is for display and not
  // for parsing back.
  const double rounded = std::nearbyint(units * 10000) / 10000;
  const core::String shown =
      core::FloatToStr(rounded, platform::text::UserFormatSettings().DecimalSeparator) + u" " +
      GanttControlDuration::GetDurationMeasurementUnit(format, units != 1, true);
  durationAsDisplayValue_ = core::Variant(shown);
  return durationAsDisplayValue_;
}

void GanttControlExtendedAttributeValue::DoReset() {
  GanttControlModelElementListItem::DoReset();
  assignedValues_.Clear();
  // Cleared together with the flags, since a cached text may rest on a format that no longer
  // counts as assigned.
  durationAsDisplayValue_ = core::Variant::Null();
}

// The order matters: three of the setters can clear the display cache, so it is filled after them,
// and the flags are replaced last.
void GanttControlExtendedAttributeValue::AssignContent(const GanttControlPersistent& source) {
  if (const auto* v = dynamic_cast<const GanttControlExtendedAttributeValue*>(&source)) {
    SetFieldID(v->fieldID_);
    SetDurationFormat(v->durationFormat_);
    SetValueGUID(v->valueGUID_);
    SetValue(v->value_);
    // The source's display text, worked out on the source when it has none yet; a value
    // that has none (not a duration) leaves the cache empty.
    core::Variant display = core::Variant::Null();
    try {
      // Asks the source because the text may depend on its own model's definition and default
      // format, which can differ from those of the receiving model. The call may also fill the
      // source's cache.
      display = v->DurationAsDisplayValue();
    } catch (const core::Exception&) {
      // A malformed duration has no display text to copy; it fails when it is shown.
    }
    durationAsDisplayValue_ = display;
    assignedValues_ = v->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem>
GanttControlExtendedAttributeValues::CreateItem() {
  return CreateObject<GanttControlExtendedAttributeValue>(this);
}

GanttControlExtendedAttributeValue* GanttControlExtendedAttributeValues::GetItem(
    const core::Variant& indexOrFieldName) const {
  switch (indexOrFieldName.Type()) {
    case core::VariantType::String: {
      // The owner kind supplies the table, so the same name can lead to different identifiers for
      // a task and a resource.
      const int32_t id = GetFieldIDOfName(indexOrFieldName.AsString());
      if (id == -1) return nullptr;
      for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->FieldID() == id) return GetItem(i);
      return nullptr;
    }
    case core::VariantType::Integer:
      return GetItem(indexOrFieldName.AsInteger());
    case core::VariantType::Int64: {
      const int64_t index = indexOrFieldName.AsInt64();
      // Checked at full width before the cast below: 4294967296 would otherwise narrow to 0 and
      // return the first item.
      if (index < 0 || index >= Count()) RaiseListIndexError(index);
      return GetItem(static_cast<int32_t>(index));
    }
    // Includes null and empty variants, which give no item and raise no error.
    default:
      return nullptr;
  }
}

}  // namespace qv::prj
