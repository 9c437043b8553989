#include "variables/EditVar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "qt/QtText.h"
#include "ui/Centering.h"
#include "ui/DialogSize.h"
#include "ui/FrameClose.h"
#include "ui/MessageBoxes.h"
#include "ui/PlainToolTip.h"
#include "ui/SingleWindow.h"
#include "ui/Twips.h"
#include "ui/WindowCaption.h"
#include "ui/WindowFlags.h"
#include "variables/Prompt.h"

namespace {

// A caption as it is drawn: the "&" that marks the access key takes no room ("&&" is one "&").
QString Drawn(const QString& caption) {
  QString drawn = caption;
  drawn.replace(QLatin1String("&&"), QLatin1String("\x01"));
  drawn.remove(QLatin1Char('&'));
  drawn.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return drawn;
}

// A check box whose caption wraps onto further lines when it is wider than the box; the text
// itself stays as given. It asks only for the width of its longest word, so that it wraps at
// the width of the column it stands in, and for the height of its lines at its width.
class WrappingCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

  QSize sizeHint() const override { return minimumSizeHint(); }

  /// The longest word beside the indicator, as high as the caption wrapped at the box's width.
  QSize minimumSizeHint() const override {
    int widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '))) {
      widest = std::max(widest, fontMetrics().horizontalAdvance(Drawn(word)));
    }
    const int width = IndicatorWidth() + widest;
    return QSize(width, heightForWidth(std::max(width, this->width())));
  }

  bool hasHeightForWidth() const override { return true; }

  int heightForWidth(int width) const override {
    QStyleOptionButton option;
    initStyleOption(&option);
    const auto lines = Wrapped(text(), fontMetrics(), width - IndicatorWidth()).count('\n') + 1;
    return std::max(static_cast<int>(lines) * fontMetrics().lineSpacing(),
                    style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = Wrapped(option.text, option.fontMetrics, width() - IndicatorWidth());
    painter.drawControl(QStyle::CE_CheckBox, option);
  }

 private:
  int IndicatorWidth() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
  }

  static QString Wrapped(const QString& text, const QFontMetrics& metrics, int width) {
    QString wrapped;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
      const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && metrics.horizontalAdvance(Drawn(longer)) > width) {
        wrapped += line + QLatin1Char('\n');
        line = word;
      } else {
        line = longer;
      }
    }
    return wrapped + line;
  }
};

// In twips (ui/Twips.h): the default client area and the narrowest width of a button.
constexpr int kClientWidth = 5484;
constexpr int kClientHeight = 3540;
constexpr int kButtonWidth = 1452;

// The size the user gave the window last, kept also when a close through the frame destroyed it.
QSize& ChosenSize() {
  static QSize chosen;
  return chosen;
}

QPushButton* MakeButton(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setMinimumWidth(
      std::max(TwipsToPixels(kButtonWidth, parent), button->minimumSizeHint().width()));
  return button;
}

}  // namespace

EditVar::EditVar() : QDialog(nullptr, FixedDialogFlags()) {
  setObjectName("EditVar");
  CenterWhenShown(this);
  setModal(true);

  lvVarList_ = new QTreeWidget(this);
  lvVarList_->setObjectName("lvVarList");
  lvVarList_->setAccessibleName("Variables");
  lvVarList_->setColumnCount(2);
  lvVarList_->setHeaderLabels({"Variables", "Value"});
  // The values take whatever width the names leave (FitColumns).
  lvVarList_->header()->setStretchLastSection(true);
  lvVarList_->setRootIsDecorated(false);
  lvVarList_->setItemsExpandable(false);
  lvVarList_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvVarList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvVarList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvVarList_->installEventFilter(this);
  lvVarList_->viewport()->installEventFilter(this);

  btnEdit_ = MakeButton("&Edit", "btnEdit", this);
  btnEdit_->setDefault(true);
  btnOK_ = MakeButton("&OK", "btnOK", this);
  btnCancel_ = MakeButton("&Cancel", "btnCancel", this);

  // Its caption wraps at the buttons' width, on two lines in most fonts.
  cbDefaults_ = new WrappingCheckBox("Use &Default Values", this);
  cbDefaults_->setObjectName("cbDefaults");

  // The list on the left, taking what the buttons leave; down the right the buttons, a line's gap
  // and the check box.
  auto* column = new QVBoxLayout;
  column->addWidget(btnEdit_);
  column->addWidget(btnOK_);
  column->addWidget(btnCancel_);
  column->addSpacing(fontMetrics().lineSpacing());
  column->addWidget(cbDefaults_);
  column->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lvVarList_, 1);
  layout->addLayout(column);
  // The default size is the least; the user may make the window larger to read long values,
  // and it keeps that size for the program's life.
  const QSize least = FixDialogSize(this, TwipsSize(kClientWidth, kClientHeight, this));
  setMinimumSize(least);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  setSizeGripEnabled(true);
  if (ChosenSize().isValid()) {
    resize(ChosenSize().expandedTo(least).boundedTo(ClientRoomOnScreen(this)));
  }

  setTabOrder(lvVarList_, btnEdit_);
  setTabOrder(btnEdit_, btnOK_);
  setTabOrder(btnOK_, btnCancel_);
  setTabOrder(btnCancel_, cbDefaults_);

  connect(lvVarList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (list_ && item) list_->SelectRow(lvVarList_->indexOfTopLevelItem(item));
  });
  connect(btnEdit_, &QPushButton::clicked, this, &EditVar::EditSelected);
  connect(btnOK_, &QPushButton::clicked, this, [this] {
    ok_ = true;
    hide();
  });
  connect(btnCancel_, &QPushButton::clicked, this, &EditVar::Cancel);
  connect(cbDefaults_, &QCheckBox::toggled, this, &EditVar::ToggleDefaults);
}

