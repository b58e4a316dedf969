/*
 * Passes data set events to the data links attached to a data source. Notify compares the data
 * set's state with the one it saw last, calls the matching method of the links, then the source's
 * own handlers. Source and links point at each other, so attaching or detaching has to update both
 * sides.
 */
#include <algorithm>

#include "platform/db/DB.h"

using db::DataEvent;

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  // A link may outlive its source; its back pointer is cleared so that ~TDataLink does not call
  // RemoveLink on a destroyed object.
  for (TDataLink* l : std::vector<TDataLink*>(links_)) l->source_ = nullptr;
  links_.clear();
  if (dataSet_) dataSet_->RemoveDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* ds) {
  if (ds == dataSet_) return;
  if (dataSet_) dataSet_->RemoveDataSource(this);
  dataSet_ = ds;
  if (dataSet_) dataSet_->AddDataSource(this);
  Notify(DataEvent::ActiveChange, nullptr);
}

void TDataSource::Edit() {
  if (AutoEdit && dataSet_ && dataSet_->State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::AddLink(TDataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSource::Notify(DataEvent event, TField* field) {
  auto each = [&](auto fn) {
    // Walks a copy, since a callback may add or remove links. The lookup skips a link that an
    // earlier callback removed and perhaps destroyed.
    for (TDataLink* l : std::vector<TDataLink*>(links_))
      if (std::find(links_.begin(), links_.end(), l) != links_.end()) fn(l);
  };
  TDataSetState now = State();
  bool stateChanged = now != lastState_;
  // Stored before the callbacks run, so a nested Notify does not report the same change again.
  lastState_ = now;
  switch (event) {
    case DataEvent::ActiveChange:
      each([](TDataLink* l) { l->ActiveChanged(); });
      if (stateChanged && OnStateChange) OnStateChange(*this);
      if (now != dsInactive && OnDataChange) OnDataChange(*this, nullptr);
      break;
    case DataEvent::StateChange:
      if (!stateChanged) break;
      each([](TDataLink* l) { l->EditingChanged(); });
      if (OnStateChange) OnStateChange(*this);
      break;
    case DataEvent::DataSetChange:
    case DataEvent::Scroll:
      if (stateChanged) {
        each([](TDataLink* l) { l->EditingChanged(); });
        if (OnStateChange) OnStateChange(*this);
      }
      each([](TDataLink* l) { l->DataSetChanged(); });
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case DataEvent::FieldChange:
      each([field](TDataLink* l) { l->RecordChanged(field); });
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case DataEvent::UpdateRecord:
      each([](TDataLink* l) { l->UpdateData(); });
      break;
  }
}

TDataLink::~TDataLink() {
  if (source_) source_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* ds) {
  if (ds == source_) return;
  if (source_) source_->RemoveLink(this);
  source_ = ds;
  if (source_) source_->AddLink(this);
  ActiveChanged();
}

bool TDataLink::Editing() const {
  TDataSet* ds = DataSet();
  return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

bool TDataLink::Edit() {
  // The source starts editing only with AutoEdit on and the data set browsing, so the answer is
  // read back from the state.
  if (source_) source_->Edit();
  return Editing();
}
