// The value tables' rows and their reverse index.
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"

#include <algorithm>
#include <string>

#include "core/css_colors.h"
#include "core/exception.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

// Translates model enumerations, characters and colours to and from the keywords of two XML
// dialects, with each row holding an Open XML text and a WordML text. Rows are stored by
// enumeration ordinal, and Seal then builds an index from text back to ordinal, so it has to run
// after the last row is added. Readers go through the index with the KeyBy methods and pass a
// default for unknown words. Writers go through WriterValueAt, which falls back step by step
// instead of failing on a value without a row. The accessor functions below each build one static
// table on first use and return a reference to it.
WordProcessingMLValue::WordProcessingMLValue(core::StringView openXmlValue)
    : OpenXmlValue(openXmlValue) {
  // Derives the WordML form by putting a hyphen before each capital from A to Z and lowering it,
  // so "bottomMargin" becomes "bottom-margin" and "tbRlV" becomes "tb-rl-v". Digits, hyphens and
  // other characters pass through. A capital in first place would produce a leading hyphen, so
  // texts given here should start in lower case.
  for (char16_t c : openXmlValue) {
    if (c >= u'A' && c <= u'Z') {
      WordMLValue += u'-';
      // Shifts within the alphabet: 'M' is 12 past 'A' and becomes the letter 12 past 'a', which
      // is 'm'.
      WordMLValue += static_cast<char16_t>(c - u'A' + u'a');
    } else {
      WordMLValue += c;
    }
  }
  // True when the text held no capital, as in "page". Seal relies on this flag to prefer rows
  // whose two forms agree.
  ValuesAreEqual = OpenXmlValue == WordMLValue;
}

// Used where the WordML text does not follow from the Open XML one, or where a text with capitals
// must stay the same in both. Neither argument is converted. The flag is computed from the
// arguments and not from the members, so it does not depend on the order in which the members are
// initialised.
WordProcessingMLValue::WordProcessingMLValue(core::StringView openXmlValue,
                                             core::StringView wordMLValue)
    : OpenXmlValue(openXmlValue),
      ValuesAreEqual(openXmlValue == wordMLValue),
      WordMLValue(wordMLValue) {}

// The three vectors run in parallel, indexed by ordinal. The size is the number of ordinals the
// table can hold, not the number of rows: an ordinal may stay unset, and then its flag is false.
// An alias of -1 means the ordinal is written under its own row.
MLDictionaryBase::MLDictionaryBase(int32_t size)
    : set_(static_cast<size_t>(size), false),
      writerAlias_(static_cast<size_t>(size), -1),
      values_(static_cast<size_t>(size)) {}

// The range test comes first and guards the vector access, so any integer may be asked about. The
// answer is also false for an ordinal inside the range that has no row.
bool MLDictionaryBase::ContainsOrdinal(int32_t ordinal) const {
  return ordinal >= 0 && ordinal < Size() && set_[static_cast<size_t>(ordinal)];
}

// The strict lookup: it ignores writer aliases and the writer default and throws when the ordinal
// has no row. Writers that must produce some text use WriterValueAt instead. The reference points
// into the table and lives as long as the table does.
const WordProcessingMLValue& MLDictionaryBase::ValueAt(int32_t ordinal) const {
  if (!ContainsOrdinal(ordinal)) throw core::Exception(u"Item not found");
  return values_[static_cast<size_t>(ordinal)];
}

// Both checks come before the first write, so a refused row leaves the table unchanged. In a table
// of size 7 the ordinals 0 to 6 are accepted and 7 throws with the key in the message. A second
// row for one ordinal is an error and does not replace the first.
void MLDictionaryBase::AddAt(int32_t ordinal, WordProcessingMLValue value) {
  if (ordinal < 0 || ordinal >= Size())
    throw core::Exception(u"Key = " + core::U16(std::to_string(ordinal)));
  if (set_[static_cast<size_t>(ordinal)]) throw core::Exception(u"Duplicates not allowed");
  set_[static_cast<size_t>(ordinal)] = true;
  values_[static_cast<size_t>(ordinal)] = std::move(value);
  // Counts the rows actually set, which can be fewer than the size.
  ++count_;
}

// Makes the writer use the row of another ordinal, while the aliased ordinal keeps its own row for
// reading. The checked access throws for an ordinal outside the table, including a negative one,
// which turns into a huge index. The target is not checked here; if it has no row, WriterValueAt
// goes on to the default.
void MLDictionaryBase::SetWriterAlias(int32_t ordinal, int32_t target) {
  writerAlias_.at(static_cast<size_t>(ordinal)) = target;
}

// Tries the alias target or the ordinal's own row, then the writer default, then the row with the
// lowest ordinal. It therefore throws just for a table without rows. In the table row alignment
// table, Both is aliased to Center and is written as "center" even though it has a row "both".
const WordProcessingMLValue& MLDictionaryBase::WriterValueAt(int32_t ordinal) const {
  // The alias replaces the ordinal before its own row is looked at, so it wins over that row. One
  // step is taken: an alias of the target is not followed. An ordinal out of range skips this and
  // ends up at the default.
  if (ordinal >= 0 && ordinal < Size() && writerAlias_[static_cast<size_t>(ordinal)] >= 0)
    ordinal = writerAlias_[static_cast<size_t>(ordinal)];
  if (ContainsOrdinal(ordinal)) return values_[static_cast<size_t>(ordinal)];
  // The default counts only if it has a row of its own; otherwise the search below decides.
  if (ContainsOrdinal(writerDefault_)) return values_[static_cast<size_t>(writerDefault_)];
  // Takes the lowest ordinal that has a row, which keeps the output the same from run to run.
  for (int32_t i = 0; i < Size(); ++i)
    if (set_[static_cast<size_t>(i)]) return values_[static_cast<size_t>(i)];
  throw core::Exception(u"Item not found");
}

// Builds the reverse index in two passes: the first notes the lowest and highest row for each text
// in each form, the second picks the one row that KeyByString will answer. Rows added afterwards
// would not be found by text. Writer aliases and the writer default play no part in it.
void MLDictionaryBase::Seal() {
  // Ordinals ascending, so "first" is the lowest and "last" the highest row.
  for (int32_t i = 0; i < Size(); ++i) {
    // An ordinal without a row holds empty texts, which must not enter the index as a keyword.
    if (!set_[static_cast<size_t>(i)]) continue;
    const WordProcessingMLValue& value = values_[static_cast<size_t>(i)];
    // Both forms share one index, so a row whose two texts agree touches the same entry twice,
    // while a row such as "bothSides" and "both-sides" creates two. The tests for a negative value
    // below treat a fresh entry as having no row yet.
    Answers& open = index_[value.OpenXmlValue];
    if (open.FirstOpenXml < 0) open.FirstOpenXml = i;
    // Overwritten on each match, so the highest ordinal stays. If rows 0 to 3 all read "auto", the
    // first is 0 and the last is 3.
    open.LastOpenXml = i;
    Answers& word = index_[value.WordMLValue];
    if (word.FirstWordML < 0) word.FirstWordML = i;
    word.LastWordML = i;
  }
  // Needs the finished first pass, since the fallbacks use the last rows found there. The scan
  // repeats for each distinct text, but this cost is paid once when the table is built.
  for (auto& [text, answers] : index_) {
    // Looks for the lowest row in which both forms are this very text. Such a row fits whichever
    // dialect the text came from, so it beats a row that matches in one form.
    int32_t equalRow = -1;
    for (int32_t i = 0; i < Size() && equalRow < 0; ++i) {
      const WordProcessingMLValue& value = values_[static_cast<size_t>(i)];
      if (set_[static_cast<size_t>(i)] && value.ValuesAreEqual && value.OpenXmlValue == text)
        equalRow = i;
    }
    // In the line spacing table "auto" has rows with agreeing forms, so the lowest of them
    // answers. In the numbering type table "hybridMultilevel" differs from its WordML form in
    // case, so the highest Open XML row answers. In the horizontal shape position table "char"
    // occurs just as a WordML text, so the last WordML row answers.
    answers.ByString = equalRow >= 0              ? equalRow
                       : answers.LastOpenXml >= 0 ? answers.LastOpenXml
                                                  : answers.LastWordML;
  }
}