bool EditVar::OpenDlg(const std::string& title, VariableList& list) {
  ok_ = false;
  closedThroughFrame_ = false;
  failure_ = nullptr;
  list_ = &list;
  SetLiteralWindowTitle(this, title);
  ShowRows();
  {
    // Unchecking at the start of an opening changes no value.
    const QSignalBlocker blocker(cbDefaults_);
    cbDefaults_->setChecked(list.useDefaults());
  }
  lvVarList_->setFocus();
  exec();
  list_ = nullptr;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return ok_;
}

void EditVar::ShowRows() {
  lvVarList_->clear();
  QList<QTreeWidgetItem*> items;
  for (const VariableRow& row : list_->rows()) {
    auto* item = new QTreeWidgetItem({ShownText(row.name), ShownText(row.value)});
    item->setToolTip(0, PlainToolTip(item->text(0)));
    item->setToolTip(1, PlainToolTip(item->text(1)));
    items.append(item);
  }
  lvVarList_->addTopLevelItems(items);
  FitColumns();
  if (list_->selectedRow() >= 0) {
    lvVarList_->setCurrentItem(lvVarList_->topLevelItem(list_->selectedRow()));
  }
}

void EditVar::ShowValues() {
  const std::vector<VariableRow>& rows = list_->rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QTreeWidgetItem* item = lvVarList_->topLevelItem(static_cast<int>(i));
    item->setText(1, ShownText(rows[i].value));
    item->setToolTip(1, PlainToolTip(item->text(1)));
  }
}

void EditVar::FitColumns() {
  // The names as wide as the longest of them (and the header) needs, but never more than half
  // the list, so that a long name leaves the values room.
  lvVarList_->resizeColumnToContents(0);
  lvVarList_->setColumnWidth(0, std::min(lvVarList_->columnWidth(0), lvVarList_->width() / 2));
}

void EditVar::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (isVisible()) ChosenSize() = size();
  if (list_) FitColumns();
}

void EditVar::EditSelected() {
  if (!list_ || list_->selectedRow() < 0) return;
  const auto row = static_cast<std::size_t>(list_->selectedRow());
  const VariablePrompt prompt = list_->EditPrompt(row);
  if (const auto value = ShowPrompt(prompt.msg, prompt.title, prompt.initVal)) {
    list_->SetValue(row, *value);
    ShowValues();
  }
}

void EditVar::ToggleDefaults(bool checked) {
  if (!list_) return;
  // A failure must not cross Qt's event loop: end the opening and let OpenDlg raise it.
  try {
    list_->SetUseDefaults(checked);
  } catch (...) {
    failure_ = std::current_exception();
    hide();
  }
  ShowValues();
}

void EditVar::Cancel() {
  if (AskCancelQuestion(this)) hide();
}

bool EditVar::eventFilter(QObject* watched, QEvent* e) {
  if (watched == lvVarList_ && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->text() == QLatin1String(" ")) {
    EditSelected();
    return true;
  }
  if (watched == lvVarList_->viewport() && e->type() == QEvent::MouseButtonDblClick) {
    EditSelected();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void EditVar::keyPressEvent(QKeyEvent* e) {
  // No button answers Escape: cancelling always goes through the cancel question.
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

void EditVar::closeEvent(QCloseEvent* e) {
  const FrameClose answer = ConfirmFrameClose(this, e);
  if (answer == FrameClose::kRefused) return;
  if (answer == FrameClose::kConfirmed) closedThroughFrame_ = true;
  // Hiding here ends exec() whoever delivered the event; the OK flag stays false.
  hide();
}

bool ShowEditVar(const std::string& title, VariableList& list) {
  static SingleWindow<EditVar> theWindow;
  return theWindow.Use([&](EditVar& w) { return w.OpenDlg(title, list); });
}
