// The source dialog over Qt Widgets: one control per active, settable option of the
// device, rebuilt after each change since options switch each other on and off.
#include "platform/scan/source_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <map>

#include "platform/scan/sane_device.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::scan {

namespace {

std::function<void(SourceDialog&)>& Observer() {
  static std::function<void(SourceDialog&)> observer;
  return observer;
}

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString NumberText(double v, bool integer) {
  return integer ? QString::number(static_cast<long long>(std::llround(v)))
                 : QString::number(v, 'g', 10);
}

class QtSourceDialog : public SourceDialog {
 public:
  QtSourceDialog(sane::Device& device, const char* title, TW_HANDLE parent, bool modal,
                 Callbacks callbacks)
      : device_(device), callbacks_(std::move(callbacks)) {
    QWidget* owner = ui::WidgetFromHandle(reinterpret_cast<ui::WindowHandle>(parent));
    dialog_ = new QDialog(owner);
    dialog_->setWindowTitle(QString::fromUtf8(title));
    dialog_->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    dialog_->resize(420, 480);
    auto* layout = new QVBoxLayout(dialog_);
    auto* scroll = new QScrollArea(dialog_);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    formHost_ = new QWidget();
    scroll->setWidget(formHost_);
    note_ = new QLabel(QStringLiteral("Scanning..."), dialog_);
    note_->setVisible(false);
    layout->addWidget(note_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    scan_ = new QPushButton(QStringLiteral("&Scan"), dialog_);
    scan_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), dialog_);
    buttons->addWidget(scan_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    QObject::connect(scan_, &QPushButton::clicked, [this] {
      if (busy_) return;
      if (auto f = callbacks_.OnScan) f();
    });
    QObject::connect(cancel_, &QPushButton::clicked, [this] { dialog_->reject(); });
    // Escape and the window's close box reject the dialog too.
    QObject::connect(dialog_, &QDialog::rejected, [this] {
      if (closing_) return;
      if (auto f = callbacks_.OnCancel) f();
    });
    Build();
    dialog_->show();
    // The observer runs after the source has finished enabling itself.
    QPointer<QDialog> alive = dialog_.data();
    QTimer::singleShot(0, dialog_, [this, alive] {
      if (alive && Observer()) Observer()(*this);
    });
  }

  ~QtSourceDialog() override {
    closing_ = true;
    delete dialog_.data();
  }

  void SetBusy(bool busy) override {
    busy_ = busy;
    if (!dialog_) return;
    formHost_->setEnabled(!busy);
    scan_->setEnabled(!busy);
    note_->setVisible(busy);
  }
  bool Busy() const override { return busy_; }

  std::vector<std::string> OptionNames() const override {
    std::vector<std::string> out;
    for (const auto& [name, control] : controls_) out.push_back(name);
    return out;
  }

