// The resources dialog over a copy of the storage's resources, written back on OK.
#include "apps/calendar/resources_editor.h"

#include <algorithm>
#include <cmath>

#include "apps/calendar/calendar_dialogs.h"
#include "calendar/events/resources.h"
#include "calendar/storage/scheduler_storage.h"
#include "platform/ui/services/common_dialogs.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;
using core::String;

namespace resources_editor_detail {

// Copies the storage's resources into a list of entries, lets the user edit that list, and writes
// it back in one batch. The rows and the entries run in parallel, and current_ is the index of the
// row being edited, or -1 for none. Edits in the boxes go through StoreEntry into the current
// entry, while ShowEntry fills the boxes from it. Adding, removing and moving change the entries,
// then rebuild the rows and show the entry again. Execute yields just the modal result: the
// storage stays as it was until Apply is called.
constexpr const char16_t* kResourceDayNames[7] = {u"Sun", u"Mon", u"Tue", u"Wed",
                                                  u"Thu", u"Fri", u"Sat"};

// Rounds because a stored fraction of a day is rarely exact: 1/3 gives 480 minutes, which is 8:00.
// A full day, 1.0, gives 1440 and is held to 1439, so it becomes 23:59.
int MinutesOfDayFraction(double fraction) {
  return std::clamp(static_cast<int>(std::lround(fraction * 1440)), 0, 1439);
}

// Pads the minutes but not the hours: 485 and 1020 read "8:05 - 17:00".
String ResourceHoursText(const FormResources::Entry& e) {
  const auto hhmm = [](int minutes) {
    const String m = core::IntToStr(minutes % 60);
    return core::IntToStr(minutes / 60) + u":" + (m.size() < 2 ? u"0" + m : m);
  };
  return hhmm(e.StartMinutes) + u" - " + hhmm(e.FinishMinutes);
}

}  // namespace resources_editor_detail

