// Hyperlinks: the instruction written for an info and read back by the HYPERLINK kind,
// the kind's updates, tooltips, typed addresses, file URLs, relative links, the run
// lookup and the keys that follow field insertions and removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/hyperlink_field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using core::String;
using test::FullModel;

// The optional arguments run anchor, tooltip, target, while the instruction writes them as \l, \o,
// \t; a caller that needs a later one passes {} for those before it.
HyperlinkInfo MakeLink(const String& uri, const String& anchor = {}, const String& toolTip = {},
                       const String& target = {}) {
  HyperlinkInfo info;
  info.SetNavigateUri(uri);
  info.SetAnchor(anchor);
  info.SetToolTip(toolTip);
  info.SetTarget(target);
  return info;
}

// A full model whose main story gets HYPERLINK fields calculated by the model's service.
class HyperlinkFieldFixture : public test::FieldCalcFixture {
 protected:
  // The result's text without its end mark.
  String ResultText(const Field& field) const {
    String text;
    // Result() is a range of run indexes whose End() is the run of the end mark, so the loop stops
    // before it; an empty result gives an empty string.
    for (int32_t i = field.Result().Start(); i < field.Result().End(); ++i)
      text += story->GetRunText(i);
    return text;
  }
  // Infos are keyed by the field's index, which changes as fields come and go, so the lookup is
  // made afresh on each call. Null means that the field is no link; the pointer stays owned by the
  // story's collection.
  HyperlinkInfo* InfoOf(const Field& field) const {
    HyperlinkInfo* info = nullptr;
    return story->HyperlinkInfos().TryGetHyperlinkInfo(field.Index(), info) ? info : nullptr;
  }
};

TEST(HyperlinkInstructionTest, SwitchesInTheirOrderAndQuotesThatCannotEndAValue) {
  struct Case {
    HyperlinkInfo Info;
    // The address has its backslashes doubled, so C:\d\a.docx is written C:\\d\\a.docx, while a
    // switch value keeps them single, as in see \here. The doubled escapes of the C++ literals
    // come on top of that.
    String Instruction;
  } cases[] = {
      {MakeLink({}), u"HYPERLINK"},
      {MakeLink(u"http://a.test/x"), u"HYPERLINK \"http://a.test/x\""},
      {MakeLink({}, u"Intro", u"see \\here", u"_blank"),
       u"HYPERLINK \\l \"Intro\" \\o \"see \\here\" \\t \"_blank\""},
      // Filled in another order, written l, o, t; empty values left out.
      {MakeLink(u"C:\\d\\a.docx", {}, {}, u"f"), u"HYPERLINK \"C:\\\\d\\\\a.docx\" \\t \"f\""},
      // Double quotes: typographic in a switch value, "%22" in the address.
      {MakeLink(u"http://a.test/?q=\"x\"", {}, u"say \"hi\" \"there\""),
       u"HYPERLINK \"http://a.test/?q=%22x%22\" \\o \"say \u201Chi\u201D \u201Cthere\u201D\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HyperlinkInstructionBuilder(c.Info).GetFieldInstruction(), c.Instruction);

  // One-letter values show order and pairing in a single string: l must come with the anchor A, o
  // with the tooltip O and t with the target T.
  const HyperlinkInfo info = MakeLink({}, u"A", u"O", u"T");
  const HyperlinkInstructionBuilder builder(info);
  String letters;
  for (const auto& attribute : builder.GetAttributes())
    letters += String(1, attribute.Letter) + attribute.GetValue(builder);
  EXPECT_EQ(letters, u"lAoOtT");
}

TEST_F(HyperlinkFieldFixture, InstructionsReadBackIntoTheInfo) {
  struct Case {
    String Code;
    String Uri, Anchor, ToolTip, Target;
    // \m and \n take no value. They set these two flags on the parsed kind, so they are checked
    // there and not on the info.
    bool AppendCoordinates, OpenInNewWindow;
  } cases[] = {
      {u"HYPERLINK \"C:\\\\docs\\\\a.docx\" \\l \"Part2\"",
       u"C:\\docs\\a.docx",
       u"Part2",
       {},
       {},
       false,
       false},
      {u"HYPERLINK http://a.test \\o \"tip \\x\" \\t _top \\m \\n",
       u"http://a.test",
       {},
       u"tip \\x",
       u"_top",
       true,
       true},
      {u"hyperlink \\l \"Intro\"", {}, u"Intro", {}, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Code));
    Field* field = AddField(c.Code, u"old");
    // ParseField belongs to the concrete calculator and not to the interface, so the cast relies
    // on the model having FieldCalculatorService registered. The caller owns the returned kind,
    // and link below is a view into it.
    const std::unique_ptr<CalculatedFieldBase> kind =
        static_cast<FieldCalculatorService*>(model.GetService<IFieldCalculatorService>().get())
            ->ParseField(story, *field);
    const auto* link = dynamic_cast<const HyperlinkField*>(kind.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->AppendCoordinates(), c.AppendCoordinates);
    EXPECT_EQ(link->OpenInNewWindow(), c.OpenInNewWindow);

    // Parsing alone was enough for the flags; the info is read after this update, which stores it
    // under the field's index.
    const std::unique_ptr<CalculateFieldResult> result = Calculate(field);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Options().Has(FieldResultOption::HyperlinkField));
    const HyperlinkInfo* info = InfoOf(*field);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->NavigateUri(), c.Uri);
    EXPECT_EQ(info->Anchor(), c.Anchor);
    EXPECT_EQ(info->ToolTip(), c.ToolTip);
    EXPECT_EQ(info->Target(), c.Target);
    EXPECT_FALSE(info->Visited());
    EXPECT_EQ(ResultText(*field), u"old");  // a result with text keeps it
  }
}

