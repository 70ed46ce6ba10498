#pragma once

// Typing into a real widget as a user does.

#include <QString>
#include <QTest>
#include <QWidget>

// Types AText into AWidget one character at a time (QTest::keyClicks aborts on Cyrillic text in
// Qt 6.4).
inline void TypeText(QWidget* AWidget, const QString& AText) {
    for (const QChar ch : AText)
        QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
