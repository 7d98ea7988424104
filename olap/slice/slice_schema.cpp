// The slice schema: the current XML document's frame and the slice's own elements.
#include <memory>
#include <span>

#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/formats.h"
#include "olap/cube/utilities.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/charts_manager.h"
#include "olap/slice/highlights.h"
#include "olap/slice/interpreter.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/top_n.h"
#include "platform/components/string_list.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLDocument;
using platform::storage::XMLItem;
using C = ChangeInSlice;

namespace {
// Loading is set while a schema is read, also when reading fails.
class LoadingScope {
 public:
  // The flag is raised on construction and dropped by the destructor, so a reader that returns
  // early or throws still leaves the slice marked as not loading. Copying is deleted because a
  // copy's destructor would drop the flag while the read is still going on.
  explicit LoadingScope(Slice& slice) : slice_(slice) { slice_.SetLoading(true); }
  ~LoadingScope() { slice_.SetLoading(false); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  Slice& slice_;
};
}  // namespace

// Builds the whole document in memory through SaveToXML and then writes it out. Saving always
// yields the XML form; the binary form is read but not written here.
void Slice::SaveToStream(core::Stream& sliceStream, ItemsForStoreWithSlice storeItems) {
  XMLDocument document;
  document.SetAutoIndent(true);
  SaveToXML(document, storeItems);
  document.SaveToStream(sliceStream);
}

void Slice::LoadFromStream(core::Stream& sliceStream) {
  LoadSchema(sliceStream);
}

// Picks the format from the first two bytes. 0x3C 0x3F is "<?", the start of an XML declaration;
// anything else is taken as a little-endian version number, so the bytes 0C 00 mean binary version
// 12. A stream with fewer than two bytes gives false before the slice is touched. A binary schema
// that is read without an exception gives true, while for XML the result also depends on the
// root's name.
bool Slice::LoadSchema(core::Stream& sliceStream) {
  uint8_t head[2] = {0, 0};
  if (sliceStream.Read(head, 2) < 2) return false;
  LoadingScope loading(*this);
  if (head[0] != 0x3C || head[1] != 0x3F) {
    // The two version bytes stay consumed, so the binary reader starts right behind them. The
    // shift binds tighter than the "or", which makes head[1] the high byte.
    LoadBinarySchema(sliceStream, head[0] | head[1] << 8);
    return true;
  }
  // The XML parser needs the declaration from its first character, so the two bytes that were
  // looked at are given back.
  sliceStream.Seek(-2, core::SeekOrigin::Current);
  XMLDocument document;
  document.LoadFromStream(sliceStream);
  return LoadFromXML(document);
}

// Writes the version 2 form that ReadSchemaItems reads back. The loader applies the children in
// document order, so the order of the Add calls here is also the order in which the parts are
// restored: the script, the fields and the regions come before the selection, the options and the
// optional groups, filters and charts. Think of loading before moving a block.
void Slice::SaveToXML(XMLDocument& document, ItemsForStoreWithSlice storeItems) {
  XMLItem& root = document.Root();
  root.SetName(u"slice");
  // The loader branches on this number: 1 or below goes to ReadVersion1Items, anything higher is
  // read with the element names used below.
  root.SetProp(u"version", u"2");
  root.SetProp(u"timestamp", XMLTimestampNow());
  XMLItem* script = root.Add(u"Script");
  script->SetProp(u"ScriptLanguage", ScriptLanguage());
  String code;
  const platform::components::StringList& lines = ScriptLines();
  // Each line gets its own line break, the last one too. The loader hands the joined text to
  // SetText, which splits it into lines again.
  for (int32_t i = 0; i < lines.Count(); ++i) code += lines.Get(i) + u"\r\n";
  script->SetProp(u"Code", code);
  // This element and the next four are added without a name, yet the loader finds them by names
  // such as fields, page_fields and xaxis_fields. The containers' own SaveToXML therefore has to
  // supply the name, and it must match the one tested in ReadSchemaItems.
  sliceFields_->SaveToXML(*root.Add());
  page_->SaveToXML(*root.Add());
  xAxis_->SaveToXML(*root.Add());
  yAxis_->SaveToXML(*root.Add());
  measures_->SaveToXML(*root.Add());
  topNs_->SaveToXML(*root.Add(u"topn"));
  XMLItem* selection = root.Add(u"selection");
  selection->SetPropAsInteger(u"col", selectedCol_);
  selection->SetPropAsInteger(u"row", selectedRow_);
  selection->SetPropAsInteger(u"measure", selectedMeasure_);
  XMLItem* sort = root.Add(u"sortselection");
  for (const AxisContainer* axis : {xAxis_.get(), yAxis_.get()}) {
    // The axis letter is put before each property name, so one element holds both axes as
    // xlevelindex, ylevelindex and so on. The loader builds the names in the same way.
    const String p = axis->IsXAxis() ? u"x" : u"y";
    sort->SetPropAsInteger(p + u"levelindex", axis->SelectedLevelIndex);
    sort->SetPropAsInteger(p + u"indexinlevel", axis->SelectedIndexInLevel);
    sort->SetPropAsInteger(p + u"measureindex", axis->SelectedMeasureIndex);
    sort->SetPropAsInteger(p + u"additionaltotalindex", axis->SelectedAdditionalTotalIndex);
  }
  XMLItem* options = root.Add(u"options");
  options->SetPropAsBoolean(u"HideColZeros", hideColZeros_);
  options->SetPropAsBoolean(u"HideRowZeros", hideRowZeros_);
  // Groups belong to the cube and filters to the filter manager, so each is written if the caller
  // asked for it and its owner exists. A missing element is no error on loading: the branch for it
  // just does not run.
  if (storeItems.Contains(ItemForStoreWithSlice::oliss_Groups) && cube_)
    cube_->SaveGroupsToXMLItem(*root.Add(u"groups"), false);
  if (storeItems.Contains(ItemForStoreWithSlice::oliss_Filters) && filterManager_)
    filterManager_->SaveToXMLItem(*root.Add(u"filters"));
  if (storeItems.Contains(ItemForStoreWithSlice::oliss_Charts)) charts_->SaveToXML(*root.Add());
}

// Returns false for a root that is not a slice, before anything is cleared, so the current layout
// survives a wrong document. Otherwise the read runs as one change batch, and since StopChange is
// called inside the scope's lifetime, the slice still counts as loading while the batch is closed.
bool Slice::LoadFromXML(XMLDocument& document) {
  XMLItem& root = document.Root();
  if (root.Name() != u"slice") return false;
  LoadingScope loading(*this);
  // Reset here and set again just by a sortselection element, so a document without one, such as
  // the older form, leaves it false.
  sortSelectionLoaded_ = false;
  StartChange();
  // The load's batch is closed on every path; an error raised inside travels on.
  const ChangesInSlice loaded{C::chs_FiltersChanged, C::chs_CapXAxis, C::chs_CapYAxis, C::chs_Load};
  try {
    ReadSchemaItems(root);
  } catch (...) {
    // Without this call an exception would leave the StartChange above unmatched. The full set of
    // changes is reported even for a partial read, because Clear may already have altered the
    // slice.
    StopChange(loaded);
    throw;
  }
  StopChange(loaded);
  return true;
}

// Clears the slice and then applies the root's children one by one, choosing the reader by element
// name. Names it does not know are skipped without an error, and a part with no element keeps the
// state Clear gave it. The caller must have opened the change batch.
void Slice::ReadSchemaItems(const XMLItem& root) {
  Clear();
  if (root.GetPropAsInteger(u"version") <= 1) {
    ReadVersion1Items(root);
    return;
  }
  {
    for (int32_t i = 0; i < root.Count(); ++i) {
      const XMLItem& child = *root.GetItems(i);
      const String& name = child.Name();
      if (name == u"selection") {
        selectedCol_ = child.GetPropAsInteger(u"col");
        selectedRow_ = child.GetPropAsInteger(u"row");
        selectedMeasure_ = child.GetPropAsInteger(u"measure");
        // The selection element stores no additional total indexes, so both are set to -1 instead
        // of keeping values that belonged to the earlier selection.
        selectedColAdditionalTotal_ = -1;
        selectedRowAdditionalTotal_ = -1;
      } else if (name == u"sortselection") {
        for (AxisContainer* axis : {xAxis_.get(), yAxis_.get()}) {
          const String p = axis->IsXAxis() ? u"x" : u"y";
          axis->SelectedLevelIndex = child.GetPropAsInteger(p + u"levelindex");
          axis->SelectedIndexInLevel = child.GetPropAsInteger(p + u"indexinlevel");
          axis->SelectedMeasureIndex = child.GetPropAsInteger(p + u"measureindex");
          axis->SelectedAdditionalTotalIndex = child.GetPropAsInteger(p + u"additionaltotalindex");
        }
        sortSelectionLoaded_ = true;
      } else if (name == u"page_fields") {
        page_->LoadFromXML(child);
      } else if (name == u"xaxis_fields") {
        xAxis_->LoadFromXML(child);
      } else if (name == u"yaxis_fields") {
        yAxis_->LoadFromXML(child);
      } else if (name == u"measure_fields") {
        measures_->LoadFromXML(child);
      } else if (name == u"fields") {
        sliceFields_->LoadFromXML(child);
      } else if (name == u"options") {
        SetHideColZeros(child.GetPropAsBoolean(u"HideColZeros"));
        SetHideRowZeros(child.GetPropAsBoolean(u"HideRowZeros"));
      } else if (name == u"Script") {
        const String language = child.GetProp(u"ScriptLanguage");
        // The language is checked before anything is set. If there is no interpreter, or it does
        // not support the stored language, the whole element is passed over and both language and
        // script stay as they are.
        if (interpreter_ && interpreter_->SupportsScriptLanguage(language)) {
          SetScriptLanguage(language);
          platform::components::StringList lines;
          lines.SetText(child.GetProp(u"Code"));
          interpreter_->SetScript(lines);
        }
      } else if (name == u"groups") {
        // Groups, and the filters below, need an owner to load into; without a cube or a filter
        // manager the element is ignored and the load still succeeds.
        if (cube_) cube_->LoadGroupsFromXMLItem(child, true);
      } else if (name == u"filters") {
        if (filterManager_) filterManager_->LoadFromXMLItem(child);
      } else if (name == u"topn") {
        topNs_->LoadFromXML(child);
      } else if (name == u"charts") {
        charts_->LoadFromXML(child);
      }
    }
  }
}

// ---- the older XML form

namespace {
// The member a text names; the first member for a missing or unknown name.
template <typename E>
E NamedOrFirst(std::span<const char16_t* const> names, StringView text) {
  return EnumFromName(names, text, static_cast<E>(0));
}
}  // namespace

// Turns a stored program body into a named procedure. A handler, if set, replaces the whole
// conversion. Otherwise, for func_0 and "begin Result := 1; end." the result is the line
// "procedure func_0(var Result: Variant);" followed by "begin Result := 1; end;". Empty code gives
// an empty body, so the function name that the measure refers to still exists.
String Slice::ConvertLegacyScript(const String& function, const String& code) {
  if (OnConvertScript) return OnConvertScript(*this, function, code);
  String text = u"procedure " + function + u"(var Result: Variant);\r\n";
  if (code.empty()) return text + u"begin end;";
  // The search runs on a lowered copy so that END. is found too. ASCII lowering keeps the length,
  // so the position found is also valid in the original text, whose letter case is kept.
  const String lower = core::AsciiLower(code);
  const size_t at = lower.find(u"end.");
  if (at == String::npos) return text + code;
  // Just the four characters of "end." are replaced, and text behind them is kept. Code without
  // that ending is appended unchanged by the line above.
  return text + code.substr(0, at) + u"end;" + code.substr(at + 4);
}

// Puts the converted function at the top of the current script, so later calls end up above
// earlier ones: a measure's filter function stands above its formula. Both the XML and the binary
// reader use it. With no interpreter the code is dropped, although the measure keeps the function
// name it was given.
void Slice::InsertLegacyScript(const String& function, const String& code) {
  if (!interpreter_) return;
  platform::components::StringList& lines = interpreter_->GetScript();
  lines.Insert(0, ConvertLegacyScript(function, code));
}

// Reads the older XML layout, in which region items, measures and filters are spelled out as
// attributes and are applied here directly. It runs after Clear and inside the batch opened by
// LoadFromXML. As in the newer form, children are taken in document order and unknown names are
// ignored.
void Slice::ReadVersion1Items(const XMLItem& root) {
  // A field item of a region: the measures' place, or a slice field added at the end.
  const auto fieldItem = [this](FieldsContainer& container, const XMLItem& item,
                                int32_t position) -> CommonFieldOfRegion* {
    const String name = item.GetProp(u"field_name");
    // The reserved name marks where the measures stand in the region. There is no field to set up
    // further, so null is returned and the axis loop goes on to its next item.
    if (name == u"#MEASURES") {
      container.InsertMeasuresField(position);
      measures_->SetAlignment(
          NamedOrFirst<Alignment>(AlignmentNames(), item.GetProp(u"alignment")));
      return nullptr;
    }
    SliceField* field = GetSliceFieldByName(name);
    // The schema may name a field the slice does not have; the item is then skipped and the rest
    // of the region still loads.
    if (!field) return nullptr;
    const String caption = item.GetProp(u"caption");
    String regionName = item.GetProp(u"rfname");
    if (regionName.empty()) regionName = caption;
    if (!container.AddFieldToRegion(field, -1, regionName, caption, true)) return nullptr;
    // The region's own field object is found again through its slice field, because the caller
    // needs it for sorting, totals and alignment.
    const int32_t at = container.Fields().IndexOfSliceField(field);
    return at >= 0 ? container.Fields().GetItem(at) : nullptr;
  };
  for (int32_t i = 0; i < root.Count(); ++i) {
    const XMLItem& child = *root.GetItems(i);
    const String& name = child.Name();
    if (name == u"selection") {
      selectedCol_ = child.GetPropAsInteger(u"col");
      selectedRow_ = child.GetPropAsInteger(u"row");
      selectedMeasure_ = child.GetPropAsInteger(u"measure");
      selectedColAdditionalTotal_ = -1;
      selectedRowAdditionalTotal_ = -1;
    } else if (name == u"page_fields") {
      for (int32_t k = 0; k < child.Count(); ++k) fieldItem(*page_, *child.GetItems(k), k);
    } else if (name == u"xaxis_fields" || name == u"yaxis_fields") {
      AxisContainer& axis = name == u"xaxis_fields" ? *xAxis_ : *yAxis_;
      for (int32_t k = 0; k < child.Count(); ++k) {
        const XMLItem& item = *child.GetItems(k);
        // A dynamic_cast of null gives null, so the check below covers the measures' place, an
        // unknown field and a field that could not be added.
        auto* field = dynamic_cast<AxisField*>(fieldItem(axis, item, k));
        if (!field) continue;
        // An order of 1 is ascending and any other number is descending. The binary reader follows
        // the same rule.
        field->SetSortDirection(item.GetPropAsInteger(u"order") == 1 ? SortDirection::olsd_Asc
                                                                     : SortDirection::olsd_Desc);
        field->SetTotalPosition(item.GetPropAsBoolean(u"make_total") ? TotalPosition::oltp_After
                                                                     : TotalPosition::oltp_Hide);
        field->SetAlignment(NamedOrFirst<Alignment>(AlignmentNames(), item.GetProp(u"alignment")));
        if (SliceField* sliceField = field->GetSliceField())
          sliceField->SetCollapsed(!item.GetPropAsBoolean(u"expanded"));
      }
      axis.SetAxisType(AxisType::at_Standard);
      axis.SetAdditionalGrandTotalFunctions({});
    } else if (name == u"measure_fields") {
      for (int32_t k = 0; k < child.Count(); ++k) {
        const XMLItem& item = *child.GetItems(k);
        const AgrFunc func = NamedOrFirst<AgrFunc>(AgrFuncNames(), item.GetProp(u"aggregate"));
        const String fieldName = item.GetProp(u"field_name");
        SliceField* field = GetSliceFieldByName(fieldName);
        // A name the slice cannot resolve drops the measure. An empty name is let through with a
        // null field, which is how a measure without a source field, such as a calculated one,
        // gets in.
        if (!field && !fieldName.empty()) continue;
        const String caption = item.GetProp(u"caption");
        String measureName = item.GetProp(u"rfname");
        if (measureName.empty()) measureName = caption;
        const bool calculated = item.GetPropAsBoolean(u"calculated");
        // A calculated measure is added with the formula function whatever its aggregate says; the
        // stored aggregate is used further down for its totals.
        const int32_t at = measures_->AddMeasure(field, measureName, caption,
                                                 calculated ? AgrFunc::af_Formula : func);
        MeasureField* measure = at >= 0 ? measures_->GetMeasure(at) : nullptr;
        if (!measure) continue;
        // The measure's position makes its function names unique: the measure at 2 gets func_2 for
        // its formula and func_f2 for its filter.
        const String index = core::IntToStr(at);
        if (calculated) {
          measure->SetScriptFunction(u"func_" + index);
          measure->SetScriptOrder(item.GetPropAsInteger(u"calculation_order"));
          // If the stored aggregate is something other than the formula function, cells are
          // computed by the formula while totals use that aggregate. If it is the formula
          // function, nothing separate is set for totals.
          if (func != AgrFunc::af_Formula) {
            measure->SetUseDifferentAggForTotals(true);
            measure->SetAgrFuncForTotals(func);
          }
          InsertLegacyScript(u"func_" + index, item.GetProp(u"formula"));
        }
        const String filter = item.GetProp(u"filter");
        if (!filter.empty()) {
          measure->SetFilterScriptFunction(u"func_f" + index);
          InsertLegacyScript(u"func_f" + index, filter);
        }
        measure->SetDisplayAs(NamedOrFirst<DisplayAs>(DisplayAsNames(), item.GetProp(u"display")));
        measure->SetVisible(item.GetPropAsBoolean(u"visible"));
        measure->SetAlignment(
            NamedOrFirst<Alignment>(AlignmentNames(), item.GetProp(u"alignment")));
        // Find gives an index that is negative if the child is missing. Format and ranges are
        // optional, so without them the measure keeps its own format and gets no range highlights.
        const int32_t format = item.Find(u"display_format");
        if (format >= 0 && measure->DisplayFormat())
          measure->DisplayFormat()->FromXML(*item.GetItems(format));
        const int32_t ranges = item.Find(u"ranges");
        if (ranges >= 0) measure->Highlights().LoadRangeXML(*item.GetItems(ranges));
      }
    } else if (name == u"fields") {
      for (int32_t k = 0; k < child.Count(); ++k) {
        const XMLItem& item = *child.GetItems(k);
        // Other kinds of children may stand among the fields; they are stepped over.
        if (item.Name() != u"field") continue;
        SliceField* field = GetSliceFieldByName(item.GetProp(u"name"));
        if (!field) continue;
        field->SetCaption(item.GetProp(u"caption"));
        // The size and popup properties are applied if they are present, so a missing one keeps
        // the field's current value. The caption above is set in any case.
        if (item.PropExists(u"Width")) field->SetWidth(item.GetPropAsInteger(u"Width"));
        if (item.PropExists(u"Height")) field->SetHeight(item.GetPropAsInteger(u"Height"));
        if (item.PropExists(u"PopupWidth"))
          field->SetPopupWidth(item.GetPropAsInteger(u"PopupWidth"));
        if (item.PropExists(u"PopupShowAvailable"))
          field->SetPopupShowAvailable(item.GetPropAsBoolean(u"PopupShowAvailable"));
        // Tells which half of the values is listed: with the flag the listed values are switched
        // on, without it they are switched off.
        const bool enabled = item.GetPropAsBoolean(u"SaveFiltersEnabledValues");
        if (!item.GetPropAsBoolean(u"SaveFiltersByValue")) {
          field->BeginUpdateFieldFilter();
          // The filter is inverted before the loop, so that the listed values can then be switched
          // on one by one. Inverting afterwards would flip the values just set.
          if (enabled) field->InverseFilter();
          for (int32_t v = 0; v < item.Count(); ++v) {
            const XMLItem& value = *item.GetItems(v);
            if (!value.PropExists(u"id")) continue;
            const int32_t id = value.GetPropAsInteger(u"id");
            // Ids are positions in the field's list of unique values. The current data may hold
            // fewer values than when the schema was saved, so ids outside 0 to UVCount() - 1 are
            // dropped.
            if (id >= 0 && id < field->UVCount()) field->SetUVFilterOf(id, enabled);
          }
          field->EndUpdateFieldFilter();
        } else {
          if (enabled) field->InverseFilter();
          // One type holds for the whole field and decides how each value attribute is parsed, so
          // that the variant has a number or a date in it instead of text. A type that is not one
          // of the three tested, or a missing one, is read as text.
          const String type = item.GetProp(u"fcVarType");
          for (int32_t v = 0; v < item.Count(); ++v) {
            const XMLItem& value = *item.GetItems(v);
            core::Variant stored;
            if (type == u"olvtOrdinal")
              stored = core::Variant(value.GetPropAsInteger(u"value"));
            else if (type == u"olvtFloat")
              stored = core::Variant(value.GetPropAsFloat(u"value"));
            else if (type == u"olvtDate")
              stored = core::Variant::FromDate(value.GetPropAsDateTime(u"value"));
            else
              stored = core::Variant(value.GetProp(u"value"));
            field->SetUVFilterOfValue(stored, enabled);
          }
        }
      }
    } else if (name == u"options") {
      // The older form keeps the default sort types together with the zero options, under
      // lower-case names that differ from those of version 2.
      xAxis_->SetDefaultTypeSort(
          NamedOrFirst<TypeSortAxis>(TypeSortAxisNames(), child.GetProp(u"sort_x")));
      yAxis_->SetDefaultTypeSort(
          NamedOrFirst<TypeSortAxis>(TypeSortAxisNames(), child.GetProp(u"sort_y")));
      SetHideColZeros(child.GetPropAsBoolean(u"hide_col_zeros"));
      SetHideRowZeros(child.GetPropAsBoolean(u"hide_row_zeros"));
    } else if (name == u"charts") {
      charts_->LoadFromXML(child);
    }
  }
}

}  // namespace qv::olap
