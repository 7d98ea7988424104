// The report data module: members forward to the engine's dataset adapters and their
// platform datasets.
#include "reports/bindings/db_classes.h"

#include "platform/data/dataset.h"
#include "reports/engine/db_datasets.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/library/class_members.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace db_classes {

namespace fd = foundation;
namespace pd = platform::data;
using core::Variant;
using script::CallMethodEvent;
using script::ClassVariable;
using script::GetValueEvent;
using script::HostObject;
using script::SetValueEvent;
using script::ValueOfObject;
using Params = std::vector<Variant>;
using script::library::members::Method;
using script::library::members::ReadOnly;
using script::library::members::ReadWrite;
using script::library::members::Self;
using script::library::members::Text;

// The platform dataset a report dataset wraps; without one the call fails clearly.
pd::DataSet& SourceOf(DBDataset& d) {
  // The platform dataset is looked up on every call and never kept, so a script follows a change
  // of source. The exception names the report dataset, which tells the user which one lacks a
  // source.
  pd::DataSet* ds = d.GetDataSet();
  if (!ds) throw pd::DataError(u"No dataset for " + d.Name());
  return *ds;
}

// Members are split over two classes: Locate, IsEmpty and RecordCount sit on the adapter class,
// while navigation, fields and Active belong to CustomDataset. Calls that need the platform
// dataset go through SourceOf and fail with its error when there is none.
class ReportDataModule : public script::RTTIModule {
 public:
  explicit ReportDataModule(script::Script& s) : RTTIModule(s) {
    if (ClassVariable* c = s.AddClass(DBDataset::StaticClassInfo(), u"TrpCustomDBDataSet")) {
      Method<DBDataset>(
          *c,
          u"function Locate(const KeyFields: string; const KeyValues: Variant;Options: "
          u"TLocateOptions): Boolean",
          [](DBDataset& d, Params& p) {
            // The mask keeps the two lowest option bits and drops the rest, so 7 becomes 3 and 4
            // becomes 0. A call without the third argument searches with no options.
            const uint32_t options =
                p.size() > 2 ? static_cast<uint32_t>(fd::VarToInt64(p[2])) & 3u : 0;
            // Missing key values are passed as Null, so the search still gets a defined value.
            return Variant(
                SourceOf(d).Locate(Text(p, 0), p.size() > 1 ? p[1] : Variant::Null(), options));
          });
      Method<DBDataset>(*c, u"function IsEmpty: Boolean",
                        [](DBDataset& d, Params&) { return Variant(SourceOf(d).IsEmpty()); });
      Method<DBDataset>(*c, u"function RecordCount: Integer",
                        [](DBDataset& d, Params&) { return Variant(SourceOf(d).RecordCount()); });
    }
    s.AddClass(CustomDatabase::StaticClassInfo(), u"TrpComponent");
    if (ClassVariable* c = s.AddClass(CustomDataset::StaticClassInfo(), u"TrpDBDataSet")) {
      using D = CustomDataset;
      // The comma operator runs Last first, drops its result and yields the 0 that a procedure
      // returns.
      Method<D>(*c, u"procedure Last",
                [](D& d, Params&) { return SourceOf(d).Last(), Variant(0); });
      Method<D>(*c, u"function FieldByName(Name: String): TField",
                [](D& d, Params& p) { return ValueOfObject(SourceOf(d).FieldByName(Text(p, 0))); });
      // This reads the pointer directly instead of through SourceOf, so asking for DataSet on an
      // adapter without a source does not raise the missing dataset error.
      ReadOnly<D>(*c, u"DataSet", u"TDataSet", [](D& d) { return ValueOfObject(d.GetDataSet()); });
      // Active is read and set on the report dataset itself, not on the platform dataset behind
      // it, so SourceOf is not involved.
      ReadWrite<D>(
          *c, u"Active", u"Boolean", [](D& d) { return Variant(d.Active()); },
          [](D& d, const Variant& v) { d.SetActive(fd::VarToBool(v)); });
      ReadOnly<D>(*c, u"Fields", u"TFields", [](D& d) { return ValueOfObject(d.Fields()); });
    }
    s.AddClass(CustomTable::StaticClassInfo(), u"TrpCustomDataset");
    // The value is stored as the Variant that the script assigned, with no conversion to a
    // parameter type here.
    if (ClassVariable* c = s.AddClass(u"TrpParamItem", u"TCollectionItem"))
      ReadWrite<ParamItem>(
          *c, u"Value", u"Variant", [](ParamItem& p) { return p.Value; },
          [](ParamItem& p, const Variant& v) { p.Value = v; });
    if (ClassVariable* c = s.AddClass(u"TrpParams", u"TCollection")) {
      // The qualified report::Params is the query parameter collection. Plain Params in this
      // namespace is the alias for the script's argument list, so dropping the qualifier would
      // name the wrong type.
      Method<report::Params>(
          *c, u"function IndexOf(Name: String): Integer",
          [](report::Params& ps, Params& p) { return Variant(ps.IndexOf(Text(p, 0))); });
      // Being the default property, Items may be omitted when a script indexes the collection. A
      // call without an index asks for parameter 0.
      c->AddDefaultProperty(
          u"Items", u"Integer", u"TrpParamItem",
          CallMethodEvent([](HostObject* instance, const String&, const String&, Params& p) {
            return ValueOfObject(Self<report::Params>(instance).GetParam(
                static_cast<int32_t>(p.empty() ? 0 : fd::VarToInt64(p[0]))));
          }),
          true);
    }
    // The result is a parameter object, so a script can go on to its Value property, registered
    // above for TrpParamItem, in the same expression.
    if (ClassVariable* c = s.AddClass(CustomQuery::StaticClassInfo(), u"TrpCustomDataset"))
      Method<CustomQuery>(
          *c, u"function ParamByName(Name: string): TrpParamItem",
          [](CustomQuery& q, Params& p) { return ValueOfObject(q.ParamByName(Text(p, 0))); });
  }
};

}  // namespace db_classes

void RegisterReportDataClasses() {
  // The key is known by its address, which differs from that of the same-named static in any other
  // function, so modules do not collide.
  static const char key = 0;
  script::AddRTTIModule(
      &key, [](script::Script& s) { return std::make_unique<db_classes::ReportDataModule>(s); });
}

}  // namespace qv::report::bindings