TEST_F(HyperlinkFieldFixture, WrittenInstructionsSurviveReadingBack) {
  // A tooltip whose quotes, written as they are, would end the value early and make the
  // rest of it a \l switch of its own.
  const HyperlinkInfo written =
      MakeLink(u"D:\\a \"b\"\\c.txt", u"Part2", u"x\" \\l \"evil \\n", u"frame");
  // The tooltip reads x" \l "evil \n before it is written. Its two quotes turn into an opening and
  // a closing typographic one by their order, so the \l and \n between and after them remain plain
  // tooltip text, and the anchor is still Part2.
  Field* field = AddField(HyperlinkInstructionBuilder(written).GetFieldInstruction(), u"old");
  Calculate(field);
  const HyperlinkInfo* info = InfoOf(*field);
  ASSERT_NE(info, nullptr);
  // The round trip is not exact for quotes: the address comes back with %22 in place of each one,
  // since reading does not turn the escape back. Its doubled backslashes do become single again.
  EXPECT_EQ(info->NavigateUri(), u"D:\\a %22b%22\\c.txt");
  EXPECT_EQ(info->Anchor(), u"Part2");
  EXPECT_EQ(info->ToolTip(), u"x\u201C \\l \u201Devil \\n");
  EXPECT_EQ(info->Target(), u"frame");
}

TEST_F(HyperlinkFieldFixture, ANewLinkShowsItsAddressAndASecondUpdateReplacesTheInfo) {
  Field* field = AddField(u"HYPERLINK \"C:\\\\docs\\\\a.docx\" \\l \"Part2\"", {});
  Field* anchorOnly = AddField(u"HYPERLINK \\l \"Intro\"", {});
  Field* bare = AddField(u"HYPERLINK", {});
  Calculate(field);
  Calculate(anchorOnly);
  Calculate(bare);
  // An empty result is filled with the address alone, without the anchor Part2; the anchor is
  // shown when there is no address. With neither, nothing is shown, yet the field still counts as
  // a link.
  EXPECT_EQ(ResultText(*field), u"C:\\docs\\a.docx");
  EXPECT_EQ(ResultText(*anchorOnly), u"Intro");
  EXPECT_EQ(ResultText(*bare), u"");
  EXPECT_TRUE(story->IsHyperlinkField(*bare));

  const HyperlinkInfo* first = InfoOf(*field);
  // Count() includes infos that no key points to any more. The second update therefore raises it
  // by one although the number of links stays the same.
  const int32_t held = story->HyperlinkInfos().Count();
  const std::unique_ptr<CalculateFieldResult> again = Calculate(field);
  EXPECT_TRUE(again->Options().Has(FieldResultOption::HyperlinkField));
  EXPECT_EQ(ResultText(*field), u"C:\\docs\\a.docx");
  const HyperlinkInfo* second = InfoOf(*field);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);  // replaced; the old one stays held for the undo
  EXPECT_EQ(story->HyperlinkInfos().Count(), held + 1);
  EXPECT_EQ(second->Anchor(), u"Part2");

  // One undo step takes back the second update's info and no more. Comparing pointers proves that
  // the very same object returns, which works because the collection kept it alive after it was
  // replaced.
  model.Undo();  // the replacement
  EXPECT_EQ(InfoOf(*field), first);
}

