#include "apps/docs/dialogs/range_permissions_dialog.h"

#include <algorithm>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {

namespace {

// The editing groups of the file formats (ECMA-376 and its binary forebear).
constexpr const char16_t* kGroups[] = {u"Everyone", u"Administrators", u"Contributors",
                                       u"Editors",  u"Owners",         u"Current"};

String Trimmed(const String& s) {
  const size_t first = s.find_first_not_of(u' ');
  if (first == String::npos) return {};
  return s.substr(first, s.find_last_not_of(u' ') - first + 1);
}

}  // namespace

RangePermissionsDialog::RangePermissionsDialog(wp::DocumentModel& model) : model_(model) {
  for (const char16_t* g : kGroups) entries_.push_back({g, true, false, false});
  wp::Selection& selection = *model.GetSelection();
  auto* story = static_cast<wp::PieceTable*>(selection.PieceTable());
  const int32_t start = selection.NormalizedStart(), end = selection.NormalizedEnd();
  wp::RangePermissionCollection& permissions = story->RangePermissions();
  for (int32_t i = 0; i < permissions.Count(); ++i) {
    auto* p = static_cast<wp::RangePermission*>(permissions.GetItem(i));
    const bool isGroup = p->UserName().empty();
    const String name = isGroup ? p->Group() : p->UserName();
    if (name.empty()) continue;
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.IsGroup == isGroup && e.Name == name; });
    if (it == entries_.end()) {
      entries_.push_back({name, isGroup, false, false});
      it = entries_.end() - 1;
    }
    const int32_t ps = p->NormalizedStart(), pe = p->NormalizedEnd();
    if (ps <= start && pe >= end) {
      it->Shown = true;
    } else if (ps < end && pe > start && it->Shown == false) {
      it->Shown = std::nullopt;
    }
    it->Checked = it->Shown;
  }
}

void RangePermissionsDialog::SetChecked(size_t index, bool checked) {
  if (index < entries_.size()) entries_[index].Checked = checked;
}

bool RangePermissionsDialog::AddUser(const String& name, String& message) {
  const String user = Trimmed(name);
  if (user.empty()) {
    message = kEnterUserName;
    return false;
  }
  for (const Entry& e : entries_)
    if (!e.IsGroup && e.Name == user) {
      message = kUserListed;
      return false;
    }
  entries_.push_back({user, false, false, true});
  return true;
}

bool RangePermissionsDialog::Changed() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const Entry& e) { return e.Checked.has_value() && e.Checked != e.Shown; });
}

void RangePermissionsDialog::Accept() {
  if (!Changed()) return;
  wp::Selection& selection = *model_.GetSelection();
  auto* story = static_cast<wp::PieceTable*>(selection.PieceTable());
  const int32_t start = selection.NormalizedStart(), end = selection.NormalizedEnd();
  wp::HistoryTransaction transaction(model_.History());
  for (Entry& e : entries_) {
    if (!e.Checked.has_value() || e.Checked == e.Shown) continue;
    wp::RangePermissionInfo info;
    (e.IsGroup ? info.Group : info.UserName) = e.Name;
    if (*e.Checked)
      story->ApplyDocumentPermission(start, end, info);
    else
      story->RemoveDocumentPermission(start, end, info);
    e.Shown = e.Checked;
  }
}

}  // namespace qv::apps::docs
