#pragma once

#include <string>

class QMessageBox;
class QString;
class QWidget;

/// Shows a modal message box in a platform style (MsgBoxStyle). For kMsgQuestionYesNo returns
/// true only for Yes; otherwise true.
/// Each box has the object name "msgBox" so that tests can find and answer it.
/// A box is at least MessageBoxMinWidth wide for its title.
bool ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title, int style);

/// ShowMessageBox with `detail` as the box's informative text below `text` (none when empty).
bool ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title, int style,
                    const std::string& detail);

/// Makes `box` at least MessageBoxMinWidth wide for its title (set before).
void FitTitle(QMessageBox& box);

/// The narrowest client width at which a window manager's title bar shows `title` whole beside
/// its icon and buttons: Qt sizes a box by its text alone, and a short text under a title such
/// as "Error" gave a box so narrow that the caption was cut to an ellipsis.
int MessageBoxMinWidth(const QString& title, const QWidget* box);

/// The cancel question (kCancelQuestionText, titled kCancelQuestionTitle, kMsgQuestionYesNo),
/// asked by the duplicate warning and the variable list. True for Yes.
bool AskCancelQuestion(QWidget* parent);
