// The window while an exchange waits for the controller: it shows where the exchange stands,
// takes no input and keeps none for afterwards, and a close asked meanwhile waits for the end.
#include "ApplicationTestMain.h"
#ifndef _WIN32
#include "ArretSignal.h"
#endif
#include "AvancementEchange.h"
#include "EchangeEnCours.h"
#include "ModalBoxes.h"
#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace
{

const QString LectureTerminee = QStringLiteral("Lecture terminée");
const QString EcritureTerminee = QStringLiteral("Ecriture terminée");

QPushButton *bouton(QWidget &window, const char *nom)
{
    return control<QPushButton>(window, QString::fromLatin1(nom));
}

// What the progress shows at one moment.
struct Vu {
    bool visible;
    QStringList textes;
    int valeur, maximum;
    QString format;
    bool lectureActive;
};

Vu regarder(TForm1 &window)
{
    auto *avancement = control<AvancementEchange>(window, QStringLiteral("AvancementEchange"));
    Vu vu{avancement->isVisible(), {}, 0, 0, {}, bouton(window, "ButtonLecture")->isEnabled()};
    for (QLabel *texte : avancement->findChildren<QLabel *>())
        vu.textes << texte->text();
    auto *barre = avancement->findChild<QProgressBar *>();
    vu.valeur = barre->value();
    vu.maximum = barre->maximum();
    vu.format = barre->format();
    return vu;
}

// A table file in `dossier` holding `valeurs`, PWM0 first: its path.
QString fichierDeTable(const QTemporaryDir &dossier, const TableauPwm &valeurs)
{
    const QString chemin = dossier.filePath(QStringLiteral("table.txt"));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < 9; ++i)
        fichier.write(QStringLiteral("PWM%1: %2\n").arg(i).arg(valeurs[i]).toLatin1());
    return chemin;
}

} // namespace

class ExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    // Looked at every 20 ms through a read: the exchange, what it waits for, the part of its
    // 6 s of waits that is over, the seconds left; the controls disabled; all gone at the end.
    void aReadShowsWhereItStands()
    {
        Simulateur controller;
        const auto window = demarrer({}, true, {}, attentesDivisees(4));
        choisirPort(*window, portDe(controller));
        const Vu avant = regarder(*window);
        QVERIFY(!avant.visible);
        QVERIFY(avant.lectureActive);

        QList<Vu> vus;
        QTimer regard;
        connect(&regard, &QTimer::timeout, this, [&] { vus << regarder(*window); });
        regard.start(20);
        ModalBoxes boxes;
        boxes.whileOpen = [&](const ShownBox &) { regard.stop(); };
        QTest::mouseClick(bouton(*window, "ButtonLecture"), Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{LectureTerminee});

        QVERIFY(vus.size() >= 40);
        QStringList motifs;
        int precedente = 0;
        for (const Vu &vu : std::as_const(vus)) {
            if (!vu.visible)
                continue;
            QCOMPARE(vu.textes.value(0), QStringLiteral("Lecture de la table"));
            QVERIFY(!vu.lectureActive);
            QCOMPARE(vu.maximum, 6000);
            QVERIFY(vu.valeur >= precedente);
            precedente = vu.valeur;
            if (motifs.isEmpty() || motifs.back() != vu.textes.value(1))
                motifs << vu.textes.value(1);
        }
        // The port's open may be too quick to be seen.
        if (motifs.value(0) == QStringLiteral("Ouverture du port"))
            motifs.removeFirst();
        QCOMPARE(motifs, (QStringList{QStringLiteral("Préparation de la liaison"),
                                      QStringLiteral("Attente de la réponse de VELDRA"),
                                      QStringLiteral("Réception de la table")}));
        QVERIFY(precedente > 5000);
        const auto formats = [&] {
            QStringList tous;
            for (const Vu &vu : std::as_const(vus))
                if (vu.visible && !tous.contains(vu.format))
                    tous << vu.format;
            return tous;
        }();
        QVERIFY2(formats.contains(QStringLiteral("6 s")) && formats.contains(QStringLiteral("1 s")),
                 qPrintable(formats.join(u',')));
        const Vu apres = regarder(*window);
        QVERIFY(!apres.visible);
        QVERIFY(apres.lectureActive);
    }

    // Clicks, keys, a wheel turn and a dropped file during a read: none acts then, and none
    // afterwards. "Ecriture VD" clicked during the read writes nothing.
    void inputDuringAnExchangeIsDropped()
    {
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85"});
        QTemporaryDir dossier;
        const QString fichier = fichierDeTable(dossier, {1, 1, 1, 1, 1, 1, 1, 1, 1});
        QVERIFY(!fichier.isEmpty());
        const auto window = demarrer({}, true, {}, attentesDivisees(4));
        choisirPort(*window, portDe(controller));
        QTimer::singleShot(300, this, [&] {
            QTest::mouseClick(bouton(*window, "ButtonEcriture"), Qt::LeftButton);
            QTest::mouseClick(spin(*window, 4)->upArrow(), Qt::LeftButton);
            edit(*window, 2)->setFocus();
            QTest::keyClicks(edit(*window, 2), QStringLiteral("99"));
            QWheelEvent roue(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, 120), Qt::NoButton, {},
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(spin(*window, 3), &roue);
            QMimeData donnees;
            donnees.setUrls({QUrl::fromLocalFile(fichier)});
            QDropEvent depot(QPointF(500, 200), Qt::CopyAction, &donnees, Qt::LeftButton, {});
            QApplication::sendEvent(window.get(), &depot);
        });
        ModalBoxes boxes;
        QTest::mouseClick(bouton(*window, "ButtonLecture"), Qt::LeftButton);
        QTest::qWait(300);
        QCOMPARE(boxes.texts(), QStringList{LectureTerminee});
        const TableauPwm lue{5, 15, 25, 35, 45, 55, 65, 75, 85};
        QCOMPARE(window->tablePwm(), lue);
        QCOMPARE(tableAffichee(*window), lue);
        QCOMPARE(commandesRecues(controller), (QStringList{"<23 06>", "#:ZPG#"}));
    }

    // A close asked during a read or a write: the exchange goes to its end and the port is let
    // go, the user sees how it ended, then the window closes.
    void aCloseDuringAnExchangeWaitsForItsEnd_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("read") << QStringLiteral("ButtonLecture") << QStringList{LectureTerminee}
                              << QStringList{"<23 06>", "#:ZPG#"};
        QTest::newRow("write") << QStringLiteral("ButtonEcriture") << QStringList{EcritureTerminee}
                               << QStringList{"<06>",        "#:ZP 0 0#",   "#:ZP 1 10#",
                                              "#:ZP 2 20#",  "#:ZP 3 40#",  "#:ZP 4 60#",
                                              "#:ZP 5 110#", "#:ZP 6 160#", "#:ZP 7 200#",
                                              "#:ZP 8 255#"};
    }

    void aCloseDuringAnExchangeWaitsForItsEnd()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, sent);
        Simulateur controller;
        const auto window = demarrer({}, true, {}, attentesDivisees(4));
        choisirPort(*window, portDe(controller));
        bool ouverteApresDemande = false;
        QTimer::singleShot(200, this, [&] {
            QVERIFY(window->echangeEnCours());
            window->close();
            ouverteApresDemande = window->isVisible();
        });
        ModalBoxes boxes;
        bool visibleDuringBox = false;
        bool heldDuringBox = false;
        boxes.whileOpen = [&](const ShownBox &) {
            visibleDuringBox = window->isVisible();
            heldDuringBox = controller.Tenu();
        };
        QTest::mouseClick(control<QPushButton>(*window, button), Qt::LeftButton);
        QVERIFY(ouverteApresDemande);
        QCOMPARE(boxes.texts(), shown);
        QVERIFY(visibleDuringBox);
        QCOMPARE(heldDuringBox,
                 button == QStringLiteral("ButtonEcriture") && Simulateur::TenueVisible);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(!controller.Tenu());
        QTRY_COMPARE(commandesRecues(controller), sent);
    }

    // A read started before the window's first activation, with the whole waits, so that step
    // timer ticks come during it; the window is shown and activated once the read command is
    // sent. The read sends and reads what it would have; the ticks and the activation wait for
    // its end and then run in the order they came: one step, then the activation, which stops
    // the timer.
    void theActivationAndATickDuringAReadWaitForItsEnd()
    {
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85"});
        TForm1 window(OptionsLancement{}, EnvironnementFenetre{});
        choisirPort(window, portDe(controller));
        QVERIFY(window.timer1Actif());
        bool montree = false;
        std::optional<std::pair<int, bool>> activeePendantLaLecture;
        QTimer regard;
        connect(&regard, &QTimer::timeout, this, [&] {
            if (!window.echangeEnCours())
                return;
            if (!montree && commandesRecues(controller).contains(QStringLiteral("#:ZPG#"))) {
                montree = true;
                window.show();
                window.activateWindow();
            }
            if (montree && window.isActiveWindow() && !activeePendantLaLecture)
                activeePendantLaLecture = {window.modeReglage(), window.timer1Actif()};
        });
        regard.start(10);
        ModalBoxes boxes;
        QStringList recusPendantLaBoite;
        boxes.whileOpen = [&](const ShownBox &) {
            regard.stop();
            recusPendantLaBoite = commandesRecues(controller);
        };
        bouton(window, "ButtonLecture")->click();

        QCOMPARE(boxes.texts(), QStringList{LectureTerminee});
        const QStringList lecture{"<23 06>", "#:ZPG#"};
        QCOMPARE(recusPendantLaBoite, lecture);
        QVERIFY(activeePendantLaLecture);
        QCOMPARE(activeePendantLaLecture->first, 0);
        QVERIFY(activeePendantLaLecture->second);
        QTRY_VERIFY(!window.timer1Actif());
        QCOMPARE(window.modeReglage(), 1);
        QTRY_COMPARE(commandesRecues(controller), lecture + QStringList{"#:Zp 7#"});
        const TableauPwm lue{5, 15, 25, 35, 45, 55, 65, 75, 85};
        QCOMPARE(window.tablePwm(), lue);
        QCOMPARE(tableAffichee(window), lue);
    }

    // A file dropped just before a read opens once the read is over: the read sends and shows
    // what it would have, then the file's table replaces it.
    void aDropThatOpensDuringAReadWaitsForItsEnd()
    {
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85"});
        QTemporaryDir dossier;
        const QString fichier = fichierDeTable(dossier, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        QVERIFY(!fichier.isEmpty());
        const auto window = demarrer({}, true, {}, attentesDivisees(4));
        choisirPort(*window, portDe(controller));
        QMimeData donnees;
        donnees.setUrls({QUrl::fromLocalFile(fichier)});
        const QPoint centre = window->rect().center();
        QDragEnterEvent entree(centre, Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &entree);
        QDropEvent depot(centre, Qt::CopyAction, &donnees, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &depot);
        QVERIFY(depot.isAccepted());
        ModalBoxes boxes;
        TableauPwm pendantLaBoite{};
        boxes.whileOpen = [&](const ShownBox &) { pendantLaBoite = window->tablePwm(); };
        bouton(*window, "ButtonLecture")->click();

        QCOMPARE(boxes.texts(), QStringList{LectureTerminee});
        const TableauPwm lue{5, 15, 25, 35, 45, 55, 65, 75, 85};
        QCOMPARE(pendantLaBoite, lue);
        const TableauPwm duFichier{1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTRY_COMPARE(window->tablePwm(), duFichier);
        QCOMPARE(tableAffichee(*window), duFichier);
        QCOMPARE(commandesRecues(controller), (QStringList{"<23 06>", "#:ZPG#"}));
    }

    // From inside an exchange's event loop, a second exchange is refused and what is given to
    // `apres` waits; once the exchange is over, what waited runs in the order it came and a
    // new exchange may start. The exchange works on the copies it was given.
    void aSecondExchangeIsRefusedAndWhatWaitsRunsAfter()
    {
        QWidget fenetre;
        auto *avancement = new AvancementEchange(&fenetre);
        EchangeEnCours echange(&fenetre, avancement,
                               [](std::chrono::milliseconds duree) { return duree; });
        QStringList faits;
        std::optional<bool> secondePrise;
        QTimer::singleShot(0, this, [&] {
            const EchangeEnCours::Occupation seconde(echange);
            secondePrise = static_cast<bool>(seconde);
            echange.apres([&] { faits << QStringLiteral("premier"); });
            echange.apres([&] { faits << QStringLiteral("second"); });
        });
        std::string nom = "pts/0";
        TableauPwm table{1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::pair<std::string, TableauPwm> vus;
        {
            const EchangeEnCours::Occupation occupation(echange);
            QVERIFY(occupation);
            vus = echange.executer(
                QStringLiteral("Essai"), std::chrono::milliseconds(300),
                [](PortSerie &, const std::string &sonNom, const TableauPwm &saTable,
                   const echanges::Attendre &attendre) {
                    attendre({echanges::MotifAttente::Preparation,
                              std::chrono::milliseconds(300),
                              {},
                              std::chrono::milliseconds(300)});
                    return std::pair{sonNom, saTable};
                },
                nom, table);
            QCOMPARE(secondePrise, std::optional<bool>(false));
            QVERIFY(faits.isEmpty());
            QVERIFY(echange.occupe());
        }
        QCOMPARE(vus, (std::pair{nom, table}));
        QVERIFY(!echange.occupe());
        QTRY_COMPARE(faits, (QStringList{"premier", "second"}));
        const EchangeEnCours::Occupation ensuite(echange);
        QVERIFY(ensuite);
    }

#ifndef _WIN32
    // SIGTERM or SIGINT during a read (a log-out, kill): the read goes to its end, its closing
    // box closes by itself since nobody is there to answer, the port is let go and the window
    // closes.
    void aSignalDuringAReadClosesTheWindowOnceTheReadIsOver_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void aSignalDuringAReadClosesTheWindowOnceTheReadIsOver()
    {
        QFETCH(int, signal);
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85"});
        const auto window = demarrer({}, true, {}, attentesDivisees(4));
        new ArretSignal(window.get());
        choisirPort(*window, portDe(controller));
        // Sent once the probe has come: the read then waits for its answer.
        QTimer sonde;
        connect(&sonde, &QTimer::timeout, this, [&] {
            if (commandesRecues(controller).isEmpty())
                return;
            sonde.stop();
            kill(getpid(), signal);
        });
        sonde.start(5);
        QTest::mouseClick(bouton(*window, "ButtonLecture"), Qt::LeftButton);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(!controller.Tenu());
        QCOMPARE(tableAffichee(*window), (TableauPwm{5, 15, 25, 35, 45, 55, 65, 75, 85}));
        QCOMPARE(commandesRecues(controller), (QStringList{"<23 06>", "#:ZPG#"}));
    }
#endif
};

APPLICATION_TEST_MAIN(ExchangeTest)
#include "exchange_test.moc"