// Returns null for a text that occurs in neither form. Comparison is by exact text, so case
// matters. A found entry may still hold -1 for one of the forms, which is why the callers test the
// field they use as well as the pointer.
const MLDictionaryBase::Answers* MLDictionaryBase::Find(core::StringView text) const {
  auto it = index_.find(text);
  return it == index_.end() ? nullptr : &it->second;
}

// For callers that do not say which dialect the text comes from; the choice between several rows
// was made in Seal. The default is returned as given, so it may be a value without a row, such as
// -1, to signal an unknown word.
int32_t MLDictionaryBase::KeyByString(core::StringView text, int32_t defaultKey) const {
  const Answers* answers = Find(text);
  return answers && answers->ByString >= 0 ? answers->ByString : defaultKey;
}

// Keywords are short ASCII: widened on the stack; other texts are converted.
int32_t MLDictionaryBase::KeyByString(std::string_view text, int32_t defaultKey) const {
  // The buffer is left uninitialised and just the filled part is passed on. A text of exactly 64
  // bytes still fits; from 65 on the conversion below is used.
  char16_t wide[64];
  if (text.size() <= std::size(wide)) {
    size_t i = 0;
    // Stops at the first byte outside ASCII, since such a byte is part of a longer UTF-8 sequence
    // and cannot be widened alone. The cast to unsigned is needed where char is signed: 0xC3 would
    // be negative there and pass the comparison.
    for (; i < text.size() && static_cast<unsigned char>(text[i]) < 0x80; ++i)
      wide[i] = static_cast<char16_t>(text[i]);
    // Reaching the end proves the text was pure ASCII. For "pct10" five bytes are widened and i is
    // 5. An empty text also arrives here and is looked up as an empty keyword.
    if (i == text.size()) return KeyByString(core::StringView(wide, i), defaultKey);
  }
  // Reached by long texts and by those with a byte outside ASCII. The lookup is the same as on the
  // short path, so the result does not depend on the path taken.
  return KeyByString(core::StringView(core::U16(text)), defaultKey);
}

// Answers with the lowest ordinal whose Open XML text matches. A text known just as a WordML form
// gives the default, so "char" is not found this way in the horizontal shape position table, whose
// Open XML word is "character". It can differ from KeyByString, which may pick the last row.
int32_t MLDictionaryBase::KeyByOpenXml(core::StringView text, int32_t defaultKey) const {
  const Answers* answers = Find(text);
  return answers && answers->FirstOpenXml >= 0 ? answers->FirstOpenXml : defaultKey;
}

// The WordML counterpart, again taking the lowest ordinal. Several rows may share a WordML text:
// in the horizontal shape position table "page" belongs to five rows, and the one with the lowest
// ordinal is returned.
int32_t MLDictionaryBase::KeyByWordML(core::StringView text, int32_t defaultKey) const {
  const Answers* answers = Find(text);
  return answers && answers->FirstWordML >= 0 ? answers->FirstWordML : defaultKey;
}

// Gives the highest ordinal with this Open XML text. There is no default argument: -1 stands both
// for an unknown text and for one that occurs just in the WordML form, so the result must be
// tested before it is cast to an enumeration.
int32_t MLDictionaryBase::LastKeyByOpenXml(core::StringView text) const {
  const Answers* answers = Find(text);
  return answers ? answers->LastOpenXml : -1;
}

// The same for the WordML form, with -1 under the same two conditions.
int32_t MLDictionaryBase::LastKeyByWordML(core::StringView text) const {
  const Answers* answers = Find(text);
  return answers ? answers->LastWordML : -1;
}

namespace wordprocessingml_values {

// A table of the names of an enumeration in ordinal order, each written with its first
// letter in lower case, except the given texts.
template <typename E>
MLDictionary<E> FromNames(std::initializer_list<const char*> names,
                          std::initializer_list<std::pair<E, const char16_t*>> exceptions = {}) {
  // Sized by the number of names, so each ordinal of the list gets a row and there are no gaps.
  MLDictionary<E> table(static_cast<int32_t>(names.size()));
  int32_t ordinal = 0;
  for (const char* name : names) {
    // The key comes from the position in the list alone. The list must follow the declaration
    // order of the enumeration without gaps, since a name left out or swapped would give the wrong
    // text to values from there on, and nothing here would notice.
    const E key = static_cast<E>(ordinal++);
    core::String text = core::U16(name);
    // Assumes a name that is not empty and starts with a capital from A to Z. Just the first
    // letter changes, so "ThinDiagCross" becomes "thinDiagCross" and "Pct10" becomes "pct10". A
    // name starting with several capitals keeps the rest of them, which is one reason for the
    // exceptions.
    text[0] = static_cast<char16_t>(text[0] - u'A' + u'a');
    // An exception replaces the whole text, not a part of it. If a key were listed twice, the
    // later text would win.
    for (const auto& [exceptionKey, exceptionText] : exceptions)
      if (exceptionKey == key) text = exceptionText;
    table.AddValue(key, text);
  }
  // Returned unsealed, so that the caller can still choose a writer default and must then seal the
  // table itself.
  return table;
}

}  // namespace wordprocessingml_values

namespace wmv = wordprocessingml_values;

// The model's Column is the keyword "text" in the file, which the name does not suggest. It is
// also what a writer gets for a value without a row.
const MLDictionary<HorizontalAnchorTypes>& HorizontalAnchorTypeTable() {
  using H = HorizontalAnchorTypes;
  // The chained calls work on a temporary and hand back a reference to it, so std::move is what
  // lets the static table take over the vectors instead of copying them. The move happens before
  // the temporary dies at the end of the statement. Static initialisation runs once, even with
  // several threads calling.
  static const MLDictionary<H> table = std::move(MLDictionary<H>(3)
                                                     .AddValue(H::Margin, u"margin")
                                                     .AddValue(H::Page, u"page")
                                                     .AddValue(H::Column, u"text")
                                                     .WriterDefault(H::Column)
                                                     .Sealed());
  return table;
}

