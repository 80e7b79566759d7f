// The command line: what the program answers on the terminal, the options it hands to the
// window, and the window started with --port talking to the simulated controller.
#include "ApplicationTestMain.h"
#include "LigneCommande.h"
#include "ModalBoxes.h"
#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

namespace
{

// Command-line options with only the port set and everything else at its default.
OptionsLancement avecPort(const QString &port)
{
    OptionsLancement options;
    options.port = port;
    return options;
}

} // namespace

// The exit code and output are tested by running the real program, the option parsing is tested by
// calling LireLigneCommande directly, and windows are tested in this process against a simulated
// controller.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void theProgramAnswersOnTheTerminal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("saying");

        const QString usage = QStringLiteral("[options] [fichier]");
        // Each string in the last column must appear somewhere in the named stream.
        QTest::newRow("--help")
            << QStringList{"--help"} << 0 << "stdout"
            << QStringList{QStringLiteral("Utilisation : "), usage,       "--port <NOM>",
                           "Met NOM dans la boîte Port",     "--version", "Affiche"};
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "stdout"
                                   << QStringList{QStringLiteral("VeldraPwm " VELDRA_VERSION)};
        // Errors go to stderr and exit with code 1, while help and version go to stdout with code
        // 0.
        QTest::newRow("unknown option") << QStringList{"--vitesse"} << 1 << "stderr"
                                        << QStringList{"Option inconnue", "vitesse"};
        QTest::newRow("--port without its name")
            << QStringList{"--port"} << 1 << "stderr" << QStringList{"port"};
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << 1 << "stderr"
                                   << QStringList{"un seul fichier à la fois, pas 2."};
        // The journal file must be openable for the program to go on; otherwise it stops with code
        // 1 and names the file.
        QTest::newRow("a journal in a folder that is not there")
            << QStringList{"--journal", "/nonexistent/journal.txt"} << 1 << "stderr"
            << QStringList{"Impossible d'enregistrer le fichier /nonexistent/journal.txt"};
    }

    void theProgramAnswersOnTheTerminal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QStringList, saying);

        QProcess program;
        program.start(QStringLiteral(VELDRA_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        // Checking for a normal exit first tells a crash apart from an exit code that is merely
        // wrong.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // The texts are in French with accents, so the bytes are decoded with the local encoding.
        const QString said = QString::fromLocal8Bit(output == QLatin1String("stdout")
                                                        ? program.readAllStandardOutput()
                                                        : program.readAllStandardError());
        // Each part is checked on its own, and a failure prints the whole output.
        for (const QString &part : saying)
            QVERIFY2(said.contains(part), qPrintable(said));
    }

    // Without a display the window system cannot be opened: the help and the version need none.
    void theHelpAndTheVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("saying");
        QTest::newRow("--help") << QStringList{"--help"} << "Utilisation : ";
        // With -h, the help is given even though a port follows.
        QTest::newRow("-h and a port") << QStringList{"-h", "--port", "pts/3"} << "--port <NOM>";
        QTest::newRow("--version") << QStringList{"--version"} << "VeldraPwm " VELDRA_VERSION;
        QTest::newRow("-v") << QStringList{"-v"} << "VeldraPwm " VELDRA_VERSION;
    }

    void theHelpAndTheVersionNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, saying);
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM is also removed, so a test setting such as an offscreen platform cannot
        // hide a need for a display.
        for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environnement.remove(QString::fromLatin1(variable));
        QProcess program;
        program.setProcessEnvironment(environnement);
        program.start(QStringLiteral(VELDRA_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardOutput()).contains(saying));
        // An empty stderr shows that no window-system warning or failure happened along the way.
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

    void theOptionsForTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The optional tells apart no --port at all (nullopt) from --port with an empty name (an
        // empty string that is present).
        QTest::addColumn<std::optional<QString>>("port");
        QTest::addColumn<QString>("fichier");

        QTest::newRow("none") << QStringList{} << std::optional<QString>() << QString();
        QTest::newRow("--port NAME")
            << QStringList{"--port", "ttyUSB0"} << std::optional<QString>("ttyUSB0") << QString();
        QTest::newRow("--port=NAME and a file")
            << QStringList{"--port=pts/3", "table.txt"} << std::optional<QString>("pts/3")
            << QStringLiteral("table.txt");
        // The file may come before the option, and its name may contain a space.
        QTest::newRow("a file before --port")
            << QStringList{"/tmp/ma table.txt", "--port", "ttyS1"}
            << std::optional<QString>("ttyS1") << QStringLiteral("/tmp/ma table.txt");
        QTest::newRow("an empty port name")
            << QStringList{"--port", ""} << std::optional<QString>("") << QString();
    }

    void theOptionsForTheWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<QString>, port);
        QFETCH(QString, fichier);

        // The program's name comes first, as in argv, so that only the rest is parsed as options.
        const OptionsLancement options =
            LireLigneCommande(QStringList{QStringLiteral("VeldraPwm")} + arguments);
        QCOMPARE(options.port, port);
        QCOMPARE(options.fichier, fichier);
    }

    void thePortNamedOnTheCommandLineIsTheOneTheFirstReadUses()
    {
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85"});
        // A first window with no options gives the number of ports listed; it is destroyed at the
        // end of this statement.
        const int listed =
            demarrer()->findChild<QComboBox *>(QStringLiteral("ComboBoxPort"))->count();

        // Dividing the waits by 20 keeps the exchange short.
        const auto window = demarrer({}, true, avecPort(portDe(controller)), attentesDivisees(20));
        auto *box = control<QComboBox>(*window, QStringLiteral("ComboBoxPort"));
        // A port given on the command line is shown without adding an entry to the list.
        QCOMPARE(box->count(), listed);
        QCOMPARE(box->currentText(), portDe(controller));
        QCOMPARE(QString::fromStdString(window->nomPort()), portDe(controller));

        // The ModalBoxes timer keeps firing while the click's handler waits in the box's modal
        // loop, so it can close "Lecture terminée" and record it.
        ModalBoxes boxes;
        QTest::mouseClick(control<QPushButton>(*window, QStringLiteral("ButtonLecture")),
                          Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Lecture terminée")});
        const TableauPwm lue{5, 15, 25, 35, 45, 55, 65, 75, 85};
        // The table read back must be the one the simulator was started with.
        QCOMPARE(window->tablePwm(), lue);
    }

    // VeldraPwm --journal: the bytes of the window's exchanges against the simulator's log.
    void theJournalHoldsTheBytesOfTheWindowsExchanges()
    {
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85"});
        QTemporaryDir dossier;
        const QString journal = dossier.filePath(QStringLiteral("journal.txt"));
        const auto window =
            demarrer({}, true,
                     LireLigneCommande({QStringLiteral("VeldraPwm"), QStringLiteral("--journal"),
                                        journal, QStringLiteral("--port"), portDe(controller)}),
                     attentesDivisees(20));
        ModalBoxes boxes;
        // A read then a write, each closed by ModalBoxes, fill the journal with both exchanges.
        for (const char *bouton : {"ButtonLecture", "ButtonEcriture"})
            QTest::mouseClick(control<QPushButton>(*window, QString::fromLatin1(bouton)),
                              Qt::LeftButton);
        QFile fichier(journal);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        QStringList envoyes, recus;
        for (const QString &ligne : QString::fromUtf8(fichier.readAll()).split(u'\n')) {
            // Field 1 is the port, field 2 the direction ('>' sent, '<' received), and the bytes
            // are the rest; lines with fewer than three fields, such as the empty last one, are
            // skipped.
            const QStringList champs = ligne.simplified().split(u' ');
            if (champs.size() < 3)
                continue;
            QCOMPARE(champs[1], portDe(controller));
            const QString octets = champs.mid(3).join(u' ');
            if (champs[2] == QLatin1String(">"))
                envoyes << octets;
            else if (champs[2] == QLatin1String("<"))
                recus << octets;
        }
        QCOMPARE(envoyes.size(), 12);
        // The simulator's log may lag behind the window, so the comparison is retried until it
        // matches.
        QTRY_COMPARE(commandesRecues(controller), envoyes);
        QCOMPARE(recus, (QStringList{"P", "5 15 25 35 45 55 65 75 85#", "P"}));
    }

    void aLongPortNameIsUsedWholeLikeATypedOne()
    {
        // A ten-character name must be kept whole, as a typed one would be.
        const auto window = demarrer({}, true, avecPort(QStringLiteral("ttyUSB0123")));
        QCOMPARE(control<QComboBox>(*window, QStringLiteral("ComboBoxPort"))->currentText(),
                 QStringLiteral("ttyUSB0123"));
        QCOMPARE(window->nomPort(), "ttyUSB0123");
    }
};

// The program's application object runs these tests, and --sauf can leave rows to tests of their
// own.
APPLICATION_TEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
