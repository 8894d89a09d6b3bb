#pragma once

#include <QString>

namespace korobo::snack {

// The window's caption and title label.
inline constexpr char16_t kEditorCaption[] = u"おやつエディタVer0.4";
// Title of the editor's error reports.
inline const QString kEditorErrorTitle = QStringLiteral("おやつエディタ");

// The help shown under the title. The blanks are ideographic spaces (U+3000); the quotes around
// おやつを増やす！ are ASCII and part of the text.
QString editorHelpText();

}  // namespace korobo::snack
