#pragma once

#include <QApplication>
#include <QtTest>
#include <cstdlib>

// Runs a Qt Test class on the offscreen platform with the tests' screen unless another
// platform, or a configured offscreen one, is asked for.
#define TUNELOT_QTEST_MAIN(TestClass)                       \
  int main(int argc, char** argv) {                         \
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM"); \
    if (platform.isEmpty() || platform == "offscreen") {    \
      qputenv("QT_QPA_PLATFORM", TUNELOT_TEST_PLATFORM);    \
    }                                                       \
    QApplication application(argc, argv);                   \
    TestClass test;                                         \
    return QTest::qExec(&test, argc, argv);                 \
  }
