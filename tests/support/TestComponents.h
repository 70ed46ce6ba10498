#pragma once

// Finding a window's widgets by their component names: every widget keeps its component name as
// its objectName, so a test reaches an editor, a button or a menu item of a window without the
// window exporting it.

#include <QLatin1String>
#include <QObject>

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
