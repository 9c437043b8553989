#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <string>

// Helpers shared by the windows of the variable list: texts are single-byte, and every byte
// crosses into Qt and back as one Latin-1 character.

inline QString QtFromBytes(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string BytesFromQt(const QString& s) {
  const QByteArray bytes = s.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// Sets a caption that is shown exactly as given: Qt would drop a "[*]" in it (the
/// modified-document mark) unless it is doubled.
inline void SetLiteralWindowTitle(QWidget* window, const std::string& title) {
  QString caption = QtFromBytes(title);
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  window->setWindowTitle(caption);
}

/// A fixed dialog border with a close button and neither minimize nor maximize button.
inline Qt::WindowFlags FixedDialogFlags() {
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

/// Moves a window to the centre of its screen.
inline void CenterOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}
