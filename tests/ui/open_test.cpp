// Opening a saved table through the real open dialog, by a drop on the window and from the
// command line; what an unreadable file, or something that is no file, leaves as it was. The
// controller hears nothing of any of it.
#include "ApplicationTestMain.h"
#include "Bench.h"
#include "LigneCommande.h"
#include "Messages.h"
#include "ModalBoxes.h"
#include "NomsFichiers.h"
#include "table_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// The table written to disk and expected back after a load; nine values for entries 0 to 8, as
// leTableauEstAffiche indexes them.
const TableauPwm TableSauvee{5, 15, 25, 35, 45, 55, 65, 75, 85};

// A short write counts as failure too, so a fixture never holds part of what was meant; any
// failure ends the whole run through qFatal.
void ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size())
        qFatal("cannot write %s", qPrintable(chemin));
}

// Uses the program's own table writer with a fixed date, so a saved file's bytes are the same on
// every run.
QByteArray fichierDeTable(const TableauPwm &table)
{
    return QByteArray::fromStdString(OctetsFichierTable(table, "15/12/2026 14:05:09"));
}

// The next control that Tab reaches after `depart`, or before it.
QWidget *voisinAuTab(QWidget *depart, bool suivant)
{
    // Walks the focus chain in the chosen direction, skipping widgets that Tab cannot reach; if
    // none other can, it comes back to `depart` and returns it.
    QWidget *w = depart;
    do
        w = suivant ? w->nextInFocusChain() : w->previousInFocusChain();
    while (w != depart && !(w->focusPolicy() & Qt::TabFocus));
    return w;
}

bool deposer(QWidget &cible, QMimeData &donnees)
{
    // Drag enter then drop at the target's centre, offering copy or move; the drop is sent only
    // when the enter was accepted. True only when the drop is accepted as a copy.
    const QPoint centre = cible.rect().center();
    QDragEnterEvent entree(centre, Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, {});
    QApplication::sendEvent(&cible, &entree);
    if (!entree.isAccepted())
        return false;
    QDropEvent depot(centre, Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, {});
    QApplication::sendEvent(&cible, &depot);
    return depot.isAccepted() && depot.dropAction() == Qt::CopyAction;
}

// As a file manager drags files: their URLs, and the same as text.
QMimeData *fichiers(const QStringList &chemins)
{
    // The caller owns the returned data; the tests hold it in a QScopedPointer.
    auto *donnees = new QMimeData;
    QList<QUrl> urls;
    QStringList texte;
    for (const QString &chemin : chemins) {
        urls << QUrl::fromLocalFile(chemin);
        // Each path's text line is its URL form, one per line after the join.
        texte << urls.constLast().toString();
    }
    donnees->setUrls(urls);
    donnees->setText(texte.join(u'\n'));
    return donnees;
}

// Where a path of the window may wait for good on what is no file: after a few seconds, and
// then every tenth of a second, gives the pipe a writer and the terminal an end of file, so
// that such a wait ends in a failed test rather than in a test that never ends.
class Debloqueur
{
public:
    Debloqueur(QByteArray tube, int maitre)
        : fil_([this, tube, maitre] {
              std::unique_lock verrou(mutex_);
              auto attente = std::chrono::milliseconds(3000);
              while (!fin_.wait_for(verrou, attente, [this] { return fini_; })) {
                  attente = std::chrono::milliseconds(100);
                  // O_NONBLOCK makes the open fail at once when nobody reads the pipe, instead of
                  // holding this thread; when the window is opening it for reading, this open
                  // completes it, and the close at once leaves that reader at end of file.
                  const int ecrivain = ::open(tube.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (ecrivain >= 0)
                      ::close(ecrivain);
                  // A line, then the end-of-file character on an empty line.
                  if (::write(maitre, "\n\x04", 2) != 2)
                      qWarning("the terminal took nothing");
              }
          })
    {
    }

    // `fini_` is set under the lock, so the thread's predicate cannot miss it between its check
    // and its wait; join then waits out any round in progress.
    ~Debloqueur()
    {
        {
            std::lock_guard verrou(mutex_);
            fini_ = true;
        }
        fin_.notify_one();
        fil_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable fin_;
    bool fini_ = false;
    // Declared last so the mutex, condition and flag exist before the thread starts using them and
    // are destroyed only after the join.
    std::thread fil_;
};

// Measures from the window's first activation, where it opens the file named on the command
// line.
class Activation : public QObject
{
public:
    // Invalid until the watched window is first active; started only once, so later activations
    // leave it alone.
    QElapsedTimer depuis;

protected:
    // Returns false so every event goes on to the window unchanged; the cast assumes the filter is
    // installed on a widget, as the test does.
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::ActivationChange && !depuis.isValid() &&
            static_cast<QWidget *>(objet)->isActiveWindow())
            depuis.start();
        return false;
    }
};

} // namespace

