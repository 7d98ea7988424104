// The rich text object: formatted text (RTF) held in a word processor document, with report
// expressions between delimiters replaced by their values when the report runs. The stored
// "RichText" bytes are written back unchanged while the content is unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/model/views/view.h"

namespace qv::wp {
class InternalRichTextDocumentServer;
}

namespace qv::report {

class RichView;

// The object scripts reach as a rich text object's "RichText": its document.
class RxRichEdit : public platform::components::Persistent {
 public:
  explicit RxRichEdit(RichView& view) : view_(view) {}
  String ClassName() const override { return u"TRxRichEdit"; }
  // The document's plain text; setting it replaces the content with plain text.
  String Text() const;
  void SetText(const String& text);

 private:
  RichView& view_;
};

class RichView : public Stretcheable {
 public:
  explicit RichView(platform::components::Component* owner);
  ~RichView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  bool AllowExpressions = true;
  const String& ExpressionDelimiters() const { return delimiters_; }
  void SetExpressionDelimiters(const String& v) { delimiters_ = v; }
  long double GapX = 2;
  long double GapY = 1;
  String FileLink;
  // Stored; the layout is device-independent, so it measures the same either way.
  bool Wysiwyg = true;
  // GetComponentText gives the plain text while set.
  bool PlainText = false;

  // The rich text object the rest of the content flows into after GetData; none when null.
  RichView* FlowTo() const { return flowTo_; }
  void SetFlowTo(RichView* target);

  // The content: RTF (content beginning with "{\rtf") or plain text.
  void LoadContent(const std::vector<uint8_t>& bytes);
  // The content as RTF: the bytes read while unchanged, else written anew.
  std::vector<uint8_t> ContentBytes() const;
  // The document's plain text, paragraphs ending in CR.
  String Text() const;
  wp::InternalRichTextDocumentServer& Document() const { return *server_; }
  RxRichEdit& RichText() { return richEdit_; }

  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  String GetComponentText() override;
  // The document's runs with their characters' formatting, paragraphs ending in a line
  // feed; pictures and other objects in the text are left out.
  bool GetFormattedText(std::vector<FormattedTextRun>& runs) override;
  // The laid-out height of the content at width Width - 2 x GapX, plus 2 x GapY + 2; 0 for
  // no content.
  long double CalcHeight() override;
  // Splitting: each part keeps the rows that fit whole; the break is the start of the first
  // row that does not. With no row fitting all waits for the next part, unless the object
  // stands at the top of its part, where that row goes in clipped. The content not yet
  // placed stays in a document of its own, laid out only as far as each part's height and
  // cut from the front, so splitting is linear in the text. A part that ends inside a
  // paragraph continues it in the next part at the indent of its wrapped rows; the last
  // paragraph of a part has no spacing before or after.
  void InitPart() override;
  long double DrawPart() override;
  bool HasNextDataPart(long double freeSpace) const override;
  long double GetLastShiftAmount(long double freeSpace) const override;
  // The text laid out at the object's width, painted at its scale and clipped to it.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  bool IsEMFExportable() const override { return AllowVectorExport(); }
  // "RichText": always written.
  void DefineProperties(platform::components::Filer& filer) override;
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

  // Replaces each expression of the text by its value ("{\rtf" or "{urtf" values as RTF,
  // others as plain text in the formatting at their place), the search going on after it.
  void SubstituteExpressions();

 private:
  // The content not yet placed, as RTF; empty when all is placed.
  std::vector<uint8_t> RestBytes() const;
  void ZeroLastParagraphSpacing();

  std::shared_ptr<wp::InternalRichTextDocumentServer> server_;
  RichView* flowTo_ = nullptr;
  String delimiters_ = u"[,]";
  // The bytes last read, and whether the document still holds exactly them.
  std::vector<uint8_t> stored_;
  bool storedValid_ = false;
  std::vector<uint8_t> temp_;
  // The content not yet placed in a part.
  std::shared_ptr<wp::InternalRichTextDocumentServer> rest_;
  RxRichEdit richEdit_{*this};
  bool paraBreak_ = false;
  bool hasNextPart_ = true;
  bool stopSplit_ = false;
  int32_t lastChar_ = 0;
  mutable long double partCorrection_ = 0;
};

// Registers the rich text object for templates, the palette and streaming.
void RegisterRichTextObject();

}  // namespace qv::report
