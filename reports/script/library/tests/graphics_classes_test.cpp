// The graphics bindings through scripts: the colour constants with the first entry of a
// name winning, set bits and enumeration ordinals, fonts, pens and brushes applied to a
// bitmap's canvas, pictures through the format registry, metafile recording, and a
// canvas without a device.
#include <gtest/gtest.h>

#include "reports/script/library/tests/library_test_support.h"
#include "tests/support/temp_dir.h"

namespace qv::script {
namespace {

namespace lt = library_test;

// Runs small scripts that use the drawing classes and compares the text left in the script
// variable r with a fixed string. The constants test walks a table of programs, with a new Script
// for each entry. The drawing test runs one long script in a Script that receives Dir beforehand,
// so the script and the C++ side share one temporary folder.
struct GraphicsCase {
  const char* Source;
  const char* Result;
};

TEST(GraphicsBindings, ConstantsAndStyles) {
  // Several results are digits run together in the order of the IntToStr calls. In the pen row
  // 234616777215 is style 2, width 3, mode 4, brush style 6 and colour 16777215, where mode and
  // colour are defaults the script never sets.
  const GraphicsCase cases[] = {
      {"var r: Variant; begin r := clMaroon end.", "128"},
      {"var r: Variant; begin r := (clWindowText = -16777208) and (clNone = $1FFFFFFF) and "
       "(clDefault = $20000000) and (clNull = 0) and (clAliceblue = $FFF8F0) end.",
       "True"},
      {"var r: Variant; begin r := IntToStr(fsBold) + IntToStr(fsItalic) + IntToStr(fsStrikeout) "
       "+ IntToStr(psDash) + IntToStr(pmCopy) + IntToStr(bsClear) + IntToStr(fpFixed) end.",
       "1281412"},
      {"var f: TFont; r: Variant; begin f := TFont.Create; f.Name := 'Arial'; f.Size := 12; "
       "f.Style := fsBold + fsItalic; f.Color := clRed; r := f.Name + IntToStr(f.Size) + "
       "IntToStr(f.Style) + IntToStr(f.Color); f.Free end.",
       "Arial123255"},
      {"var p: TPen; b: TBrush; r: Variant; begin p := TPen.Create; b := TBrush.Create; p.Style "
       ":= psDot; p.Width := 3; b.Style := bsCross; r := IntToStr(p.Style) + IntToStr(p.Width) "
       "+ IntToStr(p.Mode) + IntToStr(b.Style) + IntToStr(b.Color); p.Free; b.Free end.",
       "234616777215"},
  };
  for (const GraphicsCase& c : cases) {
    const auto out = lt::Run(c.Source);
    // A program that doesn't compile ends the whole test, since ASSERT returns from it, while a
    // wrong result lets the later rows run.
    ASSERT_TRUE(out.Compiled) << c.Source << "\n" << out.Error;
    EXPECT_EQ(out.Thrown, "") << c.Source;
    EXPECT_EQ(out.Result, c.Result) << c.Source;
  }
}

TEST(GraphicsBindings, DrawingOnBitmapsAndMetafiles) {
  test::TempDir dir;
  Script s;
  lt::Prepared(s);
  // The trailing slash lets the script append bare file names to Dir.
  s.AddVariable(u"Dir", u"String", Variant(dir.Path() + u"/"));
  dir.Write(u"not-a-picture.png", "plain text");
  const auto out = lt::Run(
      s,
      "var b: TBitmap; p: TPicture; m: TMetafile; mc: TMetafileCanvas; c: TCanvas; r: Variant; "
      "begin b := TBitmap.Create; b.Width := 20; b.Height := 10; b.Canvas.Pixels[2, 3] := "
      "clBlue; r := (b.Canvas.Pixels[2, 3] = clBlue) and (b.Canvas.Pixels[3, 3] = clWhite) and "
      "(b.Canvas.Pixels[99, 0] = -1); b.Canvas.Brush.Color := clLime; b.Canvas.Pen.Color := "
      "clRed; b.Canvas.Rectangle(5, 5, 10, 9); r := VarToStr(r) + ' ' + VarToStr("
      "(b.Canvas.Pixels[5, 5] = clRed) and (b.Canvas.Pixels[7, 7] = clLime)); r := r + ' ' + "
      "IntToStr(b.Canvas.TextWidth('')) + VarToStr(b.Canvas.TextWidth('abc') > 0) + "
      "VarToStr(b.Canvas.TextHeight('abc') > 0); b.SaveToFile(Dir + 'b.bmp'); p := "
      "TPicture.Create; p.LoadFromFile(Dir + 'b.bmp'); r := r + ' ' + IntToStr(p.Width) + 'x' + "
      "IntToStr(p.Height); try p.LoadFromFile(Dir + 'not-a-picture.png') except r := r + ' ' + "
      "ExceptionMessage end; m := TMetafile.Create; m.Width := 50; m.Height := 40; mc := "
      "TMetafileCanvas.Create(m, 12345); mc.Ellipse(0, 0, 50, 40); mc.Free; c := "
      "TCanvas.Create; r := r + ' ' + IntToStr(m.Width); try c.MoveTo(1, 1) "
      "except r := r + ' ' + ExceptionMessage end; b.Canvas.StretchDraw(0, 0, 20, 10, m); c.Free; "
      "m.Free; p.Free; b.Free end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  // The 0 is the width of an empty text; the other text sizes are only checked as positive, so the
  // result doesn't hang on exact font metrics. Both failures are caught inside the script, which
  // is why Thrown stays empty.
  EXPECT_EQ(out.Result,
            "True True 0TrueTrue 20x10 Unknown picture format: " + core::U8(dir.Path()) +
                "/not-a-picture.png 50 Canvas does not allow drawing");
}

}  // namespace
}  // namespace qv::script
