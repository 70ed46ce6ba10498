#pragma once

// Finding a window's widgets by their component names: every widget keeps its component name as
// its objectName, so a test reaches an editor, a button or a menu item of a window without the
// window exporting it.

#include <QHeaderView>
#include <QLatin1String>
#include <QObject>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// The descendant of AParent of class T named AName; fails the test (and gives nullptr) when
// there is none.
template <class T> T* Find(const QObject* AParent, const char* AName) {
    T* child = AParent->findChild<T*>(QLatin1String(AName));
    EXPECT_NE(child, nullptr) << AName;
    return child;
}
template <class T> T* Find(const QObject& AParent, const char* AName) {
    return Find<T>(&AParent, AName);
}

// Clicks AWidget as the window system delivers a real click: to its top-level window first, at
// the widget's centre, from where Qt passes it to the widget under the pointer. An input filter
// of the program sees the click at both stages, as it does in use; a click sent straight to the
// widget would skip the first. The window must be shown.
inline void ClickThroughWindow(QWidget* AWidget, Qt::MouseButton AButton = Qt::LeftButton) {
    QWidget* top = AWidget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the window of the widget is not shown";
    QTest::mouseClick(window, AButton, Qt::NoModifier,
                      AWidget->mapTo(top, AWidget->rect().center()));
}

// Clicks the middle of the header section ASection as the window system delivers a real click
// (ClickThroughWindow); the section must be in view.
inline void ClickHeaderSection(QHeaderView* AHeader, int ASection) {
    QWidget* top = AHeader->window();
    const QPoint inHeader(AHeader->sectionViewportPosition(ASection) +
                              AHeader->sectionSize(ASection) / 2,
                          AHeader->height() / 2);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      AHeader->mapTo(top, inHeader));
}
