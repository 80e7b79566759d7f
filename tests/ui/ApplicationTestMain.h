// A Qt Test main that runs the tests inside the program's own application object, so that
// handlers' errors reach the error box and Qt's texts are French, as in the program.
#pragma once

#include "Application.h"

#include <QTest>

#define APPLICATION_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        Application application(argc, argv);                                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
