// The viewer's find step: selecting a match, the two end-of-search messages, highlighting
// every match, all matches at once; and the highlights' additions, removals and visibility.
#include "pdf/viewer/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/viewer/selection.h"
#include "pdf/viewer/tests/viewer_fixtures.h"
#include "pdf/viewer/view_state_history.h"
#include "pdf/viewer/viewer_control.h"
#include "platform/threading/ui_thread.h"

namespace qv::pdf {
namespace {

// Bundles a viewer on a hand-driven clock with a generated PDF, one inner vector of lines per
// page, and records what the viewer reports. The clock is declared before the viewer because
// members are built in that order and the viewer takes its timer factory from the clock. The
// callbacks capture `this`, so an instance must stay where it was built.
struct SearchViewer {
  ManualTimerClock clock;
  PDFCustomViewer viewer{clock.Factory()};
  std::vector<std::string> messages;
  int highlightChanges = 0;
  explicit SearchViewer(const std::vector<std::vector<std::string>>& pages) {
    viewer.SetClientSize({300, 300});
    viewer.Hooks.ShowMessage = [this](const core::String& text) {
      messages.push_back(core::U8(text));
    };
    const std::string bytes = test::TextFixturePdf(pages);
    core::MemoryStream stream(bytes.data(), bytes.size());
    viewer.LoadFromStream(stream);
    // Attached after the load, so changes raised while loading are not counted.
    viewer.Highlights().OnChanged = [this] { ++highlightChanges; };
  }
  // The selected range's page, else "none".
  std::string Selected() const {
    const auto& range = viewer.SelectionController().Range();
    return range ? std::to_string(range->PageIndex) : "none";
  }
};

TEST(ViewerTextSearch, StepsSelectAndReportTheEnd) {
  SearchViewer run({{"alpha"}, {"beta alpha"}, {"gamma"}});
  PDFViewerTextSearch& search = run.viewer.TextSearch();
  // The explicit empty options are also remembered, and the one-argument calls below reuse them.
  EXPECT_EQ(search.Find(u"absent", {}).Status, PDFDocumentTextSearchStatus::tssNotFound);
  EXPECT_EQ(run.Selected(), "none");
  std::vector<std::string> selected;
  // Two steps land on pages 0 and 1. The third runs past the last match, which clears the
  // selection and gives "none".
  for (int i = 0; i < 3; ++i) {
    search.Find(u"alpha");
    selected.push_back(run.Selected());
  }
  EXPECT_EQ(selected, (std::vector<std::string>{"0", "1", "none"}));
  // The first message comes from the search for "absent", the second from the third "alpha" step.
  // Steps that find a match show no message.
  EXPECT_EQ(run.messages, (std::vector<std::string>{
                              "Finished searching the document. No matches were found.",
                              "Finished searching the document. No more matches were found."}));
  EXPECT_FALSE(search.IsLocked());
  // Only a found match stores a view state of this type, so this one stems from the second "alpha"
  // step.
  EXPECT_EQ(run.viewer.ViewStateHistory().CurrentViewState()->ChangeType,
            PDFViewerViewStateChangeType::vsctSelecting);
  PDFPageTextRanges all;
  // This overload collects all matches without moving through them. The default options ignore
  // case, so the upper-case text matches pages 0 and 1.
  search.Find(u"ALPHA", {}, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].PageIndex, 1);
  // In 0x010100 the third byte is 1 (whole words), the second is 1 (backward) and the lowest is 0
  // (case ignored).
  EXPECT_EQ(PDFViewerTextSearch::UnpackOptions(0x010100).WholeWords, true);
  PDFDocumentTextSearchOptions options;
  options.Direction = PDFDocumentTextSearchDirection::tsdBackward;
  EXPECT_EQ(PDFViewerTextSearch::PackOptions(options), 0x100);
}

TEST(ViewerTextSearch, HighlightsEveryMatchOnce) {
  SearchViewer run({{"a match"}, {"match match"}});
  PDFViewerOptionsFindPanel panel;
  // With this option on, the viewer steps with the search that collects all matches first, which
  // is what fills the highlights.
  panel.HighlightSearchResults = true;
  run.viewer.SetOptionsFindPanel(panel);
  PDFViewerTextSearch& search = run.viewer.TextSearch();
  search.Find(u"match", {});
  // One highlight carries all the ranges: one from page 0 and two from page 1.
  ASSERT_EQ(run.viewer.Highlights().Items().size(), 1u);
  EXPECT_EQ(run.viewer.Highlights().Items()[0]->Ranges().size(), 3u);
  EXPECT_EQ(run.Selected(), "0");
  // Taken after the first step, which has already cleared and refilled the highlights. The next
  // two steps walk the matches already collected, so the count must not move.
  const int changes = run.highlightChanges;
  search.Find(u"match");
  search.Find(u"match");
  EXPECT_EQ(run.Selected(), "1");
  EXPECT_EQ(run.highlightChanges, changes);
  // The fourth step for three matches goes past the end and produces the only message.
  search.Find(u"match");
  EXPECT_EQ(run.messages.size(), 1u);  // the closing record
}

// A match within a longer word covers its own letters: the selection and the highlight,
// the first match as the others.
TEST(ViewerTextSearch, AMatchWithinAWordCoversItsLettersOnly) {
  // Both lines are on one page and hold the text three times: with digits after it, on its own,
  // and with a letter on either side.
  SearchViewer run({{"zebraword39 and zebraword", "the xzebrawordy"}});
  PDFViewerOptionsFindPanel panel;
  panel.HighlightSearchResults = true;
  run.viewer.SetOptionsFindPanel(panel);
  run.viewer.TextSearch().Find(u"zebraword", {});
  const auto& selected = run.viewer.SelectionController().Range();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->StartPosition.Offset, 0);
  EXPECT_EQ(selected->EndPosition.Offset, 9);
  ASSERT_EQ(run.viewer.Highlights().Items().size(), 1u);
  PDFTextHighlight& found = *run.viewer.Highlights().Items()[0];
  ASSERT_EQ(found.Ranges().size(), 3u);
  // Offsets count letters inside the word that holds the match, with the end exclusive. The nine
  // letters give 0 to 9, and the leading "x" of the last word moves them to 1 to 10.
  const std::pair<int32_t, int32_t> offsets[] = {{0, 9}, {0, 9}, {1, 10}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(found.Ranges()[i].StartPosition.Offset, offsets[i].first) << i;
    EXPECT_EQ(found.Ranges()[i].EndPosition.Offset, offsets[i].second) << i;
  }
  // The three rectangles are as wide as the word alone.
  const std::vector<core::RectF>* rects = found.Rects(0);
  ASSERT_NE(rects, nullptr);
  ASSERT_EQ(rects->size(), 3u);
  // The middle rectangle belongs to the word standing alone, so its width is the measure for the
  // other two.
  for (const core::RectF& r : *rects)
    EXPECT_NEAR(r.Right - r.Left, (*rects)[1].Right - (*rects)[1].Left, 0.5);
}

