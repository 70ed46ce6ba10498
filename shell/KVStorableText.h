#pragma once

// The database keeps its texts in Windows-1251. A text the user typed that holds a character
// outside it (an emoji, a Chinese character, a mathematical sign) is refused before it reaches
// a query, in every window the same way: a warning that names the character as the user sees
// it, with its code point, and the focus on the editor that holds it.

#include <QString>

class QWidget;

// A search text: "Текст поиска «…» содержит знак «c» (U+XXXX), …: искать по нему нельзя".
bool CheckStorableSearchText(const QString& AText, QWidget* AFocus = nullptr);

// The text of the field labelled ALabel: "Значение поля «…» содержит знак «c» (U+XXXX), …".
bool CheckStorableFieldText(const QString& AText, const QString& ALabel, QWidget* AFocus = nullptr);