// Covers line styles and page border art in one enumeration, with texts made from the names. Nil
// and None are separate rows with the texts "nil" and "none", and the second is the writer
// default. A new style must be inserted at the same place here as in the enumeration.
const MLDictionary<BorderLineStyle>& BorderLineStyleTable() {
  // The list starts at ordinal 0, so Nil is 0, None is 1 and Single is 2. Digits and inner
  // capitals survive, giving "stars3d" and "threeDEmboss". The last name, Disabled, gets a row
  // like the others, so a writer given that value writes "disabled" and not the default.
  static const MLDictionary<BorderLineStyle> table =
      std::move(wmv::FromNames<BorderLineStyle>({"Nil",
                                                 "None",
                                                 "Single",
                                                 "Thick",
                                                 "Double",
                                                 "Dotted",
                                                 "Dashed",
                                                 "DotDash",
                                                 "DotDotDash",
                                                 "Triple",
                                                 "ThinThickSmallGap",
                                                 "ThickThinSmallGap",
                                                 "ThinThickThinSmallGap",
                                                 "ThinThickMediumGap",
                                                 "ThickThinMediumGap",
                                                 "ThinThickThinMediumGap",
                                                 "ThinThickLargeGap",
                                                 "ThickThinLargeGap",
                                                 "ThinThickThinLargeGap",
                                                 "Wave",
                                                 "DoubleWave",
                                                 "DashSmallGap",
                                                 "DashDotStroked",
                                                 "ThreeDEmboss",
                                                 "ThreeDEngrave",
                                                 "Outset",
                                                 "Inset",
                                                 "Apples",
                                                 "ArchedScallops",
                                                 "BabyPacifier",
                                                 "BabyRattle",
                                                 "Balloons3Colors",
                                                 "BalloonsHotAir",
                                                 "BasicBlackDashes",
                                                 "BasicBlackDots",
                                                 "BasicBlackSquares",
                                                 "BasicThinLines",
                                                 "BasicWhiteDashes",
                                                 "BasicWhiteDots",
                                                 "BasicWhiteSquares",
                                                 "BasicWideInline",
                                                 "BasicWideMidline",
                                                 "BasicWideOutline",
                                                 "Bats",
                                                 "Birds",
                                                 "BirdsFlight",
                                                 "Cabins",
                                                 "CakeSlice",
                                                 "CandyCorn",
                                                 "CelticKnotwork",
                                                 "CertificateBanner",
                                                 "ChainLink",
                                                 "ChampagneBottle",
                                                 "CheckedBarBlack",
                                                 "CheckedBarColor",
                                                 "Checkered",
                                                 "ChristmasTree",
                                                 "CirclesLines",
                                                 "CirclesRectangles",
                                                 "ClassicalWave",
                                                 "Clocks",
                                                 "Compass",
                                                 "Confetti",
                                                 "ConfettiGrays",
                                                 "ConfettiOutline",
                                                 "ConfettiStreamers",
                                                 "ConfettiWhite",
                                                 "CornerTriangles",
                                                 "CouponCutoutDashes",
                                                 "CouponCutoutDots",
                                                 "CrazyMaze",
                                                 "CreaturesButterfly",
                                                 "CreaturesFish",
                                                 "CreaturesInsects",
                                                 "CreaturesLadyBug",
                                                 "CrossStitch",
                                                 "Cup",
                                                 "DecoArch",
                                                 "DecoArchColor",
                                                 "DecoBlocks",
                                                 "DiamondsGray",
                                                 "DoubleD",
                                                 "DoubleDiamonds",
                                                 "Earth1",
                                                 "Earth2",
                                                 "EclipsingSquares1",
                                                 "EclipsingSquares2",
                                                 "EggsBlack",
                                                 "Fans",
                                                 "Film",
                                                 "Firecrackers",
                                                 "FlowersBlockPrint",
                                                 "FlowersDaisies",
                                                 "FlowersModern1",
                                                 "FlowersModern2",
                                                 "FlowersPansy",
                                                 "FlowersRedRose",
                                                 "FlowersRoses",
                                                 "FlowersTeacup",
                                                 "FlowersTiny",
                                                 "Gems",
                                                 "GingerbreadMan",
                                                 "Gradient",
                                                 "Handmade1",
                                                 "Handmade2",
                                                 "HeartBalloon",
                                                 "HeartGray",
                                                 "Hearts",
                                                 "HeebieJeebies",
                                                 "Holly",
                                                 "HouseFunky",
                                                 "Hypnotic",
                                                 "IceCreamCones",
                                                 "LightBulb",
                                                 "Lightning1",
                                                 "Lightning2",
                                                 "MapleLeaf",
                                                 "MapleMuffins",
                                                 "MapPins",
                                                 "Marquee",
                                                 "MarqueeToothed",
                                                 "Moons",
                                                 "Mosaic",
                                                 "MusicNotes",
                                                 "Northwest",
                                                 "Ovals",
                                                 "Packages",
                                                 "PalmsBlack",
                                                 "PalmsColor",
                                                 "PaperClips",
                                                 "Papyrus",
                                                 "PartyFavor",
                                                 "PartyGlass",
                                                 "Pencils",
                                                 "People",
                                                 "PeopleHats",
                                                 "PeopleWaving",
                                                 "Poinsettias",
                                                 "PostageStamp",
                                                 "Pumpkin1",
                                                 "PushPinNote1",
                                                 "PushPinNote2",
                                                 "Pyramids",
                                                 "PyramidsAbove",
                                                 "Quadrants",
                                                 "Rings",
                                                 "Safari",
                                                 "Sawtooth",
                                                 "SawtoothGray",
                                                 "ScaredCat",
                                                 "Seattle",
                                                 "ShadowedSquares",
                                                 "SharksTeeth",
                                                 "ShorebirdTracks",
                                                 "Skyrocket",
                                                 "SnowflakeFancy",
                                                 "Snowflakes",
                                                 "Sombrero",
                                                 "Southwest",
                                                 "Stars",
                                                 "Stars3d",
                                                 "StarsBlack",
                                                 "StarsShadowed",
                                                 "StarsTop",
                                                 "Sun",
                                                 "Swirligig",
                                                 "TornPaper",
                                                 "TornPaperBlack",
                                                 "Trees",
                                                 "TriangleParty",
                                                 "Triangles",
                                                 "Tribal1",
                                                 "Tribal2",
                                                 "Tribal3",
                                                 "Tribal4",
                                                 "Tribal5",
                                                 "Tribal6",
                                                 "TwistedLines1",
                                                 "TwistedLines2",
                                                 "Vine",
                                                 "Waveline",
                                                 "WeavingAngles",
                                                 "WeavingBraid",
                                                 "WeavingRibbon",
                                                 "WeavingStrips",
                                                 "WhiteFlowers",
                                                 "Woodwork",
                                                 "XIllusions",
                                                 "ZanyTriangles",
                                                 "ZigZag",
                                                 "ZigZagStitch",
                                                 "Disabled"})
                    .WriterDefault(BorderLineStyle::None)
                    .Sealed());
  return table;
}

// Keyed by character instead of by an enumeration ordinal. The hyphen row is keyed by the control
// character U+001F, not by the ordinary '-', so the model has to hold that character for the row
// to match. The two dashes get derived WordML texts, "em-dash" and "en-dash".
const MLCharacterTable& ChapterSeparatorTable() {
  static const MLCharacterTable table({{u':', WordProcessingMLValue(u"colon")},
                                       {u'\u2014', WordProcessingMLValue(u"emDash")},
                                       {u'\u2013', WordProcessingMLValue(u"enDash")},
                                       {u'\u001F', WordProcessingMLValue(u"hyphen")},
                                       {u'.', WordProcessingMLValue(u"period")}});
  return table;
}

const MLDictionary<ConditionalTableStyleFormattingType>& ConditionalTableStyleTypeTable() {
  using C = ConditionalTableStyleFormattingType;
  // Both forms are the same in every row.
  static const MLDictionary<C> table = [] {
    // The position is the ordinal, so swCell is 0 and wholeTable is 12. The order must follow the
    // enumeration, because the loop below casts the index straight to it.
    const char16_t* const names[] = {
        u"swCell",    u"seCell",  u"nwCell",   u"neCell",  u"band2Horz", u"band1Horz", u"band2Vert",
        u"band1Vert", u"lastCol", u"firstCol", u"lastRow", u"firstRow",  u"wholeTable"};
    // The table size, the loop limit and the length of the name list must stay equal at 13. A
    // larger loop limit would read past the array, and a smaller one would leave styles without a
    // row.
    MLDictionary<C> result(13);
    // Both texts are given because the constructor with one text would turn "swCell" into
    // "sw-cell".
    for (int32_t i = 0; i < 13; ++i)
      result.Add(static_cast<C>(i), WordProcessingMLValue(names[i], names[i]));
    // The calls return a reference to the local table, so without std::move the return would copy
    // it.
    return std::move(result.WriterDefault(C::WholeTable).Sealed());
  }();
  return table;
}

// Has the same enumeration as DrawingRelativeFromHorizontalTable but the spelling used in VML
// style texts: LeftMargin is "left-margin-area" here and "leftMargin" there. InsideMargin and
// OutsideMargin use "inner" and "outer", so the texts cannot be derived from the names.
const MLDictionary<DrawingObjectRelativeFromHorizontal>& VmlRelativeFromHorizontalTable() {
  using H = DrawingObjectRelativeFromHorizontal;
  static const MLDictionary<H> table =
      std::move(MLDictionary<H>(6)
                    .AddValue(H::Margin, u"margin")
                    .AddValue(H::Page, u"page")
                    .AddValue(H::LeftMargin, u"left-margin-area")
                    .AddValue(H::RightMargin, u"right-margin-area")
                    .AddValue(H::InsideMargin, u"inner-margin-area")
                    .AddValue(H::OutsideMargin, u"outer-margin-area")
                    .WriterDefault(H::Margin)
                    .Sealed());
  return table;
}

// The vertical partner of the table above, with top and bottom in place of left and right. The
// texts contain no capitals, so deriving a WordML form would leave them unchanged.
const MLDictionary<DrawingObjectRelativeFromVertical>& VmlRelativeFromVerticalTable() {
  using V = DrawingObjectRelativeFromVertical;
  static const MLDictionary<V> table =
      std::move(MLDictionary<V>(6)
                    .AddValue(V::Margin, u"margin")
                    .AddValue(V::Page, u"page")
                    .AddValue(V::TopMargin, u"top-margin-area")
                    .AddValue(V::BottomMargin, u"bottom-margin-area")
                    .AddValue(V::InsideMargin, u"inner-margin-area")
                    .AddValue(V::OutsideMargin, u"outer-margin-area")
                    .WriterDefault(V::Margin)
                    .Sealed());
  return table;
}

