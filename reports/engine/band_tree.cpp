// Linking a page's bands before a run: data headers and footers, group nests and their
// footers, master-detail chains, objects moved into vertical bands; every template error
// of the page is collected.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/components/string_list.h"
#include "reports/engine/engine.h"
#include "reports/foundation/resources.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/tree/objects_notify_list.h"

namespace qv::report {

namespace {

// The engine's own messages, registered once in the report message table.
const bool kBandTreeMessages = [] {
  foundation::ReportMessages().Register({
      {u"enBandPos", u"Incorrect band position:"},
      {u"enUnconnGroup", u"No data band for the group"},
      {u"enUnconnGFooter", u"No group header for"},
      {u"enUnconnHeader", u"Unconnected header/footer"},
  });
  return true;
}();

void BandTreeMessage(platform::components::StringList& errors, core::StringView id,
                     const Band* band) {
  (void)kBandTreeMessages;
  errors.Add(foundation::ReportMessages().Get(id) + u" " + band->Name());
}

// "%9.2f" of a position: the sort key of a band.
core::String BandTreeKey(long double position) {
  // Padding to nine characters makes text order follow number order, since a space sorts before a
  // digit: "    96.00" comes before "  1000.00". Positions that round to the same hundredth share
  // a key.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%9.2f", static_cast<double>(position));
  return core::U16(buffer);
}

}  // namespace

// Builds the links for one direction, horizontal or vertical, from the page's objects. Template
// errors go into the list and do not stop the work, so the user sees them together.
void Engine::PrepareBands(platform::components::StringList& errors, bool vertical) {
  ReportPage* page = page_;
  page->AlignChildren(false, MirrorControlModes());
  std::vector<Band*>& pageList = vertical ? page->VerticalSubBands() : page->HorizontalSubBands();
  pageList.clear();

  std::vector<Band*> bands, verticalBands;
  for (int32_t i = 0; i < page->ObjectCount(); ++i)
    if (auto* b = dynamic_cast<Band*>(page->ObjectAt(i))) {
      // Vertical bands are gathered in the horizontal pass too, because that pass moves the
      // objects lying inside them.
      if (b->Vertical) verticalBands.push_back(b);
      if (b->Vertical == vertical) bands.push_back(b);
    }
  for (Band* b : bands) {
    if (!vertical) PrepareShiftTree(b);
    b->SubBands().clear();
    b->HasVBands = false;
    if (auto* data = dynamic_cast<DataBand*>(b)) {
      data->HeaderBand = data->FooterBand = nullptr;
      data->Group = nullptr;
      // A band with just a row count gets a built-in dataset of that many rows. Without it the
      // chain step below would leave the band out, as it links only bands that have a dataset.
      if (!data->GetDataSet() && data->RowCount() > 0) {
        UserDataSet& virtualData = data->VirtualDataSet();
        virtualData.SetRangeEndCount(data->RowCount());
        data->SetDataSet(&virtualData);
        virtualData.Initialize();
      }
    }
    if (auto* group = dynamic_cast<GroupHeader*>(b)) group->FooterBand = nullptr;
    if (!vertical && !dynamic_cast<Overlay*>(b)) {
      for (Band* v : verticalBands) {
        // Collected first and moved afterwards: SetParent changes the object list this loop is
        // walking.
        std::vector<Component*> moving;
        for (int32_t i = 0; i < b->ObjectCount(); ++i) {
          Component* o = b->ObjectAt(i);
          // An object moves if its whole width lies inside the vertical band. With the band at 100
          // and 50 wide, an object at 110 and 30 wide moves and gets Left 10; one at 130 and 30
          // wide stays.
          if (o->Left() >= v->Left() - 0.0001L &&
              v->Left() + v->Width() + 0.0001L >= o->Left() + o->Width())
            moving.push_back(o);
        }
        for (Component* o : moving) {
          // The index is read before SetParent takes the object out. It counts the objects still
          // in the band at that moment, so putting objects back by index has to go in reverse
          // order.
          movedVertical_.push_back({o, b, b->Objects().IndexOf(o), v});
          o->SetParent(v);
          o->SetOriginalBand(b);
          o->SetLeft(o->Left() - v->Left());
          b->HasVBands = true;
        }
      }
    }
  }

  // Ordered by position; a band at the same key as an earlier one is not taken.
  std::map<core::String, Band*> ordered;
  for (Band* b : bands) {
    const int32_t n = b->BandNumber();
    // Bands numbered outside 4 to 13 take no part in nests or chains, and get no position message.
    if (n < 4 || n > 13) continue;
    ordered.emplace(BandTreeKey(vertical ? b->Left() : b->Top()), b);
  }
  std::vector<Band*> work;
  for (auto& [key, b] : ordered) work.push_back(b);

  // Group nests: consecutive headers, attached to the first data band after them.
  for (size_t i = 0; i < work.size(); ++i) {
    auto* first = dynamic_cast<GroupHeader*>(work[i]);
    if (!first) continue;
    if (i > 0 && dynamic_cast<GroupHeader*>(work[i - 1])) continue;  // inside a nest
    size_t j = i;
    while (j < work.size() && dynamic_cast<GroupHeader*>(work[j])) {
      // The first header is in its own SubBands: headers A and B in a row give A the list A, B.
      first->SubBands().push_back(work[j]);
      ++j;
    }
    DataBand* data = nullptr;
    // Passes over other bands, such as a data header standing between the group header and its
    // data.
    for (size_t k = j; k < work.size() && !data; ++k) data = dynamic_cast<DataBand*>(work[k]);
    if (data && !data->Group)
      data->Group = first;
    else if (!data)
      BandTreeMessage(errors, u"enUnconnGroup", first);
  }
  std::vector<Band*> remaining;
  // Used as a stack, so a footer closes the innermost open header: for headers A, B and then two
  // footers, the first footer goes to B and the second to A.
  std::vector<GroupHeader*> unpaired;
  for (Band* b : work) {
    if (auto* gh = dynamic_cast<GroupHeader*>(b)) {
      unpaired.push_back(gh);
    } else if (auto* gf = dynamic_cast<GroupFooter*>(b)) {
      if (unpaired.empty()) {
        BandTreeMessage(errors, u"enUnconnGFooter", gf);
      } else {
        unpaired.back()->FooterBand = gf;
        unpaired.pop_back();
      }
    } else {
      // Group bands drop out here, which makes a data header and its data neighbours in the list
      // even if a group header stood between them.
      remaining.push_back(b);
    }
  }
  work.swap(remaining);

  // Data headers and footers directly around their data band.
  remaining.clear();
  std::vector<bool> used(work.size(), false);
  for (size_t i = 0; i < work.size(); ++i) {
    auto* data = dynamic_cast<DataBand*>(work[i]);
    if (!data) continue;
    if (i > 0 && !used[i - 1] && dynamic_cast<Header*>(work[i - 1])) {
      data->HeaderBand = work[i - 1];
      used[i - 1] = true;
    }
    if (i + 1 < work.size() && dynamic_cast<Footer*>(work[i + 1])) {
      data->FooterBand = work[i + 1];
      used[i + 1] = true;
    }
  }
  for (size_t i = 0; i < work.size(); ++i) {
    if (used[i]) continue;
    if (dynamic_cast<Header*>(work[i]) || dynamic_cast<Footer*>(work[i]))
      BandTreeMessage(errors, u"enUnconnHeader", work[i]);
    else
      remaining.push_back(work[i]);
  }
  work.swap(remaining);

  // Master-detail chains: each band takes the bands numbered one above it that follow,
  // passing over higher numbers, until a band not above it.
  std::vector<bool> taken(work.size(), false);
  // Runs down the levels by recursion. For numbers 6, 7, 8, 7 the 6 takes both 7s and the first 7
  // takes the 8. An 8 straight after a 6 is taken by nobody and is reported below as a wrong
  // position.
  std::function<void(Band*, size_t)> takeDetails = [&](Band* parent, size_t from) {
    const int32_t n = parent->BandNumber();
    if (n >= 11) return;
    for (size_t k = from; k < work.size(); ++k) {
      if (taken[k]) continue;
      const int32_t m = work[k]->BandNumber();
      if (m <= n) break;
      if (m != n + 1) continue;
      // Marked before the dataset check: a detail without a dataset is left out of its parent's
      // list, but it is correctly placed and must not be reported.
      taken[k] = true;
      if (static_cast<DataBand*>(work[k])->GetDataSet()) parent->SubBands().push_back(work[k]);
      takeDetails(work[k], k + 1);
    }
  };
  for (size_t i = 0; i < work.size(); ++i) {
    // A chain starts at a band numbered 6; its details were marked by takeDetails and are skipped
    // here.
    if (taken[i] || work[i]->BandNumber() != 6) continue;
    taken[i] = true;
    if (static_cast<DataBand*>(work[i])->GetDataSet()) pageList.push_back(work[i]);
    takeDetails(work[i], i + 1);
  }
  for (size_t i = 0; i < work.size(); ++i)
    if (!taken[i]) BandTreeMessage(errors, u"enBandPos", work[i]);
}

}  // namespace qv::report