// The row and box handlers are attached after the first fill, so filling the list does not run
// them. The entries keep plain pointers to the storage's items, which must therefore not be
// deleted between here and Apply.
FormResources::FormResources(cal::CustomSchedulerStorage& storage, Mode mode)
    : BtnColor(u"Colour..."),
      BtnAdd(u"Add"),
      BtnRemove(u"Remove"),
      BtnMoveUp(u"Move Up"),
      BtnMoveDown(u"Move Down"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      storage_(storage) {
  using namespace resources_editor_detail;
  SetCaption(u"Resources");
  SetDialogBorder();
  Resources.SetColumns({u"Resource", u"Working hours"});
  Resources.SetColumnWidth(0, 200);
  Resources.SetCheckable(true);
  ui::PlaceControl(Resources, *this, 10, 10, 330, 220);
  ui::PlaceControl(BtnAdd, *this, 350, 10, 90, 26);
  ui::PlaceControl(BtnRemove, *this, 350, 42, 90, 26);
  ui::PlaceControl(BtnMoveUp, *this, 350, 84, 90, 26);
  ui::PlaceControl(BtnMoveDown, *this, 350, 116, 90, 26);
  ui::AddCaption(labels_, *this, u"Name:", 10, 242, 90);
  ui::PlaceControl(ResourceName, *this, 100, 242, 240);
  ui::PlaceControl(BtnColor, *this, 350, 242, 90, 26);
  ui::AddCaption(labels_, *this, u"Working hours:", 10, 276, 90);
  ui::PlaceControl(WorkStart, *this, 100, 276, 90);
  ui::PlaceControl(WorkFinish, *this, 200, 276, 90);
  ui::AddCaption(labels_, *this, u"Working days:", 10, 310, 90);
  // Box d stands for bit d of the days mask, Sunday at bit 0, so the default 62 (binary 0111110)
  // ticks Monday to Friday.
  for (size_t d = 0; d < WorkDays.size(); ++d) {
    WorkDays[d].SetCaption(kResourceDayNames[d]);
    ui::PlaceControl(WorkDays[d], *this, 100 + int(d) * 48, 310, 48);
    WorkDays[d].OnClick = [this] { StoreEntry(); };
  }
  ui::PlaceControl(BtnOK, *this, 260, 350, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 350, 350, 90, 26);
  // The hidden controls are still created and filled, so ShowEntry and Apply work alike in both
  // modes; the buttons that remain are placed again in the space freed.
  if (mode == Mode::Layout) {
    // The layout alone: the list's check boxes and the order buttons.
    SetCaption(u"Resources Layout");
    for (ui::Widget* w : std::initializer_list<ui::Widget*>{&BtnAdd, &BtnRemove, &ResourceName,
                                                            &BtnColor, &WorkStart, &WorkFinish})
      w->SetVisible(false);
    for (ui::CheckBox& day : WorkDays) day.SetVisible(false);
    for (const auto& label : labels_) label->SetVisible(false);
    ui::PlaceControl(BtnMoveUp, *this, 350, 10, 90, 26);
    ui::PlaceControl(BtnMoveDown, *this, 350, 42, 90, 26);
    ui::PlaceControl(BtnOK, *this, 260, 242, 80, 26);
    ui::PlaceControl(BtnCancel, *this, 350, 242, 90, 26);
  }
  SizeToContent();
  // The hidden boxes below the buttons are not part of the layout editor's window.
  if (mode == Mode::Layout) SetClientSize(450, 242 + 26 + 10);
  SetDefaultButton(&BtnOK);

  cal::StorageResourceItems& items = storage_.Resources().Items();
  std::vector<cal::StorageResourceItem*> ordered;
  for (int32_t i = 0; i < items.Count(); ++i) ordered.push_back(items.Item(i));
  // Rows follow the resources' Index, not their place in the collection; the stable sort keeps the
  // collection's order for equal indexes.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](cal::StorageResourceItem* a, cal::StorageResourceItem* b) {
                     return a->Index() < b->Index();
                   });
  for (cal::StorageResourceItem* item : ordered) {
    Entry e;
    e.Source = item;
    e.Name = item->Name();
    e.Color = item->Color();
    e.Visible = item->Visible();
    e.StartMinutes = MinutesOfDayFraction(item->WorkStart());
    e.FinishMinutes = MinutesOfDayFraction(item->WorkFinish());
    e.Days = item->WorkDays();
    entries_.push_back(e);
  }
  Rebuild();
  Resources.OnSelect = [this] { SelectRow(Resources.ItemIndex()); };
  // The row checked need not be the current one, so its entry is written directly instead of
  // through StoreEntry.
  Resources.OnCheck = [this](int row) {
    if (row >= 0 && size_t(row) < entries_.size())
      entries_[size_t(row)].Visible = Resources.Checked(row);
  };
  ResourceName.OnChange = [this] { StoreEntry(); };
  WorkStart.OnChange = [this] { StoreEntry(); };
  WorkFinish.OnChange = [this] { StoreEntry(); };
  BtnColor.OnClick = [this] {
    if (current_ < 0) return;
    ui::ColorDialogRequest request;
    request.Color = entries_[size_t(current_)].Color;
    // A cancelled colour dialog leaves the entry alone. No row text depends on the colour, so no
    // cell is updated.
    if (ui::ExecuteColorDialog(request)) entries_[size_t(current_)].Color = request.Color;
  };
  BtnAdd.OnClick = [this] { AddResource(); };
  BtnRemove.OnClick = [this] { RemoveResource(); };
  BtnMoveUp.OnClick = [this] { MoveResource(-1); };
  BtnMoveDown.OnClick = [this] { MoveResource(1); };
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  // With no resources this passes -1, and ShowEntry then disables the boxes.
  SelectRow(entries_.empty() ? -1 : 0);
}

FormResources::~FormResources() = default;

int FormResources::Execute() {
  return ShowCalendarDialog(*this);
}

// Makes row n stand for entry n again. Callers that change the entries set current_ first, as the
// selection is restored from it here.
void FormResources::Rebuild() {
  Resources.Clear();
  for (const Entry& e : entries_) {
    const int row = Resources.AddRow({e.Name, resources_editor_detail::ResourceHoursText(e)});
    Resources.SetChecked(row, e.Visible);
  }
  if (current_ >= 0) Resources.SetItemIndex(current_);
}

void FormResources::SelectRow(int row) {
  // A row out of range becomes -1, so the other methods need no more than a test for a negative
  // current_.
  current_ = row >= 0 && size_t(row) < entries_.size() ? row : -1;
  if (current_ >= 0) Resources.SetItemIndex(current_);
  ShowEntry();
}

void FormResources::ShowEntry() {
  // Raised while the boxes are filled: a change notice from the name box would otherwise run
  // StoreEntry and write the times and days of the entry shown before into this one.
  showing_ = true;
  const bool any = current_ >= 0;
  for (ui::Widget* w : std::initializer_list<ui::Widget*>{
           &ResourceName, &BtnColor, &WorkStart, &WorkFinish, &BtnRemove, &BtnMoveUp, &BtnMoveDown})
    w->SetEnabled(any);
  // Without a selection the disabled boxes show a default Entry: no name, 8:00 to 17:00.
  const Entry e = any ? entries_[size_t(current_)] : Entry{};
  ResourceName.SetText(e.Name);
  WorkStart.SetMinutes(e.StartMinutes);
  WorkFinish.SetMinutes(e.FinishMinutes);
  for (size_t d = 0; d < WorkDays.size(); ++d) {
    WorkDays[d].SetChecked((e.Days >> d) & 1);
    WorkDays[d].SetEnabled(any);
  }
  showing_ = false;
}