// Serves the shape position enumeration, which has Column and Character besides the margins; these
// are written as "text" and "char". ShapeRelativeHorizontalPositionTable covers the same values
// with different texts, so the two must not be mixed up when reading.
const MLDictionary<RichTextShapeRelativeHorizontalPosition>& VmlHorizontalPositionTypeTable() {
  using P = RichTextShapeRelativeHorizontalPosition;
  // Gives one text as both forms, so each row has agreeing forms and KeyByString finds it
  // directly.
  auto row = [](const char16_t* text) { return WordProcessingMLValue(text, text); };
  static const MLDictionary<P> table =
      std::move(MLDictionary<P>(8)
                    .Add(P::Column, row(u"text"))
                    .Add(P::Margin, row(u"margin"))
                    .Add(P::Page, row(u"page"))
                    .Add(P::Character, row(u"char"))
                    .Add(P::LeftMargin, row(u"left-margin-area"))
                    .Add(P::RightMargin, row(u"right-margin-area"))
                    .Add(P::InsideMargin, row(u"inner-margin-area"))
                    .Add(P::OutsideMargin, row(u"outer-margin-area"))
                    .Sealed());
  return table;
}

// Here "text" means Paragraph, while in the horizontal table the same word means Column. The word
// alone is therefore ambiguous, and the caller must know which axis it is reading.
const MLDictionary<RichTextShapeRelativeVerticalPosition>& VmlVerticalPositionTypeTable() {
  using P = RichTextShapeRelativeVerticalPosition;
  // As in the horizontal table, the same text serves both dialects and no conversion takes place.
  auto row = [](const char16_t* text) { return WordProcessingMLValue(text, text); };
  static const MLDictionary<P> table =
      std::move(MLDictionary<P>(8)
                    .Add(P::Margin, row(u"margin"))
                    .Add(P::Page, row(u"page"))
                    .Add(P::Line, row(u"line"))
                    .Add(P::Paragraph, row(u"text"))
                    .Add(P::TopMargin, row(u"top-margin-area"))
                    .Add(P::BottomMargin, row(u"bottom-margin-area"))
                    .Add(P::InsideMargin, row(u"inner-margin-area"))
                    .Add(P::OutsideMargin, row(u"outer-margin-area"))
                    .Sealed());
  return table;
}

// Six ordinals but five rows: the remaining value has no keyword. No writer default is set either,
// so WriterValueAt would answer for it with the row of the lowest ordinal. A writer that must
// leave the value out has to test for it first.
const MLDictionary<RichTextShapeHorizontalAlignment>& ShapeHorizontalAlignmentTable() {
  using A = RichTextShapeHorizontalAlignment;
  static const MLDictionary<A> table = std::move(MLDictionary<A>(6)
                                                     .AddValue(A::Left, u"left")
                                                     .AddValue(A::Center, u"center")
                                                     .AddValue(A::Right, u"right")
                                                     .AddValue(A::Inside, u"inside")
                                                     .AddValue(A::Outside, u"outside")
                                                     .Sealed());
  return table;
}

// The Open XML side tells the four margin areas apart, but on the WordML side each of them is
// "page". Writing WordML therefore loses the distinction, and it cannot be recovered on reading.
const MLDictionary<RichTextShapeRelativeHorizontalPosition>&
ShapeRelativeHorizontalPositionTable() {
  using P = RichTextShapeRelativeHorizontalPosition;
  // KeyByString returns Page for "page", because that is the row whose two forms agree.
  // KeyByWordML looks at five rows with this text and takes the lowest ordinal. Column pairs
  // "column" with "text", and Character pairs "character" with "char".
  static const MLDictionary<P> table =
      std::move(MLDictionary<P>(8)
                    .AddValue(P::Page, u"page")
                    .Add(P::Character, WordProcessingMLValue(u"character", u"char"))
                    .Add(P::Column, WordProcessingMLValue(u"column", u"text"))
                    .AddValue(P::Margin, u"margin")
                    .Add(P::LeftMargin, WordProcessingMLValue(u"leftMargin", u"page"))
                    .Add(P::RightMargin, WordProcessingMLValue(u"rightMargin", u"page"))
                    .Add(P::InsideMargin, WordProcessingMLValue(u"insideMargin", u"page"))
                    .Add(P::OutsideMargin, WordProcessingMLValue(u"outsideMargin", u"page"))
                    .Sealed());
  return table;
}

// The spelling for DrawingML anchors, where the margin areas are camel case words and not the
// hyphenated ones of the VML table. Both tables share one enumeration, so a value read through one
// can be written through the other.
const MLDictionary<DrawingObjectRelativeFromHorizontal>& DrawingRelativeFromHorizontalTable() {
  using H = DrawingObjectRelativeFromHorizontal;
  static const MLDictionary<H> table = std::move(MLDictionary<H>(6)
                                                     .AddValue(H::Margin, u"margin")
                                                     .AddValue(H::Page, u"page")
                                                     .AddValue(H::LeftMargin, u"leftMargin")
                                                     .AddValue(H::RightMargin, u"rightMargin")
                                                     .AddValue(H::InsideMargin, u"insideMargin")
                                                     .AddValue(H::OutsideMargin, u"outsideMargin")
                                                     .Sealed());
  return table;
}

// The vertical partner, sharing its enumeration with VmlRelativeFromVerticalTable in the same way.
// Each of the six ordinals has a row, so WriterValueAt finds each listed value without a fallback.
const MLDictionary<DrawingObjectRelativeFromVertical>& DrawingRelativeFromVerticalTable() {
  using V = DrawingObjectRelativeFromVertical;
  static const MLDictionary<V> table = std::move(MLDictionary<V>(6)
                                                     .AddValue(V::Margin, u"margin")
                                                     .AddValue(V::Page, u"page")
                                                     .AddValue(V::TopMargin, u"topMargin")
                                                     .AddValue(V::BottomMargin, u"bottomMargin")
                                                     .AddValue(V::InsideMargin, u"insideMargin")
                                                     .AddValue(V::OutsideMargin, u"outsideMargin")
                                                     .Sealed());
  return table;
}

// For Both the two forms differ, and "both-sides" is what the conversion of "bothSides" would give
// as well. KeyByString accepts either: neither text has a row with agreeing forms, so one is found
// as Open XML and the other as WordML.
const MLDictionary<DrawingObjectTextWrapSide>& TextWrapSideTable() {
  using S = DrawingObjectTextWrapSide;
  static const MLDictionary<S> table =
      std::move(MLDictionary<S>(4)
                    .Add(S::Both, WordProcessingMLValue(u"bothSides", u"both-sides"))
                    .AddValue(S::Left, u"left")
                    .AddValue(S::Right, u"right")
                    .AddValue(S::Largest, u"largest")
                    .Sealed());
  return table;
}

// The Open XML words carry the prefix "wrap" and the WordML words do not. Conversion would give
// "wrap-square" where "square" is needed, so both are spelled out; "topAndBottom" also keeps its
// capitals in the WordML form.
const MLDictionary<DrawingObjectTextWrapType>& TextWrapTypeTable() {
  using W = DrawingObjectTextWrapType;
  // Five of the six ordinals have a row. The remaining value has no text, and without a writer
  // default WriterValueAt would pick the lowest row for it. Note that None has the texts
  // "wrapNone" and "none" and is a real wrap type here, not the absence of one.
  static const MLDictionary<W> table = std::move(
      MLDictionary<W>(6)
          .Add(W::None, WordProcessingMLValue(u"wrapNone", u"none"))
          .Add(W::TopAndBottom, WordProcessingMLValue(u"wrapTopAndBottom", u"topAndBottom"))
          .Add(W::Tight, WordProcessingMLValue(u"wrapTight", u"tight"))
          .Add(W::Through, WordProcessingMLValue(u"wrapThrough", u"through"))
          .Add(W::Square, WordProcessingMLValue(u"wrapSquare", u"square"))
          .Sealed());
  return table;
}

