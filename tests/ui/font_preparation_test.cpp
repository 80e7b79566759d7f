// The font configuration read ahead of the window: the environment that fontconfig reads on its
// thread stays whole while Qt's platform plugins take the launcher's start-up notification out
// of it.
#include "PreparationPolices.h"

#include <QStringList>
#include <QTest>

#include <cstdlib>

// Declared here so Environnement can walk the process environment directly, in its own order, as
// name=value strings.
extern char **environ;

namespace
{

// Both names are unset before and after each row, so a value inherited from the launching shell or
// left by an earlier row never sits in the environment ahead of the row's own.
const QStringList QtLesRetire{QStringLiteral("DESKTOP_STARTUP_ID"),
                              QStringLiteral("XDG_ACTIVATION_TOKEN")};

// Order matters: the test checks where the entries end up, not only that they are present.
QStringList Environnement()
{
    QStringList variables;
    for (char **variable = environ; *variable; ++variable)
        variables << QString::fromLocal8Bit(*variable);
    return variables;
}

} // namespace

class FontPreparationTest : public QObject
{
    Q_OBJECT

private slots:
    void theVariablesQtTakesAtStartUpGoLastWithTheirValues_data()
    {
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QStringList>("last");

        const QString notification = QStringLiteral("DESKTOP_STARTUP_ID=lanceur_TIME1234");
        const QString jeton = QStringLiteral("XDG_ACTIVATION_TOKEN=jeton-5678");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("start-up notification")
            << QStringList{notification} << QStringList{notification};
        QTest::newRow("activation token") << QStringList{jeton} << QStringList{jeton};
        QTest::newRow("both, the token first")
            << QStringList{jeton, notification} << QStringList{notification, jeton};
    }

    void theVariablesQtTakesAtStartUpGoLastWithTheirValues()
    {
        QFETCH(QStringList, set);
        QFETCH(QStringList, last);
        for (const QString &nom : QtLesRetire)
            unsetenv(qPrintable(nom));
        for (const QString &variable : set) {
            // Splitting on '=' works because no row's value holds an '='; nomValeur[1] is then the
            // whole value.
            const QStringList nomValeur = variable.split(u'=');
            setenv(qPrintable(nomValeur[0]), qPrintable(nomValeur[1]), 1);
        }
        // Something after them, so that they are not already last.
        setenv("VELDRA_APRES", "1", 1);
        // Expected: every other entry, VELDRA_APRES included, keeps its place, and the row's
        // entries move to the end in the order of `last`, the notification before the token.
        QStringList attendu = Environnement();
        for (const QString &variable : set)
            attendu.removeOne(variable);
        attendu << last;

        {
            // The block destroys the preparation object after attendre, so the comparison sees the
            // environment once it is gone.
            PreparationPolices polices;
            polices.attendre();
        }

        QCOMPARE(Environnement(), attendu);
        unsetenv("VELDRA_APRES");
        for (const QString &nom : QtLesRetire)
            unsetenv(qPrintable(nom));
    }
};

QTEST_APPLESS_MAIN(FontPreparationTest)
#include "font_preparation_test.moc"
