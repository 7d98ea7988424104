// A test helper preloaded into the suite's program (LD_PRELOAD): five times a second it writes
// where the visible windows, buttons, labels, edit boxes, sliders and list rows are on the screen
// into the file named by QV_UI_PROBE_FILE. A test that drives the program with real X input reads
// it to know where to click, as a user sees where things are; it never acts on the program.
//
// One line per thing, fields separated by tabs:
//   kind  type  text  x  y  width  height  flags
// kind is window, button, label, edit, slider (its text "value/maximum"), item or widget;
// type the widget's C++ class; the rectangle is in screen coordinates; flags is a comma list
// of disabled, checked, focus, modal and active.
#include <cxxabi.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString ProbeTypeName(const QWidget& widget) {
  const char* mangled = typeid(widget).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

// Tabs and line breaks would split a field.
QString ProbeField(QString text) {
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

void ProbeLine(QByteArray& out, const char* kind, const QString& type, const QString& text,
               const QRect& screen, const QStringList& flags) {
  out += kind;
  out += '\t' + ProbeField(type).toUtf8() + '\t' + ProbeField(text).toUtf8();
  out += '\t' + QByteArray::number(screen.x()) + '\t' + QByteArray::number(screen.y());
  out += '\t' + QByteArray::number(screen.width()) + '\t' + QByteArray::number(screen.height());
  out += '\t' + flags.join(QLatin1Char(',')).toUtf8() + '\n';
}

QRect ProbeScreenRect(const QWidget& widget) {
  return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// The rows an item view shows in its viewport (the first column of the top-level rows).
void ProbeItemRows(QByteArray& out, const QAbstractItemView& view) {
  const QAbstractItemModel* model = view.model();
  if (!model) return;
  const QRect shown = view.viewport()->rect();
  const int rows = std::min(model->rowCount(), 2000);
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = model->index(row, 0);
    const QRect rect = view.visualRect(index);
    if (!rect.isValid() || !shown.intersects(rect)) continue;
    QStringList flags;
    if (view.selectionModel() && view.selectionModel()->isSelected(index))
      flags << QStringLiteral("checked");
    ProbeLine(out, "item", ProbeTypeName(view), model->data(index).toString(),
              QRect(view.viewport()->mapToGlobal(rect.topLeft()), rect.size()), flags);
  }
}

void ProbeWidget(QByteArray& out, const QWidget& widget) {
  QStringList flags;
  if (!widget.isEnabled()) flags << QStringLiteral("disabled");
  if (QApplication::focusWidget() == &widget) flags << QStringLiteral("focus");
  const QString type = ProbeTypeName(widget);
  const QRect rect = ProbeScreenRect(widget);
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    if (button->isChecked()) flags << QStringLiteral("checked");
    ProbeLine(out, "button", type, button->text().isEmpty() ? button->toolTip() : button->text(),
              rect, flags);
  } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    ProbeLine(out, "label", type, label->text(), rect, flags);
  } else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
    ProbeLine(out, "edit", type, edit->text(), rect, flags);
  } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(&widget)) {
    ProbeLine(
        out, "slider", type,
        QString::number(slider->value()) + QLatin1Char('/') + QString::number(slider->maximum()),
        rect, flags);
  } else {
    ProbeLine(out, "widget", type, QString(), rect, flags);
  }
  if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) ProbeItemRows(out, *view);
}

void WriteProbe(const QString& path) {
  QByteArray out;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    QStringList flags;
    if (QApplication::activeModalWidget() == window) flags << QStringLiteral("modal");
    if (QApplication::activeWindow() == window) flags << QStringLiteral("active");
    ProbeLine(out, "window", ProbeTypeName(*window), window->windowTitle(),
              ProbeScreenRect(*window), flags);
    for (QWidget* child : window->findChildren<QWidget*>())
      if (child->isVisible() && child->window() == window) ProbeWidget(out, *child);
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(out);
  file.commit();
}

void StartProbe() {
  const QString path = qEnvironmentVariable("QV_UI_PROBE_FILE");
  if (path.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [path] { WriteProbe(path); });
  timer->start(200);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