// Built like the horizontal table, with Top and Bottom in place of Left and Right. It also has one
// ordinal more than it has rows, so the value without a keyword needs a test by the caller before
// writing.
const MLDictionary<RichTextShapeVerticalAlignment>& ShapeVerticalAlignmentTable() {
  using A = RichTextShapeVerticalAlignment;
  static const MLDictionary<A> table = std::move(MLDictionary<A>(6)
                                                     .AddValue(A::Top, u"top")
                                                     .AddValue(A::Center, u"center")
                                                     .AddValue(A::Bottom, u"bottom")
                                                     .AddValue(A::Inside, u"inside")
                                                     .AddValue(A::Outside, u"outside")
                                                     .Sealed());
  return table;
}

// As on the horizontal axis, the four margin areas collapse to "page" in WordML, so they cannot be
// told apart again from that form.
const MLDictionary<RichTextShapeRelativeVerticalPosition>& ShapeRelativeVerticalPositionTable() {
  using P = RichTextShapeRelativeVerticalPosition;
  // The Page row pairs "page" with "margin", while Margin uses "margin" for both. KeyByString
  // answers "margin" with Margin, whose forms agree, and "page" with Page, which is the row
  // holding it as Open XML text. Paragraph is "paragraph" in one form and "text" in the other.
  static const MLDictionary<P> table =
      std::move(MLDictionary<P>(8)
                    .Add(P::Page, WordProcessingMLValue(u"page", u"margin"))
                    .AddValue(P::Line, u"line")
                    .Add(P::Paragraph, WordProcessingMLValue(u"paragraph", u"text"))
                    .AddValue(P::Margin, u"margin")
                    .Add(P::TopMargin, WordProcessingMLValue(u"topMargin", u"page"))
                    .Add(P::BottomMargin, WordProcessingMLValue(u"bottomMargin", u"page"))
                    .Add(P::InsideMargin, WordProcessingMLValue(u"insideMargin", u"page"))
                    .Add(P::OutsideMargin, WordProcessingMLValue(u"outsideMargin", u"page"))
                    .Sealed());
  return table;
}

// The keywords put the place first, as in "pageBottom" for BottomOfPage and "sectEnd" for
// EndOfSection, so they are listed by hand and not built from the names. A value without a row is
// written as "pageBottom".
const MLDictionary<FootNotePosition>& FootNotePositionTable() {
  using P = FootNotePosition;
  static const MLDictionary<P> table = std::move(MLDictionary<P>(4)
                                                     .AddValue(P::BottomOfPage, u"pageBottom")
                                                     .AddValue(P::BelowText, u"beneathText")
                                                     .AddValue(P::EndOfDocument, u"docEnd")
                                                     .AddValue(P::EndOfSection, u"sectEnd")
                                                     .WriterDefault(P::BottomOfPage)
                                                     .Sealed());
  return table;
}

// Minimum is written "atLeast", the same word that LineSpacingTable uses for AtLeast. Auto is the
// writer default, so an unexpected value leaves the height free and does not fix it.
const MLDictionary<HeightUnitType>& HeightUnitTypeTable() {
  using H = HeightUnitType;
  static const MLDictionary<H> table = std::move(MLDictionary<H>(3)
                                                     .AddValue(H::Minimum, u"atLeast")
                                                     .AddValue(H::Auto, u"auto")
                                                     .AddValue(H::Exact, u"exact")
                                                     .WriterDefault(H::Auto)
                                                     .Sealed());
  return table;
}

// One of the six ordinals has no row, and the writer default turns that value into "left". A
// writer that wants to omit the attribute for it has to check before asking for the text.
const MLDictionary<HorizontalAlignMode>& HorizontalAlignModeTable() {
  using H = HorizontalAlignMode;
  static const MLDictionary<H> table = std::move(MLDictionary<H>(6)
                                                     .AddValue(H::Center, u"center")
                                                     .AddValue(H::Inside, u"inside")
                                                     .AddValue(H::Left, u"left")
                                                     .AddValue(H::Outside, u"outside")
                                                     .AddValue(H::Right, u"right")
                                                     .WriterDefault(H::Left)
                                                     .Sealed());
  return table;
}

// The writer default is NewPage, so a value without a row restarts the count on each page.
const MLDictionary<RichTextLineNumberingRestart>& LineNumberingRestartTable() {
  using R = RichTextLineNumberingRestart;
  static const MLDictionary<R> table = std::move(MLDictionary<R>(3)
                                                     .AddValue(R::NewPage, u"newPage")
                                                     .AddValue(R::NewSection, u"newSection")
                                                     .AddValue(R::Continuous, u"continuous")
                                                     .WriterDefault(R::NewPage)
                                                     .Sealed());
  return table;
}

// The three ordinals all have rows. The default "left" matters just for a number outside the
// enumeration, such as one cast from unchecked input.
const MLDictionary<ListNumberAlignment>& ListNumberAlignmentTable() {
  using A = ListNumberAlignment;
  static const MLDictionary<A> table = std::move(MLDictionary<A>(3)
                                                     .AddValue(A::Left, u"left")
                                                     .AddValue(A::Center, u"center")
                                                     .AddValue(A::Right, u"right")
                                                     .WriterDefault(A::Left)
                                                     .Sealed());
  return table;
}

// The key is the character placed after the list number, and the null character stands for no
// character at all. It is an ordinary key here, so a lookup has to pass a character and not a text
// that might end at the null.
const MLCharacterTable& LevelSuffixTable() {
  static const MLCharacterTable table({{u'\0', WordProcessingMLValue(u"nothing")},
                                       {u' ', WordProcessingMLValue(u"space")},
                                       {u'\t', WordProcessingMLValue(u"tab")}});
  return table;
}

// Three ordinals but two rows: the state without a keyword would be written as "restart" through
// the default. A writer must therefore leave out cells that are not merged before it asks for a
// text, or each of them would start a merge.
const MLDictionary<MergingState>& MergingStateTable() {
  using M = MergingState;
  static const MLDictionary<M> table = std::move(MLDictionary<M>(3)
                                                     .AddValue(M::Continue, u"continue")
                                                     .AddValue(M::Restart, u"restart")
                                                     .WriterDefault(M::Restart)
                                                     .Sealed());
  return table;
}

// Simple and Bullet share their texts, so the file does not say which of the two was meant.
// Reading has to settle it from other data or accept the choice made by the lookup.
const MLDictionary<RichTextNumberingType>& NumberingTypeTable() {
  using N = RichTextNumberingType;
  // For "hybridMultilevel" KeyByOpenXml returns the lower ordinal of Simple and Bullet, and
  // KeyByString the higher one. The WordML forms start with a capital, which the conversion could
  // not produce, so both texts are given.
  static const MLDictionary<N> table =
      std::move(MLDictionary<N>(3)
                    .Add(N::MultiLevel, WordProcessingMLValue(u"multilevel", u"Multilevel"))
                    .Add(N::Simple, WordProcessingMLValue(u"hybridMultilevel", u"HybridMultilevel"))
                    .Add(N::Bullet, WordProcessingMLValue(u"hybridMultilevel", u"HybridMultilevel"))
                    .WriterDefault(N::Bullet)
                    .Sealed());
  return table;
}

