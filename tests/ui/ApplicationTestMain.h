// A Qt Test main that runs the tests inside the program's own application object, so that
// handlers' errors reach the error box and Qt's texts are French, as in the program.
//
// `--sauf f g:ligne` runs every test function but f, and every row of g but `ligne`, so that a
// long one can run as a CTest test of its own beside the others (the class's init() calls
// SauterLigneApart for rows).
#pragma once

#include "Application.h"

#include <QMetaMethod>
#include <QTest>

#include <algorithm>
#include <vector>

// The rows "function:row" that --sauf leaves to a test of their own.
inline std::vector<QByteArray> &LignesApart()
{
    static std::vector<QByteArray> lignes;
    return lignes;
}

#define SauterLigneApart()                                                                         \
    do {                                                                                           \
        const QByteArray ligne =                                                                   \
            QByteArray(QTest::currentTestFunction()) + ':' + QTest::currentDataTag();              \
        if (std::find(LignesApart().begin(), LignesApart().end(), ligne) != LignesApart().end())   \
            QSKIP("run as a test of its own");                                                     \
    } while (false)

// The arguments for QTest::qExec: those given, or with `--sauf` every test function of `test`
// but those it names.
inline std::vector<QByteArray> ArgumentsDesTests(const QObject &test, int argc, char *argv[])
{
    std::vector<QByteArray> arguments(argv, argv + argc);
    const auto sauf = std::find(arguments.begin(), arguments.end(), QByteArray("--sauf"));
    if (sauf == arguments.end())
        return arguments;
    std::vector<QByteArray> exclues;
    for (auto exclue = sauf + 1; exclue != arguments.end(); ++exclue)
        (exclue->contains(':') ? LignesApart() : exclues).push_back(*exclue);
    arguments.erase(sauf, arguments.end());
    const QMetaObject *meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod methode = meta->method(i);
        const QByteArray nom = methode.name();
        if (methode.methodType() != QMetaMethod::Slot || methode.access() != QMetaMethod::Private ||
            methode.parameterCount() != 0 || nom.endsWith("_data") || nom == "init" ||
            nom == "cleanup" || nom == "initTestCase" || nom == "cleanupTestCase" ||
            std::find(exclues.begin(), exclues.end(), nom) != exclues.end())
            continue;
        arguments.push_back(nom);
    }
    return arguments;
}

#define APPLICATION_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        Application application(argc, argv);                                                       \
        TestClass test;                                                                            \
        std::vector<QByteArray> arguments = ArgumentsDesTests(test, argc, argv);                   \
        std::vector<char *> pointeurs;                                                             \
        for (QByteArray & argument : arguments)                                                    \
            pointeurs.push_back(argument.data());                                                  \
        return QTest::qExec(&test, static_cast<int>(pointeurs.size()), pointeurs.data());          \
    }
