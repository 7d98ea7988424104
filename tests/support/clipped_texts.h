// Checks of a window's look for tests: the texts its widgets are too narrow to show whole.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <string>
#include <vector>

namespace qv::test {

// The texts of the labels, buttons, check boxes and group captions shown in `root` whose
// widget is narrower than the text needs (a wrapping label only where one word does not
// fit), each with the width it has and needs.
inline std::vector<std::string> ClippedTexts(QWidget* root) {
  std::vector<std::string> clipped;
  const auto report = [&](const QString& text, int has, int needs) {
    if (needs > has)
      clipped.push_back(text.toStdString() + " (" + std::to_string(has) + " of " +
                        std::to_string(needs) + " pixels)");
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->width() <= 0) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
      const QFontMetrics metrics(label->font());
      int needs = 0;
      if (label->wordWrap()) {
        for (const QString& word : label->text().split(QLatin1Char(' ')))
          needs = std::max(needs, metrics.horizontalAdvance(word));
      } else {
        for (const QString& line : label->text().split(QLatin1Char('\n')))
          needs = std::max(needs, metrics.horizontalAdvance(line));
      }
      report(label->text(), label->contentsRect().width(), needs);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      report(button->text(), button->width(), button->sizeHint().width());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      if (group->title().isEmpty()) continue;
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, group);
      report(group->title(), group->width() - label.left(), label.width());
    }
  }
  return clipped;
}

}  // namespace qv::test
