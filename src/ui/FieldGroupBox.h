#pragma once

#include <QGroupBox>
#include <QPointer>

/// A group frame whose access key (the "&" of its title) puts the focus into the one field it
/// is named for, whichever of its controls had the focus last; a plain group frame gives it back
/// to that last one, which may be a button beside the field.
class FieldGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  FieldGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

  /// The control that the access key reaches.
  void SetField(QWidget* field) { field_ = field; }

 protected:
  bool event(QEvent* event) override;

 private:
  QPointer<QWidget> field_;
};