  bool SetOption(const std::string& name, const std::string& value) override {
    auto it = controls_.find(name);
    if (it == controls_.end() || busy_) return false;
    QWidget* w = it->second;
    const QString v = Q(value);
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
      box->setChecked(v == QLatin1String("yes") || v == QLatin1String("true") ||
                      v == QLatin1String("1"));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      const int i = combo->findText(v);
      if (i < 0) return false;
      combo->setCurrentIndex(i);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok) return false;
      spin->setValue(d);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setText(v);
      emit edit->editingFinished();
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      button->click();
    }
    return true;
  }

  void Scan() override { scan_->click(); }
  void Cancel() override { cancel_->click(); }

 private:
  // Rebuilds the controls once the current signal has returned.
  void ScheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, dialog_, [this] {
      rebuildPending_ = false;
      Build();
    });
  }

  void Build() {
    controls_.clear();
    delete formHost_->layout();
    for (QObject* child : formHost_->children())
      if (child->isWidgetType()) delete child;
    auto* form = new QFormLayout(formHost_);
    for (const sane::Option& o : device_.Options()) {
      if (o.Type == sane::ValueType::Group) {
        auto* header = new QLabel(QStringLiteral("<b>%1</b>").arg(Q(o.Title).toHtmlEscaped()));
        form->addRow(header);
        continue;
      }
      if (!o.Active || !o.Settable || o.Name.empty()) continue;
      QWidget* control = MakeControl(o);
      if (!control) continue;
      control->setToolTip(Q(o.Description));
      controls_[o.Name] = control;
      if (o.Type == sane::ValueType::Button)
        form->addRow(control);
      else
        form->addRow(Q(o.Title), control);
    }
  }

  QWidget* MakeControl(const sane::Option& o) {
    const std::string name = o.Name;
    if (o.Type == sane::ValueType::Button) {
      auto* b = new QPushButton(Q(o.Title));
      QObject::connect(b, &QPushButton::clicked, [this, name] {
        device_.Press(name);
        ScheduleRebuild();
      });
      return b;
    }
    if (o.Type == sane::ValueType::String) {
      std::string value;
      device_.GetString(name, value);
      if (o.Constraint == sane::ConstraintType::StringList) {
        auto* c = new QComboBox();
        for (const std::string& s : o.Strings) c->addItem(Q(s));
        c->setCurrentIndex(c->findText(Q(value)));
        QObject::connect(c, &QComboBox::currentTextChanged, [this, name](const QString& t) {
          device_.SetString(name, t.toStdString());
          ScheduleRebuild();
        });
        return c;
      }
      auto* e = new QLineEdit(Q(value));
      QObject::connect(e, &QLineEdit::editingFinished, [this, name, e] {
        device_.SetString(name, e->text().toStdString());
        ScheduleRebuild();
      });
      return e;
    }
    if (!o.IsScalar()) return nullptr;  // arrays such as gamma tables are left to the device
    double value = 0;
    device_.GetNumber(name, value);
    if (o.Type == sane::ValueType::Bool) {
      auto* b = new QCheckBox();
      b->setChecked(value != 0);
      QObject::connect(b, &QCheckBox::toggled, [this, name](bool on) {
        device_.SetNumber(name, on ? 1 : 0);
        ScheduleRebuild();
      });
      return b;
    }
    const bool integer = o.Type == sane::ValueType::Int;
    if (o.Constraint == sane::ConstraintType::WordList) {
      auto* c = new QComboBox();
      for (double w : o.Words) c->addItem(NumberText(w, integer), w);
      c->setCurrentIndex(c->findData(value));
      QObject::connect(c, &QComboBox::currentIndexChanged, [this, name, c](int i) {
        if (i >= 0) device_.SetNumber(name, c->itemData(i).toDouble());
        ScheduleRebuild();
      });
      return c;
    }
    auto* s = new QDoubleSpinBox();
    s->setDecimals(integer ? 0 : 2);
    s->setKeyboardTracking(false);
    if (o.Constraint == sane::ConstraintType::Range) {
      s->setRange(o.Min, o.Max);
      if (o.Quant > 0) s->setSingleStep(o.Quant);
    } else {
      s->setRange(-1e9, 1e9);
    }
    s->setValue(value);
    QObject::connect(s, &QDoubleSpinBox::valueChanged, [this, name](double v) {
      device_.SetNumber(name, v);
      ScheduleRebuild();
    });
    return s;
  }

  sane::Device& device_;
  Callbacks callbacks_;
  QPointer<QDialog> dialog_;
  QWidget* formHost_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* scan_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::map<std::string, QWidget*> controls_;
  bool busy_ = false;
  bool closing_ = false;
  bool rebuildPending_ = false;
};

}  // namespace

std::unique_ptr<SourceDialog> SourceDialog::Create(sane::Device& device, const char* title,
                                                   TW_HANDLE parent, bool modal,
                                                   Callbacks callbacks) {
  return std::make_unique<QtSourceDialog>(device, title, parent, modal, std::move(callbacks));
}

void SetSourceDialogObserver(std::function<void(SourceDialog&)> observer) {
  Observer() = std::move(observer);
}

}  // namespace qv::platform::scan
