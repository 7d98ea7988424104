// Data sources and data links: how a dataset's opening and closing, content changes and
// moves of its current record reach the links of the sources over it, and how disabled
// controls hold the visual links' notifications back.
#include <algorithm>

#include "platform/data/dataset.h"

namespace qv::platform::data {

namespace {

template <typename T>
bool ListHoldsDataLinkItem(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void RemoveDataLinkItem(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---- data sources ------------------------------------------------------------------

DataSource::~DataSource() {
  SetDataSet(nullptr);
  for (DataLink* link : dataLinks_) link->dataSource_ = nullptr;
  dataLinks_.clear();
}

void DataSource::SetDataSet(DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) RemoveDataLinkItem(dataSet_->dataSources_, this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->dataSources_.push_back(this);
  UpdateLinksState();
}

void DataSource::UpdateLinksState() {
  // A link may leave (or others join) while one of them is told.
  const std::vector<DataLink*> links = dataLinks_;
  for (DataLink* link : links)
    if (ListHoldsDataLinkItem(dataLinks_, link)) link->UpdateState();
}

void DataSource::NotifyDataLinks(DataEvent event, int32_t info, bool visualLinks, bool otherLinks) {
  const std::vector<DataLink*> links = dataLinks_;
  for (DataLink* link : links)
    if ((link->VisualControl ? visualLinks : otherLinks) && ListHoldsDataLinkItem(dataLinks_, link))
      link->HandleDataEvent(event, info);
}

// ---- data links --------------------------------------------------------------------

DataLink::~DataLink() {
  if (dataSource_) RemoveDataLinkItem(dataSource_->dataLinks_, this);
}

void DataLink::SetDataSource(DataSource* source) {
  if (source == dataSource_) return;
  if (dataSource_) RemoveDataLinkItem(dataSource_->dataLinks_, this);
  dataSource_ = source;
  if (dataSource_) dataSource_->dataLinks_.push_back(this);
  UpdateState();
}

bool DataLink::Active() const {
  const DataSet* dataSet = GetDataSet();
  return dataSet && dataSet->Active();
}

int32_t DataLink::RecordCount() const {
  return Active() && !GetDataSet()->IsEmpty() ? 1 : 0;
}

void DataLink::UpdateState() {
  const bool active = Active();
  if (active == reportedActive_) return;
  reportedActive_ = active;
  ActiveChanged();
}

void DataLink::HandleDataEvent(DataEvent event, int32_t info) {
  // A link that missed an opening or closing (its controls were disabled) catches up
  // before it hears of changes.
  if (event == DataEvent::deUpdateState || Active() != reportedActive_) {
    UpdateState();
    return;
  }
  if (!Active()) return;
  if (event == DataEvent::deDataSetScroll)
    DataSetScrolled(info);
  else
    DataSetChanged();
}

// ---- the dataset's side ------------------------------------------------------------

void DataSet::SendDataEvent(DataEvent event, int32_t info) {
  const bool disabled = ControlsDisabled();
  if (disabled) missedEvent_ = true;
  const std::vector<DataSource*> sources = dataSources_;
  for (DataSource* source : sources)
    if (ListHoldsDataLinkItem(dataSources_, source))
      source->NotifyDataLinks(event, info, !disabled, true);
}

void DataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0 || !missedEvent_) return;
  missedEvent_ = false;
  // The visual links catch up once: an opening or closing they missed, else a change.
  const std::vector<DataSource*> sources = dataSources_;
  for (DataSource* source : sources)
    if (ListHoldsDataLinkItem(dataSources_, source))
      source->NotifyDataLinks(DataEvent::deDataSetChange, 0, true, false);
}

}  // namespace qv::platform::data
