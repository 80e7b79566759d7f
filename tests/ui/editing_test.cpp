// Stories of a user editing the table through the window, with the simulated controller: what
// the controller holds shown beside the edits, undo and redo, and the question on closing.
// Each story ends the same way: the table shown, the entries marked, the controller's curve,
// the commands the controller got, and closing the window.
#include "ApplicationTestMain.h"
#include "ModalBoxes.h"
#include "Simulateur.h"
#include "WindowHelpers.h"
#include "table_file.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace
{

using Connues = std::array<std::optional<std::uint8_t>, 9>;

// The simulated controller starts with this table in stories given the "--table" option. Every
// entry differs from TableDuFichier, so a read and an open show different tables.
const TableauPwm TableDuControleur{5, 15, 25, 35, 45, 55, 65, 75, 85};
// init writes this table to table.txt before each story, and the "ouvrir" step loads it.
const TableauPwm TableDuFichier{1, 2, 4, 8, 16, 32, 64, 128, 250};

// These are box texts as the stories expect them. The last two are openings that the stories
// extend with a line of details.
const QString LectureTerminee = QStringLiteral("Lecture terminée");
const QString EcritureTerminee = QStringLiteral("Ecriture terminée");
const QString ReponseIncomplete = QStringLiteral("Réponse incomplète de VELDRA\n\n");
const QString EcritureInterrompue = QStringLiteral("Écriture vers VELDRA interrompue\n\n");

// "5 15 ? ..." : the values the controller is known to hold, "?" where none is known.
Connues connues(const QString &texte)
{
    // Every entry starts unknown, and only words other than "?" fill one. For example, "1 2 3 4 5
    // ? ? ? ?" leaves entries 5 to 8 unknown.
    Connues valeurs{};
    const QStringList mots = texte.split(u' ', Qt::SkipEmptyParts);
    // A count other than nine aborts the run instead of comparing a shorter table.
    if (mots.size() != 9)
        qFatal("nine values expected in '%s'", qPrintable(texte));
    for (int i = 0; i < 9; ++i)
        if (mots[i] != QStringLiteral("?"))
            valeurs[i] = static_cast<std::uint8_t>(mots[i].toInt());
    return valeurs;
}

QString texte(const TableauPwm &table)
{
    QStringList mots;
    for (std::uint8_t v : table)
        mots << QString::number(v);
    return mots.join(u' ');
}

// The nine commands of a write of the whole table, after its probe.
QStringList ecriture(const TableauPwm &table)
{
    // The probe comes first, then one "#:ZP index value#" per entry in index order, ten strings in
    // all. For TableDuFichier the last is "#:ZP 8 250#".
    QStringList commandes{QStringLiteral("<06>")};
    for (int i = 0; i < 9; ++i)
        commandes << QStringLiteral("#:ZP %1 %2#").arg(i).arg(table[i]);
    return commandes;
}

// The simulator records these for each read: the read's probe, then the command asking for the
// whole table.
const QStringList Lecture{QStringLiteral("<23 06>"), QStringLiteral("#:ZPG#")};

} // namespace

