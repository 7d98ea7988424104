// The charts manager's list and the schema's "charts" section.
#include "olap/slice/charts_manager.h"

#include <algorithm>

#include "olap/cube/component.h"
#include "olap/cube/utilities.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;

// Keeps the list of charts and maps it by position to the children of the "charts" element, asking
// the owner through NeedChart when a schema holds more charts than are listed.
void ChartsManager::Remove(IChart* chart) {
  charts_.erase(std::remove(charts_.begin(), charts_.end(), chart), charts_.end());
}

void ChartsManager::SaveToXML(XMLItem& item) const {
  item.SetName(u"charts");
  item.SetPropAsInteger(u"version", 2);
  item.SetProp(u"timestamp", XMLTimestampNow());
  for (IChart* chart : charts_) chart->SaveToXMLItem(*item.Add());
}

bool ChartsManager::LoadFromXML(const XMLItem& item) {
  if (item.Name() != u"charts") return false;
  if (item.GetPropAsInteger(u"version") == 2) {
    // The handler is expected to Add charts before it returns; the loop rechecks Count, so
    // children without a chart are skipped and surplus charts stay unchanged.
    if (item.Count() > Count()) NeedChart(item.Count());
    for (int32_t i = 0; i < item.Count() && i < Count(); ++i)
      Chart(i)->LoadFromXMLItem(*item.GetItems(i));
    return true;
  }
  // Older schemas: the children named "chart..." in order.
  int32_t next = 0;
  for (int32_t i = 0; i < item.Count(); ++i) {
    const XMLItem& child = *item.GetItems(i);
    if (child.Name().rfind(u"chart", 0) != 0) continue;
    // Asks for one more chart at a time, as the number of matching children is not known
    // beforehand.
    if (next >= Count()) NeedChart(next + 1);
    IChart* chart = Chart(next);
    // No chart was supplied, so the remaining children are dropped.
    if (!chart) break;
    chart->LoadFromXMLItem(child);
    ++next;
  }
  return true;
}

}  // namespace qv::olap