TEST_F(HyperlinkFieldFixture, ForbiddenHyperlinksKeepTheOldResultAndGetNoInfo) {
  // The capability has to be off before the update, for that is when it is consulted. The
  // calculation still returns a result, flagged to keep the old one, so a caller does not get null
  // here.
  model.DocumentCapabilities()->SetHyperlinks(DocumentCapability::Disabled);
  Field* field = AddField(u"HYPERLINK \"http://a.test\"", {});
  const std::unique_ptr<CalculateFieldResult> result = Calculate(field);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->KeepOldResult());
  EXPECT_FALSE(story->IsHyperlinkField(*field));
  EXPECT_EQ(ResultText(*field), u"");
}

// Every update type makes the field a link; only a user's update shows the address in an
// empty result: one read from a file, pasted or copied stays as its author left it.
TEST_F(HyperlinkFieldFixture, EveryUpdateTypeUpdatesALinkAndOnlyAUsersFillsAnEmptyResult) {
  for (const UpdateFieldOperationType type :
       {UpdateFieldOperationType::Load, UpdateFieldOperationType::Copy,
        UpdateFieldOperationType::PasteFromIE, UpdateFieldOperationType::CreateModelForExport,
        UpdateFieldOperationType::Normal}) {
    SCOPED_TRACE(static_cast<int>(type));
    // A new field for each type starts with an empty result; reusing one would let the text filled
    // in by an earlier type hide what a later type does.
    Field* field = AddField(u"HYPERLINK \"http://a.test\"", {});
    ASSERT_NE(Calculate(field, type), nullptr);
    EXPECT_TRUE(story->IsHyperlinkField(*field));
    EXPECT_EQ(ResultText(*field),
              type == UpdateFieldOperationType::Normal ? u"http://a.test" : u"");
  }
}