// Most texts follow from the names, and six exceptions cover the rest. The list must follow the
// enumeration order, since the position is the key.
const MLDictionary<RichTextNumberingFormat>& NumberingFormatTable() {
  using F = RichTextNumberingFormat;
  // Without its exception AIUEOHiragana would come out as "aIUEOHiragana", because just the first
  // letter is lowered. The others replace a word that the format spells differently, such as
  // "hindiCounting" for HindiDescriptive. Exceptions are tied to a key and not to a position, so
  // they stay right when names are inserted. Decimal, at ordinal 0, is the writer default.
  static const MLDictionary<F> table =
      std::move(wmv::FromNames<F>({"Decimal",
                                   "AIUEOHiragana",
                                   "AIUEOFullWidthHiragana",
                                   "ArabicAbjad",
                                   "ArabicAlpha",
                                   "Bullet",
                                   "CardinalText",
                                   "Chicago",
                                   "ChineseCounting",
                                   "ChineseCountingThousand",
                                   "ChineseLegalSimplified",
                                   "Chosung",
                                   "DecimalEnclosedCircle",
                                   "DecimalEnclosedCircleChinese",
                                   "DecimalEnclosedFullstop",
                                   "DecimalEnclosedParentheses",
                                   "DecimalFullWidth",
                                   "DecimalFullWidth2",
                                   "DecimalHalfWidth",
                                   "DecimalZero",
                                   "Ganada",
                                   "Hebrew1",
                                   "Hebrew2",
                                   "Hex",
                                   "HindiConsonants",
                                   "HindiDescriptive",
                                   "HindiNumbers",
                                   "HindiVowels",
                                   "IdeographDigital",
                                   "IdeographEnclosedCircle",
                                   "IdeographLegalTraditional",
                                   "IdeographTraditional",
                                   "IdeographZodiac",
                                   "IdeographZodiacTraditional",
                                   "Iroha",
                                   "IrohaFullWidth",
                                   "JapaneseCounting",
                                   "JapaneseDigitalTenThousand",
                                   "JapaneseLegal",
                                   "KoreanCounting",
                                   "KoreanDigital",
                                   "KoreanDigital2",
                                   "KoreanLegal",
                                   "LowerLetter",
                                   "LowerRoman",
                                   "None",
                                   "NumberInDash",
                                   "Ordinal",
                                   "OrdinalText",
                                   "RussianLower",
                                   "RussianUpper",
                                   "TaiwaneseCounting",
                                   "TaiwaneseCountingThousand",
                                   "TaiwaneseDigital",
                                   "ThaiDescriptive",
                                   "ThaiLetters",
                                   "ThaiNumbers",
                                   "UpperLetter",
                                   "UpperRoman",
                                   "VietnameseDescriptive"},
                                  {{F::AIUEOHiragana, u"aiueo"},
                                   {F::AIUEOFullWidthHiragana, u"aiueoFullWidth"},
                                   {F::DecimalEnclosedParentheses, u"decimalEnclosedParen"},
                                   {F::HindiDescriptive, u"hindiCounting"},
                                   {F::ThaiDescriptive, u"thaiCounting"},
                                   {F::VietnameseDescriptive, u"vietnameseCounting"}})
                    .WriterDefault(F::Decimal)
                    .Sealed());
  return table;
}

// Justify is written "both", meaning both edges, and not by its name. A value outside the four
// falls back to "left".
const MLDictionary<RichTextParagraphAlignment>& ParagraphAlignmentTable() {
  using A = RichTextParagraphAlignment;
  static const MLDictionary<A> table = std::move(MLDictionary<A>(4)
                                                     .AddValue(A::Left, u"left")
                                                     .AddValue(A::Right, u"right")
                                                     .AddValue(A::Center, u"center")
                                                     .AddValue(A::Justify, u"both")
                                                     .WriterDefault(A::Left)
                                                     .Sealed());
  return table;
}

// Four kinds of spacing share the keyword "auto", so the keyword alone cannot tell single from
// double spacing; that needs the spacing amount stored beside it. "exact" and "atLeast" each
// belong to one row.
const MLDictionary<RichTextParagraphLineSpacing>& LineSpacingTable() {
  using L = RichTextParagraphLineSpacing;
  // For "auto" both KeyByString and KeyByOpenXml return the lowest ordinal of the four rows, and
  // LastKeyByOpenXml the highest. A reader should treat either answer as a group and then look at
  // the amount.
  static const MLDictionary<L> table = std::move(MLDictionary<L>(6)
                                                     .AddValue(L::Single, u"auto")
                                                     .AddValue(L::Sesquialteral, u"auto")
                                                     .AddValue(L::Double, u"auto")
                                                     .AddValue(L::Multiple, u"auto")
                                                     .AddValue(L::Exactly, u"exact")
                                                     .AddValue(L::AtLeast, u"atLeast")
                                                     .WriterDefault(L::Single)
                                                     .Sealed());
  return table;
}

