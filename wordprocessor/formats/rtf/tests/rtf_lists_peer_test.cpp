// LibreOffice's RTF of numbered, nested, bulleted and restarted lists and of a paragraph
// style with a list, read by our reader: each paragraph's number and text as LibreOffice's
// own text conversion of the same RTF gives them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/options/capability_options.h"

namespace qv::wp::test {
namespace {

// A list of three levels, a bulleted list, a list starting at 5 and two paragraphs of a
// style with a list. (LibreOffice 7.4 writes neither the start at 5 nor the style's list to
// RTF, so its own text of the RTF shows neither.)
constexpr const char* kListsFlatOdt = R"FODT(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Listed" style:family="paragraph" style:parent-style-name="Standard" style:list-style-name="Outline_20_List"/>
  <text:list-style style:name="Numbers">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"/>
   <text:list-level-style-number text:level="2" style:num-suffix=")" style:num-format="a"/>
   <text:list-level-style-number text:level="3" style:num-suffix="." style:num-format="i"/>
  </text:list-style>
  <text:list-style style:name="Bullets">
   <text:list-level-style-bullet text:level="1" text:bullet-char="•"/>
  </text:list-style>
  <text:list-style style:name="Restart">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"/>
  </text:list-style>
  <text:list-style style:name="Outline_20_List" style:display-name="Outline List">
   <text:list-level-style-number text:level="1" style:num-prefix="(" style:num-suffix=")" style:num-format="A"/>
  </text:list-style>
 </office:styles>
 <office:body>
  <office:text>
   <text:list text:style-name="Numbers">
    <text:list-item><text:p>One</text:p>
     <text:list><text:list-item><text:p>One a</text:p>
      <text:list><text:list-item><text:p>One a i</text:p></text:list-item><text:list-item><text:p>One a ii</text:p></text:list-item></text:list>
     </text:list-item><text:list-item><text:p>One b</text:p></text:list-item></text:list>
    </text:list-item>
    <text:list-item><text:p>Two</text:p></text:list-item>
   </text:list>
   <text:p>Between</text:p>
   <text:list text:style-name="Bullets">
    <text:list-item><text:p>Bullet one</text:p></text:list-item>
    <text:list-item><text:p>Bullet two</text:p></text:list-item>
   </text:list>
   <text:list text:style-name="Restart">
    <text:list-item text:start-value="5"><text:p>Five</text:p></text:list-item>
    <text:list-item><text:p>Six</text:p></text:list-item>
   </text:list>
   <text:p text:style-name="Listed">Styled first</text:p>
   <text:p text:style-name="Listed">Styled second</text:p>
  </office:text>
 </office:body>
</office:document>
)FODT";

// Blanks at both ends dropped, inner runs of blanks as one space.
std::string CollapseBlanks(std::string_view line) {
  // A blank is written only after a non-blank character, so leading blanks never get in and a run
  // gives one space; a single trailing space can remain, and the last loop removes it. "\t1.  One
  // \r" becomes "1. One".
  std::string out;
  for (char c : line) {
    const bool blank = c == ' ' || c == '\t' || c == '\r';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// LibreOffice runs twice, the second time on the RTF the first run wrote. Both sides of the
// comparison therefore start from the same RTF, and whatever is lost on the way from ODT to RTF is
// lost for both.
TEST_F(RtfReaderFixture, LibreOfficeRtfOfListsGivesItsListTexts) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  ::qv::test::TempDir dir;
  // A profile inside the temporary directory keeps the run apart from the user's own settings and
  // from an instance already open on them, which could otherwise take over the command.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  {
    // The block ends the stream's life before soffice starts, so the file is no longer open for
    // writing when it is read.
    core::FileStream out(dir.File(u"lists.fodt"), core::FileMode::Create);
    // The size is counted in bytes up to the terminating zero, which is not written. The bullet
    // character takes three bytes in UTF-8, so a count of characters would cut the end off.
    out.WriteBuffer(kListsFlatOdt, static_cast<int64_t>(std::string_view(kListsFlatOdt).size()));
  }
  std::string output;
  // An ASSERT, since the next steps need the file: soffice names its result after the input, so
  // lists.fodt becomes rtf/lists.rtf.
  ASSERT_EQ(
      ::qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", "rtf", "--outdir",
                              core::U8(dir.File(u"rtf")), core::U8(dir.File(u"lists.fodt"))},
                             output),
      0)
      << output;
  // The filter options fix the encoding and the line ends, so the splitting at '\n' below does not
  // depend on the platform or its locale.
  ASSERT_EQ(::qv::test::RunProgram(
                {soffice, profile, "--headless", "--convert-to", "txt:Text (encoded):UTF8,LF",
                 "--outdir", core::U8(dir.File(u"txt")), core::U8(dir.File(u"rtf/lists.rtf"))},
                output),
            0)
      << output;
  const std::vector<uint8_t> rtf = core::ReadFileBytes(dir.File(u"rtf/lists.rtf"));
  model->BehaviorOptions().SetUseFontSubstitution(false);
  Read(std::string_view(reinterpret_cast<const char*>(rtf.data()), rtf.size()));

  const std::vector<uint8_t> txt = core::ReadFileBytes(dir.File(u"txt/lists.txt"));
  std::string text(txt.begin(), txt.end());
  // A byte order mark would stick to the first line and make it differ from ours.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> expected;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // A last line without a line feed runs to the end of the text; start then moves past the size
    // and the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = CollapseBlanks(std::string_view(text).substr(start, end - start));
    if (!line.empty()) expected.push_back(line);
    start = end + 1;
  }
  std::vector<std::string> ours;
  for (int32_t i = 0; i < Main()->Paragraphs().Count(); ++i) {
    Paragraph* paragraph = ParagraphAt(i);
    std::string line;
    // The number gets one space behind it whatever separator the level has, and "1." with "One"
    // gives "1. One". The other side has its tabs and indents reduced in the same way, so only
    // numbers and words are compared.
    if (paragraph->IsInList()) line = core::U8(paragraph->GetNumberingListText()) + " ";
    line = CollapseBlanks(line + core::U8(Paragraphs()[static_cast<size_t>(i)]));
    // Empty paragraphs are dropped here just as empty lines are above, or the two sequences would
    // shift against each other.
    if (!line.empty()) ours.push_back(line);
  }
  EXPECT_EQ(ours, expected);
  // Matching texts do not tell how many lists stand behind them, so the number of lists in the
  // model is checked on its own.
  EXPECT_EQ(model->NumberingLists().Count(), 4);
}

}  // namespace
}  // namespace qv::wp::test