// While matches are highlighted, a change of what the panel searches for, or switching the
// highlighting on, makes the next search collect (and highlight) the matches anew.
TEST(ViewerTextSearch, FindPanelChangesResetTheSearch) {
  SearchViewer run({{"a match"}, {"match"}});
  using Panel = PDFViewerOptionsFindPanel;
  // Each case starts with highlighting on or off, makes one change to the panel options and says
  // whether that change must reset the search.
  const struct {
    const char* name;
    bool highlighting;
    void (*change)(Panel&);
    bool resets;
  } cases[] = {
      {"search string", true, [](Panel& p) { p.SearchString = u"other"; }, true},
      {"case", true, [](Panel& p) { p.CaseSensitive = true; }, true},
      {"whole words", true, [](Panel& p) { p.WholeWords = true; }, true},
      {"highlighting switched on", false, [](Panel& p) { p.HighlightSearchResults = true; }, true},
      {"highlighting switched off", true, [](Panel& p) { p.HighlightSearchResults = false; },
       false},
      {"display mode", true,
       [](Panel& p) { p.DisplayMode = PDFViewerFindPanelDisplayMode::fpdmAlways; }, false},
      {"clearing on close", true, [](Panel& p) { p.ClearSearchStringOnClose = true; }, false},
      {"search string, not highlighting", false, [](Panel& p) { p.SearchString = u"x"; }, false},
      {"nothing", true, [](Panel&) {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Panel panel;
    panel.SearchString = u"match";
    panel.HighlightSearchResults = c.highlighting;
    run.viewer.SetOptionsFindPanel(panel);
    // Read after the starting options are set, because going from the previous case's options to
    // these may itself reset the search.
    const int resets = run.viewer.TextSearch().ResetCount();
    c.change(panel);
    run.viewer.SetOptionsFindPanel(panel);
    EXPECT_EQ(run.viewer.TextSearch().ResetCount() - resets, c.resets ? 1 : 0);
  }

  // Highlights cleared (as closing the panel does) come back once the highlighting is
  // switched off and on again.
  Panel panel;
  panel.HighlightSearchResults = true;
  run.viewer.SetOptionsFindPanel(panel);
  run.viewer.TextSearch().Find(u"match", {});
  ASSERT_EQ(run.viewer.Highlights().Items().size(), 1u);
  // This empties the highlights but leaves the collected matches in the search, so the next step
  // has nothing to complete and adds no highlight.
  run.viewer.Highlights().Clear();
  run.viewer.TextSearch().Find(u"match");
  EXPECT_TRUE(run.viewer.Highlights().IsEmpty());  // stepping through the kept matches
  // Switching off resets nothing; it is the switch back on that resets the search, so the next
  // step collects both matches again.
  panel.HighlightSearchResults = false;
  run.viewer.SetOptionsFindPanel(panel);
  panel.HighlightSearchResults = true;
  run.viewer.SetOptionsFindPanel(panel);
  run.viewer.TextSearch().Find(u"match");
  ASSERT_EQ(run.viewer.Highlights().Items().size(), 1u);
  EXPECT_EQ(run.viewer.Highlights().Items()[0]->Ranges().size(), 2u);
}

// While the renderer draws pages in the background, searches (whose workers recognize
// the pages ahead) find what a search of the document alone finds.
TEST(ViewerTextSearch, SearchWhileTheRendererDrawsFindsTheSameMatches) {
  std::vector<std::vector<std::string>> pages;
  for (int i = 0; i < 24; ++i)
    pages.push_back({"line " + std::to_string(i) + " word", "word and words", "last line"});
  PDFDocument alone;
  test::LoadFixture(alone, test::TextFixturePdf(pages));
  PDFDocumentTextSearchOptions whole;
  whole.WholeWords = true;
  PDFPageTextRanges expected;
  alone.FindText(u"word", whole, expected);
  // Each of the 24 pages has two whole-word matches, one in each of its first two lines. The
  // "words" in the second line does not count, so the total is 48.
  ASSERT_EQ(expected.size(), 48u);

  SearchViewer run(pages);
  // Without background rendering the loop below would pass without testing what it is meant to
  // test.
  ASSERT_TRUE(run.viewer.RenderContentInBackground());
  for (int step = 0; step < 6; ++step) {
    // Each round scrolls further down, then advances the clock and pumps the UI thread before
    // searching, so the searches run at different points of the rendering.
    run.viewer.SetScrollPosition({0, run.viewer.ScrollPosition().Y + 700});
    run.clock.Advance(10);
    platform::threading::PumpUiThread();
    PDFPageTextRanges found;
    run.viewer.TextSearch().Find(u"word", whole, found);
    ASSERT_EQ(found.size(), expected.size()) << step;
    // Compared index by index, so the order of the matches has to agree too, not just their
    // number.
    for (size_t i = 0; i < found.size(); ++i)
      EXPECT_TRUE(found[i].Same(expected[i])) << step << " " << i;
  }
  test::SettleRendering(run.clock, run.viewer);
}

TEST(ViewerHighlights, AddRemoveAndVisibility) {
  PDFViewerHighlights highlights;
  int changes = 0;
  highlights.OnChanged = [&] { ++changes; };
  // An empty list and an invalid range are both dropped without a change notice.
  highlights.Add(PDFPageTextRanges{});
  highlights.Add(PDFPageTextRange::Invalid());
  EXPECT_TRUE(highlights.IsEmpty());
  EXPECT_EQ(changes, 0);
  const PDFPageTextRange a = PDFPageTextRange::Create(0, 1, 0, 1, 3);
  const PDFPageTextRange b = PDFPageTextRange::Create(1);
  // The two calls make two highlights, {a, b} and {a}, with one notice each. Removing `a` takes it
  // out of both but raises a single notice, which makes three.
  highlights.Add(PDFPageTextRanges{a, b});
  highlights.Add(a);
  highlights.Remove(a);
  EXPECT_EQ(changes, 3);
  ASSERT_EQ(highlights.Items().size(), 2u);
  EXPECT_EQ(highlights.Items()[0]->Ranges().size(), 1u);
  EXPECT_TRUE(highlights.Items()[1]->Ranges().empty());  // kept without ranges
  // No highlight holds the range any more, so nothing is reported.
  highlights.Remove(a);
  EXPECT_EQ(changes, 3);
  // By default shown with the find panel only.
  EXPECT_FALSE(highlights.IsShown(false));
  EXPECT_TRUE(highlights.IsShown(true));
  // An explicit setting overrides the state of the find panel, and the switch from the default
  // counts as the fourth change.
  highlights.SetVisible(core::DefaultBoolean::bTrue);
  EXPECT_TRUE(highlights.IsShown(false));
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace qv::pdf