// Each test gets a fresh bench and box watcher from init, and cleanup drops the boxes before the
// bench.
class OpenTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dossier;
    std::optional<Bench> bench;
    std::optional<ModalBoxes> boites;
    // filtersSeen keeps only the last dialog's filters; foldersOffered collects, in order, the
    // folder each dialog opened in during one test.
    QStringList filtersSeen;
    QStringList foldersOffered;

    // Answers the next file dialog with `nom` typed into its name field, or cancels it.
    void repondre(const QString &nom)
    {
        // Stays set for later dialogs until the next call replaces it; it records the filters and
        // folder before the name is typed.
        boites->answerFileDialog = [this, nom](QFileDialog *dialog) {
            filtersSeen = dialog->nameFilters();
            foldersOffered << dialog->directory().absolutePath();
            typeFileName(dialog, nom);
        };
    }

    void charger(const QString &nom)
    {
        repondre(nom);
        QTest::mouseClick(control<QPushButton>(window(), QStringLiteral("ButtonCharger")),
                          Qt::LeftButton);
    }

    void sauver(const QString &nom)
    {
        repondre(nom);
        // Button1 is the save button.
        QTest::mouseClick(control<QPushButton>(window(), QStringLiteral("Button1")),
                          Qt::LeftButton);
    }

    QString chemin(const QString &nom) const { return dossier.filePath(nom); }
    TForm1 &window() { return *bench->window; }
    Simulateur &controller() { return bench->controller; }

    // Picks the point of entry 3 on the curve, which sends nothing.
    void choisirUnPoint()
    {
        // A point's y is its entry's index, as leTableauEstAffiche checks x against table[y], so
        // this clicks entry 3.
        for (const auto &point : chart(window())->points()) {
            if (point.y == 3)
                QTest::mouseClick(chart(window()), Qt::LeftButton, {},
                                  chart(window())->pixelOf(point));
        }
        QCOMPARE(window().pointSelectionne(), 3);
    }

    // Checks the table everywhere it shows: the window's data, the displayed table, the nine spin
    // positions, and each curve point, red, with x equal to its entry.
    void leTableauEstAffiche(const TableauPwm &table)
    {
        QCOMPARE(window().tablePwm(), table);
        QCOMPARE(tableAffichee(window()), table);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(spin(window(), i)->position(), table[i]);
        for (const auto &point : chart(window())->points()) {
            QCOMPARE(point.x, table[static_cast<std::size_t>(point.y)]);
            QCOMPARE(point.color, QColor(Qt::red));
        }
    }

