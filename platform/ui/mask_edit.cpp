// The masked edit over QLineEdit's input masks.
#include "platform/ui/mask_edit.h"

#include <QLineEdit>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {
QLineEdit* ME(const Widget& w) {
  return static_cast<QLineEdit*>(NativeWidget(w));
}
// Characters with a meaning in the toolkit's masks, which a literal must escape.
bool IsToolkitMaskChar(char16_t c) {
  return String(u"AaNnXx90Dd#HhBb><!\\[]{}").find(c) != String::npos;
}
}  // namespace

MaskEdit::MaskEdit() : Edit(new QLineEdit()) {}
MaskEdit::~MaskEdit() = default;

MaskEdit::ToolkitMask MaskEdit::ConvertMask(StringView editMask) {
  ToolkitMask out;
  // The fields after the mask: the save-literals flag and the blank.
  StringView mask = editMask;
  size_t fieldStart = StringView::npos;
  for (size_t i = 0; i < editMask.size(); ++i) {
    if (editMask[i] == u'\\') {
      ++i;
      continue;
    }
    if (editMask[i] == u';') {
      fieldStart = i;
      break;
    }
  }
  if (fieldStart != StringView::npos) {
    mask = editMask.substr(0, fieldStart);
    StringView rest = editMask.substr(fieldStart + 1);
    const size_t second = rest.find(u';');
    const StringView save = rest.substr(0, second);
    if (!save.empty()) out.SaveLiterals = save[0] != u'0';
    if (second != StringView::npos && second + 1 < rest.size()) out.Blank = rest[second + 1];
  }
  for (size_t i = 0; i < mask.size(); ++i) {
    const char16_t c = mask[i];
    switch (c) {
      case u'0':
        out.Mask += u'9';
        break;
      case u'9':
        out.Mask += u'0';
        break;
      case u'#':
        out.Mask += u'#';
        break;
      case u'L':
        out.Mask += u'A';
        break;
      case u'l':
        out.Mask += u'a';
        break;
      case u'A':
        out.Mask += u'N';
        break;
      case u'a':
        out.Mask += u'n';
        break;
      case u'C':
        out.Mask += u'X';
        break;
      case u'c':
        out.Mask += u'x';
        break;
      case u'!':
        break;
      case u'<':
        if (i + 1 < mask.size() && mask[i + 1] == u'>') {
          out.Mask += u'!';
          ++i;
        } else {
          out.Mask += u'<';
        }
        break;
      case u'>':
        out.Mask += u'>';
        break;
      case u'\\':
        if (i + 1 < mask.size()) {
          const char16_t literal = mask[++i];
          if (IsToolkitMaskChar(literal)) out.Mask += u'\\';
          out.Mask += literal;
        }
        break;
      default:
        if (IsToolkitMaskChar(c)) out.Mask += u'\\';
        out.Mask += c;
        break;
    }
  }
  return out;
}

void MaskEdit::SetEditMask(StringView mask) {
  editMask_ = String(mask);
  converted_ = ConvertMask(mask);
  QLineEdit* e = ME(*this);
  if (!e) return;
  if (converted_.Mask.empty()) {
    e->setInputMask(QString());
    return;
  }
  e->setInputMask(ToQString(converted_.Mask) + QLatin1Char(';') + QChar(converted_.Blank));
}

String MaskEdit::Text() const {
  QLineEdit* e = ME(*this);
  if (!e) return String();
  if (converted_.Mask.empty() || converted_.SaveLiterals) return FromQString(e->text());
  // Only the positions the user fills: the literals of the mask are left out.
  const QString display = e->displayText();
  String out;
  size_t pos = 0;
  const String& m = converted_.Mask;
  for (size_t i = 0; i < m.size() && pos < static_cast<size_t>(display.size()); ++i) {
    const char16_t c = m[i];
    if (c == u'<' || c == u'>' || c == u'!') continue;
    if (c == u'\\') {
      ++i;
      ++pos;
      continue;
    }
    const bool input = String(u"AaNnXx90Dd#HhBb").find(c) != String::npos;
    const char16_t shown = display[static_cast<qsizetype>(pos)].unicode();
    if (input && shown != converted_.Blank) out += shown;
    ++pos;
  }
  return out;
}

void MaskEdit::SetText(StringView text) {
  Edit::SetText(text);
}

}  // namespace qv::platform::ui
