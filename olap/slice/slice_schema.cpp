// The slice schema: the current XML document's frame and the slice's own elements.
#include <memory>

#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/utilities.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/charts_manager.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/top_n.h"
#include "platform/components/string_list.h"
#include "reports/foundation/xml_document.h"

namespace qv::olap {

using report::foundation::XMLDocument;
using report::foundation::XMLItem;
using C = ChangeInSlice;

namespace {
// Loading is set while a schema is read, also when reading fails.
class LoadingScope {
 public:
  explicit LoadingScope(Slice& slice) : slice_(slice) { slice_.SetLoading(true); }
  ~LoadingScope() { slice_.SetLoading(false); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  Slice& slice_;
};
}  // namespace

void Slice::SaveToStream(core::Stream& sliceStream, ItemsForStoreWithSlice storeItems) {
  XMLDocument document;
  document.SetAutoIndent(true);
  SaveToXML(document, storeItems);
  document.SaveToStream(sliceStream);
}

void Slice::LoadFromStream(core::Stream& sliceStream) {
  LoadSchema(sliceStream);
}

bool Slice::LoadSchema(core::Stream& sliceStream) {
  uint8_t head[2] = {0, 0};
  if (sliceStream.Read(head, 2) < 2) return false;
  LoadingScope loading(*this);
  if (head[0] != 0x3C || head[1] != 0x3F) return false;
  sliceStream.Seek(-2, core::SeekOrigin::Current);
  XMLDocument document;
  document.LoadFromStream(sliceStream);
  return LoadFromXML(document);
}

void Slice::SaveToXML(XMLDocument& document, ItemsForStoreWithSlice storeItems) {
  XMLItem& root = document.Root();
  root.SetName(u"slice");
  root.SetProp(u"version", u"2");
  root.SetProp(u"timestamp", XMLTimestampNow());
  XMLItem* script = root.Add(u"Script");
  script->SetProp(u"ScriptLanguage", ScriptLanguage());
  String code;
  const platform::components::StringList& lines = ScriptLines();
  for (int32_t i = 0; i < lines.Count(); ++i) code += lines.Get(i) + u"\r\n";
  script->SetProp(u"Code", code);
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
    const String p = axis->IsXAxis() ? u"x" : u"y";
    sort->SetPropAsInteger(p + u"levelindex", axis->SelectedLevelIndex);
    sort->SetPropAsInteger(p + u"indexinlevel", axis->SelectedIndexInLevel);
    sort->SetPropAsInteger(p + u"measureindex", axis->SelectedMeasureIndex);
    sort->SetPropAsInteger(p + u"additionaltotalindex", axis->SelectedAdditionalTotalIndex);
  }
  XMLItem* options = root.Add(u"options");
  options->SetPropAsBoolean(u"HideColZeros", hideColZeros_);
  options->SetPropAsBoolean(u"HideRowZeros", hideRowZeros_);
  if (storeItems.Contains(ItemForStoreWithSlice::oliss_Groups) && cube_)
    cube_->SaveGroupsToXMLItem(*root.Add(u"groups"), false);
  if (storeItems.Contains(ItemForStoreWithSlice::oliss_Filters) && filterManager_)
    filterManager_->SaveToXMLItem(*root.Add(u"filters"));
  if (storeItems.Contains(ItemForStoreWithSlice::oliss_Charts)) charts_->SaveToXML(*root.Add());
}

bool Slice::LoadFromXML(XMLDocument& document) {
  XMLItem& root = document.Root();
  if (root.Name() != u"slice") return false;
  LoadingScope loading(*this);
  sortSelectionLoaded_ = false;
  StartChange();
  // The load's batch is closed on every path; an error raised inside travels on.
  const ChangesInSlice loaded{C::chs_FiltersChanged, C::chs_CapXAxis, C::chs_CapYAxis, C::chs_Load};
  try {
    ReadSchemaItems(root);
  } catch (...) {
    StopChange(loaded);
    throw;
  }
  StopChange(loaded);
  return true;
}

void Slice::ReadSchemaItems(const XMLItem& root) {
  Clear();
  if (root.GetPropAsInteger(u"version") > 1) {
    for (int32_t i = 0; i < root.Count(); ++i) {
      const XMLItem& child = *root.GetItems(i);
      const String& name = child.Name();
      if (name == u"selection") {
        selectedCol_ = child.GetPropAsInteger(u"col");
        selectedRow_ = child.GetPropAsInteger(u"row");
        selectedMeasure_ = child.GetPropAsInteger(u"measure");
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
        if (interpreter_ && interpreter_->SupportsScriptLanguage(language)) {
          SetScriptLanguage(language);
          platform::components::StringList lines;
          lines.SetText(child.GetProp(u"Code"));
          interpreter_->SetScript(lines);
        }
      } else if (name == u"groups") {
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

}  // namespace qv::olap