// Each aStory row gets a fresh window and box handler: init and aStory build them, and cleanup
// destroys them.
class EditingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dossier;
    // It is held in an optional so that init can build a fresh one for each story and cleanup can
    // destroy it.
    std::optional<ModalBoxes> boites;
    std::unique_ptr<TForm1> fenetre;
    // This is where the last "deplacer" step left the pointer; the "deposer" that follows clicks
    // there.
    QPoint dernierePosition;

    PwmChart *courbe() { return chart(*fenetre); }

    // Each entry is a point whose y is the entry's index and whose x is its value, so the point
    // with y equal to index is the one to click. An index with no point aborts the run.
    QPoint centre(int index)
    {
        for (const auto &point : courbe()->points())
            if (point.y == index)
                return courbe()->pixelOf(point);
        qFatal("no point for entry %d", index);
    }

    // The pixel column where the pointer sets the value `valeur`.
    int colonne(int valeur)
    {
        // The scan goes left to right and returns the first pixel whose axis value truncates to
        // valeur, so the pointer lands at the low edge of that value's columns.
        for (int x = courbe()->bottomAxisStart(); x <= courbe()->bottomAxisEnd(); ++x)
            if (static_cast<int>(std::trunc(courbe()->bottomValueAt(x))) == valeur)
                return x;
        qFatal("no column for %d", valeur);
    }

    void cliquer(const QString &bouton)
    {
        QTest::mouseClick(control<QAbstractButton>(*fenetre, bouton), Qt::LeftButton);
    }

    // One step of a story: "lire", "ecrire", "ouvrir", "mode 2", "+4" or "-4" (a spin click,
    // "+4*3" three of them), "choisir 6", "deplacer 100", "deposer", "glisser 6 100 120" (pick,
    // moves, drop), or keys: "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z".
    void jouer(const QString &pas)
    {
        // Splitting on single spaces puts the step name in mots[0] and its arguments after it;
        // "glisser 6 100 120" gives four words.
        const QStringList mots = pas.split(u' ');
        const QString &verbe = mots[0];
        if (verbe == QStringLiteral("lire")) {
            cliquer(QStringLiteral("ButtonLecture"));
        } else if (verbe == QStringLiteral("ecrire")) {
            cliquer(QStringLiteral("ButtonEcriture"));
        } else if (verbe == QStringLiteral("ouvrir")) {
            // The file dialog is answered by selecting the table.txt that init wrote and
            // accepting, so the open reads TableDuFichier.
            const QString chemin = dossier.filePath(QStringLiteral("table.txt"));
            boites->answerFileDialog = [chemin](QFileDialog *dialogue) {
                dialogue->selectFile(chemin);
                QMetaObject::invokeMethod(dialogue, "accept");
            };
            cliquer(QStringLiteral("ButtonCharger"));
        } else if (verbe == QStringLiteral("mode")) {
            // Any argument other than "1" selects the second mode.
            const QString bouton = mots[1] == QStringLiteral("1") ? QStringLiteral("RadioButton1")
                                                                  : QStringLiteral("RadioButton2");
            cliquer(bouton);
        } else if (verbe.startsWith(u'+') || verbe.startsWith(u'-')) {
            // "+4*3" gives parties ["4", "3"], meaning spin 4 clicked three times. Without "*",
            // the count defaults to one.
            const QStringList parties = verbe.mid(1).split(u'*');
            UpDown *bouton = spin(*fenetre, parties[0].toInt());
            for (int fois = parties.value(1, QStringLiteral("1")).toInt(); fois > 0; --fois)
                (verbe.startsWith(u'+') ? bouton->upArrow() : bouton->downArrow())->click();
        } else if (verbe == QStringLiteral("choisir")) {
            QTest::mouseClick(courbe(), Qt::LeftButton, {}, centre(mots[1].toInt()));
        } else if (verbe == QStringLiteral("deplacer")) {
            dernierePosition = QPoint(colonne(mots[1].toInt()), 100);
            QTest::mouseMove(courbe(), dernierePosition);
        } else if (verbe == QStringLiteral("deposer")) {
            // Where the last move left the pointer: no move comes before the click.
            QTest::mouseClick(courbe(), Qt::LeftButton, {}, dernierePosition);
        } else if (verbe == QStringLiteral("glisser")) {
            // A drag is the pick, then every listed move in order, then a drop at the column of
            // the last move.
            jouer(QStringLiteral("choisir ") + mots[1]);
            for (const QString &valeur : mots.mid(2))
                jouer(QStringLiteral("deplacer ") + valeur);
            jouer(QStringLiteral("deposer"));
        } else if (verbe.startsWith(QStringLiteral("Ctrl+"))) {
            // The keys go to the active window's focus, as a keyboard's do; the offscreen
            // platform does not give the activation back to the window when a box closes, as
            // a desktop does.
            fenetre->activateWindow();
            if (!QTest::qWaitForWindowActive(fenetre.get()))
                qFatal("the window is not active");
            QWidget *focus = fenetre->focusWidget();
            // The keys fall back to the window itself when nothing in it has focus.
            QTest::keySequence(focus ? focus : fenetre.get(), QKeySequence(verbe));
        } else {
            // An unknown step aborts the run.
            qFatal("no such step: %s", qPrintable(pas));
        }
    }

    // The marks, the tooltips and the controller's curve that the table shown and the values
    // known call for; after a short reply, the entries still unknown are marked as not read.
    void lesEcartsSontMontres(const TableauPwm &affichee, const Connues &controleur,
                              bool reponseCourte)
    {
        // This is set once any known entry differs from the one shown; only then is the
        // controller's curve expected.
        bool unEcart = false;
        QList<QPointF> courbeControleur;
        for (int i = 0; i < 9; ++i) {
            // An entry never read has no known value, so it is never a gap, and nonLue and ecart
            // never hold together.
            const bool ecart = controleur[i] && *controleur[i] != affichee[i];
            unEcart = unEcart || ecart;
            if (controleur[i])
                courbeControleur << QPointF(*controleur[i], i);
            const bool nonLue = reponseCourte && !controleur[i];
            QLineEdit *boite = edit(*fenetre, i);
            // The not-read tooltip takes priority over the gap tooltip. An entry that is neither
            // not read nor different has an empty tooltip.
            QCOMPARE(
                boite->toolTip(),
                nonLue ? QStringLiteral("Non lue : la dernière réponse de VELDRA s'arrêtait avant")
                : ecart ? QStringLiteral("Dans VELDRA : %1").arg(*controleur[i])
                        : QString());
            // A box gets a palette of its own only when it is marked, for either reason. Grey text
            // marks only an entry not read, and a background unlike the window's marks only a gap.
            QCOMPARE(boite->testAttribute(Qt::WA_SetPalette), ecart || nonLue);
            QCOMPARE(boite->palette().color(QPalette::Text) == QColor(128, 128, 128), nonLue);
            QCOMPARE(boite->palette().color(QPalette::Base) !=
                         fenetre->palette().color(QPalette::Base),
                     ecart);
        }
        // The curve's points are ordered by value, and the stable sort keeps equal values in entry
        // order. In "a read, then spins", entries 4 and 8 differ, so the expected curve is all
        // nine read values, from 5 at entry 0 to 85 at entry 8.
        std::stable_sort(courbeControleur.begin(), courbeControleur.end(),
                         [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        // With no gap, the window shows no controller curve at all, even when values are known.
        QCOMPARE(courbe()->referenceCurve(), unEcart ? courbeControleur : QList<QPointF>{});
    }

private slots:
    void init()
    {
        SauterLigneApart();
        // A move to where the pointer already is makes no event: each story starts outside
        // the window, whatever the last one left.
        QCursor::setPos(0, 0);
        // Each story gets a fresh box handler with no question answerer; aStory sets one only
        // before closing.
        boites.emplace();
        boites->answerQuestion = nullptr;
        // The file is rewritten before each story, so "ouvrir" reads TableDuFichier in every
        // story.
        QFile fichier(dossier.filePath(QStringLiteral("table.txt")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write(
            QByteArray::fromStdString(OctetsFichierTable(TableDuFichier, "15/12/2026 14:05:09")));
    }

    void cleanup()
    {
        // The window is destroyed first, while the box handler still exists.
        fenetre.reset();
        boites.reset();
    }

    void aStory_data()
    {
        // The columns hold the simulator options, the steps, the table expected on screen, the
        // controller's known values in connues form, the commands the simulator must have
        // received, and the texts of the boxes shown.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("histoire");
        QTest::addColumn<TableauPwm>("affichee");
        QTest::addColumn<QString>("controleur");
        QTest::addColumn<QStringList>("commandes");
        QTest::addColumn<QStringList>("messages");

        // Most stories start the simulator holding TableDuControleur. lue is the same table in
        // connues form, for stories where a read leaves every entry known.
        const QStringList table{QStringLiteral("--table"), texte(TableDuControleur)};
        const QString lue = texte(TableDuControleur);

        // With no exchange, nothing is known. Entry 4 goes from 60 to 63 in three clicks and entry
        // 8 goes down from 255. The first Ctrl+Z takes back the -8, the second takes back the
        // third +4 (62), and Ctrl+Y redoes it (63): each spin click is its own undo step.
        QTest::newRow("nothing known: spins, then undone and redone")
            << table << QStringList{"+4*3", "-8", "Ctrl+Z", "Ctrl+Z", "Ctrl+Y"}
            << TableauPwm{0, 10, 20, 40, 63, 110, 160, 200, 255} << "? ? ? ? ? ? ? ? ?"
            << QStringList{} << QStringList{};
        QTest::newRow("a read, nothing edited") << table << QStringList{"lire"} << TableDuControleur
                                                << lue << Lecture << QStringList{LectureTerminee};
        // The spins are not sent, so the read values stay known. Entries 4 (48 against 45) and 8
        // (84 against 85) show as gaps.
        QTest::newRow("a read, then spins") << table << QStringList{"lire", "+4*3", "-8"}
                                            << TableauPwm{5, 15, 25, 35, 48, 55, 65, 75, 84} << lue
                                            << Lecture << QStringList{LectureTerminee};
        // The entry returns to the value read, so no gap remains and closing asks nothing.
        QTest::newRow("a read, a spin and back")
            << table << QStringList{"lire", "+4", "-4"} << TableDuControleur << lue << Lecture
            << QStringList{LectureTerminee};
        const TableauPwm deplacee{5, 15, 25, 35, 45, 55, 100, 75, 85};
        // In mode 1 each move is sent, and the drop sends the last value again. After "#:ZPA2#",
        // only the drop is sent. The spin of entry 2 to 26 is never sent, so 25 stays known there
        // and entry 2 is the one gap.
        QTest::newRow("drags in modes 1 and 2: known once sent")
            << table << QStringList{"lire", "+2", "glisser 6 100 120", "mode 2", "glisser 4 70"}
            << TableauPwm{5, 15, 26, 35, 70, 55, 120, 75, 85} << "5 15 25 35 70 55 120 75 85"
            << Lecture +
                   QStringList{"#:ZP 6 100#", "#:ZP 6 120#", "#:ZP 6 120#", "#:ZPA2#", "#:ZP 4 70#"}
            << QStringList{LectureTerminee};
        // Undoing the read restores the table shown before it, while the controller's values stay
        // known, so the entries that differ become gaps.
        QTest::newRow("a read undone") << table << QStringList{"lire", "Ctrl+Z"} << TableDeDepart
                                       << lue << Lecture << QStringList{LectureTerminee};
        // The two undos take back the drag and then the second spin click. Ctrl+Y and Ctrl+Shift+Z
        // both redo, bringing back 27 and 100. The mode switch is not an undo step, and the undos
        // send nothing.
        QTest::newRow("mode 2: spins and a drag, undone and redone")
            << table << QStringList{"lire",   "+2*2",   "mode 2", "glisser 6 100",
                                    "Ctrl+Z", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"}
            << TableauPwm{5, 15, 27, 35, 45, 55, 100, 75, 85} << texte(deplacee)
            << Lecture + QStringList{"#:ZPA2#", "#:ZP 6 100#"} << QStringList{LectureTerminee};
        // The undo sends nothing, so the controller keeps 120 at entry 6 while 65 is shown there,
        // which is a gap.
        QTest::newRow("mode 1: a drag sent as it moves, then undone")
            << table << QStringList{"lire", "glisser 6 100 120", "Ctrl+Z"} << TableDuControleur
            << "5 15 25 35 45 55 120 75 85"
            << Lecture + QStringList{"#:ZP 6 100#", "#:ZP 6 120#", "#:ZP 6 120#"}
            << QStringList{LectureTerminee};
        // The write sends the whole table shown after the undo, so every known entry matches
        // again.
        QTest::newRow("mode 1: a drag undone, then the table written")
            << table << QStringList{"lire", "glisser 6 100", "Ctrl+Z", "ecrire"}
            << TableDuControleur << lue
            << Lecture + QStringList{"#:ZP 6 100#", "#:ZP 6 100#"} + ecriture(TableDuControleur)
            << QStringList{LectureTerminee, EcritureTerminee};
        // Undo waits for the drop; a spin click during the pick is a step of its own.
        QTest::newRow("mode 2: a spin during a drag")
            << table << QStringList{"lire", "mode 2",       "choisir 6", "deplacer 100", "Ctrl+Z",
                                    "+6",   "deplacer 120", "deposer",   "Ctrl+Z",       "Ctrl+Z"}
            << deplacee << "5 15 25 35 45 55 120 75 85"
            << Lecture + QStringList{"#:ZPA2#", "#:ZP 6 120#"} << QStringList{LectureTerminee};
        // The +5 on entry 5 (55 to 56) after the undo clears what could be redone, so Ctrl+Y
        // changes nothing.
        QTest::newRow("an edit after an undo leaves nothing to redo")
            << table << QStringList{"lire", "+4", "Ctrl+Z", "+5", "Ctrl+Y"}
            << TableauPwm{5, 15, 25, 35, 45, 56, 65, 75, 85} << lue << Lecture
            << QStringList{LectureTerminee};
        // The reply holds five values. Entries 0 to 4 take them and become known; the others keep
        // the earlier table and are marked as not read. The +2 click then leaves a gap at entry 2,
        // 4 against 3.
        QTest::newRow("a short reply: the entries read alone are known")
            << QStringList{"--reply", "1 2 3 4 5#"} << QStringList{"lire", "+7", "+2"}
            << TableauPwm{1, 2, 4, 4, 5, 110, 160, 201, 255} << "1 2 3 4 5 ? ? ? ?" << Lecture
            << QStringList{ReponseIncomplete +
                               "5 valeurs lues sur 9 : les autres entrées n'ont pas changé",
                           LectureTerminee};
        // The read's 8 bytes, the two commands of the drag's move and drop, then the probe of
        // the write: the line takes nothing more.
        QTest::newRow("a write that the line stops taking: the commands taken alone are known")
            << table + QStringList{"--stall-after", QString::number(8 + 11 + 11 + 1)}
            << QStringList{"lire", "glisser 6 100", "+4*2", "ecrire"}
            << TableauPwm{5, 15, 25, 35, 47, 55, 100, 75, 85} << texte(deplacee)
            << Lecture + QStringList{"#:ZP 6 100#", "#:ZP 6 100#", "<06>"}
            << QStringList{LectureTerminee,
                           EcritureInterrompue + "9 commandes sur 9 n'ont pas été envoyées",
                           EcritureTerminee};
        // The open only replaces the table shown. The write then sends all of it, so every entry
        // becomes known and matches.
        QTest::newRow("a file opened, then written")
            << QStringList{} << QStringList{"ouvrir", "ecrire"} << TableDuFichier
            << texte(TableDuFichier) << ecriture(TableDuFichier) << QStringList{EcritureTerminee};
        // A spin on entry 8 after the write takes it from 250 to 249, a gap against the 250
        // written.
        QTest::newRow("a file opened, written, then edited")
            << QStringList{} << QStringList{"ouvrir", "ecrire", "-8"}
            << TableauPwm{1, 2, 4, 8, 16, 32, 64, 128, 249} << texte(TableDuFichier)
            << ecriture(TableDuFichier) << QStringList{EcritureTerminee};
        // Undoing restores the starting table, which now differs from the file's values known in
        // the controller, so closing asks.
        QTest::newRow("a file opened, written, then undone")
            << QStringList{} << QStringList{"ouvrir", "ecrire", "Ctrl+Z"} << TableDeDepart
            << texte(TableDuFichier) << ecriture(TableDuFichier) << QStringList{EcritureTerminee};
    }

    void aStory()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, histoire);
        QFETCH(TableauPwm, affichee);
        QFETCH(QString, controleur);
        QFETCH(QStringList, commandes);
        QFETCH(QStringList, messages);

        Simulateur simule(optionsDe(options));
        fenetre = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*fenetre, portDe(simule));
        for (const QString &pas : histoire)
            jouer(pas);

        // Both the window's table and the values in its boxes are checked, compared as text.
        QCOMPARE(texte(fenetre->tablePwm()), texte(affichee));
        QCOMPARE(texte(tableAffichee(*fenetre)), texte(affichee));
        const Connues connu = connues(controleur);
        // The not-read marks are expected only when a box said the reply was incomplete.
        lesEcartsSontMontres(affichee, connu, messages.join(QString()).contains(ReponseIncomplete));
        // QTRY_COMPARE keeps processing events and retrying until the list matches or it times
        // out.
        QTRY_COMPARE(commandesRecues(simule), commandes);
        QCOMPARE(boites->texts(), messages);

        // Closing asks first when an entry known differs; going back keeps the window.
        std::vector<int> ecarts;
        // These are the entries named in the closing question: known, different from the table
        // shown, and listed in index order.
        for (int i = 0; i < 9; ++i)
            if (connu[i] && *connu[i] != affichee[i])
                ecarts.push_back(i);
        QString reponse = QStringLiteral("Annuler");
        // reponse is captured by reference, so switching it to "Quitter" below answers the second
        // close.
        boites->answerQuestion = [&reponse](QMessageBox *question) -> QAbstractButton * {
            for (QAbstractButton *bouton : question->buttons())
                if (bouton->text() == reponse)
                    return bouton;
            return nullptr;
        };
        const qsizetype avant = boites->shown.size();
        if (!ecarts.empty()) {
            // The first close is answered "Annuler", so it is refused and the window stays.
            QVERIFY(!fenetre->close());
            QVERIFY(fenetre->isVisible());
            QCOMPARE(boites->shown.size(), avant + 1);
            QStringList entrees;
            for (int i : ecarts)
                entrees << QStringLiteral("PWM%1").arg(i);
            QCOMPARE(boites->shown.last().text,
                     QStringLiteral("La table affichée n'a pas été écrite dans VELDRA : %1.\n\n"
                                    "Quitter quand même ?")
                         .arg(entrees.join(QStringLiteral(", "))));
            QCOMPARE(boites->shown.last().icon, QMessageBox::Question);
            reponse = QStringLiteral("Quitter");
        }
        // Without gaps, this close asks nothing. With gaps, the question is answered "Quitter".
        QVERIFY(fenetre->close());
        QVERIFY(!fenetre->isVisible());
        // That makes two questions in all when there were gaps, and none otherwise.
        QCOMPARE(boites->shown.size(), avant + (ecarts.empty() ? 0 : 2));
        QCOMPARE(texte(fenetre->tablePwm()), texte(affichee));
        // After a short wait the simulator has received nothing more, so closing sends no command.
        QTest::qWait(20);
        QCOMPARE(commandesRecues(simule), commandes);
    }

    // A box with typing of its own undoes it first, as text boxes do; then the keys reach the
    // table again. The typing never reaches the table.
    void typingInABoxIsUndoneFirst()
    {
        // There is no simulator and no port here, so only the window's own undo is at work.
        fenetre = demarrer({}, true, {}, attentesDivisees(20));
        // Entry 4 goes from 60 to 61, which is one undo step.
        jouer(QStringLiteral("+4"));
        QLineEdit *boite = edit(*fenetre, 2);
        boite->setFocus();
        // The key is typed into box 2, which held "20", making "205" without changing the table.
        QTest::keyClick(boite, Qt::Key_5);
        QCOMPARE(boite->text(), QStringLiteral("205"));

        // The first undo goes to the box's own typing and leaves entry 4 at 61.
        jouer(QStringLiteral("Ctrl+Z"));
        QCOMPARE(boite->text(), QStringLiteral("20"));
        QCOMPARE(fenetre->tablePwm()[4], 61);
        // Only the second undo reaches the table and takes back the spin.
        jouer(QStringLiteral("Ctrl+Z"));
        QCOMPARE(fenetre->tablePwm()[4], 60);
        QCOMPARE(edit(*fenetre, 4)->text(), QStringLiteral("60"));
        QCOMPARE(fenetre->tablePwm(), TableDeDepart);
    }
};

APPLICATION_TEST_MAIN(EditingTest)
#include "editing_test.moc"
