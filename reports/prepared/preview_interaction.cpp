// The mouse over prepared pages in the preview: the hovered object with its enter and
// leave events, clicks, moves, wheel and drag events, hints and cursors, objects changed by
// a click written back, drill-down headers toggled, and hyperlinks followed (web and mail
// addresses, local documents after a question, anchors, pages, detail reports and pages).
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_utils.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/preview_pages_list.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/hyperlink.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

constexpr long double kInteractionPixelsPerMillimetre = 3.77953L;

bool InteractionStartsWith(StringView text, StringView prefix) {
  // The length is compared first, so a text shorter than the prefix cannot match.
  return text.size() >= prefix.size() &&
         core::AsciiEqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// What a hyperlink value may be opened as: a web or mail address, or a local document
// (never a program or a desktop entry).
enum class LinkTarget : uint8_t { Address, Document, Refused };

// Addresses are recognised by their scheme without touching the disk; anything else must pass
// every local file test to count as a document.
LinkTarget ClassifyLink(const String& value) {
  for (StringView scheme : {u"http://", u"https://", u"mailto:"})
    if (InteractionStartsWith(value, scheme)) return LinkTarget::Address;
  String path = value;
  if (InteractionStartsWith(path, u"file://")) path = path.substr(7);
  // Any other scheme ("javascript:", "ftp:", a desktop's own) is not opened.
  if (const size_t colon = path.find(u':'); colon != String::npos && path.find(u'/') > colon)
    return LinkTarget::Refused;
  struct stat st {};
  // stat follows symbolic links, so a link is judged by its target. Missing files, folders and
  // devices are refused.
  if (::stat(core::U8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return LinkTarget::Refused;
  // One execute bit, whether for owner, group or others, is enough to refuse the file.
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return LinkTarget::Refused;
  // Desktop entries can start programs without an execute bit, so they need this test of their
  // own.
  if (platform::text::CompareText(core::ExtractFileExt(path), u".desktop") == 0)
    return LinkTarget::Refused;
  return LinkTarget::Document;
}

}  // namespace

// Drops the pointers without firing a leave event. Call it before work that may destroy the
// objects they point to.
void PreviewPages::ForgetHover() {
  lastObjectOver_ = nullptr;
  lastDrill_ = nullptr;
}

void PreviewPages::FireMouseLeave() {
  if (lastObjectOver_ && Report()) {
    // There is no mouse position to report here, so the event carries zero coordinates and scale
    // 1.
    InteractiveEventsParams params = InteractionParams(0, 0, 1);
    Report()->DoMouseLeave(lastObjectOver_, 0, 0, nullptr, params);
  }
  ForgetHover();
  if (CustomPreview* preview = Report() ? Report()->Preview() : nullptr) preview->HideHint();
}

// The preview fills its part first; offsets and scale are set afterwards so that the caller's
// values stand.
InteractiveEventsParams PreviewPages::InteractionParams(long double offsetX, long double offsetY,
                                                        long double scale) {
  InteractiveEventsParams params;
  params.EventSender = EventSenderKind::Preview;
  if (CustomPreview* preview = Report() ? Report()->Preview() : nullptr)
    preview->FillEventParams(params);
  params.OffsetX = offsetX;
  params.OffsetY = offsetY;
  params.Scale = scale;
  return params;
}

// Turns a mouse position in the preview into a place on page `index` (counted from 0), decides
// which object gets the event, fires the report's events, then applies what the handlers changed.
// The hovered object and drill-down header are remembered between calls, so each call depends on
// the ones before it.
void PreviewPages::ObjectOver(int32_t index, int32_t x, int32_t y, MouseButton button,
                              ShiftState shift, long double scale, int32_t offsetX, int32_t offsetY,
                              PreviewIntEventParams& event) {
  report::Report* report = Report();
  if (!report || (Engine() && Engine()->Running) || index < 0 || index >= Count()) return;
  CustomPreview* preview = report->Preview();
  ReportPage* page = GetPage(index);
  if (!page) return;
  LockPage();
  // The destructor runs on every way out, exceptions included. The page is unlocked before the
  // delayed commands run, so they do not meet it still locked.
  struct Unlock {
    PreviewPages& Pages;
    report::Report& R;
    ~Unlock() {
      Pages.UnlockPage();
      R.RunDelayedCommands();
    }
  } unlock{*this, *report};
  String status;
  const long double k = kInteractionPixelsPerMillimetre;
  // Index 1 is the second sheet, where mirrored margins put the right margin on the left side.
  const bool mirrored = page->MirrorMargins && index % 2 == 1;
  // With offsetX 10, scale 2 and a left margin of 10 mm, ox is 10 + 2 * 10 * 3.77953, about 85.6;
  // a mouse x of 186 then gives px of about 50.2. The scale must not be 0, as it divides below.
  const long double ox =
      offsetX + scale * (mirrored ? page->RightMargin() : page->LeftMargin()) * k;
  const long double oy = offsetY + scale * page->TopMargin() * k;
  const long double px = (x - ox) / scale, py = (y - oy) / scale;
  InteractiveEventsParams params = InteractionParams(ox, oy, scale);

  View* candidate = nullptr;
  // The page is searched on a move, or when nothing is hovered yet. Other events go to the object
  // already hovered, so a click reaches the one that got the enter event.
  if (event.MouseEventType == MouseIntEvent::meMouseMove || !lastObjectOver_) {
    Component* under = page->GetContainedComponent(px, py);
    if (auto* group = dynamic_cast<GroupHeader*>(under);
        group && group->DrillDown && group->IsContain(px, py))
      lastDrill_ = group;
    // Bands and other components that are not views give no candidate, and neither does a view
    // whose own shape misses the point.
    if (auto* view = dynamic_cast<View*>(under); view && view->IsContain(px, py)) candidate = view;
  } else {
    candidate = lastObjectOver_;
  }

  bool modified = false;
  GroupHeader* drill = lastDrill_;
  if (candidate) {
    // Leave is fired before enter, and the remembered object changes after both, so each handler
    // is told the other object involved.
    if (lastObjectOver_ && lastObjectOver_ != candidate)
      report->DoMouseLeave(lastObjectOver_, x, y, candidate, params);
    if (candidate != lastObjectOver_) report->DoMouseEnter(candidate, lastObjectOver_, params);
    lastObjectOver_ = candidate;
    // The nearest enclosing drill-down header replaces the remembered one, so pointing at an
    // object inside a header counts as pointing at the header.
    for (Component* p = candidate->Parent(); p; p = p->Parent())
      if (auto* group = dynamic_cast<GroupHeader*>(p); group && group->DrillDown) {
        drill = lastDrill_ = group;
        break;
      }
    // The object's own cursor takes precedence; the hand for a hyperlink is used when the object
    // sets none.
    if (candidate->Cursor() != 0) event.Cursor = candidate->Cursor();
    const Hyperlink& link = candidate->GetHyperlink();
    if (!link.Value.empty()) {
      status = link.Value;
      if (candidate->Cursor() == 0) event.Cursor = kReportHandCursor;
    }
    if (preview && !candidate->Hint().empty() && candidate->ShowHint() &&
        preview->UsesReportHints())
      preview->ShowHint(candidate->Hint(), core::Point{x, y + (preview->ShowsTabs() ? 22 : 0)});
    switch (event.MouseEventType) {
      case MouseIntEvent::meClick:
      case MouseIntEvent::meDbClick:
        report->DoPreviewClick(candidate, button, shift, modified, params,
                               event.MouseEventType == MouseIntEvent::meDbClick);
        break;
      case MouseIntEvent::meMouseMove:
        report->DoBaseMouseMove(candidate, x, y, shift, params);
        break;
      case MouseIntEvent::meMouseUp:
      case MouseIntEvent::meMouseDown:
        event.RetResult =
            report->DoBaseMouseEvents(event.MouseEventType, candidate, x, y, button, shift, params);
        break;
      case MouseIntEvent::meDragOver:
        event.RetResult = candidate->DragOver(event.Source, x, y, event.Drag, event.Accept, params);
        break;
      case MouseIntEvent::meDragDrop:
        event.RetResult = candidate->DragDrop(event.Source, x, y, params);
        break;
      case MouseIntEvent::meMouseWheel:
        event.RetResult = candidate->MouseWheel(shift, event.WheelDelta, core::Point{x, y}, params);
        break;
    }
    // A change may be reported through the click's own flag or through the event parameters;
    // either one leads to the write-back below.
    modified = modified || params.Modified;
    // An object that changed only its look (a list scrolled) asks for a redraw.
    if (params.Refresh) NeedRefresh = true;
    const bool click = event.MouseEventType == MouseIntEvent::meClick ||
                       event.MouseEventType == MouseIntEvent::meDbClick;
    // Inside a drill-down header a click toggles the header and does not follow the object's link.
    if (!click || drill || !lastObjectOver_) {
      if (report->OnMouseOverObject) report->OnMouseOverObject(*report, index, candidate);
    } else {
      FollowHyperlink(*candidate);
    }
    // Tested again because following a hyperlink may have called ForgetHover, leaving no object to
    // write back.
    if (modified && lastObjectOver_) {
      if (auto* memo = dynamic_cast<CustomMemoView*>(lastObjectOver_))
        memo->ApplyPreviewHighlight();
      ModifyObject(lastObjectOver_);
      if (!lastObjectOver_->OnContentChanged().empty()) {
        // The handler receives the object's name and false; whatever it leaves in the second
        // element becomes the event's result.
        core::Variant args = core::Variant::FromArray(
            {core::Variant(lastObjectOver_->Name()), core::Variant(false)});
        report->DoParamEvent(lastObjectOver_->OnContentChanged(), args);
        if (args.IsArray() && args.AsArray().size() > 1)
          event.RetResult = args.AsArray()[1].AsBoolean();
      }
      // Clearing the header here keeps a click that changed the object from also toggling the
      // group around it.
      lastDrill_ = drill = nullptr;
    }
  } else if (lastObjectOver_) {
    // The pointer has moved onto no object: the leave event names no successor, and the hint and
    // progress message are withdrawn.
    report->DoMouseLeave(lastObjectOver_, x, y, nullptr, params);
    lastObjectOver_ = nullptr;
    if (preview) preview->HideHint();
    report->SetProgressMessage(String());
  } else if (!status.empty()) {
    report->SetProgressMessage(status);
  }
  if (preview && !status.empty()) preview->SetStatusText(status);
  if (preview && (modified || NeedRefresh)) preview->Repaint();
  // Reset even without a preview, so a redraw request does not carry over to the next event.
  NeedRefresh = false;
  if (drill) {
    event.Cursor = kReportHandCursor;
    // A double click does not toggle; the state changes on a single left click.
    if (button == MouseButton::Left && event.MouseEventType == MouseIntEvent::meClick) {
      // The list holds the names of toggled headers: the first click adds the name and the next
      // one removes it.
      platform::components::StringList& state = report->DrillState();
      const int32_t at = state.IndexOf(drill->DrillName);
      if (at >= 0)
        state.Delete(at);
      else
        state.Add(drill->DrillName);
      // Refreshing may rebuild the pages, so the remembered pointers have to go first.
      ForgetHover();
      if (preview) preview->RefreshReport();
    }
  }
}

// Called from ObjectOver for a click on a view. A link whose target cannot be found or loaded is
// ignored without a message.
void PreviewPages::FollowHyperlink(View& view) {
  report::Report* report = Report();
  CustomPreview* preview = report ? report->Preview() : nullptr;
  const Hyperlink& link = view.GetHyperlink();
  switch (link.Kind) {
    case HyperlinkKind::URL: {
      if (link.Value.empty()) return;
      switch (ClassifyLink(link.Value)) {
        case LinkTarget::Address:
          platform::ui::ShellOpen(link.Value);
          break;
        case LinkTarget::Document:
          // A document named by data opens only when the user agrees.
          if (platform::ui::MessageDlg(
                  u"Open \"" + link.Value + u"\"?", platform::ui::MsgDlgType::Confirmation,
                  {platform::ui::MsgDlgBtn::Yes, platform::ui::MsgDlgBtn::No}) ==
              platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::Yes))
            platform::ui::ShellOpen(link.Value);
          break;
        case LinkTarget::Refused:
          break;
      }
      return;
    }
    case HyperlinkKind::Anchor: {
      foundation::XMLItem* anchor = FindAnchor(link.Value);
      if (!anchor || !preview) return;
      // An anchor may name a page that is gone (or a damaged file one that never was).
      const int32_t page = anchor->GetPropAsInteger(u"page");
      if (page < 0 || page >= Count()) return;
      // Anchors store the page counted from 0 while GoToPage counts from 1, so a stored 0 goes to
      // page 1.
      preview->GoToPage(page + 1, anchor->GetPropAsInteger(u"top"));
      return;
    }
    case HyperlinkKind::PageNumber: {
      // Text that is not a number becomes 0, which the range check below rejects; the value itself
      // counts from 1.
      const int32_t page = core::StrToIntDef(link.Value, 0);
      if (preview && page >= 1 && page <= Count()) preview->GoToPage(page, 0);
      return;
    }
    case HyperlinkKind::DetailReport: {
      if (!report || !preview) return;
      // The link's value is the tab's key: if such a tab is open it is shown again and nothing is
      // prepared twice.
      if (preview->SwitchToTab(link.Value)) return;
      if (link.DetailReport.empty()) return;
      ForgetHover();
      // Owned here until AddTab takes it over, so each early return below destroys the unfinished
      // report.
      auto detail = std::make_unique<report::Report>();
      detail->SetPreview(preview);
      detail->GetEngineOptions().Assign(report->GetEngineOptions());
      if (report::PictureCacheOptions* mine = report->GetPictureCacheOptions())
        if (report::PictureCacheOptions* theirs = detail->GetPictureCacheOptions())
          theirs->Assign(*mine);
      detail->OnLoadTemplate = report->OnLoadTemplate;
      // The handler gets the first chance to supply the template; without one, or when it returns
      // false, the name is loaded as a file.
      bool loaded = report->OnLoadDetailTemplate &&
                    report->OnLoadDetailTemplate(*detail, link.DetailReport, link);
      if (!loaded) {
        // A relative name is the report's neighbour, not the working folder's.
        String name = link.DetailReport;
        // With the report at "/r/main.x", the name "sub.x" becomes "/r/sub.x". An absolute name,
        // or a report without a file name, leaves it as it is.
        if (!name.empty() && name[0] != u'/' && !report->FileName().empty())
          name = core::ExtractFilePath(report->FileName()) + name;
        loaded = detail->LoadFromFile(name);
      }
      if (!loaded) return;
      // The variables must be in place before PrepareReport, which may use them in its
      // expressions.
      link.AssignVariables(*detail);
      if (!detail->PrepareReport()) return;
      const String caption = link.TabCaption.empty() ? link.Value : link.TabCaption;
      preview->AddTab(std::move(detail), link.Value, caption);
      return;
    }
    case HyperlinkKind::DetailPage: {
      if (!report || !preview) return;
      if (preview->SwitchToTab(link.Value)) return;
      auto* page = dynamic_cast<Page*>(report->FindObject(link.DetailPage));
      if (!page) return;
      // Here the variables go to this same report, and their state is saved under the link's
      // value, the key its tab also gets.
      link.AssignVariables(*report);
      report->GetVariables().SaveState(link.Value);
      ForgetHover();
      report->SetTerminated(false);
      // The new set of pages is made current before PreparePage runs, so the detail page's output
      // goes there and not into the pages being viewed.
      CustomPreviewPages* pages = report->PreviewPagesListObject()->AddAsCurrent();
      if (!pages) return;
      const String caption = link.TabCaption.empty() ? link.Value : link.TabCaption;
      preview->AddPagesTab(pages, link.Value, caption);
      // The tab already exists while its page is prepared, so the preview is held locked until the
      // output is complete.
      preview->Lock();
      report->PreparePage(page);
      preview->Unlock(true);
      return;
    }
    // Nothing to open for these kinds; the report's click event has already been fired by
    // ObjectOver.
    case HyperlinkKind::Custom:
    case HyperlinkKind::None:
      return;
  }
}

}  // namespace qv::report