// Reads all the boxes back, whichever one changed, and updates the row's two cells in place.
void FormResources::StoreEntry() {
  if (showing_ || current_ < 0) return;
  Entry& e = entries_[size_t(current_)];
  e.Name = ResourceName.Text();
  e.StartMinutes = WorkStart.Minutes();
  // Keeps the finish from lying before the start: with 10:00 and 9:00 in the boxes, 10:00 is
  // stored for both.
  e.FinishMinutes = std::max(WorkFinish.Minutes(), e.StartMinutes);
  e.Days = 0;
  for (size_t d = 0; d < WorkDays.size(); ++d)
    if (WorkDays[d].Checked()) e.Days = uint8_t(e.Days | (1u << d));
  Resources.SetCell(current_, 0, e.Name);
  Resources.SetCell(current_, 1, resources_editor_detail::ResourceHoursText(e));
}

void FormResources::AddResource() {
  Entry e;
  // The count is taken before the entry is added: with two rows the new one is "Resource 3".
  e.Name = u"Resource " + core::IntToStr(int32_t(entries_.size()) + 1);
  entries_.push_back(e);
  current_ = int(entries_.size()) - 1;
  Rebuild();
  ShowEntry();
}

void FormResources::RemoveResource() {
  if (current_ < 0) return;
  entries_.erase(entries_.begin() + current_);
  // The selection stays at the same position, or moves to the new last row: removing row 2 of
  // three selects row 1, and removing the sole row gives -1.
  current_ = std::min(current_, int(entries_.size()) - 1);
  Rebuild();
  ShowEntry();
}

void FormResources::MoveResource(int by) {
  const int to = current_ + by;
  if (current_ < 0 || to < 0 || size_t(to) >= entries_.size()) return;
  // Swapping whole entries carries Source along, so the storage items themselves stay put until
  // Apply.
  std::swap(entries_[size_t(current_)], entries_[size_t(to)]);
  current_ = to;
  Rebuild();
  ShowEntry();
}

// Matches entries to storage items by their Source pointer, so a renamed or moved resource keeps
// its item and its ID.
void FormResources::Apply() {
  cal::StorageResources& resources = storage_.Resources();
  cal::StorageResourceItems& items = resources.Items();
  resources.BeginUpdate();
  // The removed ones go first; then every row in its order, the new ones added.
  for (int32_t i = items.Count() - 1; i >= 0; --i) {
    cal::StorageResourceItem* item = items.Item(i);
    const bool kept = std::any_of(entries_.begin(), entries_.end(),
                                  [item](const Entry& e) { return e.Source == item; });
    if (kept) continue;
    // Its events no longer name it: a resource added later with its ID is not theirs.
    storage_.RemoveResourceFromEvents(item->ResourceID());
    // Counting down keeps the indexes still to visit valid after a deletion. The item goes last
    // because its ID is read just above.
    items.Delete(i);
  }
  // New IDs start above the highest integer ID among the resources kept: 1 and 3 give 4. IDs that
  // are not integers are passed over.
  int32_t nextID = 1;
  for (int32_t i = 0; i < items.Count(); ++i) {
    int64_t id = 0;
    if (items.Item(i)->ResourceID().TryAsInt64(id))
      nextID = std::max<int32_t>(nextID, int32_t(id) + 1);
  }
  for (size_t k = 0; k < entries_.size(); ++k) {
    Entry& e = entries_[k];
    if (!e.Source) {
      // The entry remembers its new item, so a second Apply updates it instead of adding another.
      e.Source = items.Add();
      e.Source->SetResourceID(core::Variant(nextID++));
    }
    e.Source->SetName(e.Name);
    e.Source->SetColor(e.Color);
    e.Source->SetVisible(e.Visible);
    // The divisor must be a floating one: 480 / 1440.0 is a third of a day, while integer division
    // would give 0.
    e.Source->SetWorkStart(e.StartMinutes / 1440.0);
    e.Source->SetWorkFinish(e.FinishMinutes / 1440.0);
    e.Source->SetWorkDays(e.Days);
    e.Source->SetIndex(int32_t(k));
  }
  resources.EndUpdate();
}

}  // namespace qv::apps::calendar
