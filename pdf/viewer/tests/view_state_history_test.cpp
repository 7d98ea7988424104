// The view-state history: merging rapid changes of one kind, dropping repeated views,
// cutting the forward states, going back and forward.
#include "pdf/viewer/view_state_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::pdf {
namespace {

using Type = PDFViewerViewStateChangeType;

// The defaults matter: two states built with the same scroll and zoom differ only in kind, time or
// date. Times are milliseconds and the date is a plain day number.
PDFViewerViewState State(Type type, int32_t time, int32_t scrollY = 0, int32_t zoom = 100,
                         int32_t date = 1) {
  PDFViewerViewState state;
  state.ChangeType = type;
  state.Time = time;
  state.Date = date;
  state.ScrollPosition = {0, scrollY};
  state.ZoomFactor = zoom;
  return state;
}

// Each state as its kind and vertical scroll position, the current one marked with "*".
std::string Describe(PDFViewerViewStateHistory& history) {
  // The history offers no access by index here, so the text is built by moving the current state
  // to the start and then forward. The index is kept first to restore the position afterwards, so
  // describing a history leaves it unchanged. The history must have been Reset, because the loop
  // reads Current() before it tests anything.
  const int32_t current = history.CurrentIndex();
  while (history.GoBack()) {
  }
  std::string text;
  for (int32_t i = 0;; ++i) {
    const PDFViewerViewState& state = *history.Current();
    text += (i == current ? "*" : "") + std::to_string(static_cast<int>(state.ChangeType)) + ":" +
            std::to_string(state.ScrollPosition.Y) + " ";
    if (!history.GoForward()) break;
  }
  while (history.CurrentIndex() > current) history.GoBack();
  return text;
}

TEST(ViewStateHistory, RecordsMergesAndCuts) {
  const struct {
    const char* name;
    // In the zoom and scroll case the scrolls run from 1300 to 2500 ms. They merge into one entry
    // that ends with the last position, 50, while the zoom before them stays because its kind
    // differs.
    std::vector<PDFViewerViewState> added;
    int32_t backs;
    std::vector<PDFViewerViewState> addedAfter;
    // The expected strings show the kinds as numbers: 0 for the initial state, 1 rotation, 2 zoom
    // and 4 scroll. A rotation with the initial scroll and zoom still gets its own entry "1:0", so
    // the kind counts when two views are compared.
    const char* states;
  } cases[] = {
      {"a new history", {}, 0, {}, "*0:0 "},
      {"one zoom and five scrolls 300 ms apart",
       {State(Type::vsctZooming, 1000, 0, 150), State(Type::vsctScrolling, 1300, 10),
        State(Type::vsctScrolling, 1600, 20), State(Type::vsctScrolling, 1900, 30),
        State(Type::vsctScrolling, 2200, 40), State(Type::vsctScrolling, 2500, 50)},
       0,
       {},
       "0:0 2:0 *4:50 "},
      {"going back two views, then scrolling, cuts the forward states",
       {State(Type::vsctRotation, 0), State(Type::vsctZooming, 10000, 0, 200),
        State(Type::vsctScrolling, 20000, 5)},
       2,
       {State(Type::vsctScrolling, 30000, 7)},
       "0:0 1:0 *4:7 "},
      {"a scroll 2000 ms later is absorbed",
       {State(Type::vsctScrolling, 1000, 1), State(Type::vsctScrolling, 3000, 2)},
       0,
       {},
       "0:0 *4:2 "},
      {"one 2001 ms later is not",
       {State(Type::vsctScrolling, 1000, 1), State(Type::vsctScrolling, 3001, 2)},
       0,
       {},
       "0:0 4:1 *4:2 "},
      {"an earlier time of the same day is absorbed too",
       {State(Type::vsctScrolling, 5000, 1), State(Type::vsctScrolling, 100, 2)},
       0,
       {},
       "0:0 *4:2 "},
      {"not on another day",
       {State(Type::vsctScrolling, 1000, 1), State(Type::vsctScrolling, 1000, 2, 100, 2)},
       0,
       {},
       "0:0 4:1 *4:2 "},
      {"rotations never merge",
       {State(Type::vsctRotation, 1000, 1), State(Type::vsctRotation, 1100, 2)},
       0,
       {},
       "0:0 1:1 *1:2 "},
      {"the same view again changes nothing",
       {State(Type::vsctScrolling, 1000, 1), State(Type::vsctScrolling, 9000, 1)},
       0,
       {},
       "0:0 *4:1 "},
      {"an absorbed state equal to the one before it makes that one current",
       {State(Type::vsctScrolling, 1000, 1), State(Type::vsctScrolling, 9000, 2),
        State(Type::vsctScrolling, 9500, 1)},
       0,
       {},
       "0:0 *4:1 "},
      {"going back at the first state stays there", {}, 3, {}, "*0:0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFViewerViewStateHistory history;
    // This state is the leading "0:0" of every expected string.
    history.Reset(State(Type::vsctNone, 0));
    for (const auto& state : c.added) history.Add(state);
    for (int32_t i = 0; i < c.backs; ++i) history.GoBack();
    // These follow the steps back. With rotation, zoom and scroll added and two steps back, the
    // rotation is current, so the new scroll replaces the zoom and the old scroll.
    for (const auto& state : c.addedAfter) history.Add(state);
    EXPECT_EQ(Describe(history), c.states);
  }
}

TEST(ViewStateHistory, SuspendedAndNavigation) {
  PDFViewerViewStateHistory history;
  history.Reset(State(Type::vsctNone, 0));
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());
  history.BeginSuspend();
  history.Add(State(Type::vsctScrolling, 100, 5));
  history.EndSuspend();
  // The scroll added while suspended is dropped, not postponed: only the initial state remains
  // after EndSuspend.
  EXPECT_EQ(history.Count(), 1);
  history.Add(State(Type::vsctZooming, 100, 0, 120));
  EXPECT_TRUE(history.GoBack());
  // Two states allow one step back; a refused step returns false and leaves the forward state
  // reachable.
  EXPECT_FALSE(history.GoBack());
  EXPECT_TRUE(history.CanGoForward());
  EXPECT_TRUE(history.GoForward());
  EXPECT_EQ(history.Current()->ZoomFactor, 120);
}

}  // namespace
}  // namespace qv::pdf