private slots:
    void init()
    {
        bench.emplace();
        boites.emplace();
        // filtersSeen is overwritten by each dialog, so only the folder list needs clearing.
        foldersOffered.clear();
    }

    void cleanup()
    {
        boites.reset();
        bench.reset();
    }

    void theButtonSitsAboveSaveAndComesBeforeItWithTab()
    {
        auto *charger = control<QPushButton>(window(), QStringLiteral("ButtonCharger"));
        auto *sauvegarder = control<QPushButton>(window(), QStringLiteral("Button1"));
        QCOMPARE(charger->text(), QStringLiteral("Charger"));
        QCOMPARE(charger->size(), sauvegarder->size());
        QCOMPARE(charger->x(), sauvegarder->x());
        QVERIFY(charger->geometry().bottom() < sauvegarder->y());
        // Load overlaps no visible direct child of the window.
        for (auto *autre : window().findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (autre != charger && autre->isVisible())
                QVERIFY2(!autre->geometry().intersects(charger->geometry()),
                         qPrintable(autre->objectName()));
        }
        QCOMPARE(voisinAuTab(charger, true), sauvegarder);
        // The linearisation's box sits above it, last of the modes.
        QCOMPARE(voisinAuTab(charger, false),
                 control<QCheckBox>(window(), QStringLiteral("CheckLinearisation")));
    }

    void aSavedTableOpensThroughTheDialog()
    {
        ecrire(chemin(QStringLiteral("table.txt")), fichierDeTable(TableSauvee));
        choisirUnPoint();
        // A load that succeeds clears the selection, so pointSelectionne goes from 3 to -1.
        charger(chemin(QStringLiteral("table.txt")));

        leTableauEstAffiche(TableSauvee);
        QCOMPARE(window().pointSelectionne(), -1);
        QCOMPARE(filtersSeen, (QStringList{"PWM VELDRA (*.txt)", "Tous les fichiers (*)"}));
        QVERIFY(boites->shown.isEmpty());
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    void whatSaveWritesOpensAgain()
    {
        // Saves the starting table, loads another, then loads the saved file back: getting
        // TableDeDepart shows that what save wrote is read again.
        sauver(chemin(QStringLiteral("aller.txt")));
        ecrire(chemin(QStringLiteral("autre.txt")), fichierDeTable(TableSauvee));
        charger(chemin(QStringLiteral("autre.txt")));
        charger(chemin(QStringLiteral("aller.txt")));
        leTableauEstAffiche(TableDeDepart);
        QVERIFY(boites->shown.isEmpty());
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    void theDialogStartsInTheFolderLastUsed()
    {
        const QString a = chemin(QStringLiteral("a"));
        const QString b = chemin(QStringLiteral("b"));
        QDir().mkpath(a);
        QDir().mkpath(b);
        ecrire(b + QStringLiteral("/table.txt"), fichierDeTable(TableSauvee));

        // Six dialogs: 0 save into a; 1 empty name opens in a; 2 load from b opens in a; 3 empty
        // opens in b; 4 save into a, unchecked; 5 empty opens in a. Save and load share the last
        // folder used.
        sauver(a + QStringLiteral("/sauvee.txt"));
        charger(QString());
        charger(b + QStringLiteral("/table.txt"));
        charger(QString());
        sauver(a + QStringLiteral("/encore.txt"));
        charger(QString());
        QCOMPARE(foldersOffered.mid(1, 2), (QStringList{a, a}));
        QCOMPARE(foldersOffered.value(3), b);
        QCOMPARE(foldersOffered.value(5), a);
    }

    // Rows give the file's name, its bytes and the reason line of the box. The 1 GiB row writes
    // nothing, then resizes; the 60,000-digit index is cut in the message and ends with an
    // ellipsis.
    void anUnreadableFileChangesNothing_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("raison");
        QTest::newRow("a line wrong") << "faux.txt" << QByteArray("PWM8: 255\r\nPWM7 200\r\n")
                                      << "Ligne 2 : deux-points attendu après PWM7.";
        // chopped(10) drops the last ten bytes of a whole table file, and the message names PWM0
        // as missing.
        QTest::newRow("an entry missing") << "court.txt" << fichierDeTable(TableSauvee).chopped(10)
                                          << "Il manque la ligne de PWM0.";
        QTest::newRow("no table") << "vide.txt" << QByteArray() << "Le fichier est vide.";
        QTest::newRow("1 GiB") << "grand.txt" << QByteArray()
                               << "Le fichier dépasse 64 Kio : ce n'est pas une table PWM.";
        QTest::newRow("a 60,000-digit index")
            << "long.txt" << QByteArray("PWM8: 255\nPWM" + QByteArray(60000, '1') + ": 1\n")
            << "Ligne 2 : PWM11111111… n'existe pas : la table va de PWM0 à PWM8.";
    }

    void anUnreadableFileChangesNothing()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, octets);
        QFETCH(QString, raison);
        ecrire(chemin(nom), octets);
        if (nom == QStringLiteral("grand.txt"))
            QVERIFY(QFile::resize(chemin(nom), qint64(1) << 30));
        choisirUnPoint();
        charger(chemin(nom));

        // One box with the path in native separators, the program's title and no icon; the table
        // and the selection at 3 are as before the load.
        QCOMPARE(boites->shown.size(), 1);
        QCOMPARE(boites->shown[0].text, QStringLiteral("Impossible de lire le fichier %1\n\n%2")
                                            .arg(QDir::toNativeSeparators(chemin(nom)), raison));
        QCOMPARE(boites->shown[0].title, TitreDuProgramme());
        QCOMPARE(boites->shown[0].icon, QMessageBox::NoIcon);
        QCOMPARE(window().tablePwm(), TableDeDepart);
        QCOMPARE(tableAffichee(window()), TableDeDepart);
        QCOMPARE(window().pointSelectionne(), 3);
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    void aFileDroppedOnTheWindowOpens()
    {
        ecrire(chemin(QStringLiteral("table.txt")), fichierDeTable(TableSauvee));
        QScopedPointer<QMimeData> donnees(fichiers({chemin(QStringLiteral("table.txt"))}));
        QVERIFY(deposer(window(), *donnees));
        // QTRY_COMPARE waits, as the load may end after the drop event has returned.
        QTRY_COMPARE(window().tablePwm(), TableSauvee);
        leTableauEstAffiche(TableSauvee);

        // On the curve, which takes no drop itself, and on an edit box, which would take the
        // file's name as text.
        ecrire(chemin(QStringLiteral("table.txt")), fichierDeTable(TableDeDepart));
        QVERIFY(deposer(*chart(window()), *donnees));
        QTRY_COMPARE(window().tablePwm(), TableDeDepart);
        ecrire(chemin(QStringLiteral("table.txt")), fichierDeTable(TableSauvee));
        // Edit box 4 takes the file drop as a load, not as text.
        QVERIFY(deposer(*edit(window(), 4), *donnees));
        QTRY_COMPARE(window().tablePwm(), TableSauvee);
        leTableauEstAffiche(TableSauvee);

        QVERIFY(boites->shown.isEmpty());
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    void aDroppedFileThatIsGoneSaysSo()
    {
        // The file is never created.
        QScopedPointer<QMimeData> donnees(fichiers({chemin(QStringLiteral("parti.txt"))}));
        QVERIFY(deposer(window(), *donnees));
        QTRY_COMPARE(boites->shown.size(), 1);
        QCOMPARE(boites->shown[0].text,
                 QStringLiteral("Impossible de lire le fichier %1\n\nAucun fichier ou dossier de "
                                "ce nom.")
                     .arg(QDir::toNativeSeparators(chemin(QStringLiteral("parti.txt")))));
        QCOMPARE(window().tablePwm(), TableDeDepart);
    }

    void anythingElseDroppedIsIgnored()
    {
        ecrire(chemin(QStringLiteral("un.txt")), fichierDeTable(TableSauvee));
        ecrire(chemin(QStringLiteral("deux.txt")), fichierDeTable(TableSauvee));
        QScopedPointer<QMimeData> deux(
            fichiers({chemin(QStringLiteral("un.txt")), chemin(QStringLiteral("deux.txt"))}));
        QScopedPointer<QMimeData> unDossier(fichiers({dossier.path()}));
        QScopedPointer<QMimeData> distant(new QMimeData);
        distant->setUrls({QUrl(QStringLiteral("https://example.org/table.txt"))});
        QScopedPointer<QMimeData> texte(new QMimeData);
        texte->setText(QStringLiteral("PWM8: 1"));
        // Two files at once, a folder, a remote URL and bare text are each refused by the window.
        for (QMimeData *donnees : {deux.get(), unDossier.get(), distant.get(), texte.get()})
            QVERIFY(!deposer(window(), *donnees));

        // Text dropped on an edit box is still the box's own, as typing is.
        QVERIFY(deposer(*edit(window(), 4), *texte));
        QVERIFY(edit(window(), 4)->text().contains(QStringLiteral("PWM8: 1")));

        // A short wait so that any queued load would have run before the checks below.
        QTest::qWait(20);
        QCOMPARE(window().tablePwm(), TableDeDepart);
        QVERIFY(boites->shown.isEmpty());
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    void theFileNamedOnTheCommandLineOpensAtStartUp()
    {
        ecrire(chemin(QStringLiteral("table.txt")), fichierDeTable(TableSauvee));
        const auto fenetre =
            demarrer({}, true, OptionsLancement{portDe(controller()), chemin("table.txt")});
        QCOMPARE(fenetre->tablePwm(), TableSauvee);
        QCOMPARE(tableAffichee(*fenetre), TableSauvee);
        QCOMPARE(fenetre->modeReglage(), 1);
        QVERIFY(boites->shown.isEmpty());
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    void anUnreadableFileOnTheCommandLineLeavesTheDefaultTable()
    {
        ecrire(chemin(QStringLiteral("faux.txt")), "Bonjour\n");
        // Set by the start callback, so the box handler can read the window's curve before
        // demarrer returns.
        TForm1 *enCours = nullptr;
        qsizetype pointsPendantLeMessage = -1;
        boites->whileOpen = [&](const ShownBox &) {
            pointsPendantLeMessage = chart(*enCours)->points().size();
        };
        // The box takes the focus from the window as it starts.
        const auto fenetre = demarrer([&](TForm1 &w) { enCours = &w; }, false,
                                      OptionsLancement{portDe(controller()), chemin("faux.txt")});
        QTRY_COMPARE(boites->shown.size(), 1);
        QCOMPARE(boites->shown[0].text,
                 QStringLiteral("Impossible de lire le fichier %1\n\nLigne 1 : ligne inattendue : "
                                "ni une entrée « PWMn: valeur » ni la date.")
                     .arg(QDir::toNativeSeparators(chemin(QStringLiteral("faux.txt")))));
        // The window had its start-up table and views before the box opened.
        QCOMPARE(pointsPendantLeMessage, 9);
        QCOMPARE(fenetre->tablePwm(), TableDeDepart);
        QCOMPARE(tableAffichee(*fenetre), TableDeDepart);
        QCOMPARE(fenetre->modeReglage(), 1);
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    // What is no regular file, named on the command line, chosen in the dialog or dropped, is
    // refused at once: a named pipe without a writer would hold the window in the open, a
    // terminal in the read.
    void whatIsNoFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<QString>("par");
        QTest::addColumn<QString>("nature");
        // Each kind with the word the message uses; three ways for each, the folder only by
        // command line, so 13 rows.
        const QList<std::pair<QString, QString>> objets = {{"fifo", "un tube nommé"},
                                                           {"pts", "un périphérique"},
                                                           {"socket", "une socket"},
                                                           {"/dev/zero", "un périphérique"},
                                                           {"folder", "un dossier"}};
        for (const auto &[quoi, nature] : objets) {
            for (const QString par : {"command line", "Charger", "drop"}) {
                // The dialog opens a folder instead of giving it, and a folder is no drop.
                if (quoi != QLatin1String("folder") || par == QLatin1String("command line"))
                    QTest::addRow("%s, %s", qPrintable(quoi), qPrintable(par))
                        << quoi << par << nature;
            }
        }
    }

    void whatIsNoFileIsRefusedAtOnce()
    {
        QFETCH(QString, quoi);
        QFETCH(QString, par);
        QFETCH(QString, nature);

        const QTemporaryDir ici;
        const QString tube = ici.filePath(QStringLiteral("tube"));
        // A pipe with no writer: opening it for reading blocks until one appears.
        QVERIFY(::mkfifo(QFile::encodeName(tube).constData(), 0600) == 0);
        // A new pseudo-terminal; ptsname gives the path of its terminal side, whose read waits for
        // a line.
        const int maitre = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(maitre >= 0 && ::grantpt(maitre) == 0 && ::unlockpt(maitre) == 0);
        const QString socket = ici.filePath(QStringLiteral("socket"));
        // Bound only, never listening: the socket file exists in the folder.
        const int ecoute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        // qstrncpy stops at sun_path's size and always ends the string.
        qstrncpy(adresse.sun_path, QFile::encodeName(socket).constData(), sizeof adresse.sun_path);
        QVERIFY(::bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) == 0);
        const QMap<QString, QString> noms = {{"fifo", tube},
                                             {"pts", QString::fromLatin1(::ptsname(maitre))},
                                             {"socket", socket},
                                             {"/dev/zero", "/dev/zero"},
                                             {"folder", dossier.path()}};
        const QString nom = noms.value(quoi);

        // From the action to the box: the window's activation, the dialog's answer, the drop.
        QElapsedTimer depuis;
        Activation activation;
        // From the window's first activation by command line, or from the moment the dialog is
        // accepted or the drop is sent.
        QElapsedTimer *horloge =
            par == QLatin1String("command line") ? &activation.depuis : &depuis;
        qint64 delai = -1;
        // Records how long it took from the action until the box opened.
        boites->whileOpen = [&](const ShownBox &) { delai = horloge->elapsed(); };
        boites->answerFileDialog = [&](QFileDialog *dialog) {
            // Types the name into the dialog's own field and accepts it directly.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(nom);
            depuis.start();
            QMetaObject::invokeMethod(dialog, "accept");
        };
        std::unique_ptr<TForm1> autre;
        {
            // The block ends the Debloqueur's thread before the terminal is closed; if the window
            // waits on the pipe or terminal, the thread frees it after 3 s.
            const Debloqueur debloqueur(QFile::encodeName(tube), maitre);
            if (par == QLatin1String("command line")) {
                autre = demarrer([&](TForm1 &w) { w.installEventFilter(&activation); }, false,
                                 OptionsLancement{portDe(controller()), nom});
            } else if (par == QLatin1String("Charger")) {
                QTest::mouseClick(control<QPushButton>(window(), QStringLiteral("ButtonCharger")),
                                  Qt::LeftButton);
            } else {
                QScopedPointer<QMimeData> donnees(fichiers({nom}));
                depuis.start();
                QVERIFY(deposer(window(), *donnees));
            }
            QTRY_COMPARE(boites->shown.size(), 1);
        }
        ::close(ecoute);
        ::close(maitre);

        QCOMPARE(boites->texts(),
                 QStringList{QStringLiteral("Impossible de lire le fichier %1\n\nCe n'est pas un "
                                            "fichier mais %2.")
                                 .arg(QDir::toNativeSeparators(nom), nature)});
        // Under 100 ms, far below the 3 s before Debloqueur acts, so a refusal that comes only
        // after unblocking fails here.
        QVERIFY2(delai >= 0 && delai < 100, qPrintable(QString::number(delai)));
        // The window started from the command line, or else the bench's own window.
        QCOMPARE((autre ? *autre : window()).tablePwm(), TableDeDepart);
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    // A name whose bytes are not UTF-8, such as one written in Latin-1 long ago, opens from the
    // command line and by a drop from a file manager; a box shows it as well as it can.
    void aNameThatIsNotUtf8Opens()
    {
        const QByteArray dossierOctets = QFile::encodeName(dossier.path());
        // File names whose bytes are not valid UTF-8.
        const QByteArray nom = dossierOctets + "/\xE9t\xE9.txt";
        const QByteArray faux = dossierOctets + "/faux\xE9.txt";
        for (const auto &[octets, contenu] : {std::pair{nom, fichierDeTable(TableSauvee)},
                                              std::pair{faux, QByteArray("Bonjour")}}) {
            // Opened by raw bytes, as such a name cannot go through QString unchanged; O_EXCL
            // makes each file new.
            const int fd =
                ::open(octets.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, contenu.constData(), static_cast<std::size_t>(contenu.size())),
                     contenu.size());
            ::close(fd);
        }

        QByteArray port = portDe(controller()).toLatin1();
        QByteArray programme("VeldraPwm"), option("--port"), fichier = nom;
        // Built from byte arrays so the name reaches the program's own argument reading unchanged.
        char *argv[] = {programme.data(), option.data(), port.data(), fichier.data()};
        const auto fenetre = demarrer({}, true, LireLigneCommande(ArgumentsDuProgramme(4, argv)));
        QCOMPARE(fenetre->tablePwm(), TableSauvee);
        QVERIFY(boites->shown.isEmpty());

        // As a file manager drags it: the name's bytes percent-encoded in a URI list.
        const auto glisser = [](const QByteArray &octets) {
            auto *donnees = new QMimeData;
            // Percent-encodes every byte but '/', with the CRLF line end of a URI list.
            donnees->setData(QStringLiteral("text/uri-list"),
                             "file://" + octets.toPercentEncoding("/") + "\r\n");
            return donnees;
        };
        QScopedPointer<QMimeData> table(glisser(nom));
        QVERIFY(deposer(window(), *table));
        QTRY_COMPARE(window().tablePwm(), TableSauvee);
        QVERIFY(boites->shown.isEmpty());

        QScopedPointer<QMimeData> pasUneTable(glisser(faux));
        QVERIFY(deposer(window(), *pasUneTable));
        QTRY_COMPARE(boites->shown.size(), 1);
        // The byte that is not UTF-8 is shown as the replacement character U+FFFD.
        QCOMPARE(boites->shown[0].text,
                 QStringLiteral("Impossible de lire le fichier %1/faux\uFFFD.txt\n\nLigne 1 : "
                                "ligne inattendue : ni une entrée « PWMn: valeur » ni la date.")
                     .arg(dossier.path()));
        QVERIFY(commandesRecues(controller()).isEmpty());
        // Qt could not name them to remove them.
        QCOMPARE(::unlink(nom.constData()), 0);
        QCOMPARE(::unlink(faux.constData()), 0);
    }
};

APPLICATION_TEST_MAIN(OpenTest)
#include "open_test.moc"