TEST(HyperlinkTextsTest, ToolTips) {
  struct Case {
    HyperlinkInfo Info;
    String ToolTip;
  } cases[] = {
      {MakeLink({}, u"Intro"), u"Intro"},
      {MakeLink({}, u"_Toc123"), u"Current Document"},
      {MakeLink(u"http://a.test"), u"http://a.test"},
      {MakeLink(u"http://a.test", u"_Toc1"), u"http://a.test#_Toc1"},
      {MakeLink(u"http://a.test", u"b", u"Read \"this\""), u"Read \"this\""},
      {MakeLink({}), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetHyperlinkToolTip(c.Info), c.ToolTip);
  // An anchor alone makes no URL, so a caller has to look at the anchor separately to follow a
  // link within the document.
  EXPECT_EQ(MakeLink({}, u"Intro").CreateUrl(), u"");
}

// In the known forms backslashes become slashes and repeated ones collapse, but a server path
// keeps two in front: three leading backslashes before server also end up as two. A trailing slash
// goes, except in C:/ where it marks the root. Steps of . are dropped, while a leading .. is kept
// because there is no folder here to resolve it against.
TEST(HyperlinkTextsTest, TypedAddressesAreNormalised) {
  struct Case {
    String Text;
    String Normalised;
  } cases[] = {
      {u"file:///C:/docs//a.txt", u"C:/docs/a.txt"},
      {u"file://server/share/a.txt", u"//server/share/a.txt"},
      {u"file:///home/u/a.txt", u"/home/u/a.txt"},  // stays absolute
      {u"file:/home/u/a.txt", u"/home/u/a.txt"},
      {u"http:\\\\www.a.test\\x\\\\y", u"http://www.a.test/x/y"},
      {u"https:www.a.test:8080/p", u"https://www.a.test:8080/p"},
      {u"C:/", u"C:/"},
      {u"C:\\\\docs\\a.txt\\", u"C:/docs/a.txt"},
      {u"\\\\\\server\\share//a.txt", u"//server/share/a.txt"},
      {u"mailto:me@a.test", u"mailto:me@a.test"},
      {u"./a/./b", u"a/b"},
      {u"../img\\a.png", u"../img/a.png"},
      // Of no known form: unchanged.
      {u"/home/u/a.txt", u"/home/u/a.txt"},
      {u"news:", u"news:"},
      {u"", u""},
      {u"a?b", u"a?b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalizeHyperlinkAddress(c.Text), c.Normalised) << core::U8(c.Text);
}

// A drive path gets three slashes after file: because the host part is empty, and a server path
// gets two because the server's name is the host. Text that already is a URL, or a relative path,
// comes back unchanged.
TEST(HyperlinkTextsTest, PathsBecomeFileUrls) {
  struct Case {
    String Text;
    String Url;
  } cases[] = {
      {u"C:\\docs\\\\a.txt", u"file:///C:/docs/a.txt"},
      {u"C:/docs/a.txt", u"file:///C:/docs/a.txt"},
      {u"\\\\server\\share\\a.txt", u"file://server/share/a.txt"},
      {u"//server/share/a.txt", u"file://server/share/a.txt"},
      {u"/home/u/a.txt", u"file:///home/u/a.txt"},
      {u"http://a.test/x", u"http://a.test/x"},
      {u"img/a.png", u"img/a.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(HyperlinkAddressToUrl(c.Text), c.Url) << core::U8(c.Text);
}

TEST(HyperlinkTextsTest, RelativeLinksResolveAgainstTheDocumentsFolder) {
  struct Case {
    String Link, Document, Resolved;
  } cases[] = {
      {u"../img/a.png", u"C:\\docs\\sub\\file.docx", u"C:/docs/img/a.png"},
      {u"../img/a.png", u"/home/u/sub/file.docx", u"/home/u/img/a.png"},
      {u".\\a\\.\\b.png", u"/home/u/file.docx", u"/home/u/a/b.png"},
      {u"../../../x.png", u"/home/file.docx", u"/x.png"},  // the root stays
      {u"../x.png", u"C:\\file.docx", u"C:/x.png"},
      {u"a.png", u"\\\\server\\share\\file.docx", u"//server/share/a.png"},
      {u"a.png", u"file.docx", u"a.png"},
      {u"../img/a.png", u"  ", u"../img/a.png"},
      {u"../img/a.png", u"", u"../img/a.png"},
      // Absolute links stay as they are.
      {u"/srv/a.png", u"/home/u/file.docx", u"/srv/a.png"},
      {u"D:\\a.png", u"/home/u/file.docx", u"D:\\a.png"},
      {u"http://a.test/a.png", u"/home/u/file.docx", u"http://a.test/a.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveRelativeHyperlinkPath(c.Link, c.Document), c.Resolved) << core::U8(c.Link);
}

TEST_F(HyperlinkFieldFixture, TheCalculatorFindsTheLinkOverARunInEitherDirection) {
  story->InsertText(0, u"before ");
  story->CreateHyperlink(story->DocumentEndLogPosition(), 0, false, MakeLink(u"C:\\a.txt", u"s"));
  story->InsertText(story->DocumentEndLogPosition(), u" middle ");
  story->CreateHyperlink(story->DocumentEndLogPosition(), 0, false, MakeLink({}, u"Intro"));
  story->InsertText(story->DocumentEndLogPosition(), u" plain ");
  story->CreateHyperlink(story->DocumentEndLogPosition(), 0, false, MakeLink({}));  // no target
  ASSERT_EQ(story->Fields().Count(), 3);
  const Field& first = *story->Fields().GetItem(0);
  const Field& second = *story->Fields().GetItem(1);

  // Expected values by run index, empty from the start. Runs of plain text and those of the third
  // link, which has neither address nor anchor, keep that default.
  std::vector<String> urls(static_cast<size_t>(story->Runs().Count()));
  std::vector<String> anchors(urls.size());
  for (int32_t r = 0; r < story->Runs().Count(); ++r) {
    // The link covers its field's whole span from first to last run, so the runs of the code and
    // of the marks answer like those of the visible result.
    if (r >= first.FirstRunIndex() && r <= first.LastRunIndex()) {
      // The URL joins the file form of C:\a.txt with # and the anchor, while GetAnchor gives the
      // anchor by itself. The second link has no address, so its URL stays empty.
      urls[static_cast<size_t>(r)] = u"file:///C:/a.txt#s";
      anchors[static_cast<size_t>(r)] = u"s";
    } else if (r >= second.FirstRunIndex() && r <= second.LastRunIndex()) {
      anchors[static_cast<size_t>(r)] = u"Intro";
    }
  }
  HyperlinkCalculator ascending(*story);
  for (int32_t r = 0; r < story->Runs().Count(); ++r) {
    EXPECT_EQ(ascending.GetUrl(r), urls[static_cast<size_t>(r)]) << r;
    EXPECT_EQ(ascending.GetAnchor(r), anchors[static_cast<size_t>(r)]) << r;
  }
  // A separate calculator makes this walk begin at the last run with no earlier query behind it,
  // so going backwards is tested by itself.
  HyperlinkCalculator descending(*story);
  for (int32_t r = story->Runs().Count() - 1; r >= 0; --r)
    EXPECT_EQ(descending.GetAnchor(r), anchors[static_cast<size_t>(r)]) << r;
  EXPECT_EQ(descending.GetUrl(story->Runs().Count() + 5), u"");

  // A story without fields has no first field to start the search from, and must answer with an
  // empty text.
  FullModel other;
  HyperlinkCalculator none(*other.Main());
  EXPECT_EQ(none.GetUrl(0), u"");
}

TEST(HyperlinkInfoCollectionTest, KeysFollowInsertionsAndRemovals) {
  HyperlinkInfoCollection infos;
  for (const int32_t key : {0, 2, 5})
    infos.Add(key, std::make_unique<HyperlinkInfo>(MakeLink(core::IntToStr(key))));
  // Add refuses a key that is taken, unlike SetItem, which replaces the info.
  EXPECT_THROW(infos.Add(2, std::make_unique<HyperlinkInfo>()), core::ArgumentException);
  // Keys from 2 upwards move, 2 itself included: 0, 2, 5 become 0, 3, 6. An info travels with its
  // key, so the one made for 2 is now found at 3.
  infos.RecalcKeys(2, 1);  // a field inserted at 2
  EXPECT_EQ(infos.Keys(), (std::vector<int32_t>{0, 3, 6}));
  EXPECT_EQ(infos.GetItem(3)->NavigateUri(), u"2");
  // The key has to go before the shift: with 3 removed, RecalcKeys moves 6 to 5 and leaves 0
  // alone.
  infos.Remove(3);
  infos.RecalcKeys(3, -1);  // the field at 3 removed
  EXPECT_EQ(infos.Keys(), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(infos.GetItem(5)->NavigateUri(), u"5");
  EXPECT_EQ(infos.Count(), 3);  // the removed key's info is still held
  EXPECT_THROW(infos.GetItem(3), core::ArgumentOutOfRangeException);
  // Keys moved down onto keys that stayed take their places.
  infos.Add(3, std::make_unique<HyperlinkInfo>(MakeLink(u"3")));
  infos.Add(4, std::make_unique<HyperlinkInfo>(MakeLink(u"4")));
  // Of the keys 0, 3, 4, 5 the last two move by -2 to 2 and 3. Key 3 lay below the start and
  // stayed, so the info from 5 replaces the one there.
  infos.RecalcKeys(4, -2);
  EXPECT_EQ(infos.Keys(), (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(infos.GetItem(2)->NavigateUri(), u"4");
  EXPECT_EQ(infos.GetItem(3)->NavigateUri(), u"5");
}

// Hundreds of keys (several chunks) under random insertions, removals, fields coming and
// going one at a time and in sets, few and many: the keys and their infos always equal
// those of a plain map moved key by key.
TEST(HyperlinkInfoCollectionTest, ManyKeysFollowRandomChangesLikeAPlainMap) {
  // The fixed seed repeats the same sequence on every run, so a step number in a failure can be
  // reproduced.
  std::mt19937 random(191);
  // Gives 0 to n - 1 for a positive n. A plain remainder is used because the results of the
  // standard distributions differ between library implementations, while those of mt19937 do not.
  const auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % uint32_t(n)); };
  HyperlinkInfoCollection infos;
  // The collection owns the infos; these pointers serve to compare identity and are not followed.
  std::map<int32_t, const HyperlinkInfo*> reference;
  // A failed ASSERT leaves just this lambda, so the callers check HasFatalFailure() and stop the
  // test themselves.
  const auto expectSame = [&] {
    std::vector<int32_t> keys;
    for (const auto& [key, info] : reference) {
      keys.push_back(key);
      ASSERT_EQ(infos.GetItem(key), info) << key;
    }
    ASSERT_EQ(infos.Keys(), keys);
  };
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const int op = pick(10);
    const int32_t at = pick(900);
    if (op < 4) {
      auto info = std::make_unique<HyperlinkInfo>(MakeLink(core::IntToStr(step)));
      // The pointer is taken before the info is moved into the collection, after which the local
      // one is null.
      reference[at] = info.get();
      infos.SetItem(at, std::move(info));
    } else if (op < 5) {
      reference.erase(at);
      infos.Remove(at);
    } else if (op < 8) {
      // A field in or out at `at`: moved down, a key meets the one below and takes its place.
      const int32_t delta = pick(2) == 0 ? 1 : -1 - pick(2);
      // The tail is copied out and erased first, since shifting in place could overwrite keys that
      // have not moved yet. With keys 8 and 10, at 10 and delta -2, key 8 ends up with the info
      // from 10.
      std::map<int32_t, const HyperlinkInfo*> moved(reference.lower_bound(at), reference.end());
      reference.erase(reference.lower_bound(at), reference.end());
      for (const auto& [key, info] : moved) reference[key + delta] = info;
      infos.RecalcKeys(at, delta);
    } else {
      // Fields taken out together and brought back: a few, or a third of them.
      std::vector<int32_t> fields;
      const bool many = op == 9;
      // Going upwards leaves the list sorted, which the lower_bound below needs. About 333 of the
      // 1000 indexes are drawn for many and about 3 otherwise, where none at all is possible too.
      for (int32_t i = 0; i < 1000; ++i)
        if (many ? pick(3) == 0 : pick(300) == 0) fields.push_back(i);
      if (fields.empty()) continue;
      const auto before = reference;
      const std::vector<HyperlinkInfoCollection::Key> removed = infos.RemoveKeysOfFields(fields);
      std::map<int32_t, const HyperlinkInfo*> after;
      for (const auto& [key, info] : before) {
        // The distance from the start is the number of removed fields with a smaller index, which
        // is how far the key moves down. With fields 2 and 5 removed, key 3 becomes 2, key 5 goes
        // and key 7 becomes 5.
        const auto below = std::lower_bound(fields.begin(), fields.end(), key);
        if (below != fields.end() && *below == key) continue;
        after[key - static_cast<int32_t>(below - fields.begin())] = info;
      }
      reference = after;
      expectSame();
      if (HasFatalFailure()) return;
      // Restoring takes the same field list and the keys that the removal returned, and must lead
      // back exactly to the state before it.
      infos.RestoreKeysOfFields(fields, removed);
      reference = before;
    }
    expectSame();
    if (HasFatalFailure()) return;
  }
}

TEST_F(HyperlinkFieldFixture, InfosStayWithTheirFieldsWhenFieldsComeAndGo) {
  story->InsertText(0, u"a b");
  // The later link is made first, so its key starts at 0 and has to move twice: to 1 when the link
  // before it is made, and to 2 when the plain field is.
  story->CreateHyperlink(2, 1, false, MakeLink(u"http://b.test"));
  story->CreateHyperlink(0, 1, false, MakeLink(u"http://a.test"));  // before the first
  story->InsertText(0, u"x ");
  story->CreateField(0, 1, false);  // a plain field before both
  const auto uriAt = [&](int32_t i) {
    return story->GetHyperlinkInfo(*story->Fields().GetItem(i)).NavigateUri();
  };
  ASSERT_EQ(story->Fields().Count(), 3);
  // Field 0 is now the plain one; a key left behind at 0 would make it look like a link.
  EXPECT_FALSE(story->IsHyperlinkField(*story->Fields().GetItem(0)));
  EXPECT_EQ(uriAt(1), u"http://a.test");
  EXPECT_EQ(uriAt(2), u"http://b.test");
  // Takes the key of a.test away and moves b.test from 2 to 1. The undo has to reverse both, or
  // one of the links would show the other's address.
  story->RemoveField(*story->Fields().GetItem(1));
  ASSERT_EQ(story->Fields().Count(), 2);
  EXPECT_FALSE(story->IsHyperlinkField(*story->Fields().GetItem(0)));
  EXPECT_EQ(uriAt(1), u"http://b.test");
  model.Undo();
  EXPECT_EQ(uriAt(1), u"http://a.test");
  EXPECT_EQ(uriAt(2), u"http://b.test");
}

}  // namespace
}  // namespace qv::wp