namespace wordprocessingml_values {

// Packs an opaque colour with alpha in the top byte, so Rgb(0, 128, 128) is 0xFF008080. The
// components are not masked: each must be 0 to 255, or it would spill into the channel above it.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace wordprocessingml_values

// Keyed by the full colour value, so a colour matches a row just when it is exactly equal, alpha
// included. Absence and black differ in alpha alone: 0 is "none" and 0xFF000000 is "black".
const MLColorTable& HighlightColorTable() {
  using wmv::Rgb;
  // These are the highlighter's own colours, not the CSS ones of the same name: "green" is (0,
  // 255, 0) here, while CSS gives (0, 128, 0), which is "darkGreen" in this table.
  // LookupPresetColor must therefore not be used for highlight names. The dark names get
  // hyphenated WordML forms such as "dark-blue".
  static const MLColorTable table({{0u, WordProcessingMLValue(u"none")},
                                   {0xFF000000u, WordProcessingMLValue(u"black")},
                                   {Rgb(0, 0, 255), WordProcessingMLValue(u"blue")},
                                   {Rgb(0, 255, 255), WordProcessingMLValue(u"cyan")},
                                   {Rgb(0, 0, 128), WordProcessingMLValue(u"darkBlue")},
                                   {Rgb(0, 128, 128), WordProcessingMLValue(u"darkCyan")},
                                   {Rgb(128, 128, 128), WordProcessingMLValue(u"darkGray")},
                                   {Rgb(0, 128, 0), WordProcessingMLValue(u"darkGreen")},
                                   {Rgb(128, 0, 128), WordProcessingMLValue(u"darkMagenta")},
                                   {Rgb(128, 0, 0), WordProcessingMLValue(u"darkRed")},
                                   {Rgb(128, 128, 0), WordProcessingMLValue(u"darkYellow")},
                                   {Rgb(0, 255, 0), WordProcessingMLValue(u"green")},
                                   {Rgb(192, 192, 192), WordProcessingMLValue(u"lightGray")},
                                   {Rgb(255, 0, 255), WordProcessingMLValue(u"magenta")},
                                   {Rgb(255, 0, 0), WordProcessingMLValue(u"red")},
                                   {Rgb(255, 255, 255), WordProcessingMLValue(u"white")},
                                   {Rgb(255, 255, 0), WordProcessingMLValue(u"yellow")}});
  return table;
}

// Each pair holds the group name used in the model and then the attribute text used in the file.
// It is a plain list because there are six entries, and a search walks it in order.
const std::vector<std::pair<core::String, core::String>>& RangePermissionGroupTable() {
  // "Current User" pairs with "current", so the attribute cannot be had by simply lowering the
  // name.
  static const std::vector<std::pair<core::String, core::String>> table = {
      {u"Everyone", u"everyone"},         {u"Current User", u"current"},
      {u"Editors", u"editors"},           {u"Owners", u"owners"},
      {u"Contributors", u"contributors"}, {u"Administrators", u"administrators"}};
  return table;
}

// Compares the attribute side exactly, case included. A text that is not listed comes back
// unchanged, so a group with a name of its own survives reading. For the same reason a model name
// such as "Everyone" passes through untouched.
core::String RangePermissionGroupFromText(const core::String& text) {
  for (const auto& [name, attribute] : RangePermissionGroupTable())
    if (attribute == text) return name;
  return text;
}

// On success the colour is opaque. When the name is unknown the function returns false and leaves
// the caller's colour as it was, so a default can be set beforehand.
bool LookupPresetColor(core::StringView name, uint32_t& color) {
  // The preset names abbreviate the X11 colour names ("dk", "lt", "med"), whose values they
  // share; the table is the full names looked up once.
  static const std::unordered_map<core::String, uint32_t> table = [] {
    // The short names are the keys, exactly as spelled here. A full name such as "darkBlue" is not
    // a key and will not be found.
    static const char* const kNames[] = {"aliceBlue",      "antiqueWhite",
                                         "aqua",           "aquamarine",
                                         "azure",          "beige",
                                         "bisque",         "black",
                                         "blanchedAlmond", "blue",
                                         "blueViolet",     "brown",
                                         "burlyWood",      "cadetBlue",
                                         "chartreuse",     "chocolate",
                                         "coral",          "cornflowerBlue",
                                         "cornsilk",       "crimson",
                                         "cyan",           "deepPink",
                                         "deepSkyBlue",    "dimGray",
                                         "dkBlue",         "dkCyan",
                                         "dkGoldenrod",    "dkGray",
                                         "dkGreen",        "dkKhaki",
                                         "dkMagenta",      "dkOliveGreen",
                                         "dkOrange",       "dkOrchid",
                                         "dkRed",          "dkSalmon",
                                         "dkSeaGreen",     "dkSlateBlue",
                                         "dkSlateGray",    "dkTurquoise",
                                         "dkViolet",       "dodgerBlue",
                                         "firebrick",      "floralWhite",
                                         "forestGreen",    "fuchsia",
                                         "gainsboro",      "ghostWhite",
                                         "gold",           "goldenrod",
                                         "gray",           "green",
                                         "greenYellow",    "honeydew",
                                         "hotPink",        "indianRed",
                                         "indigo",         "ivory",
                                         "khaki",          "lavender",
                                         "lavenderBlush",  "lawnGreen",
                                         "lemonChiffon",   "lime",
                                         "limeGreen",      "linen",
                                         "ltBlue",         "ltCoral",
                                         "ltCyan",         "ltGoldenrodYellow",
                                         "ltGray",         "ltGreen",
                                         "ltPink",         "ltSalmon",
                                         "ltSeaGreen",     "ltSkyBlue",
                                         "ltSlateGray",    "ltSteelBlue",
                                         "ltYellow",       "magenta",
                                         "maroon",         "medAquamarine",
                                         "medBlue",        "medOrchid",
                                         "medPurple",      "medSeaGreen",
                                         "medSlateBlue",   "medSpringGreen",
                                         "medTurquoise",   "medVioletRed",
                                         "midnightBlue",   "mintCream",
                                         "mistyRose",      "moccasin",
                                         "navajoWhite",    "navy",
                                         "oldLace",        "olive",
                                         "oliveDrab",      "orange",
                                         "orangeRed",      "orchid",
                                         "paleGoldenrod",  "paleGreen",
                                         "paleTurquoise",  "paleVioletRed",
                                         "papayaWhip",     "peachPuff",
                                         "peru",           "pink",
                                         "plum",           "powderBlue",
                                         "purple",         "red",
                                         "rosyBrown",      "royalBlue",
                                         "saddleBrown",    "salmon",
                                         "sandyBrown",     "seaGreen",
                                         "seaShell",       "sienna",
                                         "silver",         "skyBlue",
                                         "slateBlue",      "slateGray",
                                         "snow",           "springGreen",
                                         "steelBlue",      "tan",
                                         "teal",           "thistle",
                                         "tomato",         "turquoise",
                                         "violet",         "wheat",
                                         "white",          "whiteSmoke",
                                         "yellow",         "yellowGreen"};
    std::unordered_map<core::String, uint32_t> result;
    for (const char* name : kNames) {
      // Expanded in a copy, because the short name is still needed as the key and for the error
      // message.
      std::string full = name;
      // A result of 0 from rfind with position 0 means that the name starts with the prefix.
      // "dkBlue" becomes "darkBlue", and "medOrchid" becomes "mediumOrchid". An expanded name
      // cannot match a later prefix: "dark" and "light" start neither with "lt" nor with "med",
      // and "med" is the last one tried. Names such as "dodgerBlue" pass through unchanged.
      for (const auto& [shortForm, longForm] :
           {std::pair<const char*, const char*>{"dk", "dark"}, {"lt", "light"}, {"med", "medium"}})
        if (full.rfind(shortForm, 0) == 0)
          full = longForm + full.substr(std::string(shortForm).size());
      uint32_t argb = 0;
      // The name is passed in mixed case, so the CSS lookup has to ignore case. A name it does not
      // know throws while the table is being built, which makes a misspelt entry fail at the first
      // call for whatever colour and not just when that entry is wanted. The static stays
      // uninitialised then, and the next call tries again.
      if (!core::LookupCssColor(core::U16(full), argb))
        throw core::Exception(u"Unknown preset colour " + core::U16(name));
      // The alpha bits are set here, so the stored value is opaque whatever alpha the CSS lookup
      // reports.
      result.emplace(core::U16(name), argb | 0xFF000000u);
    }
    return result;
  }();
  // The map is keyed by an owning string, so the view is copied for the search. The comparison is
  // exact: "red" is found and "Red" is not.
  auto it = table.find(core::String(name));
  if (it == table.end()) return false;
  color = it->second;
  return true;
}

// The keys are the control characters that stand for breaks in the text: vertical tab for a line
// break, form feed for a page break and U+000E for a column break. The first one has
// "text-wrapping" as its WordML form.
const MLCharacterTable& BreakTypeTable() {
  static const MLCharacterTable table({{u'\u000B', WordProcessingMLValue(u"textWrapping")},
                                       {u'\u000C', WordProcessingMLValue(u"page")},
                                       {u'\u000E', WordProcessingMLValue(u"column")}});
  return table;
}

// Column is written "nextColumn", in line with "nextPage"; the other texts follow the names.
// NextPage is the default, so an unexpected value still separates the sections.
const MLDictionary<RichTextSectionStartType>& SectionStartTypeTable() {
  using S = RichTextSectionStartType;
  static const MLDictionary<S> table = std::move(MLDictionary<S>(5)
                                                     .AddValue(S::NextPage, u"nextPage")
                                                     .AddValue(S::OddPage, u"oddPage")
                                                     .AddValue(S::EvenPage, u"evenPage")
                                                     .AddValue(S::Continuous, u"continuous")
                                                     .AddValue(S::Column, u"nextColumn")
                                                     .WriterDefault(S::NextPage)
                                                     .Sealed());
  return table;
}

// The texts follow from the names without exceptions, and digits stay in place, as in "pct12". The
// percentages are whole numbers in the names, so a pattern between two of them has no keyword of
// its own.
const MLDictionary<ShadingPattern>& ShadingPatternTable() {
  // Clear is ordinal 0 and also the writer default, while Nil is a separate row at ordinal 5. The
  // order is alphabetical apart from the percentages, which run by number, so a new pattern has to
  // go where the enumeration has it and not at the end.
  static const MLDictionary<ShadingPattern> table = std::move(
      wmv::FromNames<ShadingPattern>({"Clear",          "DiagCross",      "DiagStripe",
                                      "HorzCross",      "HorzStripe",     "Nil",
                                      "Pct5",           "Pct10",          "Pct12",
                                      "Pct15",          "Pct20",          "Pct25",
                                      "Pct30",          "Pct35",          "Pct37",
                                      "Pct40",          "Pct45",          "Pct50",
                                      "Pct55",          "Pct60",          "Pct62",
                                      "Pct65",          "Pct70",          "Pct75",
                                      "Pct80",          "Pct85",          "Pct87",
                                      "Pct90",          "Pct95",          "ReverseDiagStripe",
                                      "Solid",          "ThinDiagCross",  "ThinDiagStripe",
                                      "ThinHorzCross",  "ThinHorzStripe", "ThinReverseDiagStripe",
                                      "ThinVertStripe", "VertStripe"})
          .WriterDefault(ShadingPattern::Clear)
          .Sealed());
  return table;
}

// Left is the fallback for a value outside the four. "decimal" aligns on the decimal sign, and the
// other three match the words used for paragraphs.
const MLDictionary<RichTextTabAlignmentType>& TabAlignmentTable() {
  using A = RichTextTabAlignmentType;
  static const MLDictionary<A> table = std::move(MLDictionary<A>(4)
                                                     .AddValue(A::Left, u"left")
                                                     .AddValue(A::Center, u"center")
                                                     .AddValue(A::Right, u"right")
                                                     .AddValue(A::Decimal, u"decimal")
                                                     .WriterDefault(A::Left)
                                                     .Sealed());
  return table;
}

// EqualSign has no keyword of its own and shares "hyphen" with Hyphens. A leader of equal signs is
// therefore written as hyphens and does not come back on reading.
const MLDictionary<RichTextTabLeaderType>& TabLeaderTable() {
  using L = RichTextTabLeaderType;
  // For "hyphen" both KeyByString and KeyByOpenXml return the lower ordinal of the two rows.
  // ThickLine is "heavy" and Underline is "underscore", so the texts cannot be built from the
  // names.
  static const MLDictionary<L> table = std::move(MLDictionary<L>(7)
                                                     .AddValue(L::None, u"none")
                                                     .AddValue(L::Dots, u"dot")
                                                     .AddValue(L::MiddleDots, u"middleDot")
                                                     .AddValue(L::Hyphens, u"hyphen")
                                                     .AddValue(L::Underline, u"underscore")
                                                     .AddValue(L::ThickLine, u"heavy")
                                                     .AddValue(L::EqualSign, u"hyphen")
                                                     .WriterDefault(L::None)
                                                     .Sealed());
  return table;
}

// Autofit is one word with a single capital in the enumeration, and its text has none, so both
// forms are "autofit". It is also the default for a value outside the two.
const MLDictionary<RichTextTableLayoutType>& TableLayoutTable() {
  using L = RichTextTableLayoutType;
  static const MLDictionary<L> table = std::move(MLDictionary<L>(2)
                                                     .AddValue(L::Fixed, u"fixed")
                                                     .AddValue(L::Autofit, u"autofit")
                                                     .WriterDefault(L::Autofit)
                                                     .Sealed());
  return table;
}

// Reading and writing differ for one value: "both" is read as Both, but Both is written as
// "center". A table with this alignment comes back as Center after being saved and loaded.
const MLDictionary<RichTextTableRowAlignment>& TableRowAlignmentTable() {
  using A = RichTextTableRowAlignment;
  // The alias leaves the row of Both in place, and that row is what the reading index needs.
  // Removing the row would make "both" an unknown word, and removing the alias would write it out
  // as "both".
  static const MLDictionary<A> table = std::move(MLDictionary<A>(6)
                                                     .AddValue(A::Both, u"both")
                                                     .AddValue(A::Center, u"center")
                                                     .AddValue(A::Distribute, u"distribute")
                                                     .AddValue(A::Left, u"left")
                                                     .AddValue(A::NumTab, u"numTab")
                                                     .AddValue(A::Right, u"right")
                                                     .WriterDefault(A::Left)
                                                     .WriterAlias(A::Both, A::Center)
                                                     .Sealed());
  return table;
}

// Uses the same enumeration as VerticalAlignmentTable, but the words for text inside a shape: "t",
// "ctr" and "b" in Open XML, with "top", "middle" and "bottom" in WordML. Since the forms share no
// letters pattern, they are given in pairs. Both is "just" here and "both" in the other table.
const MLDictionary<VerticalAlignment>& TextAnchorTable() {
  using V = VerticalAlignment;
  static const MLDictionary<V> table =
      std::move(MLDictionary<V>(4)
                    .Add(V::Top, WordProcessingMLValue(u"t", u"top"))
                    .AddValue(V::Both, u"just")
                    .Add(V::Center, WordProcessingMLValue(u"ctr", u"middle"))
                    .Add(V::Bottom, WordProcessingMLValue(u"b", u"bottom"))
                    .Sealed());
  return table;
}

// The keywords name the line direction and the block direction by initials, with a final V for the
// rotated variants. The conversion splits at each capital, so "lrTb" corresponds to "lr-tb" and
// "tbRlV" to "tb-rl-v". The default is ordinary horizontal text.
const MLDictionary<TextDirection>& TextDirectionTable() {
  using D = TextDirection;
  static const MLDictionary<D> table =
      std::move(MLDictionary<D>(6)
                    .AddValue(D::LeftToRightTopToBottom, u"lrTb")
                    .AddValue(D::TopToBottomRightToLeft, u"tbRl")
                    .AddValue(D::TopToBottomLeftToRightRotated, u"tbLrV")
                    .AddValue(D::BottomToTopLeftToRight, u"btLr")
                    .AddValue(D::LeftToRightTopToBottomRotated, u"lrTbV")
                    .AddValue(D::TopToBottomRightToLeftRotated, u"tbRlV")
                    .WriterDefault(D::LeftToRightTopToBottom)
                    .Sealed());
  return table;
}

// The keywords are irregular and must be copied with care. DashDotted is "dotDash", but its thick
// variant is "dashDotHeavy", and Dashed is "dash" while ThickDashed is "dashedHeavy".
const MLDictionary<RichTextUnderlineType>& UnderlineTypeTable() {
  using U = RichTextUnderlineType;
  // Sized by the count of the enumeration and not by the 17 rows listed, so any value without a
  // row stays within range and has no text. Such a value is written as "single", which keeps an
  // underline, though a plainer one, where "none" would drop it.
  static const MLDictionary<U> table =
      std::move(MLDictionary<U>(kUnderlineTypeCount)
                    .AddValue(U::None, u"none")
                    .AddValue(U::Single, u"single")
                    .AddValue(U::Dotted, u"dotted")
                    .AddValue(U::Dashed, u"dash")
                    .AddValue(U::DashDotted, u"dotDash")
                    .AddValue(U::DashDotDotted, u"dotDotDash")
                    .AddValue(U::Double, u"double")
                    .AddValue(U::HeavyWave, u"wavyHeavy")
                    .AddValue(U::LongDashed, u"dashLong")
                    .AddValue(U::ThickSingle, u"thick")
                    .AddValue(U::ThickDotted, u"dottedHeavy")
                    .AddValue(U::ThickDashed, u"dashedHeavy")
                    .AddValue(U::ThickDashDotted, u"dashDotHeavy")
                    .AddValue(U::ThickDashDotDotted, u"dashDotDotHeavy")
                    .AddValue(U::ThickLongDashed, u"dashLongHeavy")
                    .AddValue(U::DoubleWave, u"wavyDouble")
                    .AddValue(U::Wave, u"wave")
                    .WriterDefault(U::Single)
                    .Sealed());
  return table;
}

// The keywords for vertical alignment as full words, where TextAnchorTable has the short ones for
// the same values. The word "both" stands for text spread over the full height. Unlike that table,
// this one names a writer default, Top.
const MLDictionary<VerticalAlignment>& VerticalAlignmentTable() {
  using V = VerticalAlignment;
  static const MLDictionary<V> table = std::move(MLDictionary<V>(4)
                                                     .AddValue(V::Top, u"top")
                                                     .AddValue(V::Both, u"both")
                                                     .AddValue(V::Center, u"center")
                                                     .AddValue(V::Bottom, u"bottom")
                                                     .WriterDefault(V::Top)
                                                     .Sealed());
  return table;
}

// Seven ordinals and six rows: the value without a keyword would be written as "bottom". A caller
// that wants no attribute for it has to test before writing.
const MLDictionary<VerticalAlignMode>& VerticalAlignModeTable() {
  using V = VerticalAlignMode;
  static const MLDictionary<V> table = std::move(MLDictionary<V>(7)
                                                     .AddValue(V::Bottom, u"bottom")
                                                     .AddValue(V::Center, u"center")
                                                     .AddValue(V::Inline, u"inline")
                                                     .AddValue(V::Inside, u"inside")
                                                     .AddValue(V::Outside, u"outside")
                                                     .AddValue(V::Top, u"top")
                                                     .WriterDefault(V::Bottom)
                                                     .Sealed());
  return table;
}

// Paragraph is the keyword "text", as Column is in HorizontalAnchorTypeTable. The defaults differ,
// though: this table falls back to "margin" and the horizontal one to "text".
const MLDictionary<VerticalAnchorTypes>& VerticalAnchorTypeTable() {
  using V = VerticalAnchorTypes;
  static const MLDictionary<V> table = std::move(MLDictionary<V>(3)
                                                     .AddValue(V::Margin, u"margin")
                                                     .AddValue(V::Page, u"page")
                                                     .AddValue(V::Paragraph, u"text")
                                                     .WriterDefault(V::Margin)
                                                     .Sealed());
  return table;
}

// The keyword decides how the number beside it is read, so the two must be written together. With
// "pct" the number counts fiftieths of a percent, so half the width is 2500 and not 50. A type
// without a row is written as "dxa", an absolute measure.
const MLDictionary<WidthUnitType>& WidthUnitTypeTable() {
  using W = WidthUnitType;
  static const MLDictionary<W> table = std::move(MLDictionary<W>(4)
                                                     .AddValue(W::Nil, u"nil")
                                                     .AddValue(W::Auto, u"auto")
                                                     .AddValue(W::FiftiethsOfPercent, u"pct")
                                                     .AddValue(W::ModelUnits, u"dxa")
                                                     .WriterDefault(W::ModelUnits)
                                                     .Sealed());
  return table;
}

}  // namespace qv::wp
